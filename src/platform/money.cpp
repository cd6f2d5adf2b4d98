// Money: stored values read as decimals, rounded to cents, and a trip's totals from its parts.
#include "platform/money.h"
#include "platform/schema.h"

#include "platform/recordset.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace money {

namespace {

// Below 2^17 a single keeps every cent and every thousandth, so the single's shortest decimal
// is the amount that was typed. Above it a single holds no fraction finer than 1/128: a double
// with a fraction there is a total worked out in cents (1099999.75), which speaks for itself.
constexpr double SingleReadingLimit = 131072.0;

bool readAsSingle(double value)
{
    if (!(std::fabs(value) <= 3.4e38) || double(float(value)) != value)
        return false;
    return std::fabs(value) < SingleReadingLimit || value == std::trunc(value);
}

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// A whole text in C notation: sign, digits with at most one point, an optional exponent.
bool isCNumber(std::string_view text)
{
    size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    size_t digits = 0;
    bool point = false;
    for (; pos < text.size() && (isDigit(text[pos]) || (text[pos] == '.' && !point)); ++pos) {
        point = point || text[pos] == '.';
        digits += isDigit(text[pos]) ? 1 : 0;
    }
    if (digits == 0)
        return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        const size_t first = pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        if (pos == first)
            return false;
    }
    return pos == text.size();
}

// "nan", "-inf", "infinity": what an older store wrote for a number that was none.
bool isNotFinite(std::string_view text)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    return text == "nan" || text == "inf" || text == "infinity";
}

Reading reading(std::optional<qint64> units, qint64 limit)
{
    if (!units || *units > limit || *units < -limit)
        return {Reading::OutOfRange};
    return {Reading::Number, *units};
}

Reading readStored(const QVariant& stored, int decimals, qint64 limit)
{
    if (stored.isNull())
        return {};
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return reading(decimalUnits(std::to_string(stored.toLongLong()), decimals), limit);
    case QMetaType::Double:
    case QMetaType::Float:
        return reading(storedUnits(stored.toDouble(), decimals), limit);
    case QMetaType::QString: {
        const std::string text = stored.toString().trimmed().toLower().toStdString();
        if (isNotFinite(text))
            return {Reading::OutOfRange};
        if (!isCNumber(text))
            return {Reading::NotNumber};
        return reading(decimalUnits(text, decimals), limit);
    }
    default:
        return {Reading::NotNumber};
    }
}

// The value a reading shows with, when it differs from the stored one: its decimal as a double,
// or Unreadable. Most stored values already are their own shortest decimal and stay as they are.
std::optional<QVariant> shownValue(const QVariant& stored, const Reading& r, int decimals)
{
    switch (r.kind) {
    case Reading::Number: {
        if (stored.typeId() != QMetaType::Double && stored.typeId() != QMetaType::Float)
            return double(r.units) / std::pow(10.0, decimals);
        const double value = stored.toDouble();
        // A whole number, or a value no single gives back, already reads as its decimal.
        if (!readAsSingle(value) || (value == std::trunc(value) && std::fabs(value) < 16777216.0))
            return std::nullopt;
        // So does a single that is exactly a short decimal (50.5, 12.25, 0.125): below 65536 a
        // single's precision is finer than any step to a decimal of fewer digits, so its
        // shortest digits are that decimal itself. Lists read a dozen such amounts a trip.
        static constexpr double kScales[] = {1.0, 10.0, 100.0, 1000.0};
        if (std::fabs(value) < 65536.0 && decimals >= 0 && decimals <= 3) {
            const double scaled = value * kScales[decimals];  // exact: a single has 24 bits
            if (scaled == std::trunc(scaled))
                return std::nullopt;
        }
        // from_chars reads the point whatever LC_NUMERIC the process runs with.
        const std::string decimal = storedDecimal(value);
        double shown = 0;
        std::from_chars(decimal.data(), decimal.data() + decimal.size(), shown);
        if (shown == value)
            return std::nullopt;
        return shown;
    }
    case Reading::OutOfRange:
        return QVariant(Unreadable);
    default:
        return std::nullopt;
    }
}

}  // namespace

// "2.675e+00" as "2.675": the shortest digits, written out without an exponent.
std::string fixedNotation(std::string_view scientific)
{
    const size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    std::string sign;
    if (!mantissa.empty() && mantissa.front() == '-') {
        sign = "-";
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char ch : mantissa)
        if (ch != '.')
            digits += ch;
    const std::string exponentText(scientific.substr(e + 1));
    const long point = 1 + std::strtol(exponentText.c_str(), nullptr, 10);  // digits before the point
    if (point <= 0)
        return sign + "0." + std::string(size_t(-point), '0') + digits;
    if (size_t(point) >= digits.size())
        return sign + digits + std::string(size_t(point) - digits.size(), '0');
    return sign + digits.substr(0, size_t(point)) + '.' + digits.substr(size_t(point));
}

