// Reading a CSV's rows as trips: the columns matched, numbers and dates read as the file writes
// them, each row's fate, and the preview's text.
#include "imports/tripimport.h"

#include "platform/datereader.h"
#include "platform/money.h"
#include "platform/recordset.h"
#include "platform/schema.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <optional>

namespace imports {

namespace {

// Positions in schema::tripColumns().
enum : int {
    kTraveller = 0,
    kDestination = 1,
    kTripID = 2,
    kStart = 3,
    kEnd = 4,
    kOdometerStart = 5,
    kOdometerEnd = 6,
    kMiles = 7,
    kRate = 8,
    kMileage = 9,
    // From here up to kTotalExpense the columns come in pairs, an amount and then its receipts
    // flag: the first expense has 10 and 11, the last 28 and 29.
    kFirstExpense = 10,
    kTotalExpense = 30,
    kGrandTotal = 31,
    kNotes = 32,
};
// Column of the amount of expense k, counted from 0; flagAt gives the flag right after it. For k =
// 3 they are 16 and 17.
constexpr int expenseAt(int k)
{
    return kFirstExpense + 2 * k;
}
constexpr int flagAt(int k)
{
    return kFirstExpense + 2 * k + 1;
}

// How a column's cells are read. It also decides which columns have a say in the decimal mark:
// Whole, Rate and Amount do, the others do not.
enum class Kind { Text, Date, Whole, Rate, Amount, Flag, Ignored };

Kind kindOf(int column)
{
    switch (column) {
    case kTraveller:
    case kDestination:
    case kNotes:
        return Kind::Text;
    case kTripID:
        return Kind::Ignored;  // a new number is issued
    case kStart:
    case kEnd:
        return Kind::Date;
    case kOdometerStart:
    case kOdometerEnd:
    case kMiles:
        return Kind::Whole;
    case kRate:
        return Kind::Rate;
    default:
        // Inside the expense pairs an odd distance from kFirstExpense is a flag: 11 - 10 = 1 is a
        // flag, 12 - 10 = 2 an amount. Columns outside the pairs that no case names, such as
        // kMileage and the two totals, are amounts.
        return column >= kFirstExpense && column < kTotalExpense && (column - kFirstExpense) % 2 == 1 ? Kind::Flag
                                                                                                      : Kind::Amount;
    }
}

// Letters and digits alone, case folded: "Start Date", "start_date" and "STARTDATE" are one.
QString normalized(const QString& name)
{
    QString out;
    for (const QChar c : name.toCaseFolded())
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

// The names each trip column answers to, beyond its own and the export's heading.
const QHash<QString, int>& synonyms()
{
    // Built once, on first use. insert replaces an earlier entry with the same normalized name, so
    // where two lists share a word the later one wins; the order of the blocks below therefore
    // matters.
    static const QHash<QString, int> names = [] {
        QHash<QString, int> all;
        const auto add = [&all](int column, std::initializer_list<const char*> words) {
            for (const char* word : words)
                all.insert(normalized(QString::fromLatin1(word)), column);
        };
        for (int c = 0; c < schema::TripColumnCount; ++c)
            all.insert(normalized(schema::tripColumns()[c]), c);
        for (int k = 0; k < schema::ExpenseCount; ++k) {
            all.insert(normalized(schema::expenseLabels[size_t(k)]), expenseAt(k));
            all.insert(normalized(schema::expenseColumns()[size_t(k)] + QStringLiteral(" receipts")), flagAt(k));
            all.insert(normalized(schema::expenseLabels[size_t(k)] + QStringLiteral(" receipts")), flagAt(k));
        }
        add(kTraveller, {"Traveller", "Traveler", "Name", "User", "User Name", "Employee"});
        // "To" is read as the place travelled to, while "From" below is the start date, not a
        // place.
        add(kDestination, {"To", "Place", "Where"});
        add(kTripID, {"Trip", "Trip ID", "Trip No", "Trip Number"});
        add(kStart, {"Date", "Start", "Start Date", "From", "Begin", "Departure"});
        add(kEnd, {"End", "End Date", "Until", "Return"});
        add(kOdometerStart, {"Odometer Start", "Start Odometer", "Odo Start"});
        add(kOdometerEnd, {"Odometer End", "End Odometer", "Odo End"});
        add(kMiles, {"Miles", "Km", "Kilometres", "Kilometers", "Distance", "Total Miles"});
        add(kRate, {"Rate", "Mileage Rate", "Rate per Mile"});
        add(kMileage, {"Mileage", "Total Mileage", "Mileage Amount"});
        // The numbers here and below are positions in schema's list of expenses. If that order
        // changes, these must change with it, or "Fuel" would fill another expense's column.
        add(expenseAt(0), {"Hotel", "Accommodation"});
        add(expenseAt(2), {"Fuel", "Gas", "Petrol"});
        add(expenseAt(3), {"Phone", "Telephone"});
        add(expenseAt(6), {"Tips", "Gratuities", "Gratuity", "Gratuties"});
        add(expenseAt(7), {"Parking"});
        add(expenseAt(8), {"Misc", "Miscellaneous", "Other"});
        add(expenseAt(9), {"Rental", "Rental Car", "Car Rental"});
        add(kTotalExpense, {"Total Expense", "Total Expenses", "Expenses"});
        add(kGrandTotal, {"Grand Total", "Total"});
        add(kNotes, {"Notes", "Note", "Comments", "Memo"});
        return all;
    }();
    return names;
}

// A reading of a cell that is not what its column holds.
struct CellError {
    // -1 when the fault lies with the whole row or with a column the file does not have. fateOf
    // adds 1, so the preview then sees 0 and names no column.
    int column;  // of the file, from 0
    QString reason;
};

// Our export puts an apostrophe before a text that a spreadsheet would run as a formula, at
// its start and after each ';' or ','; it is taken off again.
QString unguarded(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Looks at the original text, not at what was kept so far, so the test does not depend on
        // apostrophes already dropped.
        const bool startsACell = i == 0 || text[i - 1] == QLatin1Char(';') || text[i - 1] == QLatin1Char(',');
        // Only an apostrophe directly before a formula character goes: "'=A1;'-5" becomes
        // "=A1;-5", while "'Tis" and a lone apostrophe at the end stay as they are.
        if (text[i] == QLatin1Char('\'') && startsACell && i + 1 < text.size() && formulaStarts.contains(text[i + 1]))
            continue;
        out += text[i];
    }
    return out;
}

// A number with the decimal mark given, and digits grouped by the other mark or not at all.
const QRegularExpression& numberPattern(QChar mark)
{
    const auto pattern = [](const char* group, const char* point) {
        // Captures the minus, the whole part and the decimals. With a point as the mark "1,234.56"
        // gives "1,234" and "56", but "12,34" fails, since a group needs exactly three digits. The
        // whole part may be missing, as in ".5"; a mark with no digit after it does not match.
        return QRegularExpression(QStringLiteral("^(-?)(\\d{1,3}(?:%1\\d{3})+|\\d*)(?:%2(\\d+))?$")
                                      .arg(QLatin1String(group), QLatin1String(point)));
    };
    static const QRegularExpression point = pattern(",", "\\."), comma = pattern("\\.", ",");
    return mark == QLatin1Char(',') ? comma : point;
}

// A number as the file writes it, in C notation ("1234.56"); nothing when it is none. Blanks
// and a currency sign around or inside it are left out.
std::optional<std::string> plainNumber(const QString& text, QChar mark)
{
    // The two code points are the no-break and the narrow no-break space, which some regions put
    // between groups of digits. They go before matching, so "€ 1 234,50" is matched as "1234,50".
    static const QRegularExpression noise(QStringLiteral("[\\s\\x{00A0}\\x{202F}$€£]"));
    QString s = text;
    s.remove(noise);
    const QRegularExpressionMatch m = numberPattern(mark).match(s);
    // The pattern also accepts an empty text and a lone "-", as both digit parts are optional; at
    // least one of them must be there.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    QString whole = m.captured(2);
    whole.remove(mark == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','));
    // A missing whole part becomes 0, so with a comma as the mark "-,5" comes out as "-0.5".
    QString plain = m.captured(1) + (whole.isEmpty() ? QStringLiteral("0") : whole);
    if (!m.captured(3).isEmpty())
        plain += QLatin1Char('.') + m.captured(3);
    return plain.toStdString();
}

// What one number says of the decimal mark: ',' or '.', or nothing when either could be it
// ("1,234" in a column of three decimals groups or has three decimals).
std::optional<QChar> markShown(const QString& text, int decimals)
{
    const qsizetype comma = text.lastIndexOf(QLatin1Char(',')), point = text.lastIndexOf(QLatin1Char('.'));
    // With both signs present the later one is the decimal mark: "1.234,56" shows a comma,
    // "1,234.56" a point.
    if (comma >= 0 && point >= 0)
        return comma > point ? QLatin1Char(',') : QLatin1Char('.');
    const qsizetype at = std::max(comma, point);
    if (at < 0)
        return std::nullopt;
    const QChar sign = text[at];
    const QChar other = sign == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    // "1,234,567" has two commas, so the comma groups and the decimal mark must be the point.
    if (text.count(sign) > 1)
        return other;  // only a group separator comes more than once
    const QString before = text.left(at).trimmed(), after = text.mid(at + 1).trimmed();
    const bool wholeIsZero = before.isEmpty() || before == QLatin1String("0") || before == QLatin1String("-0");
    // A group has exactly three digits and does not follow a lone zero. So "12,5" and "0,125" both
    // show a comma as the decimal mark.
    if (after.size() != 3 || wholeIsZero)
        return sign;
    // In an amount or whole-number column "1,234" is therefore taken as grouped and counts for the
    // point. In the rate column it stays undecided and has no vote.
    if (decimals < 3)
        return other;  // three digits after it, where no more than two decimals are kept: a group
    return std::nullopt;
}

const QRegularExpression& isoDate()
{
    // Year first leaves no doubt about day and month, so this form needs no DateOrder. A time
    // after "T" or a blank is accepted and dropped.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[T ].*)?$"));
    return re;
}
const QRegularExpression& numericDate()
{
    // Captures the first two numbers without saying which is the day; detectChoices looks for
    // proof of the order and readDateText applies it.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4}|\\d{2})$"));
    return re;
}

DateOrder regionalOrder()
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return DateOrder::MonthFirst;  // as platform::readDate reads numbers there
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // Whichever letter comes first in the region's short format decides: "dd.MM.yyyy" is day
    // first, "M/d/yy" month first. A year-first format such as "yyyy-MM-dd" gives month first.
    return format.indexOf(QLatin1Char('d')) < format.indexOf(QLatin1Char('M')) ? DateOrder::DayFirst
                                                                               : DateOrder::MonthFirst;
}

