// The key file: a heading line, then the key; private to the owner.
#include "savekey.h"

#include "platform/safewriter.h"
#include "platform/settings.h"

#include <QDir>

namespace dbcare {

QString keyFileHeading(const QString& folder)
{
    return QStringLiteral("Roadfarer database key for backups of %1 made until it is changed; keep it private.")
        .arg(QDir::toNativeSeparators(QDir(folder).absolutePath()));
}

void saveKey(const QString& folder, const QString& out)
{
    platform::refuseProtectedTarget(out, folder);
    const QString key = platform::readDatabaseSettings(folder).password;
    platform::writeFileAtomically(out, (keyFileHeading(folder) + QLatin1Char('\n') + key + QLatin1Char('\n')).toUtf8(),
                                  platform::FileAccess::OwnerOnly);
}

}  // namespace dbcare
