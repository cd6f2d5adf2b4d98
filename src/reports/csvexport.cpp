// CSV export of the trips.
#include "csvexport.h"

#include "dataReport.h"
#include "exportfile.h"
#include "platform/connection.h"
#include "platform/error.h"
#include "platform/money.h"
#include "platform/recordset.h"
#include "platform/schema.h"
#include "reportformat.h"
#include "travel/receipts.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

const QString kCsvAmount = QStringLiteral("0.00");
const QLatin1String kEol("\r\n");

bool isAmount(const QString& column)
{
    return schema::tripAmountColumns().contains(column, Qt::CaseInsensitive);
}

// A spreadsheet runs a cell that begins with one of these as a formula (=HYPERLINK(...),
// +cmd|...); a leading apostrophe makes it text, the common rule. Numbers never pass here.
// One opened with ';' as its separator (LibreOffice in de_DE or fr_FR) ignores the quotes
// around "Berlin;=1+2;" and starts a cell after the ';', so a formula character after a ';' or
// a ',' gets its apostrophe too: however the file is split, no cell starts with one.
QString spreadsheetSafe(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    const auto startsACell = [&text](qsizetype i) {
        return formulaStarts.contains(text[i]) &&
               (i == 0 || text[i - 1] == QLatin1Char(';') || text[i - 1] == QLatin1Char(','));
    };
    QString out;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!startsACell(i))
            continue;
        out += QStringView(text).sliced(copied, i - copied);
        out += QLatin1Char('\'');
        copied = i;
    }
    if (copied == 0 && out.isEmpty())
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

// "yyyy-MM-dd" written out by hand, as Qt writes it for the years 1 to 9999: two a trip.
QString isoDate(const QDate& date)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return date.toString(Qt::ISODate);
    const auto two = [](char* at, int value) {
        at[0] = char('0' + value / 10);
        at[1] = char('0' + value % 10);
    };
    char text[10] = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0'};
    two(text, year / 100);
    two(text + 2, year % 100);
    two(text + 5, month);
    two(text + 8, day);
    return QString::fromLatin1(text, 10);
}

// An amount as the reports print it (2.675 gives 2.68), in whole cents straight from the value
// where it has them.
QString amountText(const QVariant& value)
{
    static const QLocale point = QLocale::c();
    if (value.typeId() == QMetaType::Double)
        if (const std::optional<qint64> cents = money::storedUnits(value.toDouble(), 2))
            return formatUnits(*cents, kCsvAmount, point);
    return formatValue(value, kCsvAmount, point);
}

// Independent of the regional settings: a spreadsheet reads the point wherever it runs.
QString cellText(const QVariant& value, bool amount)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return isoDate(value.toDate());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float:
        // Amounts as the reports print them; the rate keeps every digit it has (0.445), which
        // two decimals would change.
        if (!std::isfinite(value.toDouble()))
            return kNotANumber;
        return amount ? amountText(value) : QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::LongLong:
    case QMetaType::Int:
        return amount ? amountText(value) : QString::number(value.toLongLong());
    default:
        return spreadsheetSafe(value.toString());
    }
}

// RFC 4180: a field holding a comma, a quote or a line break is quoted, its quotes doubled.
// So is one holding a semicolon or a tab, the separators a spreadsheet may read the file with
// instead: unquoted, "Berlin;=cmd|..." would split into a cell that runs as a formula.
bool needsQuotes(QChar c)
{
    switch (c.unicode()) {
    case ',':
    case ';':
    case '"':
    case '\t':
    case '\r':
    case '\n':
        return true;
    default:
        return false;
    }
}

QString quoted(const QString& text)
{
    if (std::none_of(text.begin(), text.end(), needsQuotes))
        return text;
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

}  // namespace

// A log without receipts yet, or one that cannot be read here, counts none; the trips
// themselves come from the records given.
QHash<QString, int> attachedReceipts()
{
    try {
        auto db = receipts::openLog(true);
        return receipts::available(*db) ? receipts::countsByTrip(*db) : QHash<QString, int>();
    } catch (const platform::Error&) {
        return {};
    }
}

// A receipts flag is headed by its expense, the amount it stands beside.
QString exportHeading(const QString& column)
{
    const auto& flags = schema::receiptColumns();
    for (size_t k = 0; k < flags.size(); ++k)
        if (column.compare(flags[k], Qt::CaseInsensitive) == 0)
            return schema::expenseColumns()[k] + QStringLiteral(" receipts");
    return column;
}

CsvLines::CsvLines(const QStringList& columns) : m_receipts(attachedReceipts())
{
    m_tripColumn = int(columns.indexOf(QStringLiteral("TripID")));
    QStringList header;
    for (int c = 0; c < columns.size(); ++c) {
        const QString& name = columns[c];
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        m_columns.push_back(c);
        m_amounts.push_back(isAmount(name));
        header << quoted(exportHeading(name));
    }
    header << QStringLiteral("Receipts attached");
    // The byte-order mark tells a spreadsheet the file is UTF-8, so "Núñez" opens as typed.
    m_header = QByteArray("\xEF\xBB\xBF") + (header.join(QLatin1Char(',')) + kEol).toUtf8();
}

QByteArray CsvLines::line(const std::vector<QVariant>& row) const
{
    QString line;
    line.reserve(320);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        line += quoted(cellText(row[size_t(m_columns[i])], m_amounts[i]));
        line += QLatin1Char(',');
    }
    line += QString::number(m_tripColumn < 0 ? 0 : m_receipts.value(row[size_t(m_tripColumn)].toString()));
    line += kEol;
    return line.toUtf8();
}

QByteArray tripsCsv(const platform::Recordset& trips)
{
    const CsvLines lines(trips.columns());
    QByteArray out = lines.header();
    std::vector<QVariant> row(size_t(trips.columns().size()));
    for (int r = 0; r < trips.recordCount(); ++r) {
        for (size_t c = 0; c < row.size(); ++c)
            row[c] = trips.value(r, int(c));
        out += lines.line(row);
    }
    return out;
}

void writeCsvFile(const QByteArray& csv, const QString& file)
{
    writeExport(file, csv);
}

int writeTripsCsv(RowFeed& trips, const QString& file)
{
    ExportStream out(file);
    const std::unique_ptr<RowSource> rows = trips.walk();
    const CsvLines lines(rows->row().columns->names());
    out.write(lines.header());
    int written = 0;
    while (rows->next() == RowSource::Step::Detail) {
        out.write(lines.line(rows->row().values));
        ++written;
    }
    out.commit();
    return written;
}

int exportChosenTrips(const TripFilter& filter, const std::function<int(RowFeed& trips)>& write)
{
    ReportDataSource source;
    source.cmdTrips(filter);
    if (!filter.isEmpty() && !source.tripsFound())
        return 0;
    return write(*source.tripsFeed());
}

int exportTripsCsv(const QString& file, const TripFilter& filter)
{
    return exportChosenTrips(filter, [&file](RowFeed& trips) { return writeTripsCsv(trips, file); });
}

}  // namespace report
