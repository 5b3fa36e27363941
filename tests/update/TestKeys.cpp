/*
 * Implements TestKeyPair with OpenSSL: each object generates its own Ed25519 key. It exports the
 * key as PEM through in-memory BIOs and signs with a one-shot EVP_DigestSign. The header stores
 * the key as void*, and key() casts it back to EVP_PKEY*.
 */
#include "TestKeys.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace vidorka::test {

namespace {
EVP_PKEY* key(void* p)
{
    return static_cast<EVP_PKEY*>(p);
}

// Copies the BIO's contents before freeing it, because data points into the BIO's own buffer.
QByteArray drain(BIO* bio)
{
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    QByteArray out(data, qsizetype(n));
    BIO_free(bio);
    return out;
}
} // namespace

// A failed generation is reported as a test failure but leaves m_key null.
TestKeyPair::TestKeyPair() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
{
    EXPECT_NE(m_key, nullptr);
}

TestKeyPair::~TestKeyPair()
{
    EVP_PKEY_free(key(m_key));
}

QByteArray TestKeyPair::publicPem() const
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key(m_key));
    return drain(bio);
}

QByteArray TestKeyPair::privatePem() const
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key(m_key), nullptr, nullptr, 0, nullptr, nullptr);
    return drain(bio);
}

QByteArray TestKeyPair::sign(const QByteArray& data) const
{
    // Ed25519 signatures are always 64 bytes. Ed25519 signs the message itself, so no digest is
    // named in EVP_DigestSignInit.
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool ok =
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key(m_key)) == 1 &&
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) == 1;
    EVP_MD_CTX_free(ctx);
    EXPECT_TRUE(ok);
    EXPECT_EQ(length, 64u);
    return signature;
}

} // namespace vidorka::test
