// CSV export of the trips.
#include "csvexport.h"

#include "dataReport.h"
#include "exportfile.h"
#include "platform/error.h"
#include "platform/recordset.h"
#include "platform/schema.h"
#include "reportformat.h"
#include "platform/connection.h"
#include "travel/receipts.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

const QString kCsvAmount = QStringLiteral("0.00");

bool isAmount(const QString& column)
{
    return schema::tripAmountColumns().contains(column, Qt::CaseInsensitive);
}

// A spreadsheet runs a cell that begins with one of these as a formula (=HYPERLINK(...),
// +cmd|...); a leading apostrophe makes it text, the common rule. Numbers never pass here.
QString spreadsheetSafe(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return QLatin1Char('\'') + text;
    return text;
}

// Independent of the regional settings: a spreadsheet reads the point wherever it runs.
QString cellText(const QVariant& value, bool amount)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float:
        // Amounts as the reports print them (2.675 gives 2.68); the rate keeps every digit it
        // has (0.445), which two decimals would change.
        if (!std::isfinite(value.toDouble()))
            return kNotANumber;
        return amount ? formatValue(value, kCsvAmount, QLocale::c())
                      : QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::LongLong:
    case QMetaType::Int:
        return amount ? formatValue(value, kCsvAmount, QLocale::c()) : QString::number(value.toLongLong());
    default:
        return spreadsheetSafe(value.toString());
    }
}

// RFC 4180: a field holding a comma, a quote or a line break is quoted, its quotes doubled.
// So is one holding a semicolon or a tab, the separators a spreadsheet may read the file with
// instead: unquoted, "Berlin;=cmd|..." would split into a cell that runs as a formula.
QString quoted(const QString& text)
{
    static const QString special = QStringLiteral(",;\"\t\r\n");
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); }))
        return text;
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// The receipts each trip holds. A log without receipts yet, or one that cannot be read here,
// counts none; the trips themselves come from the records given.
QHash<QString, int> attachedReceipts()
{
    try {
        auto db = receipts::openLog(true);
        return receipts::available(*db) ? receipts::countsByTrip(*db) : QHash<QString, int>();
    } catch (const platform::Error&) {
        return {};
    }
}

// A receipts flag is headed by its expense ("Lodging receipts"), the amount it stands beside;
// every other column keeps its name.
QString heading(const QString& column)
{
    const auto& flags = schema::receiptColumns();
    for (size_t k = 0; k < flags.size(); ++k)
        if (column.compare(flags[k], Qt::CaseInsensitive) == 0)
            return schema::expenseColumns()[k] + QStringLiteral(" receipts");
    return column;
}

}  // namespace

QByteArray tripsCsv(const platform::Recordset& trips)
{
    const QHash<QString, int> receipts = attachedReceipts();
    const int tripColumn = int(trips.columns().indexOf(QStringLiteral("TripID")));
    std::vector<int> columns;
    std::vector<bool> amounts;
    QStringList header;
    for (int c = 0; c < trips.columns().size(); ++c) {
        const QString& name = trips.columns()[c];
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        columns.push_back(c);
        amounts.push_back(isAmount(name));
        header << quoted(heading(name));
    }
    header << QStringLiteral("Receipts attached");
    const QLatin1String eol("\r\n");
    QString out = header.join(QLatin1Char(',')) + eol;
    for (int r = 0; r < trips.recordCount(); ++r) {
        QStringList cells;
        for (size_t i = 0; i < columns.size(); ++i)
            cells << quoted(cellText(trips.value(r, columns[i]), amounts[i]));
        cells << QString::number(tripColumn < 0 ? 0 : receipts.value(trips.value(r, tripColumn).toString()));
        out += cells.join(QLatin1Char(',')) + eol;
    }
    // The byte-order mark tells a spreadsheet the file is UTF-8, so "Núñez" opens as typed.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

void writeCsvFile(const QByteArray& csv, const QString& file)
{
    writeExport(file, csv);
}

int exportTripsCsv(const QString& file, const TripFilter& filter)
{
    ReportDataSource source;
    source.cmdTrips(filter);
    const std::shared_ptr<platform::Recordset> trips = source.rscmdTrips();
    if (!filter.isEmpty() && trips->recordCount() == 0)
        return 0;
    writeCsvFile(tripsCsv(*trips), file);
    return trips->recordCount();
}

}  // namespace report
