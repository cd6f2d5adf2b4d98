// Opening, reading and fingerprinting a whole database file.
#include "keyedfile.h"

#include "platform/error.h"
#include "platform/settings.h"
#include "platform/sha256.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
// Opens one keyed SQLite file through a platform connection and offers raw statements, one-column
// queries and a digest of its rows on top of it. The public constructor either ends with an open
// database or throws. SQLite failures met here go through fail(), which turns the connection's
// last error into a platform::Error, so opensWith needs to catch that one type. contentDigest uses
// the same prepare and fail pair and depends on the rows, not on the key, so a file can be
// compared before and after a rekey.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

using platform::Error;

namespace dbcare {

namespace {

std::unique_ptr<platform::Connection> connectionTo(const QString& file, const QString& password)
{
    auto con = std::make_unique<platform::Connection>();
    con->setDatabaseFile(file);
    con->setPassword(password);
    return con;
}

}  // namespace

KeyedFile::KeyedFile(const QString& file, const QString& password, Access access) : m_con(connectionTo(file, password))
{
    m_con->setMode(access == Access::ReadOnly ? platform::Connection::Mode::ReadOnly
                                              : platform::Connection::Mode::ReadWrite);
    m_con->open();
}

std::unique_ptr<KeyedFile> KeyedFile::fromEmptyFile(const QString& file, const QString& password,
                                                    const QByteArray& salt)
{
    return std::unique_ptr<KeyedFile>(new KeyedFile(platform::Connection::openEmptyFile(file, password, salt)));
}

void KeyedFile::cacheWholeFile()
{
    constexpr qint64 kMostCacheKiB = 1024 * 1024;
    const qint64 pages = column("PRAGMA page_count;").value(0).toLongLong();
    // Pages count in whole KiB, and 512-byte ones as 1. A file of 1000 pages of 4096 bytes gives
    // 1000 * 4 + 2048 = 6048; the minus sign below makes SQLite read that as KiB, not as a number
    // of pages.
    const qint64 pageKiB = std::max<qint64>(1, column("PRAGMA page_size;").value(0).toLongLong() / 1024);
    const qint64 wanted = std::clamp<qint64>(pages * pageKiB + 2048, 2048, kMostCacheKiB);
    exec(QByteArray("PRAGMA cache_size = -" + QByteArray::number(wanted) + ";").constData());
}

QStringList KeyedFile::column(const char* sql)
{
    sqlite3_stmt* stmt = prepare(sql);
    QStringList rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // Finalized before the check, so that a throw leaks no statement; the connection still holds
    // the failed step's error for fail().
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        fail();
    return rows;
}

// The caller owns the statement and must finalize it. When compiling fails SQLite leaves the
// pointer null, so the throw leaves nothing behind.
sqlite3_stmt* KeyedFile::prepare(const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db(), sql, -1, &stmt, nullptr) != SQLITE_OK)
        fail();
    return stmt;
}

void KeyedFile::fail() const
{
    sqlite3* handle = db();
    throw Error(handle ? sqlite3_errcode(handle) : SQLITE_ERROR,
                handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("database error"));
}

bool opensWith(const QString& file, const QString& password)
{
    try {
        KeyedFile db(file, password, KeyedFile::Access::ReadOnly);
        db.close();
        return true;
    } catch (const Error&) {
        return false;
    }
}

QByteArray contentDigest(KeyedFile& db)
{
    platform::Sha256 hash;
    // Sorted by name, so the order in which tables were created does not matter. Indexes, views
    // and user_version stay outside the digest.
    const QStringList tables = db.column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;");
    for (const QString& table : tables) {
        hash.addData(table.toUtf8());
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        const QByteArray sql = "SELECT * FROM \"" + quoted.toUtf8() + "\";";
        sqlite3_stmt* stmt = db.prepare(sql.constData());
        const int columns = sqlite3_column_count(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                // Read before the blob call, which may convert a number to text and so leave the
                // type undefined. Type, length and colon precede the bytes: the text ab goes in as
                // 32:ab and NULL as 50:, so the neighbours ab, c and a, bc give different input.
                const char type = char('0' + sqlite3_column_type(stmt, c));
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                const int size = sqlite3_column_bytes(stmt, c);
                hash.addData(QByteArrayView(&type, 1));
                hash.addData(QByteArray::number(size) + ':');
                // NULL and a zero-length blob both come back as a null pointer; their type and
                // length are hashed already.
                if (bytes)
                    hash.addData(QByteArrayView(bytes, size));
            }
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            db.fail();
    }
    return hash.result();
}

void requireDatabase(const QString& file)
{
    // Comes first, so that a folder or device gets its own error; isFile() is false for those too
    // and would report them as not found.
    platform::refuseOddDatabaseFile(file);
    if (!QFileInfo(file).isFile())
        throw Error(platform::err::FileNotFound,
                    QStringLiteral("The database %1 was not found.").arg(QDir::toNativeSeparators(file)));
}

}  // namespace dbcare
