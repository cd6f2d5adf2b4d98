// The export folders are kept in the user's configuration folder, apart from travel.ini, which
// belongs to the installation and holds the database settings.
#include "exportfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace report {

namespace {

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

}  // namespace

QString exportStartPath(const QString& kind, const QString& fileName)
{
    const QString last = store().value(settingKey(kind)).toString();
    return QDir(isFolder(last) ? last : documentsFolder()).filePath(fileName);
}

void rememberExportFolder(const QString& kind, const QString& chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    QSettings settings = store();
    settings.setValue(settingKey(kind), QFileInfo(chosenFile).absolutePath());
    settings.sync();
}

}  // namespace report
