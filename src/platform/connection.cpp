// SQLCipher connections over the C API.
#include "connection.h"
#include "collation.h"
#include "cursor.h"

#include "error.h"
#include "keycache.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <openssl/rand.h>
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kBusyTimeoutMs = 3000;
constexpr int kUnfinishedSave = SQLITE_READONLY_ROLLBACK;

// The file format of every log, stated after each key rather than left to the linked library:
// SQLCipher 3's settings, with which every log has been written. SQLCipher 4 changed its defaults
// (4096-byte pages, 256,000 rounds, SHA-512) and knows two more settings, which SQLCipher 3 does
// not (an unknown setting is ignored there, but is not ours to send).
constexpr const char* kCipherSettings =
    "PRAGMA cipher_page_size = 1024;"
    "PRAGMA kdf_iter = 64000;"
    "PRAGMA fast_kdf_iter = 2;"
    "PRAGMA cipher_use_hmac = ON;";
constexpr const char* kCipherDigests =
    "PRAGMA cipher_hmac_algorithm = HMAC_SHA1;"
    "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1;";

// The major version of the SQLCipher the process runs with ("3.4.1": 3).
int cipherMajorVersion(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    int major = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA cipher_version;", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        major = std::atoi(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return major;
}

QByteArray readSalt(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
    QByteArray salt = f.read(kSaltSize);
    // A short or empty file would be taken for a new database and silently written over.
    if (salt.size() < kSaltSize)
        throw Error(SQLITE_CORRUPT, QStringLiteral("database disk image is malformed"));
    return salt;
}

}  // namespace

