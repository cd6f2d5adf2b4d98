// The copies of the log a restore can put back, and what each one holds, read without changing
// anything.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace dbcare {

enum class CopyKind { Automatic, BeforeRestore, Other };

// A database file as the owner chooses among them: the file's own time and size, and, when the
// key opens it, how many trips it holds and the newest trip's start date (null when no trip has
// a real date).
struct LogCopy {
    QString file;
    CopyKind kind = CopyKind::Other;
    QDateTime modified;
    qint64 size = 0;
    bool readable = false;
    qint64 trips = 0;
    QDate newestTrip;
};

// Opens `file` read-only with `password`. A file that does not open (another key, damaged, no
// log, not a regular file) comes back with readable false; nothing is thrown.
LogCopy describeLog(const QString& file, const QString& password, CopyKind kind = CopyKind::Other);

// The databases earlier restores kept beside the database (<database>.before-restore-...),
// their journals left out.
QStringList beforeRestoreCopies(const QString& folder);

// The automatic backups and the before-restore copies together, each described, newest first by
// their files' modification times.
QList<LogCopy> restorableCopies(const QString& folder, const QString& password);

}  // namespace dbcare
