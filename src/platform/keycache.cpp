// Key derivation costs tens of milliseconds; every component call opens the database, so the
// derived key is remembered for the life of the process.
#include "keycache.h"

#include <QCryptographicHash>
#include <QMutex>
#include <map>
#include <openssl/evp.h>

namespace platform {

namespace {
constexpr int kRounds = 64000;
constexpr int kKeySize = 32;
}  // namespace

QByteArray derivedKey(const QByteArray& salt, const QString& password)
{
    static QMutex mutex;
    // Keyed by a digest so the cache holds no password text.
    static std::map<QByteArray, QByteArray> cache;

    const QByteArray secret = password.toUtf8();
    const QByteArray id = QCryptographicHash::hash(salt + '\0' + secret, QCryptographicHash::Sha256);
    QMutexLocker lock(&mutex);
    auto it = cache.find(id);
    if (it != cache.end())
        return it->second;

    QByteArray key(kKeySize, '\0');
    PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
                      reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                      kRounds, EVP_sha1(), kKeySize, reinterpret_cast<unsigned char*>(key.data()));
    cache.emplace(id, key);
    return key;
}

QByteArray rawKeyLiteral(const QByteArray& key, const QByteArray& salt)
{
    return "x'" + key.toHex() + salt.toHex() + "'";
}

}  // namespace platform