// The order of dates no day past the 12th decides. Dates written with dots (3.11.2026) and files
// that write a decimal comma come from regions that write the day first; otherwise the region
// this program runs in decides.
DateOrder assumedOrder(bool dotted, QChar decimalMark)
{
    if (dotted || decimalMark == QLatin1Char(','))
        return DateOrder::DayFirst;
    return regionalOrder();
}

QDate readDateText(const QString& text, DateOrder order)
{
    // An impossible day such as 2026-02-30 matches the pattern but yields an invalid QDate, which
    // the caller has to test for.
    if (const QRegularExpressionMatch m = isoDate().match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const QRegularExpressionMatch m = numericDate().match(text); m.hasMatch()) {
        const int first = m.captured(1).toInt(), second = m.captured(2).toInt();
        int year = m.captured(3).toInt();
        // Two digits mean this century: 26 becomes 2026 and 99 becomes 2099.
        if (m.captured(3).size() == 2)
            year += 2000;
        // "03/11/26" is 3 November 2026 day first and 11 March 2026 month first. The order is not
        // swapped to rescue a date: "25/12/2026" read month first is invalid.
        return order == DateOrder::DayFirst ? QDate(year, second, first) : QDate(year, first, second);
    }
    return platform::readDate(text);  // a month by name
}

