// Writing an export for the owner: never onto the program's own files, never half a file.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {
class Error;
}

namespace report {

// Writes the bytes to `file` through the safe writer, with the user's umask, after refusing the
// database, travel.ini and the program's own files. Error 75 with the reason when nothing was
// written; an existing file then stays as it was.
void writeExport(const QString& file, const QByteArray& bytes);

// The program's box for a failed export: its reason, titled "Export Error".
void showExportError(const platform::Error& error);

// The program's box after an export that was written: "<what> exported to <file> ", where
// `what` says what went ("The report was", "2 Trip records were").
void showExported(const QString& what, const QString& file);

}  // namespace report
