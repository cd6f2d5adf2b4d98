// The upgrade runs the statements initdb keeps for it: each one may run again, so a database
// that gained part of them by other means still ends current.
#include "dbcare/schemaupgrade.h"

#include "dbcare/backup.h"
#include "dbcare/initdb.h"
#include "dbcare/keyedfile.h"
#include "platform/error.h"
#include "platform/faultpoint.h"
#include "platform/settings.h"

#include <sqlite3.h>

namespace dbcare {

namespace {

int versionOf(KeyedFile& db)
{
    return db.column("PRAGMA user_version;").value(0).toInt();
}

QStringList columnsOf(KeyedFile& db, const QString& table)
{
    // The second column of table_info is the column's name.
    sqlite3_stmt* stmt = db.prepare(QStringLiteral("PRAGMA table_info(%1);").arg(table).toUtf8().constData());
    QStringList names;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    return names;
}

// Whether the backup holds what the log holds now, row for row and at the same version.
bool holdsTheLog(const QString& folder, const QString& backup, const QString& password)
{
    try {
        KeyedFile log(databaseFile(folder), password, KeyedFile::Access::ReadOnly);
        KeyedFile copy(backup, password, KeyedFile::Access::ReadOnly);
        return versionOf(log) == versionOf(copy) && contentDigest(log) == contentDigest(copy);
    } catch (const platform::Error&) {
        return false;  // a copy that does not open is no copy of the log
    }
}

// The copy of the log as it stands before the upgrade. While the same step keeps failing (a
// read-only file, a full disk), each attempt would write one more copy of the same log and
// rotate the older history away: the copy made before the first attempt serves them all.
QString backupBeforeUpgrade(const QString& folder, const QString& password, const QDateTime& now)
{
    const QStringList backups = automaticBackups(folder);
    if (!backups.isEmpty() && holdsTheLog(folder, backups.first(), password))
        return backups.first();
    return automaticBackup(folder, now);
}

}  // namespace

int schemaVersion(const QString& folder)
{
    const platform::DatabaseSettings settings = platform::readDatabaseSettings(folder);
    KeyedFile db(databaseFile(folder), settings.password, KeyedFile::Access::ReadOnly);
    return versionOf(db);
}

QString upgradeSchema(const QString& folder, const QDateTime& now)
{
    if (schemaVersion(folder) >= initdb::kSchemaVersion)
        return {};
    const platform::DatabaseSettings settings = platform::readDatabaseSettings(folder);
    const QString backup = backupBeforeUpgrade(folder, settings.password, now);
    platform::faultPoint("upgrade:backed-up");
    {
        KeyedFile db(databaseFile(folder), settings.password, KeyedFile::Access::ReadWrite);
        db.exec("BEGIN IMMEDIATE;");
        try {
            for (const QString& statement : initdb::schemaUpgrade())
                if (!initdb::addsExistingColumn(statement,
                                                [&db](const QString& table) { return columnsOf(db, table); }))
                    db.exec(statement.toUtf8().constData());
            db.exec("COMMIT;");
        } catch (const platform::Error&) {
            if (!sqlite3_get_autocommit(db.db()))  // a full disk has rolled it back already
                db.exec("ROLLBACK;");
            throw;
        }
        db.close();
    }
    if (schemaVersion(folder) != initdb::kSchemaVersion)
        throw platform::Error(platform::err::PathFileAccess,
                              QStringLiteral("the database did not take the new schema version"));
    return backup;
}

}  // namespace dbcare
