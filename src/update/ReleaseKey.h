#pragma once

#include <QByteArray>
#include <memory>
#include <optional>

typedef struct evp_pkey_st EVP_PKEY;

namespace vidorka::update {

// An Ed25519 public key that release signatures are checked against.
class ReleaseKey final
{
public:
    static constexpr int SignatureSize = 64;

    // A PEM public key as "openssl pkey -pubout" writes it; nothing unless it is an Ed25519 key.
    static std::optional<ReleaseKey> fromPem(const QByteArray& pem);
    // The key whose private half signs the program's releases.
    static ReleaseKey builtIn();

    // Whether signature (the 64 raw bytes) is this key's signature of data.
    bool verify(const QByteArray& data, const QByteArray& signature) const;

private:
    explicit ReleaseKey(std::shared_ptr<EVP_PKEY> key) : m_key(std::move(key)) {}
    std::shared_ptr<EVP_PKEY> m_key;
};

} // namespace vidorka::update
