// Where the export dialogs start: the folder last used for that kind of export, else the
// user's Documents folder. Never the program folder, where files would mix with the program's.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

class QWidget;

namespace report {

// The path a save dialog for `kind` ("pdf", "csv") offers: `fileName` in the start folder.
QString exportStartPath(const QString& kind, const QString& fileName);
// Remembers the folder of a file the user chose for `kind`, also for later runs.
void rememberExportFolder(const QString& kind, const QString& chosenFile);

// "Trips summary 2026-12-15": the title, with every character a file name cannot hold made "_",
// then the day's date; the name the program offers for an export, without its extension.
QString datedTitle(const QString& title, QDate day = QDate::currentDate());
// "Trips summary 2026-12-15.pdf": the title, with every character a file name cannot hold on
// a common desktop (/ \ : * ? " < > | and control characters) made "_", then the day's date.
QString datedFileName(const QString& title, const QString& extension, QDate day = QDate::currentDate());

// Asks where to export a PDF, offering datedFileName(title) in the start folder, and remembers
// the folder chosen. Empty when the user cancels.
QString askPdfFile(QWidget* parent, const QString& title);
// Where askPdfFile asks: a save dialog by default. Tests install their own, which gets the
// path offered; an empty function restores the dialog.
using PdfFileChooser = std::function<QString(QWidget* parent, const QString& offered)>;
void setPdfFileChooser(PdfFileChooser chooser);

}  // namespace report