std::string storedDecimal(double value)
{
    char buffer[64];
    const auto format = std::chars_format::scientific;
    const char* end = readAsSingle(value) ? std::to_chars(buffer, std::end(buffer), float(value), format).ptr
                                          : std::to_chars(buffer, std::end(buffer), value, format).ptr;
    return fixedNotation(std::string_view(buffer, size_t(end - buffer)));
}

std::optional<qint64> decimalUnits(std::string_view number, int decimals)
{
    size_t pos = 0;
    const bool negative = !number.empty() && number[0] == '-';
    if (!number.empty() && (number[0] == '-' || number[0] == '+'))
        pos = 1;
    std::string digits;
    long point = -1;
    for (; pos < number.size() && number[pos] != 'e' && number[pos] != 'E'; ++pos) {
        if (number[pos] == '.')
            point = long(digits.size());
        else
            digits += number[pos];
    }
    if (point < 0)
        point = long(digits.size());
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    digits.erase(0, first);
    point -= long(first);
    // strtol saturates, so an absurd exponent still reads as too large or as nothing.
    const std::string exponentText(pos < number.size() ? number.substr(pos + 1) : std::string_view());
    const long exponent = exponentText.empty() ? 0 : std::strtol(exponentText.c_str(), nullptr, 10);
    if (exponent > 40)
        return std::nullopt;
    if (exponent < -40)
        return 0;
    const long kept = point + exponent + decimals;  // digits before the cut
    if (kept > 18)
        return std::nullopt;
    if (kept < 0)
        return 0;
    qint64 units = 0;
    for (long i = 0; i < kept; ++i)
        units = units * 10 + (size_t(i) < digits.size() ? digits[size_t(i)] - '0' : 0);
    if (size_t(kept) < digits.size() && digits[size_t(kept)] >= '5')
        ++units;
    return negative ? -units : units;
}

int decimalPlaces(std::string_view number)
{
    const size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    const std::string exponentText(e == std::string_view::npos ? std::string_view() : number.substr(e + 1));
    const long exponent = exponentText.empty() ? 0 : std::strtol(exponentText.c_str(), nullptr, 10);
    const size_t point = mantissa.find('.');
    long places = point == std::string_view::npos ? 0 : long(mantissa.size() - point - 1);
    // Trailing zeros hold no place, also those before the point ("5000e-3" is 5).
    for (size_t i = mantissa.size(); i > 0 && (mantissa[i - 1] == '0' || mantissa[i - 1] == '.'); --i)
        places -= mantissa[i - 1] == '0' ? 1 : 0;
    return int(std::max(0L, places - exponent));
}

std::optional<qint64> storedUnits(double value, int decimals)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Lists and reports read every amount of every trip. Away from a half, the binary value
    // rounds as its decimal does: that decimal lies within the value's own precision (a
    // single's, when it is read as one), so only values that close to a half need the digits.
    const double scaled = std::fabs(value) * (decimals == 2 ? 100.0 : std::pow(10.0, decimals));
    if (scaled < 1e9) {
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        const double precision = std::max(1e-6, scaled * (readAsSingle(value) ? 1.2e-7 : 1e-15));
        if (std::fabs(fraction - 0.5) > precision) {
            const qint64 units = qint64(whole) + (fraction > 0.5 ? 1 : 0);
            return value < 0 ? -units : units;
        }
    }
    return decimalUnits(storedDecimal(value), decimals);
}

int storedDecimals(double value)
{
    if (!std::isfinite(value))
        return 0;
    const std::string decimal = storedDecimal(value);
    const size_t point = decimal.find('.');
    return point == std::string::npos ? 0 : int(decimal.size() - point - 1);
}

Reading readAmount(const QVariant& stored)
{
    return readStored(stored, CentDecimals, MaxCents);
}

Reading readRate(const QVariant& stored)
{
    return readStored(stored, RateDecimals, MaxRateThousandths);
}

QString unitsText(qint64 units, int decimals, QChar point, const QString& minus)
{
    const quint64 magnitude = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    QString digits = QString::number(magnitude).rightJustified(decimals + 1, QLatin1Char('0'));
    if (decimals > 0)
        digits.insert(digits.size() - decimals, point);
    return units < 0 ? minus + digits : digits;
}

qint64 mileageCents(qint64 miles, qint64 rateThousandths)
{
    const qint64 thousandths = miles * rateThousandths;
    const qint64 cents = (std::abs(thousandths) + 5) / 10;
    return thousandths < 0 ? -cents : cents;
}

