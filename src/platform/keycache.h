// Raw database keys, derived once per process for each (file salt, password).
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

constexpr int kSaltSize = 16;

// The key the database library would derive from the password and salt (PBKDF2-HMAC-SHA1,
// 64,000 rounds, 32 bytes), taken from the cache after the first derivation.
QByteArray derivedKey(const QByteArray& salt, const QString& password);

// PBKDF2 with HMAC-SHA1 (RFC 8018), by OpenSSL: size bytes of key from the secret and salt.
// Throws platform::Error when OpenSSL cannot derive it.
QByteArray pbkdf2HmacSha1(const QByteArray& secret, const QByteArray& salt, int rounds, int size);

// The key statement's argument for a raw key with its salt: x'<key hex><salt hex>'.
QByteArray rawKeyLiteral(const QByteArray& key, const QByteArray& salt);

// Overwrites the bytes of a copy of a secret this code made (a password, its UTF-8, a key, its
// literal) so that it does not linger in freed memory or a core file, and empties it. A buffer
// shared with another QByteArray or QString (Qt's implicit sharing) is only let go: it still
// serves the other holder, and is the last holder's to wipe. A string literal's text is never
// written.
void wipe(QByteArray& secret);
void wipe(QString& secret);

// Where the derived keys are kept: memory locked out of swap and left out of core files.
// Null before the first key is derived.
const void* keyStoreAddress();

// Keeps the process out of core dumps and out of reach of other processes of the same user
// (PR_SET_DUMPABLE), unless ROADFARER_ALLOW_CORE_DUMPS=1 asks for a core to debug. The
// program and every tool call it first. Under the address sanitizer, whose leak check traces
// the process, it leaves the process as it is.
void keepOutOfCoreDumps();

}  // namespace platform