// The cells of a column the mapping gives, as the file has them.
template <typename F>
void eachCell(const CsvFile& file, const Mapping& mapping, const std::vector<int>& columns, F&& f)
{
    // Starts at 1 because row 0 is the header. Columns without a place in the file (-1) and rows
    // too short to reach the cell are passed over, since this runs before RowReader checks a row's
    // width. The callback gets the trip column, not the position in the file.
    for (size_t r = 1; r < file.rows.size(); ++r)
        for (const int column : columns)
            if (const int at = mapping[size_t(column)]; at >= 0 && at < file.rows[r].fields.size())
                f(column, file.rows[r].fields[at].trimmed());
}

const std::vector<int>& numberColumns()
{
    // Dates are left out, so the dots in "3.11.2026" are not counted as decimal marks.
    static const std::vector<int> columns = [] {
        std::vector<int> all;
        for (int c = 0; c < schema::TripColumnCount; ++c)
            if (kindOf(c) == Kind::Amount || kindOf(c) == Kind::Rate || kindOf(c) == Kind::Whole)
                all.push_back(c);
        return all;
    }();
    return columns;
}

// Reads one data row into a trip, or says which cell it cannot read.
class RowReader {
public:
    // Keeps references only: the header, row and choices must outlive the reader. One reader
    // serves one row, as notes gathers what that row had to say.
    RowReader(const QStringList& header, const CsvRow& row, const Choices& choices)
        : m_header(header), m_row(row), m_choices(choices)
    {
    }

