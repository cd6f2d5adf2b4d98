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
    const QString backup = automaticBackup(folder, now);
    platform::faultPoint("upgrade:backed-up");
    const platform::DatabaseSettings settings = platform::readDatabaseSettings(folder);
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
