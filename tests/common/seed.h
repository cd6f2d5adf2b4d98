// Users and trips written straight into a database, for tests and benchmarks that need them
// stored before the program runs. Each row is one INSERT with bound values; the trip columns are
// those of schema::tripColumns().
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

class TestFolder;
namespace platform {
class Connection;
}

// Values by column name, each bound as it is given: a QString stays text even in an amount
// column, a QVariant() stores NULL, a double stores that very double, a QDate its ISO text.
using Columns = std::vector<std::pair<QString, QVariant>>;

// A trip with every column of tblTrips set, to a trip whose totals agree with its parts.
struct TripRow {
    QString tripID = QStringLiteral("T-1");
    QString userName = QStringLiteral("Pat Traveler");
    QString destination = QStringLiteral("Springfield");
    QDate start{2024, 3, 4};
    QDate end{2024, 3, 8};
    qint32 odometerStart = 12000, odometerEnd = 13234, totalMiles = 1234;
    double rate = 0.445, mileage = 549.13;
    double expenses[10] = {1234.5, 210.25, 180, 12.5, 99.99, 45, 20, 35.75, 8.1, 320};  // Lodging .. Rental
    QString flags[10] = {QStringLiteral("YES"), QStringLiteral("NO"), QStringLiteral("YES"), QStringLiteral("NO"),
                         QStringLiteral("YES"), QStringLiteral("NO"), QStringLiteral("YES"), QStringLiteral("NO"),
                         QStringLiteral("YES"), QStringLiteral("NO")};
    double totalExpense = 2166.09, grandTotal = 2715.22;
    QString notes = QStringLiteral("Client visit; receipts attached.");
    // Values stored instead of the members above, in the columns they name: what an older
    // program or a damaged file left (text in an amount, NULL totals, a float read as a double).
    Columns overrides;

    // Every column after the ID, in table order, the overrides applied.
    Columns columns() const;
};

void insertTrip(platform::Connection& con, const TripRow& trip);
void insertTrip(const TestFolder& folder, const TripRow& trip);

// A trip of the named columns only (the ID may be one of them); the others keep the table's
// defaults: '' for text, NULL for numbers and dates.
void insertTripColumns(platform::Connection& con, const Columns& columns);
void insertTripColumns(const TestFolder& folder, const Columns& columns);

// Trips 1 to `count`, row(i) giving the columns of trip i, on one connection. The caller holds
// the transaction, if any.
void insertTrips(platform::Connection& con, int count, const std::function<Columns(int)>& row);

// A user; every column is text, and those not set are empty, as the table's defaults are.
struct UserRow {
    qint64 id = 0;  // 0: the next ID the table gives
    QString userID{}, firstName{}, lastName{}, address{}, city{}, state{}, zip{}, phone{}, userName{}, notes{};
};

void insertUser(platform::Connection& con, const UserRow& user);
void insertUser(const TestFolder& folder, const UserRow& user);
