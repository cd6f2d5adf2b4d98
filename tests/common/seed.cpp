// Seeding users and trips. Only the connection forms are here: the benchmarks build this file
// without the test framework, and the test-folder forms sit with TestFolder.
#include "seed.h"

#include "platform/connection.h"
#include "platform/schema.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Names and values pair by position and must be equally long. Two names A and B give "(A,B) VALUES
// (?,?)"; the table and column names become part of the SQL text, so they must come from the code,
// while the values are bound.
void insertRow(platform::Connection& con, const char* table, const QStringList& names, const QVariantList& values)
{
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    con.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                    .arg(QLatin1String(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                values);
}

[[noreturn]] void refuse(const QString& why)
{
    throw std::invalid_argument(why.toStdString());
}

}  // namespace

Columns TripRow::columns() const
{
    // The order here must follow schema::tripColumns(), since names are attached by position
    // further down. With ten expenses, each followed by its flag, the row has 10 + 20 + 3 = 33
    // values.
    QVariantList values = {userName,      destination, tripID,     start, end,
                           odometerStart, odometerEnd, totalMiles, rate,  mileage};
    for (int k = 0; k < schema::ExpenseCount; ++k)
        values << expenses[k] << flags[k];
    values << totalExpense << grandTotal << notes;
    const QStringList& names = schema::tripColumns();
    // Guards the indexing below, which walks names and reads values at the same position. It
    // compares the numbers only, so a reordered schema needs the list above reordered by hand.
    if (names.size() != values.size())
        refuse(QStringLiteral("tblTrips has %1 columns, a trip row %2").arg(names.size()).arg(values.size()));
    Columns all;
    for (qsizetype i = 0; i < names.size(); ++i)
        all.emplace_back(names[i], values[i]);
    // Overrides replace a value in place and add no column; when two name the same column, the
    // later one wins. An unknown name throws, so a misspelled override cannot leave the default
    // stored unnoticed.
    for (const auto& [name, value] : overrides) {
        auto column = std::find_if(all.begin(), all.end(), [&](const auto& c) { return c.first == name; });
        if (column == all.end())
            refuse(QStringLiteral("no column %1 in tblTrips").arg(name));
        column->second = value;
    }
    return all;
}

void insertTrip(platform::Connection& con, const TripRow& trip)
{
    insertTripColumns(con, trip.columns());
}

void insertTripColumns(platform::Connection& con, const Columns& columns)
{
    // In table order, whatever the order given.
    QStringList names;
    QVariantList values;
    // The ID is put in front because schema::tripColumns() starts after it. A given name that the
    // table lacks matches in no pass, so names ends up shorter than columns and the insert is
    // refused.
    for (const QString& name : QStringList{QStringLiteral("ID")} + schema::tripColumns())
        for (const auto& [given, value] : columns)
            if (given == name) {
                names << name;
                values << value;
            }
    if (names.size() != qsizetype(columns.size()))
        refuse(QStringLiteral("a trip names a column twice or one tblTrips does not have"));
    insertRow(con, "tblTrips", names, values);
}

void insertTrips(platform::Connection& con, int count, const std::function<Columns(int)>& row)
{
    // Trips count from 1, so row(0) is never asked for and a count of 0 inserts nothing. If a row
    // throws, the trips before it have already been executed on the connection.
    for (int i = 1; i <= count; ++i)
        insertTripColumns(con, row(i));
}

void insertUser(platform::Connection& con, const UserRow& user)
{
    QStringList names = {QStringLiteral("UserID"), QStringLiteral("FName"),  QStringLiteral("LName"),
                         QStringLiteral("Add1"),   QStringLiteral("City"),   QStringLiteral("State"),
                         QStringLiteral("Zip"),    QStringLiteral("Phone1"), QStringLiteral("UserName"),
                         QStringLiteral("Notes")};
    QVariantList values = {user.userID, user.firstName, user.lastName, user.address,  user.city,
                           user.state,  user.zip,       user.phone,    user.userName, user.notes};
    // With id 0 the ID column is left out of the statement, so the table assigns one. Both lists
    // are prepended together to keep names and values paired.
    if (user.id != 0) {
        names.prepend(QStringLiteral("ID"));
        values.prepend(user.id);
    }
    insertRow(con, "tblUsers", names, values);
}
