// Excel export of the trips, written with libxlsxwriter.
#include "xlsxexport.h"

#include "csvexport.h"
#include "platform/error.h"
#include "platform/money.h"
#include "platform/safewriter.h"
#include "platform/schema.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <xlsxwriter.h>

namespace report {

namespace {

// Excel's own short date and short date-and-time: shown in the reader's regional form.
constexpr uint8_t kShortDate = 14;
constexpr uint8_t kShortDateTime = 22;
// Excel's column unit is about one digit of its standard font; wider text is cut, not grown.
constexpr double kNarrowest = 6;
constexpr double kWidest = 50;

enum class Kind { Plain, Amount, Miles, Reading, Rate };

Kind kindOf(const QString& column)
{
    if (schema::tripAmountColumns().contains(column, Qt::CaseInsensitive))
        return Kind::Amount;
    if (column.compare(money::MilesColumn, Qt::CaseInsensitive) == 0)
        return Kind::Miles;
    if (column.compare(QLatin1String("OdometerStart"), Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("OdometerEnd"), Qt::CaseInsensitive) == 0)
        return Kind::Reading;
    if (column.compare(money::RateColumn, Qt::CaseInsensitive) == 0)
        return Kind::Rate;
    return Kind::Plain;
}

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The characters "-12,345.67" takes: enough to size a column by.
int groupedLength(qint64 units, int decimals)
{
    qint64 whole = units < 0 ? -units : units;
    for (int d = 0; d < decimals; ++d)
        whole /= 10;
    int digits = 1;
    while (whole >= 10) {
        whole /= 10;
        ++digits;
    }
    return (units < 0 ? 1 : 0) + digits + (digits - 1) / 3 + (decimals > 0 ? decimals + 1 : 0);
}

// libxlsxwriter's words for an error, with the system's reason when it had one ("File too large").
QString reasonOf(lxw_error error, int systemError)
{
    QString reason = QString::fromUtf8(lxw_strerror(error)).trimmed();
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    if (systemError != 0)
        reason += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)));
    return reason;
}

[[noreturn]] void failed(const QString& file, const QString& reason)
{
    const QString name = QDir::toNativeSeparators(file);
    throw platform::Error(platform::err::PathFileAccess,
                          QStringLiteral("%1 could not be written: %2. %1 was left as it was.").arg(name, reason));
}

struct WorkbookFree {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};

// One workbook being written: the sheet, its formats and what the columns need to be sized and
// totalled.
class TripsSheet {
public:
    TripsSheet(const QString& path, const QString& target, const QStringList& columns);
    void addTrip(const std::vector<QVariant>& values);
    // The totals row, the column widths, and the file itself.
    void finish();

private:
    struct Column {
        int source = -1;  // index in the row; -1 for the receipts count
        Kind kind = Kind::Plain;
        qint64 total = 0;  // cents of an amount column, miles of the miles
        double width = 0;  // the longest text, in characters
    };

    lxw_format* addFormat(const char* numberFormat, uint8_t builtIn = 0, bool bold = false);
    void check(lxw_error error) const;
    void text(lxw_col_t col, const QString& text, lxw_format* format = nullptr);
    void number(lxw_col_t col, double value, lxw_format* format, int length);
    void cell(lxw_col_t col, Column& column, const QVariant& value);

    QString m_target;
    QByteArray m_folder;  // libxlsxwriter's own temporary files go beside the target
    std::unique_ptr<lxw_workbook, WorkbookFree> m_book;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format *m_bold = nullptr, *m_money = nullptr, *m_moneyTotal = nullptr, *m_miles = nullptr,
               *m_milesTotal = nullptr, *m_reading = nullptr, *m_rate = nullptr, *m_date = nullptr,
               *m_dateTime = nullptr;
    std::vector<Column> m_columns;
    QHash<QString, int> m_receipts;
    int m_tripColumn = -1;
    lxw_row_t m_row = 0;
};

