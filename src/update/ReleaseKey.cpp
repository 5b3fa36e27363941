/*
 * Loads Ed25519 public keys from PEM with OpenSSL and checks raw signatures against them. The
 * EVP_PKEY is held by a shared_ptr with EVP_PKEY_free as its deleter, so copies of a ReleaseKey
 * share one key, which is freed when the last copy goes.
 */
#include "update/ReleaseKey.h"

#include "update/Versions.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdexcept>

namespace vidorka::update {

std::optional<ReleaseKey> ReleaseKey::fromPem(const QByteArray& pem)
{
    // A read-only memory BIO over the PEM bytes. It is freed right after parsing, because the
    // parsed key does not need it.
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    if (!bio)
        return std::nullopt;
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key)
        return std::nullopt;
    // Ownership is taken before the type check, so a key of another type is freed on the early
    // return.
    std::shared_ptr<EVP_PKEY> owned(key, EVP_PKEY_free);
    if (EVP_PKEY_id(key) != EVP_PKEY_ED25519)
        return std::nullopt;
    return ReleaseKey(std::move(owned));
}

ReleaseKey ReleaseKey::builtIn()
{
    // Parsed once, on the first call. A failed parse is kept as well, so every later call throws
    // too.
    static const std::optional<ReleaseKey> key = fromPem(builtInReleaseKeyPem());
    if (!key)
        throw std::logic_error("the built-in release key is missing or not an Ed25519 key");
    return *key;
}

bool ReleaseKey::verify(const QByteArray& data, const QByteArray& signature) const
{
    // Any length other than 64 bytes is rejected before OpenSSL is involved.
    if (signature.size() != SignatureSize)
        return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx)
        return false;
    // Ed25519 signs the message itself: no digest is named, and the one-shot call is required.
    const bool ok =
        EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, m_key.get()) == 1 &&
        EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.constData()),
                         size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                         size_t(data.size())) == 1;
    // The context is freed whether verification succeeded or failed.
    EVP_MD_CTX_free(ctx);
    return ok;
}

} // namespace vidorka::update