QString shortestFloatText(float value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

Connection::Connection() = default;

Connection::~Connection()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Connection::setConnectionString(const QString& connect)
{
    m_connect = connect;
}

QString Connection::dataSource() const
{
    if (!m_file.isEmpty())
        return m_file;
    static const QRegularExpression re(QStringLiteral("(?:^|;)\\s*Data Source=([^;]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto match = re.match(m_connect);
    return match.hasMatch() ? match.captured(1) : QString();
}

void Connection::throwDbError()
{
    const int code = m_db ? sqlite3_errcode(m_db) : SQLITE_ERROR;
    const QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database error");
    throw Error(code, text);
}

void Connection::stateCipherSettings()
{
    static const bool choosesDigests = cipherMajorVersion(m_db) >= 4;
    exec(kCipherSettings);
    if (choosesDigests)
        exec(kCipherDigests);
}

void Connection::exec(const char* sql)
{
    if (!m_db)
        throw Error(err::ObjectClosed);
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throwDbError();
}

void Connection::openFile(int flags, const QByteArray& salt)
{
    if (m_password.isEmpty())
        throw Error(SQLITE_AUTH, QStringLiteral("no database password is configured; an empty "
                                                "password would leave the file unencrypted"));
    const QByteArray file = QFile::encodeName(dataSource());
    sqlite3* db = nullptr;
    // A connection is only ever used by the thread that opened it, so SQLite need not take its
    // lock around every call; a list reads several calls a cell for every trip.
    const int rc = sqlite3_open_v2(file.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db = db;
    m_salt = salt;
    try {
        if (rc != SQLITE_OK)
            throwDbError();
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        registerNameCollation(m_db);
        QByteArray key = keyFor(m_password);
        const int keyed = sqlite3_key(m_db, key.constData(), static_cast<int>(key.size()));
        wipe(key);
        if (keyed != SQLITE_OK)
            throwDbError();
        stateCipherSettings();
        // A wrong key or a file that is no database shows on the first read of the schema.
        exec("SELECT count(*) FROM sqlite_master;");
    } catch (const Error& e) {
        // Reading alone cannot undo a save that was cut off at its commit; say so apart from
        // the other reasons, so that the caller can undo it and a user is not sent to the key.
        const bool unfinished = m_db && sqlite3_extended_errcode(m_db) == SQLITE_READONLY_ROLLBACK;
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        if (unfinished)
            throw Error(kUnfinishedSave, e.description());
        throw;
    }
}

QByteArray Connection::keyFor(const QString& password) const
{
    QByteArray key = derivedKey(m_salt, password);
    QByteArray literal = rawKeyLiteral(key, m_salt);
    wipe(key);
    return literal;
}

// Opening the file for writing plays back the journal a killed save left, as SQLite does for
// every writer; a folder that cannot be written keeps that from happening.
void Connection::rollBackUnfinishedSave()
{
    Connection writer;
    writer.setDatabaseFile(dataSource());
    writer.setPassword(m_password);
    try {
        writer.open();
        writer.close();
    } catch (const Error& e) {
        if (e.number() == SQLITE_NOTADB)
            throw;
        const QFileInfo file(dataSource());
        throw Error(SQLITE_READONLY,
                    QStringLiteral("a save that was cut off left %1-journal beside the database; it is undone the next "
                                   "time the database is opened with the folder %2 writable (%3)")
                        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()), e.description()));
    }
}

void Connection::open()
{
    if (m_db)
        throw Error(3705, QStringLiteral("Operation is not allowed when the object is open."));
    const QString file = dataSource();
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists() || info.isDir())
        throw Error(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
    refuseOddDatabaseFile(file);
    if (m_mode == Mode::ReadWrite) {
        openFile(SQLITE_OPEN_READWRITE, readSalt(file));
        return;
    }
    try {
        openFile(SQLITE_OPEN_READONLY, readSalt(file));
    } catch (const Error& e) {
        if (e.number() != kUnfinishedSave)
            throw;
        rollBackUnfinishedSave();
        openFile(SQLITE_OPEN_READONLY, readSalt(file));
    }
}

void Connection::close()
{
    if (!m_db)
        throw Error(err::ObjectClosed);
    sqlite3* db = m_db;
    m_db = nullptr;
    // An open transaction is rolled back by closing; the handle is freed whatever happens.
    if (sqlite3_close_v2(db) != SQLITE_OK)
        throw Error(SQLITE_ERROR, QStringLiteral("the database could not be closed"));
}

void Connection::beginTrans()
{
    exec("BEGIN;");
}

void Connection::commitTrans()
{
    exec("COMMIT;");
}

void Connection::rollbackTrans()
{
    // A full disk or an I/O error has SQLite roll the transaction back itself; a ROLLBACK then
    // fails with "no transaction is active" and would hide the cause the caller is passing on.
    if (m_db && sqlite3_get_autocommit(m_db))
        return;
    exec("ROLLBACK;");
}

std::unique_ptr<Cursor> Connection::query(const QString& sql, const QVariantList& params)
{
    if (!m_db)
        throw Error(err::ObjectClosed);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK)
        throwDbError();
    return std::make_unique<Cursor>(stmt, params);
}

std::unique_ptr<Recordset> Connection::execute(const QString& sql, const QVariantList& params)
{
    const std::unique_ptr<Cursor> cursor = query(sql, params);
    std::vector<std::vector<QVariant>> rows;
    while (cursor->next())
        rows.push_back(cursor->row());
    return std::make_unique<Recordset>(cursor->columns(), std::move(rows));
}

std::unique_ptr<Connection> Connection::openEmptyFile(const QString& file, const QString& password,
                                                      const QByteArray& salt)
{
    auto con = std::make_unique<Connection>();
    con->setDatabaseFile(file);
    con->setPassword(password);
    con->openFile(SQLITE_OPEN_READWRITE, salt);
    return con;
}

QByteArray Connection::newSalt()
{
    QByteArray salt(kSaltSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltSize) != 1)
        throw Error(SQLITE_ERROR, QStringLiteral("no random salt could be made"));
    return salt;
}

std::unique_ptr<Connection> Connection::createDatabase(const QString& file, const QString& password)
{
    if (QFileInfo::exists(file))
        throw Error(SQLITE_CANTOPEN, QStringLiteral("%1 already exists").arg(file));
    const QByteArray salt = newSalt();
    // The file exists, empty and private to the owner, before SQLite opens it: the user's umask
    // would leave it readable by everyone, and its journals copy its mode.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Error(
            SQLITE_CANTOPEN,
            QStringLiteral("%1 could not be created: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    ::fchmod(fd, 0600);
    ::close(fd);
    auto con = std::make_unique<Connection>();
    con->setConnectionString(QStringLiteral("Data Source=%1;").arg(file));
    con->setDatabaseFile(file);
    con->setPassword(password);
    con->openFile(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, salt);
    return con;
}

}  // namespace platform