TripsSheet::TripsSheet(const QString& path, const QString& target, const QStringList& columns)
    : m_target(target), m_folder(QFile::encodeName(QFileInfo(path).absolutePath())), m_receipts(attachedReceipts())
{
    lxw_workbook_options options{};
    // Row by row to a temporary file: a long log is written in the memory of one row.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_folder.data();
    m_book.reset(workbook_new_opt(QFile::encodeName(path).constData(), &options));
    if (!m_book)
        failed(m_target, QStringLiteral("the workbook could not be started"));
    m_sheet = workbook_add_worksheet(m_book.get(), "Trips");
    if (!m_sheet)
        failed(m_target, QStringLiteral("the sheet could not be added"));
    m_bold = addFormat(nullptr, 0, true);
    m_money = addFormat("#,##0.00");
    m_moneyTotal = addFormat("#,##0.00", 0, true);
    m_miles = addFormat("#,##0");
    m_milesTotal = addFormat("#,##0", 0, true);
    m_reading = addFormat("0");
    // The rate keeps its own digits (0.4445), which a fixed three decimals would round.
    m_rate = addFormat("0.000###");
    m_date = addFormat(nullptr, kShortDate);
    m_dateTime = addFormat(nullptr, kShortDateTime);

    m_tripColumn = int(columns.indexOf(QStringLiteral("TripID")));
    QStringList headings;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        m_columns.push_back({c, kindOf(columns[c]), 0, 0});
        headings << exportHeading(columns[c]);
    }
    m_columns.push_back({-1, Kind::Plain, 0, 0});
    headings << QStringLiteral("Receipts attached");
    for (size_t c = 0; c < m_columns.size(); ++c) {
        text(lxw_col_t(c), headings[qsizetype(c)], m_bold);
        m_columns[c].width = headings[qsizetype(c)].size() * 1.1;  // bold runs wider
    }
    worksheet_freeze_panes(m_sheet, 1, 0);
}

lxw_format* TripsSheet::addFormat(const char* numberFormat, uint8_t builtIn, bool bold)
{
    lxw_format* format = workbook_add_format(m_book.get());
    if (!format)
        failed(m_target, QStringLiteral("a cell format could not be made"));
    if (numberFormat)
        format_set_num_format(format, numberFormat);
    if (builtIn)
        format_set_num_format_index(format, builtIn);
    if (bold)
        format_set_bold(format);
    return format;
}

void TripsSheet::check(lxw_error error) const
{
    if (error != LXW_NO_ERROR)
        failed(m_target, reasonOf(error, 0));
}

// Always a text cell: a text that begins with = + - or @ stays the text it is.
void TripsSheet::text(lxw_col_t col, const QString& text, lxw_format* format)
{
    check(worksheet_write_string(m_sheet, m_row, col, text.toUtf8().constData(), format));
    m_columns[col].width = std::max(m_columns[col].width, double(text.size()));
}

void TripsSheet::number(lxw_col_t col, double value, lxw_format* format, int length)
{
    check(worksheet_write_number(m_sheet, m_row, col, value, format));
    m_columns[col].width = std::max(m_columns[col].width, double(length));
}