    TripValues read()
    {
        // Comes before the count of fields: an unclosed quote takes everything after it into one
        // field, and a message about the number of fields would hide the cause.
        if (m_row.unclosedQuote)
            throw CellError{-1, QStringLiteral("a quoted field is not closed before the end of the file")};
        // Equal widths are also what lets cell() index the row without a bounds check, given a
        // mapping made for this header.
        if (m_row.fields.size() != m_header.size())
            throw CellError{
                -1,
                QStringLiteral("the row has %1 fields, the header %2").arg(m_row.fields.size()).arg(m_header.size())};
        TripValues trip;
        trip.values = QVariantList(schema::TripColumnCount);
        // The first cell that cannot be read throws, so a row reports one error at a time, in the
        // order texts, dates, numbers.
        readTexts(trip);
        readDates(trip);
        readMoney(trip);
        return trip;
    }

    // Filled by checkTotal during read(). fateOf takes them over only when read() returns, so a
    // row with an error shows its error alone.
    QStringList notes;

private:
    QString cell(int column) const
    {
        // A column the file lacks reads as an empty cell, so optional values need no case of their
        // own. Only require tells the two apart, for its message.
        const int at = m_choices.mapping[size_t(column)];
        return at < 0 ? QString() : m_row.fields[at].trimmed();
    }
    [[noreturn]] void fail(int column, const QString& why) const
    {
        // Names the column as the file's header writes it, or by its schema name when the file has
        // no such column.
        const int at = m_choices.mapping[size_t(column)];
        const QString name = at < 0 ? schema::tripColumns()[column] : m_header[at];
        throw CellError{at, QStringLiteral("%1: %2").arg(name, why)};
    }
    void require(int column) const
    {
        if (cell(column).isEmpty())
            fail(column, m_choices.mapping[size_t(column)] < 0 ? QStringLiteral("no column gives it")
                                                               : QStringLiteral("empty"));
    }

    void readTexts(TripValues& trip)
    {
        // The traveller and the start date are the only cells a row must have; destination and
        // notes may be empty.
        require(kTraveller);
        // Trimmed again because taking off the apostrophe can bring a leading tab to the front.
        for (const int column : {kTraveller, kDestination, kNotes})
            trip.values[column] = unguarded(cell(column)).trimmed();
        // The trip's own number in the file is not taken over; storeImport puts the issued one
        // here.
        trip.values[kTripID] = QString();
    }

    QDate date(int column) const
    {
        const QDate read = readDateText(cell(column), m_choices.dateOrder);
        if (!read.isValid())
            fail(column, QStringLiteral("\"%1\" is not a date").arg(cell(column)));
        return read;
    }
    void readDates(TripValues& trip)
    {
        require(kStart);
        const QDate start = date(kStart);
        // Without an end the trip is one day long. An end that is present but unreadable still
        // fails in date() and does not fall back to the start.
        const QDate end = cell(kEnd).isEmpty() ? start : date(kEnd);
        if (end < start)
            fail(kEnd, QStringLiteral("the trip ends before it starts"));
        trip.values[kStart] = start;
        trip.values[kEnd] = end;
    }

