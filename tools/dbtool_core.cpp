// roadfarer-db's command line: which command, which folder, and what is said and returned.
#include "dbtool_core.h"

#include "dbcare/backup.h"
#include "dbcare/check.h"
#include "dbcare/housekeeping.h"
#include "dbcare/rekey.h"
#include "imports/importstore.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/settings.h"
#include "travel/travellog.h"

#include <QDir>
#include <QLockFile>
#include <memory>
#include <optional>
#include <sqlite3.h>

using platform::Error;
using namespace dbcare;

namespace dbtool {

namespace {

QString native(const QString& file)
{
    return QDir::toNativeSeparators(file);
}

void writeLine(const std::function<void(const QString&)>& to, const QString& line)
{
    if (to)
        to(line);
}

const QString kUsage = QStringLiteral(
    "usage: roadfarer-db [--folder FOLDER] check|backup OUT|restore IN|"
    "rekey [--password-stdin]|unlock [--force]|import FILE [--dry-run] [--yes]");

int runCheck(const QString& folder, const ToolIo& io)
{
    const QStringList findings = checkDatabase(folder);
    for (const QString& finding : findings)
        writeLine(io.out, finding);
    if (findings.isEmpty()) {
        writeLine(io.out, QStringLiteral("No problems found in %1.").arg(native(databaseFile(folder))));
        return 0;
    }
    writeLine(io.err,
              QStringLiteral("%1 problem(s) found in %2.").arg(findings.size()).arg(native(databaseFile(folder))));
    return 1;
}

// A lock that a copy on another machine, or before this machine last started, left behind:
// only the owner can say that no copy runs there any more.
int runUnlock(const QString& folder, bool force, const ToolIo& io)
{
    const platform::ProgramLock taken = platform::takeProgramLock(folder);
    if (!taken.heldElsewhere) {
        writeLine(io.out, QStringLiteral("No copy of Roadfarer holds %1; nothing to remove.").arg(native(folder)));
        return 0;
    }
    if (!taken.holder.foreign)
        throw Error(platform::err::PathFileAccess, QStringLiteral("Roadfarer is open on %1 %2; close it instead.")
                                                       .arg(native(folder), platform::describeHolder(taken.holder)));
    const QString question = QStringLiteral(
                                 "%1 is locked by a copy of Roadfarer %2. Is no copy of Roadfarer open "
                                 "there any more?")
                                 .arg(native(folder), platform::describeHolder(taken.holder));
    if (!force && !(io.confirm && io.confirm(question))) {
        writeLine(io.err, QStringLiteral("roadfarer-db unlock: the lock was left as it is."));
        return 2;
    }
    if (!platform::removeProgramLock(folder))
        throw Error(platform::err::PathFileAccess,
                    QStringLiteral("%1 could not be removed").arg(native(platform::programLockFile(folder))));
    writeLine(io.out, QStringLiteral("The lock on %1 was removed.").arg(native(folder)));
    return 0;
}

struct ImportRequest {
    QString file;
    bool dryRun = false;
    bool yes = false;
};

// import FILE followed by --dry-run and --yes, each at most once, in either order.
std::optional<ImportRequest> importRequest(const QStringList& rest)
{
    if (rest.value(0) != QLatin1String("import") || rest.size() < 2 || rest.size() > 4)
        return std::nullopt;
    ImportRequest request{rest[1]};
    QStringList options = rest.mid(2);
    if (options.removeDuplicates() > 0)
        return std::nullopt;
    for (const QString& option : options) {
        if (option == QLatin1String("--dry-run"))
            request.dryRun = true;
        else if (option == QLatin1String("--yes"))
            request.yes = true;
        else
            return std::nullopt;
    }
    return request;
}

// The preview, always; the trips stored only with --yes (never with --dry-run) and only when no
// row has an error. 1 when a row has one.
int runImport(const QString& folder, const ImportRequest& request, const ToolIo& io)
{
    const bool storing = request.yes && !request.dryRun;
    std::unique_ptr<QLockFile> programKeptOut;
    if (storing)  // the program's windows would not hear of the trips, nor number its next one after them
        programKeptOut = platform::lockOutProgram(folder);
    platform::setDataFolder(folder);
    travelLog().renew();
    const imports::Preview preview = imports::previewFile(request.file, folder);
    writeLine(io.out, QStringLiteral("File: %1").arg(native(request.file)));
    for (const QString& line : imports::previewLines(preview))
        writeLine(io.out, line);
    if (preview.errors > 0) {
        writeLine(
            io.err,
            QStringLiteral("roadfarer-db import: %1 row(s) have errors; nothing was stored.").arg(preview.errors));
        return 1;
    }
    if (!storing) {
        writeLine(io.out, QStringLiteral("Nothing was stored%1.")
                              .arg(request.dryRun ? QString() : QStringLiteral("; give --yes to import")));
        return 0;
    }
    const imports::Outcome outcome = imports::storeImport(preview, folder);
    writeLine(io.out, QStringLiteral("Imported %1 trip(s)%2, %3 traveller(s) added, %4 duplicate(s) skipped. "
                                     "The log before the import is kept as %5.")
                          .arg(outcome.tripIDs.size())
                          .arg(outcome.tripIDs.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" (%1 to %2)").arg(outcome.tripIDs.first(), outcome.tripIDs.last()))
                          .arg(outcome.userIDs.size())
                          .arg(outcome.skipped)
                          .arg(native(outcome.backup)));
    return 0;
}

bool knownCommand(const QStringList& rest)
{
    const QString command = rest.value(0);
    const QString option = rest.value(1);
    if (command == QLatin1String("check"))
        return rest.size() == 1;
    if (command == QLatin1String("backup") || command == QLatin1String("restore"))
        return rest.size() == 2;
    if (command == QLatin1String("rekey"))
        return rest.size() == 1 || (rest.size() == 2 && option == QLatin1String("--password-stdin"));
    if (command == QLatin1String("unlock"))
        return rest.size() == 1 || (rest.size() == 2 && option == QLatin1String("--force"));
    return importRequest(rest).has_value();
}

int runCommand(const QString& folder, const QStringList& rest, const ToolIo& io)
{
    const QString command = rest[0];
    if (command == QLatin1String("unlock"))
        return runUnlock(folder, rest.size() == 2, io);
    // An open program's windows hold what they read from the database it has now, and its
    // next save would go into the restored file or fail on the new key.
    std::unique_ptr<QLockFile> programKeptOut;
    if (command == QLatin1String("restore") || command == QLatin1String("rekey"))
        programKeptOut = platform::lockOutProgram(folder);
    for (const QString& note : tidyDataFolder(folder))
        writeLine(io.err, note);
    if (command == QLatin1String("import"))
        return runImport(folder, *importRequest(rest), io);
    if (command == QLatin1String("check"))
        return runCheck(folder, io);
    if (command == QLatin1String("backup")) {
        backupDatabase(folder, rest[1]);
        writeLine(io.out, QStringLiteral("Backed up %1 to %2.").arg(native(databaseFile(folder)), native(rest[1])));
    } else if (command == QLatin1String("restore")) {
        const QString kept = restoreDatabase(folder, rest[1]);
        writeLine(io.out, QStringLiteral("Restored %1 from %2.").arg(native(databaseFile(folder)), native(rest[1])));
        if (!kept.isEmpty())
            writeLine(io.out, QStringLiteral("The previous database is kept as %1.").arg(native(kept)));
    } else {
        const QString password = io.readPassword(rest.size() == 2);
        rekeyDatabase(folder, password);
        writeLine(io.out, QStringLiteral("The database has its new password, and travel.ini holds it."));
    }
    return 0;
}

}  // namespace

QString usage()
{
    return kUsage;
}

int runTool(const QStringList& args, const ToolIo& io)
{
    QStringList rest = args;
    QString folder = io.defaultFolder;
    if (rest.size() >= 2 && rest[0] == QLatin1String("--folder")) {
        folder = rest[1];
        rest = rest.mid(2);
    }
    if (!knownCommand(rest)) {
        writeLine(io.err, kUsage);
        return 2;
    }
    try {
        return runCommand(folder, rest, io);
    } catch (const Error& e) {
        // SQLite answers a wrong key as it answers a file that is no database; said as everywhere.
        // A restore names the file it was given that does not open, and says so itself.
        const bool logKey = e.number() == SQLITE_NOTADB && rest[0] != QLatin1String("restore");
        const QString why = logKey ? platform::wrongKeyMessageIn(folder) : e.description();
        writeLine(io.err, QStringLiteral("roadfarer-db %1: %2").arg(rest[0], why));
        return 2;
    }
}

}  // namespace dbtool
