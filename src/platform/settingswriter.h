// Writing travel.ini, and the key of its own that a new installation puts into it.
#pragma once

#include "settings.h"

#include <QByteArray>
#include <QString>

namespace platform {

// The password every copy of travel.ini is shipped with; it protects nothing.
bool isShippedPassword(const QString& password);

// 256 random bits from the system's generator as 64 hex digits; Error when none can be had.
QString newDatabaseKey();

// The text of travel.ini for these settings, every value literal, LF line ends. Error 5 when a
// value cannot stand on one line.
QByteArray databaseSettingsText(const DatabaseSettings& settings);

// `original` (the bytes of travel.ini) with its [Database] Password set to `password`; every
// other line stays byte for byte. Error 5 when the password cannot stand on one line.
QByteArray settingsTextWithPassword(const QByteArray& original, const QString& password);

// Replaces folder/travel.ini through the safe writer, readable by the owner only.
void writeDatabaseSettings(const QString& folder, const DatabaseSettings& settings);

}  // namespace platform