    // A number of the column at `decimals` places, in those units; nothing when the cell is empty.
    std::optional<qint64> units(int column, int decimals, qint64 limit) const
    {
        // An empty cell gives nothing rather than 0, so that each caller can choose its own
        // default: 0 for a rate, a computed value for miles.
        const QString text = cell(column);
        if (text.isEmpty())
            return std::nullopt;
        const std::optional<std::string> number = plainNumber(text, m_choices.decimalMark);
        if (!number)
            fail(column, QStringLiteral("\"%1\" is not a number").arg(text));
        // Too many decimals are refused, not rounded: "12.345" in an amount column is an error, as
        // is "12.5" in a whole-number column.
        if (money::decimalPlaces(*number) > decimals)
            fail(column, decimals == 0   ? QStringLiteral("\"%1\" is not a whole number").arg(text)
                         : decimals == 2 ? QStringLiteral("\"%1\" has more than two decimals").arg(text)
                                         : QStringLiteral("\"%1\" has more than three decimals").arg(text));
        const std::optional<qint64> read = money::decimalUnits(*number, decimals);
        // Whole numbers, the odometer and miles, may not be negative. Amounts and rates may, down
        // to -limit.
        if (!read || *read > limit || *read < (decimals == 0 ? 0 : -limit))
            fail(column, QStringLiteral("\"%1\" is beyond what a trip keeps").arg(text));
        return read;
    }
    // Back from units to the single-precision value a trip stores: 1250 at two decimals gives
    // 12.5, 655 at three gives 0.655. Sums are made on the integer units before this step, so
    // float rounding does not add up.
    static float single(qint64 units, int decimals) { return float(double(units) / (decimals == 2 ? 100.0 : 1000.0)); }

    void readMoney(TripValues& trip)
    {
        const qint64 odometerStart = units(kOdometerStart, 0, money::MaxMiles).value_or(0);
        const qint64 odometerEnd = units(kOdometerEnd, 0, money::MaxMiles).value_or(0);
        // The order of these readings follows what depends on what: the odometer gives the miles
        // where the file has none, and miles and rate give the mileage. A value in the file wins
        // over the computed one.
        const qint64 miles =
            units(kMiles, 0, money::MaxMiles).value_or(money::milesBetween(odometerStart, odometerEnd));
        const qint64 rate = units(kRate, 3, money::MaxRateThousandths).value_or(0);
        trip.mileageCents = units(kMileage, 2, money::MaxCents).value_or(money::mileageCents(miles, rate));
        trip.values[kOdometerStart] = qint32(odometerStart);
        trip.values[kOdometerEnd] = qint32(odometerEnd);
        trip.values[kMiles] = qint32(miles);
        trip.values[kRate] = single(rate, 3);
        trip.values[kMileage] = single(trip.mileageCents, 2);
        for (int k = 0; k < schema::ExpenseCount; ++k) {
            // An expense the file has no column for, or an empty cell, counts as 0 and is stored
            // as 0.
            const qint64 cents = units(expenseAt(k), 2, money::MaxCents).value_or(0);
            trip.expenseCents += cents;
            trip.values[expenseAt(k)] = single(cents, 2);
            trip.values[flagAt(k)] = flag(cell(flagAt(k)));
        }
        trip.grandCents = trip.expenseCents + trip.mileageCents;
        // Needs the finished sums. The file's totals are only compared; the values stored below
        // are those computed from the parts.
        checkTotal(kTotalExpense, trip.expenseCents);
        checkTotal(kGrandTotal, trip.grandCents);
        trip.values[kTotalExpense] = single(trip.expenseCents, 2);
        trip.values[kGrandTotal] = single(trip.grandCents, 2);
    }

    void checkTotal(int column, qint64 computed)
    {
        // A total adds up several amounts that may each reach MaxCents, so its limit is set a
        // hundred times higher.
        const std::optional<qint64> stored = units(column, 2, 100 * money::MaxCents);
        // A difference gives a note and leaves the row importable. An empty total is not compared,
        // and a value read here proves that the column is mapped, so the index into m_header below
        // is not -1.
        if (stored && *stored != computed)
            notes << QStringLiteral("%1 %2 in the file, %3 from its parts; the parts' total is stored")
                         .arg(m_header[m_choices.mapping[size_t(column)]], money::unitsText(*stored, 2),
                              money::unitsText(computed, 2));
    }

    static QString flag(const QString& text)
    {
        static const QStringList yes = {QStringLiteral("yes"), QStringLiteral("y"), QStringLiteral("true"),
                                        QStringLiteral("1"), QStringLiteral("x")};
        // Case does not matter, so "Yes" and "X" count. Everything not in the list, an empty cell
        // included, is NO.
        return yes.contains(text.toCaseFolded()) ? QStringLiteral("YES") : QStringLiteral("NO");
    }

    const QStringList& m_header;
    const CsvRow& m_row;
    const Choices& m_choices;
};

