// The export folders are kept in the user's configuration folder, apart from travel.ini, which
// belongs to the installation and holds the database settings.
#include "exportfolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace report {

namespace {

// Remembers, for each kind of export, the folder last saved to, and builds dated file names to
// offer there. askPdfFile joins the two: it makes the starting path, hands it to the current
// chooser and stores the folder of the answer for the next call.
QSettings store()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QSettings(folder + QStringLiteral("/roadfarer/exports.ini"), QSettings::IniFormat);
}

QString settingKey(const QString& kind)
{
    return QStringLiteral("Folders/") + kind;
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return isFolder(documents) ? documents : QDir::homePath();
}

QString askWithDialog(QWidget* parent, const QString& offered)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Export PDF"), offered,
                                        QStringLiteral("PDF files (*.pdf)"));
}

// Returned by reference, so setPdfFileChooser can replace the one chooser that askPdfFile calls.
PdfFileChooser& pdfFileChooser()
{
    static PdfFileChooser chooser = askWithDialog;
    return chooser;
}

}  // namespace

QString exportStartPath(const QString& kind, const QString& fileName)
{
    // A kind never stored reads as an empty string, which isFolder refuses just as it does a
    // folder since deleted.
    const QString last = store().value(settingKey(kind)).toString();
    return QDir(isFolder(last) ? last : documentsFolder()).filePath(fileName);
}

void rememberExportFolder(const QString& kind, const QString& chosenFile)
{
    // A cancelled dialog gives an empty name, which must not overwrite the remembered folder.
    if (chosenFile.isEmpty())
        return;
    QSettings settings = store();
    settings.setValue(settingKey(kind), QFileInfo(chosenFile).absolutePath());
    settings.sync();
}

QString datedTitle(const QString& title, QDate day)
{
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    // Tabs and line breaks become single spaces here, before the loop turns other control
    // characters into underscores: "Trips:  May/June" on 3 May 2024 gives "Trips_ May_June
    // 2024-05-03".
    QString name = title.simplified();
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control || unsafe.contains(c))
            c = QLatin1Char('_');
    return name + QLatin1Char(' ') + day.toString(Qt::ISODate);
}

QString datedFileName(const QString& title, const QString& extension, QDate day)
{
    return datedTitle(title, day) + QLatin1Char('.') + extension;
}

QString askPdfFile(QWidget* parent, const QString& title)
{
    const QString kind = QStringLiteral("pdf");
    const QString file = pdfFileChooser()(parent, exportStartPath(kind, datedFileName(title, kind)));
    // Stored once chosen, before the caller has written anything there.
    rememberExportFolder(kind, file);
    return file;
}

void setPdfFileChooser(PdfFileChooser chooser)
{
    // An empty chooser brings the dialog back.
    pdfFileChooser() = chooser ? std::move(chooser) : PdfFileChooser(askWithDialog);
}

}  // namespace report
