// The database settings of travel.ini in the data folder.
#pragma once

#include "secretstring.h"

#include <QString>

namespace platform {

// The password an installation's travel.ini ships with, and the one used when travel.ini names
// none; initdb gives each new database a key of its own in its place.
inline constexpr const char* kShippedPassword = "kx7352";

QString settingsFileName();  // "travel.ini"

struct DatabaseSettings {
    QString path;           // below the data folder, starting with a separator
    SecretString password;  // never logged or shown; wiped when the settings go or are replaced
};

// Reads [Database] Path and Password from folder/travel.ini, literally: a value is the text after
// the first '=' to the end of its line, with nothing unescaped or trimmed. A key that is not set
// takes the installed default. A missing or malformed file, a key set twice, or a Path that
// leaves the folder throws an error whose description names travel.ini and the line.
// A Path or Password outside [Database] is refused too: it would otherwise go unread.
// `fileName` reads another file of the same form (a new key waiting to be made current).
DatabaseSettings readDatabaseSettings(const QString& folder, const QString& fileName = settingsFileName());

// The database file that folder/travel.ini names; always below the folder.
QString databaseFile(const QString& folder);

// What the program and every tool say when travel.ini's password does not open the database
// file: what happened, that nothing changed, and the two things to check. `gap` goes between the
// first sentence and the rest (a blank line in a message box).
QString wrongKeyMessage(const QString& databaseFile, const QString& gap = QStringLiteral(" "));
// The same for the database of the data folder `folder`.
QString wrongKeyMessageIn(const QString& folder);

// Error 75 naming the file when it exists and is no regular file (a FIFO would hang every open,
// a device would be read as a database); nothing when it is a file or is missing.
void refuseOddDatabaseFile(const QString& file);

QString defaultDatabasePath();  // "/mdb/travel.mdb"

}  // namespace platform
