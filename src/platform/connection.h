// Connection: one SQLCipher database file, opened per call, with transactions and statements
// whose values are always bound parameters.
#pragma once

#include "cursor.h"
#include "recordset.h"
#include "secretstring.h"

#include <QString>
#include <QVariantList>
#include <memory>

struct sqlite3;

namespace platform {

class Connection {
public:
    enum class Mode { ReadWrite, ReadOnly };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // "Data Source=<file>;" names the file; the rest of the string is informational.
    void setConnectionString(const QString& connect);
    QString connectionString() const { return m_connect; }
    // The file by its own path, which wins over the connection string: a folder name may hold
    // ';' or '=' that a connection string cannot carry.
    void setDatabaseFile(const QString& file) { m_file = file; }
    QString dataSource() const;
    // Kept until the connection goes or another password replaces it, then wiped.
    void setPassword(const QString& password) { m_password = password; }
    void setMode(Mode mode) { m_mode = mode; }

    // Opens an existing database file; never creates one. Errors carry the SQLite code and text.
    // Read-only, it first undoes what a save cut off at its commit left in the journal, which
    // takes a writable folder; without one the error says so.
    void open();
    void close();  // error 3704 when not open
    bool isOpen() const { return m_db != nullptr; }

    void beginTrans();
    void commitTrans();
    void rollbackTrans();

    // Runs one statement and reads every row it gives. Parameters bind as Cursor binds them.
    std::unique_ptr<Recordset> execute(const QString& sql, const QVariantList& params = {});
    // Runs one statement whose rows are read one at a time, each converted as execute() does.
    // The connection stays open until its cursors are gone.
    std::unique_ptr<Cursor> query(const QString& sql, const QVariantList& params = {});
    // Runs statements that return nothing, several at once.
    void exec(const char* sql);

    // Creates a new encrypted database file; refuses an existing one. Returns it opened.
    static std::unique_ptr<Connection> createDatabase(const QString& file, const QString& password);
    // Opens an existing empty file (a copy being made) as a database keyed with `salt`.
    static std::unique_ptr<Connection> openEmptyFile(const QString& file, const QString& password,
                                                     const QByteArray& salt);

    // A new file's salt, from the system's random generator.
    static QByteArray newSalt();

    // For the tools that need the library itself (the online backup, a new key).
    sqlite3* handle() const { return m_db; }
    const QByteArray& salt() const { return m_salt; }
    // The key statement's argument for `password` with this file's salt.
    QByteArray keyFor(const QString& password) const;

private:
    void openFile(int flags, const QByteArray& salt);
    // Every file, the log and each copy of it, is keyed and then read with the same settings.
    void stateCipherSettings();
    void rollBackUnfinishedSave();
    [[noreturn]] void throwDbError();

    QString m_connect;
    QString m_file;
    SecretString m_password;
    QByteArray m_salt;
    Mode m_mode = Mode::ReadWrite;
    sqlite3* m_db = nullptr;
};

// The bound text of a float: the shortest decimal that reads back as the same float.
QString shortestFloatText(float value);

}  // namespace platform
