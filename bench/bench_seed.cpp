// Writes a program folder holding a log of any size, for the figures measured at 10,000 to
// 1,000,000 trips: forty travellers whose trips interleave over five and a half years, amounts
// that agree with their totals, and one traveller with exactly ten trips.
//
//   bench_seed FOLDER TRIPS [--year YYYY]
//
// With --year the folder holds only the trips of that year that the full log of TRIPS holds,
// so a one-year summary can be measured against a log of that year alone.
#include "benchdata.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace {

constexpr int kTravellers = 40;
const QDate kFirstDay(2020, 1, 1);

QDate startOf(int i)
{
    return kFirstDay.addDays(i % 2000);
}

QString travellerOf(int i, int trips)
{
    if (i % std::max(1, trips / 10) == 7)
        return QStringLiteral("Tenney Trips");
    return QStringLiteral("Traveller %1").arg((i / 37) % kTravellers + 1, 2, 10, QLatin1Char('0'));
}

// Trip i bound to the insert statement's 17 slots, in the order of kInsert.
void bindTrip(sqlite3_stmt* insert, int i, int trips)
{
    const int miles = 100 + i % 300;
    const double mileage = miles * 0.5;
    const double lodging = 50.25 + i % 100;
    const double meals = 20 + (i % 50) * 0.5;
    const auto text = [insert](int slot, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(insert, slot, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    text(1, travellerOf(i, trips));
    text(2, QStringLiteral("Des Moines by the long road %1").arg(i % 97));
    text(3, QStringLiteral("T-%1").arg(i));
    text(4, startOf(i).toString(Qt::ISODate));
    text(5, startOf(i).addDays(2).toString(Qt::ISODate));
    sqlite3_bind_int(insert, 6, 1000);
    sqlite3_bind_int(insert, 7, 1000 + miles);
    sqlite3_bind_int(insert, 8, miles);
    sqlite3_bind_double(insert, 9, 0.5);
    sqlite3_bind_double(insert, 10, mileage);
    sqlite3_bind_double(insert, 11, lodging);
    text(12, QStringLiteral("YES"));
    sqlite3_bind_double(insert, 13, meals);
    text(14, QStringLiteral("NO"));
    sqlite3_bind_double(insert, 15, lodging + meals);
    sqlite3_bind_double(insert, 16, mileage + lodging + meals);
    text(17, QStringLiteral("Client visit"));
}

const char* const kInsert =
    "INSERT INTO tblTrips (UserName, Destination, TripID, StartDate, EndDate, OdometerStart, OdometerEnd, "
    "TotalMiles, MileageRate, TotalMileage, Lodging, R0X, Meals, R1X, TotalExpense, GrandTotal, Notes) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // What a log seeded now holds: one seeded by an older build is seeded again.
    if (args.size() == 2 && args[1] == QLatin1String("--schema-version")) {
        std::printf("%d\n", initdb::kSchemaVersion);
        return 0;
    }
    if (args.size() != 3 && !(args.size() == 5 && args[3] == QLatin1String("--year"))) {
        std::fprintf(stderr, "usage: bench_seed FOLDER TRIPS [--year YYYY] | --schema-version\n");
        return 2;
    }
    const QString folder = args[1];
    const int trips = args[2].toInt();
    const int year = args.size() == 5 ? args[4].toInt() : 0;
    QDir().mkpath(folder);
    createSampleFolder(folder);
    platform::Connection con;
    con.setDatabaseFile(folder + QStringLiteral("/mdb/travel.mdb"));
    con.setPassword(QString::fromLatin1(kSamplePassword));
    con.open();
    con.beginTrans();
    con.execute(QStringLiteral("UPDATE tblConfig SET FullName = 'Jo Roe', OneUse = 1;"));
    for (int t = 1; t <= kTravellers; ++t)
        insertUser(con, {.userID = QStringLiteral("U-%1").arg(t),
                         .firstName = QStringLiteral("Traveller"),
                         .lastName = QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0')),
                         .userName = QStringLiteral("Traveller %1").arg(t, 2, 10, QLatin1Char('0'))});
    insertUser(con, {.userID = QStringLiteral("U-%1").arg(kTravellers + 1),
                     .firstName = QStringLiteral("Tenney"),
                     .lastName = QStringLiteral("Trips"),
                     .userName = QStringLiteral("Tenney Trips")});
    // One statement prepared once: a million trips are written in a minute or two.
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(con.handle(), kInsert, -1, &insert, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(con.handle()));
        return 2;
    }
    for (int i = 1; i <= trips; ++i) {
        if (year != 0 && startOf(i).year() != year)
            continue;
        bindTrip(insert, i, trips);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(con.handle()));
            return 2;
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    con.commitTrans();
    con.close();
    return 0;
}
