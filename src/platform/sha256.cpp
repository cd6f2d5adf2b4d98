/*
 * Computes SHA-256 digests by feeding bytes, from memory or a device, into one OpenSSL context. An
 * object serves one digest: add data in any number of pieces, then call result() once.
 */
#include "sha256.h"

#include <QIODevice>
#include <openssl/evp.h>
#include <stdexcept>

namespace platform {

struct Sha256::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : m_context(std::make_unique<Context>())
{
    if (!m_context->md || EVP_DigestInit_ex(m_context->md, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
}

// Defined here because unique_ptr needs the complete Context to delete it.
Sha256::~Sha256() = default;

void Sha256::addData(QByteArrayView bytes)
{
    EVP_DigestUpdate(m_context->md, bytes.data(), size_t(bytes.size()));
}

bool Sha256::addData(QIODevice& device)
{
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = device.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        // A read of 0 bytes may mean only that nothing is available now, so atEnd() decides. After
        // false, the pieces already read remain in the hash.
        if (n == 0)
            return device.atEnd();
        addData(QByteArrayView(buffer.constData(), n));
    }
}

QByteArray Sha256::result()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(m_context->md, digest, &size);
    return QByteArray(reinterpret_cast<const char*>(digest), int(size));
}

QByteArray Sha256::hash(QByteArrayView bytes)
{
    Sha256 sha;
    sha.addData(bytes);
    return sha.result();
}

}  // namespace platform
