// The database settings of travel.ini in the component's folder.
#pragma once

#include <QString>

namespace platform {

struct DatabaseSettings {
    QString path;      // below the component's folder, starting with a separator
    QString password;  // never logged or shown
};

// Reads [Database] Path and Password from folder/travel.ini; a missing file or key gives the
// installed defaults, which open the installed database.
DatabaseSettings readDatabaseSettings(const QString& folder);

// The database file that folder/travel.ini names.
QString databaseFile(const QString& folder);

QString settingsFileName();          // "travel.ini"
QString defaultDatabasePath();       // "/mdb/travel.mdb"

}  // namespace platform
