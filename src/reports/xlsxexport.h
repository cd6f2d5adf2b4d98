// The trips as an Excel workbook: the CSV's columns and figures, but in typed cells, so a
// spreadsheet of any region reads the amounts and dates without an import dialog.
#pragma once

#include "reportengine.h"
#include "tripfilter.h"

#include <QString>

namespace report {

// One sheet, "Trips": a bold header row kept in view, then one row per trip in the columns of
// the CSV. Amounts are numbers shown "#,##0.00", dates date cells in the reader's short date
// form, miles and readings whole numbers, the mileage rate every digit it has; every text is a
// text cell, never a formula, and null is a blank cell. After the last trip a TOTAL row holds
// the sums of the miles and of each amount column as values, counted in cents.
// Written into a temporary file beside `file` that replaces it only once complete. Returns the
// number of trips written; error 75 when it cannot be written, `file` then left as it was.
int writeTripsXlsx(RowFeed& trips, const QString& file);

// The trips the filter chooses (every trip when it is empty), read as exportTripsCsv reads
// them. With none chosen it writes nothing and returns 0.
int exportTripsXlsx(const QString& file, const TripFilter& filter = {});

}  // namespace report
