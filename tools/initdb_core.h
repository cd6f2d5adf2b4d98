// Creating the installed database: the three tables and the owner row.
#pragma once

#include <QString>

namespace initdb {

enum class Result { Created, Exists, Failed };

// OwnKey: when travel.ini holds no password or the shipped one, a random key is written into it
// first (mode 600), so no two installations share a key. AsConfigured keys the database with
// whatever travel.ini says (tests that need a known password).
enum class Key { OwnKey, AsConfigured };

// Creates FOLDER/<database path of travel.ini> keyed with the configured password. Never
// overwrites a file; `message` says what happened.
Result createProgramDatabase(const QString& folder, QString* message = nullptr, Key key = Key::OwnKey);

// Makes `folder` a data folder of its own (created owner-only, travel.ini from the installed
// template) and creates its database as above: roadfarer-initdb without a folder, and an
// installed program's first start.
Result initialiseDataFolder(const QString& folder, QString* message = nullptr);

}  // namespace initdb