std::optional<qint64> exactMileageCents(qint64 miles, const QVariant& rate)
{
    bool isNumber = false;
    const double value = rate.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value))
        return std::nullopt;
    const int decimals = std::max(storedDecimals(value), CentDecimals);
    if (decimals > 9)
        return std::nullopt;
    const std::optional<qint64> units = storedUnits(value, decimals);
    qint64 product = 0;
    if (!units || __builtin_mul_overflow(miles, *units, &product) || product == std::numeric_limits<qint64>::min())
        return std::nullopt;
    qint64 divisor = 1;
    for (int d = CentDecimals; d < decimals; ++d)
        divisor *= 10;
    const qint64 cents = std::abs(product) / divisor + (std::abs(product) % divisor * 2 >= divisor ? 1 : 0);
    return product < 0 ? -cents : cents;
}

qint64 milesBetween(qint64 start, qint64 end)
{
    return start > 0 && end > start ? end - start : 0;
}

TripMoney tripMoney(const QVariant& mileage, const std::array<QVariant, ExpenseCount>& expenses)
{
    TripMoney trip;
    trip.mileage = readAmount(mileage);
    for (size_t k = 0; k < expenses.size(); ++k) {
        trip.expenses[k] = readAmount(expenses[k]);
        trip.expenseCents += trip.expenses[k].units;
    }
    trip.grandCents = trip.mileage.units + trip.expenseCents;
    return trip;
}

std::optional<Reading> impliedMileage(const QVariant& mileage, const QVariant& miles, const QVariant& rate)
{
    const bool empty =
        mileage.isNull() || (mileage.typeId() == QMetaType::QString && mileage.toString().trimmed().isEmpty());
    if (!empty)
        return std::nullopt;
    const Reading wholeMiles = readStored(miles, 0, MaxMiles);
    const Reading thousandths = readRate(rate);
    if (!wholeMiles.counts() || !thousandths.counts())
        return std::nullopt;
    return reading(mileageCents(wholeMiles.units, thousandths.units), MaxCents);
}

namespace {

// Reads one trip's money through `get` and rewrites it through `set`, either taking a column.
template <class Get, class Set>
void readTripValues(const TripColumns& c, Get get, Set set)
{
    const auto show = [&](int column, const Reading& reading, int decimals) {
        if (const std::optional<QVariant> shown = shownValue(get(column), reading, decimals))
            set(column, *shown);
    };
    // Outputs print the mileage the grand total adds, so an older row's empty one is worked out
    // here, once, for all of them.
    const std::optional<Reading> implied =
        c.miles >= 0 ? impliedMileage(get(c.mileage), get(c.miles), get(c.rate)) : std::nullopt;
    show(c.rate, readRate(get(c.rate)), RateDecimals);
    // As tripMoney reads a trip, without copying its values: lists read thousands of rows.
    TripMoney trip;
    trip.mileage = implied ? *implied : readAmount(get(c.mileage));
    if (implied) {
        set(c.mileage, implied->counts() ? QVariant(double(implied->units) / 100.0) : QVariant(Unreadable));
    } else {
        show(c.mileage, trip.mileage, CentDecimals);
    }
    for (size_t k = 0; k < c.expenses.size(); ++k) {
        trip.expenses[k] = readAmount(get(c.expenses[k]));
        trip.expenseCents += trip.expenses[k].units;
        show(c.expenses[k], trip.expenses[k], CentDecimals);
    }
    trip.grandCents = trip.mileage.units + trip.expenseCents;
    set(c.totalExpense, double(trip.expenseCents) / 100.0);
    set(c.grandTotal, double(trip.grandCents) / 100.0);
}

}  // namespace

TripColumns tripColumns(const QStringList& columns)
{
    const auto find = [&](const QString& name) {
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].compare(name, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    TripColumns c;
    c.rate = find(RateColumn);
    c.mileage = find(MileageColumn);
    c.totalExpense = find(TotalExpenseColumn);
    c.grandTotal = find(GrandTotalColumn);
    c.miles = find(MilesColumn);
    c.complete = c.rate >= 0 && c.mileage >= 0 && c.totalExpense >= 0 && c.grandTotal >= 0;
    for (size_t k = 0; k < c.expenses.size(); ++k) {
        c.expenses[k] = find(schema::expenseColumns()[k]);
        c.complete = c.complete && c.expenses[k] >= 0;
    }
    return c;
}

void readTrips(platform::Recordset& trips)
{
    const TripColumns columns = tripColumns(trips.columns());
    if (!columns.complete)
        return;
    for (int r = 0; r < trips.recordCount(); ++r)
        readTripValues(
            columns, [&](int c) -> const QVariant& { return trips.value(r, c); },
            [&](int c, const QVariant& v) { trips.setValue(r, c, v); });
}

void readTrip(std::vector<QVariant>& row, const TripColumns& columns)
{
    if (!columns.complete)
        return;
    readTripValues(
        columns, [&](int c) -> const QVariant& { return row[size_t(c)]; },
        [&](int c, const QVariant& v) { row[size_t(c)] = v; });
}

}  // namespace money
