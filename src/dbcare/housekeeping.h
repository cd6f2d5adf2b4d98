// What every start of the program and of each tool does first in a data folder: finish a rekey
// that a killed process left, and clear away old temporary files of our own.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace dbcare {

// Returns what was done that the owner should hear of (a rekey finished or undone). Never throws.
QStringList tidyDataFolder(const QString& folder);

// Removes the temporary files of this program's own name pattern (".travel.ini.XXXXXX",
// ".travel.mdb.XXXXXX", ".travel-YYYYMMDD-HHMMSS.mdb.XXXXXX" and the like, beside the files they
// were to replace) that are older than a day: left by a process that was killed while writing.
// Returns how many were removed.
int removeStaleTemporaries(const QString& folder, const QDateTime& now = QDateTime::currentDateTime());

}  // namespace dbcare
