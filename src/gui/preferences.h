// The owner's preferences that belong to the desktop account rather than to the log: how lists
// are sorted and, later, where windows stand. Kept in the user's configuration folder
// (~/.config/roadfarer/windows.ini), apart from travel.ini, which belongs to the installation.
#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace gui {

std::unique_ptr<QSettings> preferences();
// Tests keep their preferences in a folder of their own; an empty folder restores the user's.
void setPreferencesFolder(const QString& folder);

}  // namespace gui
