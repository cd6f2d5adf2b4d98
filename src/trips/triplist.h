// The list of every stored trip that the Update Trip and Review windows show: its 33 columns
// and the loader that fills it from Travel.LoadTrips.
#pragma once

#include "platform/listfinder.h"
#include "platform/recordlistmodel.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <exception>
#include <vector>

class QTreeView;
class QWidget;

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
constexpr int TotalExpense = 30;
constexpr int GrandTotal = 31;
constexpr int Notes = 32;
constexpr int Count = 33;
}  // namespace col

// Headings, widths, alignments and fields of the 33 columns. Every cell shows its value the
// plain way (PlainText); with patternedTotals the two totals show "####0.#0" instead.
std::vector<platform::ListColumn> TripListColumns(bool patternedTotals = false);

// A value as a list cell shows it: a date as the regional short date (four-digit year), a
// number in its shortest decimal form without grouping, a text as stored, null as empty.
QString PlainText(const QVariant& value);
// The short date format of the regional settings with the year always in four digits, so a
// date read back from its text is the date that was written: what the date boxes show too
// (kit::shortDateFormat).
QString ShortDateFormat();
// A date cell's text read back as a date; an invalid QDate when it is none.
QDate DateFromText(const QString& text);

// The message of a list that has no row to show or use: "No records found! " for a missing record
// set or no current row (errors 91 and 3021), otherwise context, the number, "  -  " and the
// description; both with the critical icon.
void ReportListError(const QString& context, const std::exception& e);

// The filter box above a trip list (at the list's left and top; the list moves down to make
// room) and sorting by its headers. It looks in the trip number, traveller, dates, destination
// and notes as the list shows them.
platform::ListFinder* AddTripFinder(QTreeView* list, platform::RecordListModel* model);

// Fills the list with every trip in the component's order, through rsShared. An empty table or
// a missing record set shows "No records found! ", any other failure "LoadTrips Load Error "
// (both critical); the list then stays empty. `window` shows the hourglass meanwhile.
void LoadTripList(QWidget* window, platform::RecordListModel* model);

// Reads the list again after another window changed the trips, without a word: the filter,
// the order and the scroll position stay, and the trip `picked` stays the current row while it
// is shown. A list that cannot be read just now stays as it was; returns whether it was read.
bool FollowTripChanges(QTreeView* view, platform::RecordListModel* model, const QString& picked);

}  // namespace trips
