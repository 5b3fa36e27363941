#pragma once

#include <QByteArray>

namespace vidorka::test {

// A throw-away Ed25519 key pair made for one test.
class TestKeyPair final
{
public:
    TestKeyPair();
    ~TestKeyPair();
    TestKeyPair(const TestKeyPair&) = delete;
    TestKeyPair& operator=(const TestKeyPair&) = delete;

    QByteArray publicPem() const;                  // as "openssl pkey -pubout" writes it
    QByteArray privatePem() const;                 // as "openssl genpkey" writes it
    QByteArray sign(const QByteArray& data) const; // the 64 raw signature bytes

private:
    void* m_key;
};

} // namespace vidorka::test