QString dateKey(const QVariant& value)
{
    // Brings a date read from the file and one from the log to the same text. A value that is not
    // a QDate is cut to ten characters, so "2026-11-03 00:00:00" and the date 3 November 2026 both
    // give "2026-11-03".
    return value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate) : value.toString().left(10);
}

QString joined(const QStringList& parts)
{
    // A control character that ordinary text does not contain keeps the parts apart: "ab" with "c"
    // and "a" with "bc" give different keys.
    return parts.join(QChar(0x1f));
}

QString sameTripKey(const QVariant& traveller, const QVariant& start, const QVariant& end, const QVariant& destination,
                    const QVariant& odometerStart, const QVariant& odometerEnd)
{
    // Stored trips and file rows both get their keys here, so a change applies to the two sides
    // alike. Case and outer blanks of traveller and destination do not count, and neither do the
    // amounts.
    return joined({traveller.toString().trimmed().toCaseFolded(), dateKey(start), dateKey(end),
                   destination.toString().trimmed().toCaseFolded(), QString::number(odometerStart.toLongLong()),
                   QString::number(odometerEnd.toLongLong())});
}

QString sameFiguresKey(const QVariant& traveller, const QVariant& start, const QVariant& end, const QVariant& miles,
                       qint64 grandCents)
{
    // Leaves out destination and odometer, so a trip is recognised even when its place is worded
    // differently, as long as dates, miles and grand total agree. It has five parts against six in
    // sameTripKey, which keeps the two kinds apart in one hash.
    return joined({traveller.toString().trimmed().toCaseFolded(), dateKey(start), dateKey(end),
                   QString::number(miles.toLongLong()), QString::number(grandCents)});
}

QString tripKey(const TripValues& t)
{
    const QVariantList& v = t.values;
    return sameTripKey(v[kTraveller], v[kStart], v[kEnd], v[kDestination], v[kOdometerStart], v[kOdometerEnd]);
}
QString figuresKey(const TripValues& t)
{
    const QVariantList& v = t.values;
    // Uses grandCents, not the float in the values, so that equal totals compare exactly.
    return sameFiguresKey(v[kTraveller], v[kStart], v[kEnd], v[kMiles], t.grandCents);
}

RowFate fateOf(const QStringList& header, const CsvRow& row, const Choices& choices)
{
    RowFate fate;
    fate.line = row.line;
    RowReader reader(header, row, choices);
    // Only CellError becomes a row's fate; any other exception passes through and ends the
    // preview.
    try {
        fate.trip = reader.read();
        fate.notes = reader.notes;
    } catch (const CellError& e) {
        fate.kind = RowFate::Error;
        fate.column = e.column + 1;
        fate.reason = e.reason;
    }
    return fate;
}

// Marks a new row that repeats a stored trip or an earlier row of the file.
class DuplicateFinder {
public:
    explicit DuplicateFinder(const Known& known)
    {
        // Stored trips go in before any row is checked, so a row that matches both a stored trip
        // and an earlier line names the trip.
        for (const Known::Trip& trip : known.trips) {
            m_seen.insert(trip.sameTrip, trip.tripID);
            m_seen.insert(trip.sameFigures, trip.tripID);
        }
    }
    // For rows that were read; preview() leaves out those with errors, whose trip was never filled
    // in. Rows must come in the file's order, since each is compared with those before it.
    void check(RowFate& fate)
    {
        const QString line = QStringLiteral("line %1").arg(fate.line);
        for (const QString& key : {tripKey(fate.trip), figuresKey(fate.trip)}) {
            // The first key that matches decides duplicateOf; once the row is a Duplicate the
            // second key no longer changes it.
            if (fate.kind == RowFate::New && m_seen.contains(key)) {
                fate.kind = RowFate::Duplicate;
                fate.duplicateOf = m_seen.value(key);
            }
            m_seen.insert(key, m_seen.value(key, line));
        }
    }

private:
    // Either kind of key, to the ID of the stored trip or "line N" of the row that had it first.
    QHash<QString, QString> m_seen;
};

QString amount(qint64 cents)
{
    return money::unitsText(cents, 2);
}

}  // namespace

Mapping matchColumns(const QStringList& header)
{
    // Indexed by trip column, holding the position in the file, with -1 for a column the file does
    // not give.
    Mapping mapping(size_t(schema::TripColumnCount), -1);
    for (int at = 0; at < header.size(); ++at) {
        const auto found = synonyms().constFind(normalized(header[at]));
        // The first of two headings for one column keeps it: with "Date" before "Start" the dates
        // come from "Date", and "Start" is not imported.
        if (found != synonyms().constEnd() && mapping[size_t(*found)] < 0)
            mapping[size_t(*found)] = at;
    }
    return mapping;
}

