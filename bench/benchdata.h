// What the benchmarks measure on: a program folder with the shipped settings and a new database,
// and one traveller's identical trips over about five and a half years, numbered T-1 to T-n.
#pragma once

#include "dbcare/initdb.h"
#include "platform/connection.h"

#include <QDate>
#include <QFile>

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

inline void insertSampleTrips(platform::Connection& con, int trips)
{
    for (int i = 1; i <= trips; ++i)
        con.execute(QStringLiteral("INSERT INTO tblTrips (UserName, Destination, TripID, StartDate, EndDate, "
                                   "OdometerStart, OdometerEnd, TotalMiles, MileageRate, TotalMileage, Lodging, R0X, "
                                   "Meals, R1X, TotalExpense, GrandTotal, Notes) VALUES "
                                   "('Pat Lee', 'Des Moines by the long road', ?, ?, ?, 1000, 1234, 234, 0.445, "
                                   "104.13, 89.5, 'YES', 42.25, 'NO', 131.75, 235.88, 'Client visit');"),
                    {QStringLiteral("T-%1").arg(i), QDate(2020, 1, 1).addDays(i % 2000),
                     QDate(2020, 1, 3).addDays(i % 2000)});
}
