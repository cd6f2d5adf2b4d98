/*
 * Each call opens a new QSettings on windows.ini, in the folder held by one process-wide string;
 * while that string is empty, the folder lies under the generic configuration location.
 */
#include "gui/preferences.h"

#include <QStandardPaths>

namespace gui {

namespace {
QString& preferencesFolder()
{
    static QString folder;
    return folder;
}
}  // namespace

std::unique_ptr<QSettings> preferences()
{
    QString folder = preferencesFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/roadfarer");
    return std::make_unique<QSettings>(folder + QStringLiteral("/windows.ini"), QSettings::IniFormat);
}

void setPreferencesFolder(const QString& folder)
{
    preferencesFolder() = folder;
}

}  // namespace gui
