// One database file opened as the program opens it, for the steps that look after the file as a
// whole (copies, a new key, the check): the connection plus the library handle they need.
#pragma once

#include "platform/connection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace dbcare {

class KeyedFile {
public:
    enum class Access { ReadOnly, ReadWrite };
    // Opens an existing database with the password; a wrong key, a damaged file or one that is
    // no database throws platform::Error (SQLITE_NOTADB for the first two).
    KeyedFile(const QString& file, const QString& password, Access access);
    // An empty file (a copy being made) becomes a database keyed with `salt`.
    static std::unique_ptr<KeyedFile> fromEmptyFile(const QString& file, const QString& password,
                                                    const QByteArray& salt);

    sqlite3* db() const { return m_con->handle(); }
    const QByteArray& salt() const { return m_con->salt(); }
    QByteArray keyFor(const QString& password) const { return m_con->keyFor(password); }

    void exec(const char* sql) { m_con->exec(sql); }
    QStringList column(const char* sql);  // the rows of a one-column query, as text
    sqlite3_stmt* prepare(const char* sql);
    // Lets the page cache grow to hold the whole file (up to 1 GiB), so that a pass that visits
    // pages out of order, as the integrity check does for every index entry, decrypts each page
    // once and its time stays in step with the file.
    void cacheWholeFile();
    void close() { m_con->close(); }
    [[noreturn]] void fail() const;

private:
    explicit KeyedFile(std::unique_ptr<platform::Connection> con) : m_con(std::move(con)) {}
    std::unique_ptr<platform::Connection> m_con;
};

// True when `password` opens `file` and its schema can be read. Any failure is "no".
bool opensWith(const QString& file, const QString& password);

// What the file holds, as one value: every row of every table, in rowid order, with each
// value's type and bytes. Two files with the same digest hold the same records.
QByteArray contentDigest(KeyedFile& db);

// Error FileNotFound naming the file when there is no database file there; Error 75 for a FIFO,
// device or folder in its place.
void requireDatabase(const QString& file);

}  // namespace dbcare