Choices detectChoices(const CsvFile& file)
{
    Choices choices;
    choices.mapping = matchColumns(file.rows.empty() ? QStringList() : file.rows.front().fields);
    int commas = 0, points = 0;
    eachCell(file, choices.mapping, numberColumns(), [&](int column, const QString& text) {
        // Must agree with the decimals RowReader reads each kind with, because markShown judges
        // three digits after a sign by them.
        const int decimals = kindOf(column) == Kind::Rate ? 3 : kindOf(column) == Kind::Whole ? 0 : 2;
        if (const std::optional<QChar> mark = markShown(text, decimals))
            (*mark == QLatin1Char(',') ? commas : points) += 1;
    });
    choices.decimalMarkFound = commas + points > 0;
    // Each cell that shows a mark has one vote. A tie, and a file where no cell shows one, gives
    // the point.
    choices.decimalMark = commas > points ? QLatin1Char(',') : QLatin1Char('.');
    int dayFirst = 0, monthFirst = 0, dotted = 0;
    eachCell(file, choices.mapping, std::vector<int>{kStart, kEnd}, [&](int, const QString& text) {
        const QRegularExpressionMatch m = numericDate().match(text);
        if (!m.hasMatch())
            return;
        const int first = m.captured(1).toInt(), second = m.captured(2).toInt();
        // Only a number past 12 proves the order: 25/12/2026 votes for day first, 12/25/2026 for
        // month first, and 03/04/2026 for neither.
        dayFirst += first > 12 && second <= 12 ? 1 : 0;
        monthFirst += second > 12 && first <= 12 ? 1 : 0;
        dotted += text.contains(QLatin1Char('.')) ? 1 : 0;
    });
    choices.dateOrderFound = dayFirst + monthFirst > 0;
    // With votes on both sides the majority wins and a tie is month first. assumedOrder uses the
    // decimal mark, so the mark has to be settled before this.
    choices.dateOrder = choices.dateOrderFound ? (dayFirst > monthFirst ? DateOrder::DayFirst : DateOrder::MonthFirst)
                                               : assumedOrder(dotted > 0, choices.decimalMark);
    return choices;
}

Known knownFrom(platform::Recordset& trips, const platform::Recordset& users)
{
    Known known;
    money::readTrips(trips);
    // Looks columns up by name, so the order of the stored recordset does not have to match the
    // positions above.
    const auto at = [&trips](const char* name) { return int(trips.columns().indexOf(QLatin1String(name))); };
    const int id = at("TripID"), traveller = at("UserName"), destination = at("Destination"), start = at("StartDate"),
              end = at("EndDate"), odometerStart = at("OdometerStart"), odometerEnd = at("OdometerEnd"),
              miles = at("TotalMiles"), grand = at("GrandTotal");
    for (int r = 0; r < trips.recordCount(); ++r) {
        const auto v = [&](int column) { return trips.value(r, column); };
        // Read back to cents, the unit of TripValues::grandCents, so that both sides of the
        // figures key are built alike.
        const money::Reading grandTotal = money::readAmount(v(grand));
        known.trips.push_back(
            {v(id).toString(),
             sameTripKey(v(traveller), v(start), v(end), v(destination), v(odometerStart), v(odometerEnd)),
             sameFiguresKey(v(traveller), v(start), v(end), v(miles), grandTotal.units)});
    }
    const int userName = int(users.columns().indexOf(QStringLiteral("UserName")));
    // Without a UserName column the index is -1 and the loop does not run, which leaves the list
    // of travellers empty.
    for (int r = 0; userName >= 0 && r < users.recordCount(); ++r)
        known.travellers << users.value(r, userName).toString();
    return known;
}

