// The backup commands' file dialogs and the remembered backup folder.
#include "backupfiles.h"

#include "gui/preferences.h"
#include "platform/datafolder.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace backupfiles {

namespace {

// Both suggestion functions read this key and rememberBackupFolder writes it, so one constant
// keeps them on the same setting.
const QString kFolderKey = QStringLiteral("Backup/LastFolder");

// True for the data folder itself and any folder below it.
bool insideDataFolder(const QString& folder)
{
    // Canonical paths have symbolic links resolved, so a link that leads into the data folder is
    // caught too. A path that does not exist gives an empty string; with no data folder yet,
    // nothing counts as inside it. The added slash keeps siblings apart: for /home/a/log,
    // /home/a/log/old matches but /home/a/log2 does not.
    const QString data = QFileInfo(platform::dataFolder()).canonicalFilePath();
    const QString candidate = QFileInfo(folder).canonicalFilePath();
    return !data.isEmpty() && (candidate == data || candidate.startsWith(data + QLatin1Char('/')));
}

bool usable(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() && !insideDataFolder(folder);
}

}  // namespace

QString askFile(QWidget* parent, const char* name, const QString& title, QFileDialog::AcceptMode mode,
                const QString& suggested, const QString& filter, const QString& suffix)
{
    QFileDialog dialog(parent, title, suggested, filter);
    dialog.setObjectName(QLatin1String(name));
    // Qt's own dialog looks the same on every desktop, and tests can drive it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (mode == QFileDialog::AcceptSave)
        dialog.setDefaultSuffix(suffix);
    // Cancelling gives an empty string, which callers must test for before using the path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString databaseFilter()
{
    return QStringLiteral("Roadfarer databases (*.mdb);;All files (*)");
}

QString suggestedFolder()
{
    // Order is preference: the first usable folder wins. A remembered folder that was never set or
    // has since been removed fails usable and the next one is tried.
    const QString candidates[] = {gui::preferences()->value(kFolderKey).toString(),
                                  QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                  QDir::homePath()};
    for (const QString& folder : candidates)
        if (usable(folder))
            return QDir(folder).absolutePath();
    return QDir::homePath();
}

QString suggestedKeyFolder()
{
    // Empty when no backup was remembered or its folder is gone; the comparison below is then
    // skipped. If the last backup went to Documents, the key is offered the home folder instead.
    const QString lastBackups = QFileInfo(gui::preferences()->value(kFolderKey).toString()).canonicalFilePath();
    const QString candidates[] = {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                  QDir::homePath()};
    for (const QString& folder : candidates)
        if (usable(folder) && (lastBackups.isEmpty() || QFileInfo(folder).canonicalFilePath() != lastBackups))
            return QDir(folder).absolutePath();
    return QDir::homePath();
}

QString suggestedBackupFile()
{
    // A second backup on the same day is offered the same name.
    return suggestedFolder() + QStringLiteral("/Roadfarer backup ") + QDate::currentDate().toString(Qt::ISODate) +
           QStringLiteral(".mdb");
}

void rememberBackupFolder(const QString& writtenFile)
{
    // Takes the path of the written file, not its folder; absolutePath drops the file name.
    gui::preferences()->setValue(kFolderKey, QFileInfo(writtenFile).absolutePath());
}

}  // namespace backupfiles
