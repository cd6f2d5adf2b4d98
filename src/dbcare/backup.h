// Backups (on demand and automatic) and restore of the owner's database. Shared by roadfarer-db,
// the program's File menu and the tests.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace dbcare {

// The database file that travel.ini in `folder` names.
QString databaseFile(const QString& folder);

// A consistent copy of the database, keyed as it is, written to `out` (mode 600) through the
// safe writer and read back before it replaces anything. Safe while the program or another
// connection writes; complete in any journal mode. Refuses the program's own files and the
// automatic backups' folder as `out`.
void backupDatabase(const QString& folder, const QString& out);

// Puts the database from `in` in place after checking that the installation's key opens it,
// that it is sound and that it holds the program's tables. The current database stays beside it
// as <database>.before-restore-YYYYMMDD-HHMMSS, a file of its own proven before the swap; that
// name is returned. A symbolic link in the database's place keeps pointing at the restored file.
// The file must hold nothing the program does not make (no trigger, no view). Nothing changes
// when any step fails.
QString restoreDatabase(const QString& folder, const QString& in, const QDateTime& now = QDateTime::currentDateTime());

// The automatic backups kept in <database folder>/backups.
constexpr int kKeptBackups = 10;
QString backupFolder(const QString& folder);
// Writes backups/travel-YYYYMMDD-HHMMSS.mdb and removes the oldest automatic backups beyond ten,
// never the one just written. Returns the file written.
QString automaticBackup(const QString& folder, const QDateTime& now = QDateTime::currentDateTime());
// The automatic backups, newest first by their files' modification times.
QStringList automaticBackups(const QString& folder);

}  // namespace dbcare