Preview preview(const CsvFile& file, const Choices& choices, const Known& known)
{
    Preview out;
    out.file = file;
    out.choices = choices;
    if (file.rows.empty())
        return out;
    const QStringList& header = file.rows.front().fields;
    // One finder for the whole file, so that it also catches rows that repeat each other.
    DuplicateFinder duplicates(known);
    for (size_t r = 1; r < file.rows.size(); ++r) {
        RowFate fate = fateOf(header, file.rows[r], choices);
        if (fate.kind != RowFate::Error)
            duplicates.check(fate);
        out.newRows += fate.kind == RowFate::New ? 1 : 0;
        out.duplicates += fate.kind == RowFate::Duplicate ? 1 : 0;
        out.errors += fate.kind == RowFate::Error ? 1 : 0;
        // storeImport applies the same test, so incoming and the sums describe the rows it will
        // store. Rows with errors stay in out.rows for their messages.
        if (out.comesIn(fate)) {
            ++out.incoming;
            out.mileageCents += fate.trip.mileageCents;
            out.expenseCents += fate.trip.expenseCents;
            out.grandCents += fate.trip.grandCents;
            const QString traveller = fate.trip.values[kTraveller].toString();
            // The second test keeps a new traveller with several trips from being created more
            // than once. Names have to match exactly here.
            if (!known.travellers.contains(traveller) && !out.newTravellers.contains(traveller))
                out.newTravellers << traveller;
        }
        // fate is moved from, so everything read out of it has to come before this.
        out.rows.push_back(std::move(fate));
    }
    return out;
}

QStringList previewLines(const Preview& p)
{
    const Choices& c = p.choices;
    const auto found = [](bool fromFile) {
        return fromFile ? QStringLiteral("found in the file") : QStringLiteral("assumed");
    };
    QStringList lines;
    lines << QStringLiteral("Encoding: %1").arg(p.file.encoding)
          << QStringLiteral("Separator: %1").arg(separatorName(p.file.separator))
          << QStringLiteral("Decimal mark: %1 (%2)")
                 .arg(c.decimalMark == QLatin1Char(',') ? QStringLiteral("comma") : QStringLiteral("point"),
                      found(c.decimalMarkFound))
          << QStringLiteral("Date order: %1 (%2)")
                 .arg(c.dateOrder == DateOrder::DayFirst ? QStringLiteral("day first") : QStringLiteral("month first"),
                      found(c.dateOrderFound))
          << QStringLiteral("Columns:");
    const QStringList header = p.file.rows.empty() ? QStringList() : p.file.rows.front().fields;
    for (int at = 0; at < header.size(); ++at) {
        // The mapping runs from trip column to file position, so this searches it backwards. If
        // mapping[3] is 0, the first heading is found at offset 3 and shown with the name of trip
        // column 3.
        const auto column = std::find(c.mapping.begin(), c.mapping.end(), at);
        // Both texts go into one arg call, so a heading that itself contains "%2" is not filled in
        // by mistake.
        lines << QStringLiteral("  %1 -> %2")
                     .arg(header[at], column == c.mapping.end() ? QStringLiteral("(not imported)")
                                                                : schema::tripColumns()[column - c.mapping.begin()]);
    }
    lines
        << QStringLiteral("Rows: %1 new, %2 duplicate, %3 with errors").arg(p.newRows).arg(p.duplicates).arg(p.errors);
    // New rows without notes add no line; only errors, duplicates and notes are listed one by one.
    for (const RowFate& row : p.rows) {
        // Column 0 stands for an error of the whole row, which is shown with its line alone.
        const QString where = row.column > 0 ? QStringLiteral("Line %1, column %2").arg(row.line).arg(row.column)
                                             : QStringLiteral("Line %1").arg(row.line);
        if (row.kind == RowFate::Error)
            lines << QStringLiteral("%1: error: %2").arg(where, row.reason);
        else if (row.kind == RowFate::Duplicate)
            lines << QStringLiteral("Line %1: duplicate of %2 (%3)")
                         .arg(row.line)
                         .arg(row.duplicateOf,
                              c.takeDuplicates ? QStringLiteral("imported") : QStringLiteral("skipped"));
        for (const QString& note : row.notes)
            lines << QStringLiteral("Line %1: %2").arg(row.line).arg(note);
    }
    lines << QStringLiteral("Coming in: %1 trip(s); mileage %2, expenses %3, grand total %4")
                 .arg(p.incoming)
                 .arg(amount(p.mileageCents), amount(p.expenseCents), amount(p.grandCents));
    lines << QStringLiteral("New travellers: %1")
                 .arg(p.newTravellers.isEmpty() ? QStringLiteral("none") : p.newTravellers.join(QStringLiteral(", ")));
    return lines;
}

}  // namespace imports
