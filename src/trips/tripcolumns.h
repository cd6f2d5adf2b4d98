// The trip list's 33 columns (numbers, headings, widths, fields) and the text a cell shows for
// its value.
#pragma once

#include "gui/recordlistmodel.h"
#include "platform/schema.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace trips {

// Column 0 is the TripID, columns 1 to 32 the other columns of tblTrips in the list's order.
namespace col {
constexpr int TripID = 0;
constexpr int UserName = 1;
constexpr int StartDate = 2;
constexpr int EndDate = 3;
constexpr int Destination = 4;
constexpr int OdometerStart = 5;
constexpr int OdometerEnd = 6;
constexpr int TotalMiles = 7;
constexpr int Rate = 8;
constexpr int Mileage = 9;
constexpr int FirstExpense = 10;  // expense k at FirstExpense + 2k, its receipts flag one further
constexpr int TotalExpense = FirstExpense + 2 * schema::ExpenseCount;
constexpr int GrandTotal = TotalExpense + 1;
constexpr int Notes = GrandTotal + 1;
constexpr int Count = Notes + 1;
static_assert(Count == schema::TripColumnCount, "the list shows every column of tblTrips");
}  // namespace col

// Headings, widths, alignments and fields of the 33 columns. Every cell shows its value the
// plain way (PlainText); with patternedTotals the two totals show "####0.#0" instead.
std::vector<gui::ListColumn> TripListColumns(bool patternedTotals = false);
// The field each column shows, in column order: the list leads with what picks a trip out, the
// other columns of tblTrips follow in table order.
const QStringList& TripListFields();

// A value as a list cell shows it: a date as the regional short date (four-digit year), a
// number in its shortest decimal form without grouping, a text as stored, null as empty.
QString PlainText(const QVariant& value);
// The short date format of the regional settings with the year always in four digits, so a
// date read back from its text is the date that was written: what the date boxes show too
// (platform::shortDateFormat).
QString ShortDateFormat();
// A date cell's text read back as a date; an invalid QDate when it is none.
QDate DateFromText(const QString& text);

}  // namespace trips
