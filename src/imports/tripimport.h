// Trips read from a CSV file and what becomes of each row: the columns matched to the trip's,
// the decimal mark and date order found in the file, and a preview a caller (the command line,
// a window) shows before anything is stored.
#pragma once

#include "imports/csvfile.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace platform {
class Recordset;
}

namespace imports {

// A file column for each trip column of schema::tripColumns(), -1 where the file has none.
using Mapping = std::vector<int>;

// Matches the header to the trip columns by name: our export's, the trip window's labels and the
// usual synonyms (Date, Traveler, Km, Tips ...), case and blanks aside.
Mapping matchColumns(const QStringList& header);

enum class DateOrder { DayFirst, MonthFirst };

// How the file writes numbers and dates, found from its values, for the caller to confirm.
struct Choices {
    Mapping mapping;
    QChar decimalMark = QLatin1Char('.');
    bool decimalMarkFound = false;  // false: no value said, the point is assumed
    DateOrder dateOrder = DateOrder::MonthFirst;
    bool dateOrderFound = false;  // false: no date said, the region's order is assumed
    bool takeDuplicates = false;
};
Choices detectChoices(const CsvFile& file);

// The trips already in the log and its travellers, for telling duplicates and new travellers.
struct Known {
    struct Trip {
        QString tripID;
        QString sameTrip;     // traveller, dates, destination, odometer readings
        QString sameFigures;  // traveller, dates, miles and grand total
    };
    std::vector<Trip> trips;
    QStringList travellers;
};
// From the log's trips (every column) and users (UserName).
Known knownFrom(platform::Recordset& trips, const platform::Recordset& users);

// A row's trip as it would be stored: the values in schema::tripColumns() order (TripID left
// empty for the number a save issues), and its money in cents.
struct TripValues {
    QVariantList values;
    qint64 mileageCents = 0;
    qint64 expenseCents = 0;
    qint64 grandCents = 0;
};

struct RowFate {
    enum Kind { New, Duplicate, Error } kind = New;
    int line = 0;
    int column = 0;       // 1 for the first; 0 for the whole row
    QString reason;       // an error's
    QString duplicateOf;  // "T-12", or "line 4" for an earlier row of the file
    QStringList notes;    // totals that disagreed with their parts
    TripValues trip;
};

struct Preview {
    CsvFile file;
    Choices choices;
    std::vector<RowFate> rows;
    int newRows = 0, duplicates = 0, errors = 0;
    // What will come in: the new rows, and the duplicates when they are taken.
    int incoming = 0;
    qint64 mileageCents = 0, expenseCents = 0, grandCents = 0;
    QStringList newTravellers;

    bool comesIn(const RowFate& row) const
    {
        return row.kind == RowFate::New || (row.kind == RowFate::Duplicate && choices.takeDuplicates);
    }
};

// Every row's fate under the choices (changed by the caller, or as detectChoices found them).
Preview preview(const CsvFile& file, const Choices& choices, const Known& known);

// The preview in lines of text: the file's encoding, separator, decimal mark and date order, the
// columns matched, the counts and totals, each duplicate, error and corrected total, the new
// travellers.
QStringList previewLines(const Preview& preview);

}  // namespace imports
