// Listing and describing the copies of the log: every file is opened read-only, and one that
// does not open is described as such without stopping the others.
#include "backupcatalog.h"

#include "dbcare/backup.h"
#include "dbcare/keyedfile.h"
#include "platform/error.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace dbcare {

namespace {

// The trips and the newest real start date; a date that is no date is left out.
void readFigures(LogCopy& copy, const QString& password)
{
    KeyedFile db(copy.file, password, KeyedFile::Access::ReadOnly);
    copy.trips = db.column("SELECT count(*) FROM tblTrips;").value(0).toLongLong();
    copy.newestTrip =
        QDate::fromString(db.column("SELECT max(substr(StartDate, 1, 10)) FROM tblTrips "
                                    "WHERE date(julianday(substr(StartDate, 1, 10))) IS substr(StartDate, 1, 10);")
                              .value(0),
                          Qt::ISODate);
    db.close();
    copy.readable = true;
}

}  // namespace

LogCopy describeLog(const QString& file, const QString& password, CopyKind kind)
{
    const QFileInfo info(file);
    LogCopy copy;
    copy.file = info.absoluteFilePath();
    copy.kind = kind;
    copy.modified = info.lastModified();
    copy.size = info.size();
    // A named pipe or a device would hang or be read as a database.
    if (!info.isFile())
        return copy;
    try {
        readFigures(copy, password);
    } catch (const platform::Error&) {
        copy.readable = false;
        copy.trips = 0;
        copy.newestTrip = {};
    }
    return copy;
}

QStringList beforeRestoreCopies(const QString& folder)
{
    const QFileInfo database(databaseFile(folder));
    const QString prefix = database.fileName() + QStringLiteral(".before-restore-");
    QStringList files;
    const QFileInfoList entries =
        QDir(database.absolutePath()).entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries)
        if (!entry.fileName().endsWith(QLatin1String("-journal")))
            files << entry.absoluteFilePath();
    return files;
}

QList<LogCopy> restorableCopies(const QString& folder, const QString& password)
{
    QList<LogCopy> copies;
    for (const QString& file : automaticBackups(folder))
        copies << describeLog(file, password, CopyKind::Automatic);
    for (const QString& file : beforeRestoreCopies(folder))
        copies << describeLog(file, password, CopyKind::BeforeRestore);
    std::stable_sort(copies.begin(), copies.end(),
                     [](const LogCopy& a, const LogCopy& b) { return a.modified > b.modified; });
    return copies;
}

}  // namespace dbcare
