// Bringing a database made by an older program up to this program's schema.
#pragma once

#include <QDateTime>
#include <QString>

namespace dbcare {

// The schema version a database file says it has (PRAGMA user_version).
int schemaVersion(const QString& folder);

// When the database is older than this program, first writes an automatic backup (read back as
// every backup is), then adds what is missing in one transaction and reads the new version back.
// Returns the backup written, empty when the database was already current (or newer: a newer
// program's file is left as it is). Throws platform::Error when a step fails; the database is
// then as it was.
QString upgradeSchema(const QString& folder, const QDateTime& now = QDateTime::currentDateTime());

}  // namespace dbcare
