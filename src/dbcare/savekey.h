// The database key written out at the owner's request, so that backups can be opened without
// this installation's travel.ini.
#pragma once

#include <QString>

namespace dbcare {

// Writes travel.ini's password, exactly as the program reads it, to `out` through the safe
// writer (mode 600 whatever the umask), after a first line that says what it opens. Refuses the
// targets a backup refuses (the database, travel.ini, the lock, the automatic backups' folder,
// the program's own files). The key appears in no message.
void saveKey(const QString& folder, const QString& out);

// The first line of a key file, naming the data folder whose backups the key opens.
QString keyFileHeading(const QString& folder);

}  // namespace dbcare
