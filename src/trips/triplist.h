// A trip list on screen, as the Update Trip and Review windows show it: its find box and kept
// order, and the loader that fills it from the shared trips. The columns are in tripcolumns.h,
// the shared trips in triprows.h.
#pragma once

#include "gui/listfinder.h"
#include "gui/recordlistmodel.h"
#include "trips/tripcolumns.h"
#include "trips/triprows.h"

#include <QString>
#include <exception>

class QTreeView;
class QWidget;

namespace trips {

// The message of a list that has no row to show or use: "No records found! " for a missing record
// set or no current row (errors 91 and 3021), otherwise context, the number, "  -  " and the
// description; both with the critical icon.
void ReportListError(const QString& context, const std::exception& e);

// The filter box above a trip list (at the list's left and top; the list moves down to make
// room) and sorting by its headers. The list shows the shared trips from now on. It looks in the trip number,
// traveller, dates, destination and notes as the list shows them.
gui::ListFinder* AddTripFinder(QTreeView* list, gui::RecordListModel* model);

// Shows the shared trips in the list, read now when no other list has read them. An empty
// table or a missing record set shows "No records found! ", any other failure "LoadTrips Load
// Error " (both critical); the list then stays empty. `window` shows the hourglass meanwhile.
void ShowTripList(QWidget* window, gui::RecordListModel* model);
// As ShowTripList, but every trip is read again, for every list that shows them.
void LoadTripList(QWidget* window, gui::RecordListModel* model);

}  // namespace trips
