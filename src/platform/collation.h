// The order in which people's names are listed: as a reader expects, whatever the regional
// settings, and the same in every query that sorts names.
#pragma once

#include <QString>

struct sqlite3;

namespace platform {

// The collation's name as queries write it: "ORDER BY LName COLLATE NAMES".
inline constexpr const char* kNameCollation = "NAMES";

// Compares two names: case-folded, with accents removed (Unicode decomposition, combining
// marks dropped), and only when those agree by their exact text, so that different
// spellings never count as equal. Negative, zero or positive as a < b, a == b, a > b.
int compareNames(const QString& a, const QString& b);

// What the collation compares first: the name case-folded with its accents removed. Finding
// text in a list folds both sides with it, so a search matches as names sort.
QString readingKey(const QString& name);

// Makes the collation known to one open database connection.
void registerNameCollation(sqlite3* db);

}  // namespace platform
