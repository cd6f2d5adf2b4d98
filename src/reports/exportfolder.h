// Where the export dialogs start: the folder last used for that kind of export, else the
// user's Documents folder. Never the program folder, where files would mix with the program's.
#pragma once

#include <QString>

namespace report {

// The path a save dialog for `kind` ("pdf", "csv") offers: `fileName` in the start folder.
QString exportStartPath(const QString& kind, const QString& fileName);
// Remembers the folder of a file the user chose for `kind`, also for later runs.
void rememberExportFolder(const QString& kind, const QString& chosenFile);

}  // namespace report
