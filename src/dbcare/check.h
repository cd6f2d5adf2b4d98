// What is wrong with the owner's database, one line each: the key, the file's integrity, its
// tables and owner row, anything in it the program does not make, and every trip whose stored
// figures disagree with its parts by the save's own rules.
#pragma once

#include <QString>
#include <QStringList>

namespace dbcare {

class KeyedFile;

// Empty when nothing is wrong. Throws platform::Error when the check cannot run at all (no
// database file, no travel.ini to read, a save cut off in a folder that cannot be written).
QStringList checkDatabase(const QString& folder);

// The program's tables the file lacks.
QStringList missingTables(KeyedFile& db);
// What the file holds that roadfarer-initdb never makes ("trigger wipe", "view everyTrip").
QStringList foreignObjects(KeyedFile& db);
// How the file's tables and indexes differ from those the program makes, one sentence each
// ("the table tblTrips lacks the column StartDate"). A file of an older version may lack what
// the upgrade adds later; whatever it holds must be as the program makes it.
QStringList schemaDifferences(KeyedFile& db);

}  // namespace dbcare
