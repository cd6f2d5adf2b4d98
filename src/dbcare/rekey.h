// A new database password: the database and travel.ini change together, and a process killed
// at any instant leaves travel.ini holding the key that opens the database.
#pragma once

#include <QByteArray>
#include <QString>

namespace dbcare {

// Why a password cannot be used, or empty when it can.
QString passwordProblem(const QString& password);

// A password as typed or piped, byte for byte (a leading byte order mark included). Error 5 when
// the bytes are not UTF-8, the only text travel.ini holds.
QString passwordFromBytes(const QByteArray& bytes);

// Rekeys the database with `password` and writes it into travel.ini, keeping its other lines.
// The new key is first written to travel.ini.rekey (600, synced); the database is rekeyed and
// then opened afresh with the new key and read through before travel.ini changes. Any failure
// leaves the database on the old key and travel.ini as it was, and throws platform::Error
// saying why.
void rekeyDatabase(const QString& folder, const QString& password);

// travel.ini.rekey: the settings of a rekey under way.
QString pendingSettingsFile(const QString& folder);

// Finishes or undoes a rekey that a killed process left: travel.ini keeps or takes whichever key
// opens the database. Returns what was done, for the caller to say; empty when nothing was
// pending or another process is rekeying right now. Never throws.
QString finishPendingRekey(const QString& folder);

}  // namespace dbcare
