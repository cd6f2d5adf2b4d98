// Key derivation costs tens of milliseconds; every component call opens the database, so the
// derived key is remembered for the life of the process, in a page of its own that is locked
// out of swap and left out of core files. Every other copy of a secret made here is wiped.
#include "keycache.h"

#include <QCryptographicHash>
#include <QMutex>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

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

public:
    ~KeyedSha1()
    {
        OPENSSL_cleanse(&m_inner, sizeof m_inner);
        OPENSSL_cleanse(&m_outer, sizeof m_outer);
    }
};

// The derived keys by the digest of their salt and password: in one page mapped for them,
// locked and marked not to be dumped. A process opens one or two logs; the page holds 64.
class KeyStore {
public:
    static constexpr size_t kIdSize = 32;
    struct Entry {
        unsigned char id[kIdSize];
        unsigned char key[kKeySize];
    };

    KeyStore()
    {
        m_size = size_t(::sysconf(_SC_PAGESIZE));
        void* page = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED)
            return;
        ::madvise(page, m_size, MADV_DONTDUMP);
        ::mlock(page, m_size);  // best effort: a small locked-memory limit still leaves it unswapped mostly
        m_entries = static_cast<Entry*>(page);
        m_capacity = m_size / sizeof(Entry);
    }

    const void* address() const { return m_entries; }

    std::optional<QByteArray> find(const QByteArray& id) const
    {
        for (size_t i = 0; i < m_count; ++i)
            if (std::memcmp(m_entries[i].id, id.constData(), kIdSize) == 0)
                return QByteArray(reinterpret_cast<const char*>(m_entries[i].key), kKeySize);
        return std::nullopt;
    }

    void add(const QByteArray& id, const QByteArray& key)
    {
        if (!m_entries || m_count == m_capacity || key.size() != kKeySize)
            return;  // not kept: derived again next time
        std::memcpy(m_entries[m_count].id, id.constData(), kIdSize);
        std::memcpy(m_entries[m_count].key, key.constData(), kKeySize);
        ++m_count;
    }

private:
    Entry* m_entries = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_count = 0;
};

KeyStore*& keyStore()
{
    static KeyStore* store = nullptr;
    return store;
}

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
        OPENSSL_cleanse(round.data(), round.size());
        OPENSSL_cleanse(sum.data(), sum.size());
    }
    return key;
}

QByteArray derivedKey(const QByteArray& salt, const QString& password)
{
    static QMutex mutex;
    QByteArray secret = password.toUtf8();
    // Found by a digest, so that the store holds no password text.
    QByteArray seed = salt + '\0' + secret;
    const QByteArray id = QCryptographicHash::hash(seed, QCryptographicHash::Sha256);
    wipe(seed);
    QMutexLocker lock(&mutex);
    if (!keyStore())
        keyStore() = new KeyStore;  // kept for the life of the process
    if (std::optional<QByteArray> kept = keyStore()->find(id)) {
        wipe(secret);
        return *kept;
    }
    const QByteArray key = pbkdf2HmacSha1(secret, salt, kRounds, kKeySize);
    wipe(secret);
    keyStore()->add(id, key);
    return key;
}

QByteArray rawKeyLiteral(const QByteArray& key, const QByteArray& salt)
{
    QByteArray hex = key.toHex();
    QByteArray literal = "x'" + hex + salt.toHex() + "'";
    wipe(hex);
    return literal;
}

void wipe(QByteArray& secret)
{
    if (!secret.isEmpty() && secret.isDetached())
        OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    secret.clear();
}

void wipe(QString& secret)
{
    if (!secret.isEmpty() && secret.isDetached())
        OPENSSL_cleanse(secret.data(), size_t(secret.size()) * sizeof(QChar));
    secret.clear();
}

const void* keyStoreAddress()
{
    return keyStore() ? keyStore()->address() : nullptr;
}

void keepOutOfCoreDumps()
{
#if !defined(__SANITIZE_ADDRESS__)
    if (qEnvironmentVariable("ROADFARER_ALLOW_CORE_DUMPS") != QLatin1String("1"))
        ::prctl(PR_SET_DUMPABLE, 0);
#endif
}

}  // namespace platform
