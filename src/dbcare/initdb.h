// Creating the installed database: its tables, indexes and the owner row.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace initdb {

enum class Result { Created, Exists, Failed };

// OwnKey: when travel.ini holds no password or the shipped one, a random key is written into it
// first (mode 600), so no two installations share a key. AsConfigured keys the database with
// whatever travel.ini says (tests that need a known password).
enum class Key { OwnKey, AsConfigured };

// Creates FOLDER/<database path of travel.ini> keyed with the configured password. Never
// overwrites a file (but one of no bytes, left by a killed start); two at once on one folder
// make one database, which travel.ini's key opens. `message` says what happened.
Result createProgramDatabase(const QString& folder, QString* message = nullptr, Key key = Key::OwnKey);

// Makes `folder` a data folder of its own (created owner-only, travel.ini from the installed
// template) and creates its database as above: roadfarer-initdb without a folder, and an
// installed program's first start.
Result initialiseDataFolder(const QString& folder, QString* message = nullptr);

// The schema version this program writes into PRAGMA user_version. 0: the three tables only;
// 1: receipts (tblReceipts) and the trips' start-day index; 2: the trips' traveller index;
// 3: the trips' start-date index; 4: the owner's currency (tblConfig.Currency).
constexpr int kSchemaVersion = 4;
// The statements that bring a database of any older version to this one; each may run again,
// except that a column is added only where the table lacks it (see addsExistingColumn).
QStringList schemaUpgrade();
// Whether `statement` is an ALTER TABLE .. ADD COLUMN whose column `columnsOf(table)` already
// names: such a statement is left out, as a column cannot be added twice.
bool addsExistingColumn(const QString& statement, const std::function<QStringList(const QString& table)>& columnsOf);

// Every statement that makes a new database: the tables, then schemaUpgrade().
QStringList schemaStatements();

// What the program's database holds besides rows, as "table tblTrips", "index idxTripsOrder":
// anything else in a file (a trigger, a view) was put there by someone else.
QStringList schemaObjects();

}  // namespace initdb
