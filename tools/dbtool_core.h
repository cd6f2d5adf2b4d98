// Looking after the owner's database: the check, backups (on demand and automatic) and restore,
// and roadfarer-db's command line. Shared by roadfarer-db, the program's File menu and the tests.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace dbtool {

// The database file that travel.ini in `folder` names.
QString databaseFile(const QString& folder);

// What is wrong with the database, one line each; empty when nothing is. Throws platform::Error
// when the check cannot run at all (no database file, no travel.ini to read).
QStringList checkDatabase(const QString& folder);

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

// roadfarer-db's command line (without the program name). `readPassword` returns the new password
// for rekey or throws platform::Error; `confirm` asks the owner a yes/no question (unlock).
// Returns the exit status: 0 done, 1 check found something, 2 failure.
struct ToolIo {
    std::function<void(const QString&)> out;
    std::function<void(const QString&)> err;
    std::function<QString(bool fromStdin)> readPassword;
    std::function<bool(const QString& question)> confirm;
    QString defaultFolder;
};
int runTool(const QStringList& args, const ToolIo& io);

}  // namespace dbtool
