// Trips from a CSV file into the log: the preview read against the log as it is, and the one
// transaction that stores what the preview shows, after an automatic backup.
#pragma once

#include "imports/tripimport.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace imports {

// The log's trips and travellers through travelLog(), for a preview made again with other
// choices. Throws platform::Error when the log cannot be read.
Known knownInLog();

// The file read and every row's fate against the log of `folder` (through travelLog()). Throws
// platform::Error when the file cannot be read or is the log itself.
Preview previewFile(const QString& file, const QString& folder);

struct Outcome {
    QStringList tripIDs;  // issued, in the file's order
    QStringList userIDs;  // of the travellers created
    int skipped = 0;      // duplicates left out
    QString backup;       // the automatic backup taken first
};

// Stores what the preview says comes in: an automatic backup of the log (read back), then the
// new travellers and trips in one transaction through travelLog(), numbered as a save numbers
// them, and a note in error.log. Nothing is stored when the preview has an error or any step
// fails; throws platform::Error then.
Outcome storeImport(const Preview& preview, const QString& folder, const QObject* by = nullptr);

}  // namespace imports
