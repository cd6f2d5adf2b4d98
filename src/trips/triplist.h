// The list of every stored trip that the Update Trip and Review windows show: its 33 columns
// and the loader that fills it from Travel.LoadTrips.
#pragma once

#include "gui/listfinder.h"
#include "gui/recordlistmodel.h"
#include "platform/schema.h"
#include "travel/travellog.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <exception>
#include <memory>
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
constexpr int TotalExpense = FirstExpense + 2 * schema::ExpenseCount;
constexpr int GrandTotal = TotalExpense + 1;
constexpr int Notes = GrandTotal + 1;
constexpr int Count = Notes + 1;
static_assert(Count == schema::TripColumnCount, "the list shows every column of tblTrips");
}  // namespace col

// Headings, widths, alignments and fields of the 33 columns. Every cell shows its value the
// plain way (PlainText); with patternedTotals the two totals show "####0.#0" instead.
std::vector<gui::ListColumn> TripListColumns(bool patternedTotals = false);

// A value as a list cell shows it: a date as the regional short date (four-digit year), a
// number in its shortest decimal form without grouping, a text as stored, null as empty.
QString PlainText(const QVariant& value);
// The short date format of the regional settings with the year always in four digits, so a
// date read back from its text is the date that was written: what the date boxes show too
// (platform::shortDateFormat).
QString ShortDateFormat();
// A date cell's text read back as a date; an invalid QDate when it is none.
QDate DateFromText(const QString& text);

// The message of a list that has no row to show or use: "No records found! " for a missing record
// set or no current row (errors 91 and 3021), otherwise context, the number, "  -  " and the
// description; both with the critical icon.
void ReportListError(const QString& context, const std::exception& e);

// The filter box above a trip list (at the list's left and top; the list moves down to make
// room) and sorting by its headers. The list shows the shared trips from now on. It looks in the trip number,
// traveller, dates, destination and notes as the list shows them.
gui::ListFinder* AddTripFinder(QTreeView* list, gui::RecordListModel* model);

// The trips that every open trip list shows: one copy, read by the first list that opens and
// freed with the last one. In between it follows the log's notices trip by trip (a trip
// added, corrected or deleted is read or dropped alone) and reads every trip again only when
// several changed at once.
class TripRows : public gui::ListRows {
    Q_OBJECT
public:
    TripRows();
    // Reads every trip as stored and puts them in the component's order (end date, traveller as
    // names sort, ID); throws what the component threw, error 91 for a missing set. The rows
    // stay as they were then.
    void loadAll();
    // Whether the rows were read from the database the component now opens.
    bool isCurrent() const;

signals:
    // Every trip is about to be read again: the lists note their place.
    void aboutToReload();
    // The rows follow a change notice; the windows add what they show besides the list.
    void followed(const QObject* by, const TripChange& change);

private:
    void follow(const QObject* by, const TripChange& change);
    void followOne(const QString& tripID);

    QString m_readFrom;  // the component's connection string when every trip was read
};
// The one copy of the trips, made (not yet read) when no list holds it.
std::shared_ptr<TripRows> SharedTripRows();
// The shared trips of a list that shows them; nullptr for any other list.
TripRows* TripRowsOf(gui::RecordListModel* model);

// Shows the shared trips in the list, read now when no other list has read them. An empty
// table or a missing record set shows "No records found! ", any other failure "LoadTrips Load
// Error " (both critical); the list then stays empty. `window` shows the hourglass meanwhile.
void ShowTripList(QWidget* window, gui::RecordListModel* model);
// As ShowTripList, but every trip is read again, for every list that shows them.
void LoadTripList(QWidget* window, gui::RecordListModel* model);

}  // namespace trips