void TripsSheet::cell(lxw_col_t col, Column& column, const QVariant& value)
{
    if (value.isNull())
        return;  // a blank cell
    if (column.kind == Kind::Amount && isNumber(value)) {
        // Read as every report reads it, so the figures and their sums agree to the cent; a
        // trip's totals may pass what one amount may hold, and are printed all the same.
        const std::optional<qint64> cents = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                                                ? money::storedUnits(value.toDouble(), money::CentDecimals)
                                                : std::optional<qint64>(value.toLongLong() * 100);
        if (!cents)
            return text(col, money::Unreadable);
        column.total += *cents;
        return number(col, double(*cents) / 100, m_money, groupedLength(*cents, money::CentDecimals));
    }
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        const QDateTime at =
            value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
        const QDate day = at.date();
        const QTime time = at.time();
        // Excel counts days from 1900 only; any other date stays readable as its text.
        if (day.year() < 1900 || day.year() > 9999)
            return text(col, value.typeId() == QMetaType::QDate ? day.toString(Qt::ISODate) : at.toString(Qt::ISODate));
        lxw_datetime when{day.year(),  day.month(),   day.day(),
                          time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
        const bool dateOnly = value.typeId() == QMetaType::QDate || time == QTime(0, 0);
        check(worksheet_write_datetime(m_sheet, m_row, col, &when, dateOnly ? m_date : m_dateTime));
        column.width = std::max(column.width, dateOnly ? 10.0 : 16.0);
        return;
    }
    if (!isNumber(value))
        return text(col, value.toString());
    const double figure = value.toDouble();
    if (!std::isfinite(figure))
        return text(col, money::Unreadable);
    switch (column.kind) {
    case Kind::Rate: {
        // The decimal the owner typed (0.445), not the nearest single's 0.4449999928.
        const QString typed = QString::fromStdString(money::storedDecimal(figure));
        return number(col, typed.toDouble(), m_rate, int(std::max<qsizetype>(typed.size(), 5)));
    }
    case Kind::Miles:
        column.total += std::llround(figure);
        return number(col, figure, m_miles, groupedLength(std::llround(figure), 0));
    case Kind::Reading:
        return number(col, figure, m_reading, groupedLength(std::llround(figure), 0));
    default:
        return number(col, figure, nullptr, int(QString::number(figure).size()));
    }
}

void TripsSheet::addTrip(const std::vector<QVariant>& values)
{
    ++m_row;
    for (size_t c = 0; c + 1 < m_columns.size(); ++c)
        cell(lxw_col_t(c), m_columns[c], values[size_t(m_columns[c].source)]);
    const int receipts = m_tripColumn < 0 ? 0 : m_receipts.value(values[size_t(m_tripColumn)].toString());
    number(lxw_col_t(m_columns.size() - 1), receipts, nullptr, int(QString::number(receipts).size()));
}

void TripsSheet::finish()
{
    // Values, not formulas: the totals the reports print, whatever a reader recalculates.
    ++m_row;
    text(0, QStringLiteral("TOTAL"), m_bold);
    for (size_t c = 1; c < m_columns.size(); ++c) {
        const Column& column = m_columns[c];
        if (column.kind == Kind::Amount)
            number(lxw_col_t(c), double(column.total) / 100, m_moneyTotal,
                   groupedLength(column.total, money::CentDecimals));
        else if (column.kind == Kind::Miles)
            number(lxw_col_t(c), double(column.total), m_milesTotal, groupedLength(column.total, 0));
    }
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const double width = std::clamp(m_columns[c].width + 2, kNarrowest, kWidest);
        check(worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr));
    }
    // workbook_close writes the file and frees the workbook, whatever it answers.
    errno = 0;
    const lxw_error closed = workbook_close(m_book.release());
    const int systemError = errno;
    if (closed != LXW_NO_ERROR)
        failed(m_target, reasonOf(closed, systemError));
}

}  // namespace

int writeTripsXlsx(RowFeed& trips, const QString& file)
{
    platform::refuseProtectedTarget(file);
    // libxlsxwriter writes to a path: the safe writer's temporary file, renamed over the
    // target only when the workbook is whole.
    platform::AtomicFile out(file, platform::FileAccess::OwnerOnly);
    const std::unique_ptr<RowSource> rows = trips.walk();
    TripsSheet sheet(out.temporaryPath(), file, rows->row().columns->names());
    int written = 0;
    while (rows->next() == RowSource::Step::Detail) {
        sheet.addTrip(rows->row().values);
        ++written;
    }
    sheet.finish();
    out.commit();
    return written;
}

int exportTripsXlsx(const QString& file, const TripFilter& filter)
{
    return exportChosenTrips(filter, [&file](RowFeed& trips) { return writeTripsXlsx(trips, file); });
}

}  // namespace report
