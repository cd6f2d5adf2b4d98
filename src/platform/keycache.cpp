// Key derivation costs tens of milliseconds; every component call opens the database, so the
// derived key is remembered for the life of the process.
#include "keycache.h"

#include <QCryptographicHash>
#include <QMutex>
#include <algorithm>
#include <array>
#include <map>

// The plain SHA-1 calls are deprecated in OpenSSL 3 in favour of the EVP interface, whose
// context copies are what make its PBKDF2 slow (see pbkdf2HmacSha1), and only they let a round
// be hashed as the single block it is.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace platform {

namespace {
constexpr int kRounds = 64000;
constexpr int kKeySize = 32;
constexpr int kBlockSize = SHA_CBLOCK;
constexpr int kDigestSize = SHA_DIGEST_LENGTH;

using Digest = std::array<unsigned char, kDigestSize>;
using Block = std::array<unsigned char, kBlockSize>;

// HMAC-SHA1 under one key: the hash states after the key's inner and outer pads, so that each
// message costs its own hashing only.
class KeyedSha1 {
public:
    explicit KeyedSha1(const QByteArray& key)
    {
        Block padded{};
        if (key.size() > kBlockSize)
            SHA1(reinterpret_cast<const unsigned char*>(key.constData()), size_t(key.size()), padded.data());
        else
            std::copy(key.begin(), key.end(), padded.begin());
        m_inner = padState(padded, 0x36);
        m_outer = padState(padded, 0x5c);
        OPENSSL_cleanse(padded.data(), padded.size());
    }

    Digest mac(const unsigned char* first, size_t firstSize, const unsigned char* second, size_t secondSize) const
    {
        Digest digest;
        SHA_CTX hash = m_inner;
        SHA1_Update(&hash, first, firstSize);
        SHA1_Update(&hash, second, secondSize);
        SHA1_Final(digest.data(), &hash);
        hash = m_outer;
        SHA1_Update(&hash, digest.data(), digest.size());
        SHA1_Final(digest.data(), &hash);
        return digest;
    }

    // The MAC of a digest, as every round after the first takes it. After the pad, a digest is
    // one block with the same padding each time, so each hash is a single compression.
    Digest macOfDigest(const Digest& message) const
    {
        Block block = digestBlock();
        std::copy(message.begin(), message.end(), block.begin());
        SHA_CTX hash = m_inner;
        SHA1_Transform(&hash, block.data());
        writeState(hash, block.data());
        hash = m_outer;
        SHA1_Transform(&hash, block.data());
        Digest digest;
        writeState(hash, digest.data());
        return digest;
    }

private:
    static SHA_CTX padState(Block key, unsigned char pad)
    {
        for (unsigned char& byte : key)
            byte ^= pad;
        SHA_CTX state;
        SHA1_Init(&state);
        SHA1_Update(&state, key.data(), key.size());
        return state;
    }

    // A digest's block: the digest, the end mark, and the message length in bits (pad and digest).
    static Block digestBlock()
    {
        constexpr unsigned bits = (kBlockSize + kDigestSize) * 8;
        Block block{};
        block[kDigestSize] = 0x80;
        block[kBlockSize - 2] = static_cast<unsigned char>(bits >> 8);
        block[kBlockSize - 1] = static_cast<unsigned char>(bits);
        return block;
    }

    // The digest a hash state stands for, big-endian, as the final step would write it.
    static void writeState(const SHA_CTX& hash, unsigned char* out)
    {
        for (const SHA_LONG word : {hash.h0, hash.h1, hash.h2, hash.h3, hash.h4}) {
            *out++ = static_cast<unsigned char>(word >> 24);
            *out++ = static_cast<unsigned char>(word >> 16);
            *out++ = static_cast<unsigned char>(word >> 8);
            *out++ = static_cast<unsigned char>(word);
        }
    }

    SHA_CTX m_inner;
    SHA_CTX m_outer;
};
}  // namespace

// OpenSSL 3's PKCS5_PBKDF2_HMAC copies a digest context, with an allocation, twice a round: it
// took four times as long as this (0.15 s against 0.04 s), paid by every process that opens
// the log.
QByteArray pbkdf2HmacSha1(const QByteArray& secret, const QByteArray& salt, int rounds, int size)
{
    const KeyedSha1 hmac(secret);
    const auto* saltBytes = reinterpret_cast<const unsigned char*>(salt.constData());
    QByteArray key;
    for (quint32 block = 1; key.size() < size; ++block) {
        const unsigned char index[4] = {static_cast<unsigned char>(block >> 24),
                                        static_cast<unsigned char>(block >> 16), static_cast<unsigned char>(block >> 8),
                                        static_cast<unsigned char>(block)};
        Digest round = hmac.mac(saltBytes, size_t(salt.size()), index, sizeof index);
        Digest sum = round;
        for (int r = 1; r < rounds; ++r) {
            round = hmac.macOfDigest(round);
            for (int i = 0; i < kDigestSize; ++i)
                sum[i] ^= round[i];
        }
        key.append(reinterpret_cast<const char*>(sum.data()), std::min<qsizetype>(kDigestSize, size - key.size()));
    }
    return key;
}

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

    const QByteArray key = pbkdf2HmacSha1(secret, salt, kRounds, kKeySize);
    cache.emplace(id, key);
    return key;
}

QByteArray rawKeyLiteral(const QByteArray& key, const QByteArray& salt)
{
    return "x'" + key.toHex() + salt.toHex() + "'";
}

}  // namespace platform
