// The columns of tblTrips, named once for every file that lists them: the database's creation,
// the component's reads and writes, the check, the CSV, the overview and the tests' seeding.
#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <array>

namespace schema {

inline constexpr int ExpenseCount = 10;

// The ten expense amounts in the order k of the trip windows and the record arrays.
const std::array<QString, ExpenseCount>& expenseColumns();
// The label the trip windows give expense k: "Lodging", "Meals", "Fuel Cost" .. "Rental Car".
inline constexpr std::array<QLatin1StringView, ExpenseCount> expenseLabels{
    QLatin1StringView("Lodging"),   QLatin1StringView("Meals"),           QLatin1StringView("Fuel Cost"),
    QLatin1StringView("Telephone"), QLatin1StringView("Repairs"),         QLatin1StringView("Towing"),
    QLatin1StringView("Gratuties"), QLatin1StringView("Parking Expense"), QLatin1StringView("Miscellaneous"),
    QLatin1StringView("Rental Car")};
// The receipts flag of expense k: "R0X" .. "R9X".
const std::array<QString, ExpenseCount>& receiptColumns();

// Every column of tblTrips after its ID, in table order: UserName, Destination, TripID,
// StartDate, EndDate, OdometerStart, OdometerEnd, TotalMiles, MileageRate, TotalMileage, then
// each expense followed by its receipts flag, then TotalExpense, GrandTotal and Notes.
const QStringList& tripColumns();
// How many columns tripColumns() names.
inline constexpr int TripColumnCount = 13 + 2 * ExpenseCount;

// The money columns a trip row shows to the cent: the mileage, the ten expenses and the two
// totals, in table order.
const QStringList& tripAmountColumns();

}  // namespace schema
