// The trips as a CSV file for a spreadsheet or an accountant: every column of tblTrips but ID,
// in the order of the trips summary, RFC 4180 quoting, UTF-8.
#pragma once

#include "reportengine.h"
#include "tripfilter.h"

#include <QHash>
#include <functional>
#include <vector>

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

// The CSV's lines for rows of the given columns: the header with its byte-order mark, then one
// line for each row, the receipts counted once beforehand.
class CsvLines {
public:
    explicit CsvLines(const QStringList& columns);
    const QByteArray& header() const { return m_header; }
    QByteArray line(const std::vector<QVariant>& row) const;

private:
    QHash<QString, int> m_receipts;
    int m_tripColumn = -1;
    std::vector<int> m_columns;  // every column but ID
    std::vector<bool> m_amounts;
    QByteArray m_header;
};

// The heading an export gives a column: its name, or for a receipts flag its expense's
// ("Lodging receipts" for R0X).
QString exportHeading(const QString& column);
// The receipts kept with each trip, by TripID; none when the log holds none or cannot be read.
QHash<QString, int> attachedReceipts();

// Writes the rows line by line as they are read, through the safe writer: the file is replaced
// only once it is complete. Returns the number of trips written; error 75 as writeCsvFile.
int writeTripsCsv(RowFeed& trips, const QString& file);

// Writes the text to `file`, replacing it whole or leaving it as it was; error 75 when it
// cannot be written or is one of the program's own files.
void writeCsvFile(const QByteArray& csv, const QString& file);

// Reads the trips the filter chooses (every trip when it is empty) through a data source of
// its own (the summaries' choices stay as they are) and writes them to `file` as they are read. Returns the
// number of trips written; with none chosen it writes nothing and returns 0.
int exportTripsCsv(const QString& file, const TripFilter& filter = {});

// The trips the filter chooses (every trip when it is empty), read through a data source of
// their own and handed to `write` as they are read; 0, and nothing written, when none is chosen.
// What exportTripsCsv and the workbook's export share.
int exportChosenTrips(const TripFilter& filter, const std::function<int(RowFeed& trips)>& write);

}  // namespace report
