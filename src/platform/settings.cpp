// travel.ini: two settings of the component and the report data source.
#include "settings.h"

#include <QDir>
#include <QSettings>

namespace platform {

namespace {
// The installed database's password; travel.ini carries the same value and overrides it.
constexpr const char* kDefaultPassword = "kx7352";
}

QString settingsFileName()
{
    return QStringLiteral("travel.ini");
}

QString defaultDatabasePath()
{
    return QStringLiteral("/mdb/travel.mdb");
}

DatabaseSettings readDatabaseSettings(const QString& folder)
{
    QSettings ini(folder + QLatin1Char('/') + settingsFileName(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Database"));
    DatabaseSettings s;
    s.path = ini.value(QStringLiteral("Path"), defaultDatabasePath()).toString();
    s.password = ini.value(QStringLiteral("Password"), QString::fromLatin1(kDefaultPassword)).toString();
    // Windows-style separators in an old travel.ini still name the same file.
    s.path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!s.path.startsWith(QLatin1Char('/')))
        s.path.prepend(QLatin1Char('/'));
    return s;
}

QString databaseFile(const QString& folder)
{
    return QDir::cleanPath(folder + readDatabaseSettings(folder).path);
}

}  // namespace platform
