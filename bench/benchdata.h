// What the benchmarks measure on: a program folder with the shipped settings and a new database,
// and one traveller's identical trips over about five and a half years, numbered T-1 to T-n.
#pragma once

#include "common/seed.h"
#include "dbcare/initdb.h"
#include "platform/connection.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

constexpr const char* kSamplePassword = "kx7352";

// The database is made with the shipped password, which the benchmarks' own connections use.
inline void createSampleFolder(const QString& folder)
{
    QFile ini(folder + QStringLiteral("/travel.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write(QByteArray("[Database]\r\nPath=/mdb/travel.mdb\r\nPassword=") + kSamplePassword + "\r\n");
    ini.close();
    initdb::createProgramDatabase(folder, nullptr, initdb::Key::AsConfigured);
}

// The pictures, texts and help the build laid beside the running program, copied into a
// program folder as an installation has them.
inline void copyProgramFilesInto(const QString& folder)
{
    const QDir from(QCoreApplication::applicationDirPath());
    const QDir to(folder);
    QDirIterator it(from.path(), {QStringLiteral("*")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = from.relativeFilePath(file);
        if (relative.startsWith(QLatin1String("images/")) || relative.startsWith(QLatin1String("text/")) ||
            relative.startsWith(QLatin1String("help/"))) {
            QDir().mkpath(QFileInfo(to.filePath(relative)).absolutePath());
            QFile::copy(file, to.filePath(relative));
        }
    }
}

// Trip T-i of the sample traveller, for insertTrips().
inline Columns sampleTrip(int i)
{
    return {{"UserName", "Pat Lee"},
            {"Destination", "Des Moines by the long road"},
            {"TripID", QStringLiteral("T-%1").arg(i)},
            {"StartDate", QDate(2020, 1, 1).addDays(i % 2000)},
            {"EndDate", QDate(2020, 1, 3).addDays(i % 2000)},
            {"OdometerStart", 1000},
            {"OdometerEnd", 1234},
            {"TotalMiles", 234},
            {"MileageRate", 0.445},
            {"TotalMileage", 104.13},
            {"Lodging", 89.5},
            {"R0X", "YES"},
            {"Meals", 42.25},
            {"R1X", "NO"},
            {"TotalExpense", 131.75},
            {"GrandTotal", 235.88},
            {"Notes", "Client visit"}};
}
