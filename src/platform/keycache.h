// Raw database keys, derived once per process for each (file salt, password).
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

constexpr int kSaltSize = 16;

// The key the database library would derive from the password and salt (PBKDF2-HMAC-SHA1,
// 64,000 rounds, 32 bytes), taken from the cache after the first derivation.
QByteArray derivedKey(const QByteArray& salt, const QString& password);

// PBKDF2 with HMAC-SHA1 (RFC 8018): size bytes of key from the secret and salt.
QByteArray pbkdf2HmacSha1(const QByteArray& secret, const QByteArray& salt, int rounds, int size);

// The key statement's argument for a raw key with its salt: x'<key hex><salt hex>'.
QByteArray rawKeyLiteral(const QByteArray& key, const QByteArray& salt);

}  // namespace platform
