// The trips as a CSV file for a spreadsheet or an accountant: every column of tblTrips but ID,
// in the order of the trips summary, RFC 4180 quoting, UTF-8.
#pragma once

#include "tripfilter.h"

#include <QByteArray>
#include <QString>

namespace platform {
class Recordset;
}

namespace report {

// A UTF-8 byte-order mark, a header row of the column names (each receipts flag headed by its
// expense: "Lodging receipts" .. "Rental receipts"), then one row per trip; lines end in CR LF.
// Dates are ISO, amounts carry a point and two decimals, the mileage rate every digit it has;
// null is empty. A text that begins with = + - @, a tab or a carriage return gets a leading
// apostrophe. The last column, "Receipts attached", counts the receipts kept with each trip.
QByteArray tripsCsv(const platform::Recordset& trips);

// Writes the text to `file`, replacing it whole or leaving it as it was; error 75 when it
// cannot be written or is one of the program's own files.
void writeCsvFile(const QByteArray& csv, const QString& file);

// Reads the trips the filter chooses (every trip when it is empty) through a data source of
// its own (the summaries' record sets stay as they are) and writes them to `file`. Returns the
// number of trips written; with none chosen it writes nothing and returns 0.
int exportTripsCsv(const QString& file, const TripFilter& filter = {});

}  // namespace report
