// Creating the installed database: the three tables and the owner row.
#pragma once

#include <QString>

namespace initdb {

enum class Result { Created, Exists, Failed };

// Creates FOLDER/<database path of travel.ini> keyed with the configured password. Never
// overwrites a file; `message` says what happened.
Result createProgramDatabase(const QString& folder, QString* message = nullptr);

// Makes `folder` a data folder of its own (created owner-only, travel.ini from the installed
// template) and creates its database as above: roadfarer-initdb without a folder, and an
// installed program's first start.
Result initialiseDataFolder(const QString& folder, QString* message = nullptr);

}  // namespace initdb
