// Key derivation costs tens of milliseconds; every component call opens the database, so the
// derived key is remembered for the life of the process, in a page of its own that is locked
// out of swap and left out of core files. Every other copy of a secret made here is wiped.
#include "keycache.h"

#include "error.h"

#include <QMutex>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <optional>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr int kRounds = 64000;
constexpr int kKeySize = 32;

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

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// The store finds a key by the digest of its salt and password, so that it holds no password
// text. OpenSSL wipes the digest's state when it frees it.
QByteArray storeId(const QByteArray& salt, const QByteArray& secret)
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> hash(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    QByteArray id(qsizetype(KeyStore::kIdSize), '\0');
    const unsigned char separator = 0;
    if (!hash || EVP_DigestInit_ex(hash.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(hash.get(), salt.constData(), size_t(salt.size())) != 1 ||
        EVP_DigestUpdate(hash.get(), &separator, 1) != 1 ||
        EVP_DigestUpdate(hash.get(), secret.constData(), size_t(secret.size())) != 1 ||
        EVP_DigestFinal_ex(hash.get(), reinterpret_cast<unsigned char*>(id.data()), nullptr) != 1)
        throw Error(SQLITE_ERROR, QStringLiteral("the database key could not be looked up"));
    return id;
}

}  // namespace

// OpenSSL's own PBKDF2, which wipes its HMAC states and its copy of the secret when done.
QByteArray pbkdf2HmacSha1(const QByteArray& secret, const QByteArray& salt, int rounds, int size)
{
    QByteArray key(size, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), bytes(salt), int(salt.size()), rounds, EVP_sha1(),
                          size, reinterpret_cast<unsigned char*>(key.data())) != 1) {
        wipe(key);
        throw Error(SQLITE_ERROR, QStringLiteral("the database key could not be derived"));
    }
    return key;
}

QByteArray derivedKey(const QByteArray& salt, const QString& password)
{
    static QMutex mutex;
    QByteArray secret = password.toUtf8();
    try {
        const QByteArray id = storeId(salt, secret);
        QMutexLocker lock(&mutex);
        if (!keyStore())
            keyStore() = new KeyStore;  // kept for the life of the process
        std::optional<QByteArray> key = keyStore()->find(id);
        if (!key) {
            key = pbkdf2HmacSha1(secret, salt, kRounds, kKeySize);
            keyStore()->add(id, *key);
        }
        wipe(secret);
        return *std::move(key);
    } catch (...) {
        wipe(secret);
        throw;
    }
}

// Built in one buffer of its final size, so that no shorter copy of the key is left behind.
QByteArray rawKeyLiteral(const QByteArray& key, const QByteArray& salt)
{
    QByteArray literal;
    literal.reserve(2 * (key.size() + salt.size()) + 3);
    QByteArray hex = key.toHex();
    literal.append("x'").append(hex).append(salt.toHex()).append('\'');
    wipe(hex);
    return literal;
}

// Only a buffer this holder alone refers to is overwritten: a shared one still serves another
// holder, which wipes it in turn when it is the last.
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
