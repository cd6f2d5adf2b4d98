// Trip arithmetic: the number rules of the trip boxes, the total buttons, the odometer check and
// the record a save builds.
#include "trips/tripcalc.h"

#include "platform/error.h"

#include <QLocale>
#include <QStringView>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <locale.h>
#include <optional>
#include <stdlib.h>
#include <string>
#include <string_view>

namespace trips {
namespace {

using platform::Error;
namespace err = platform::err;

// strtod in the C locale whatever LC_NUMERIC the process runs with (QCoreApplication takes it
// from the environment). Overflow gives ±infinity; underflow gives zero or a subnormal.
double readCNumber(const std::string& text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(text.c_str(), nullptr, c);
}

bool isAsciiDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// Reads a whole text under the regional number rules and rewrites the number as the C locale
// writes it ("-1250.00e3"), so that readCNumber, which accepts no nan, inf or hex, converts it.
// Accepted: blanks around, a sign, the currency symbol before or after, digit groups of three,
// one decimal separator, an exponent. Groups must be well placed so that under a comma-decimal
// locale "66.6" is refused instead of read as 666.
class RegionalScanner {
public:
    explicit RegionalScanner(const QString& text) : m_text(QStringView(text).trimmed()) {}
    std::optional<std::string> scan();

private:
    bool take(QStringView token);
    bool takeSign();
    bool takeCurrency() { return take(m_locale.currencySymbol()); }
    bool takeMantissa();
    bool takeGroup();
    bool takeGroupSeparator();
    void takeExponent();
    int takeDigits();
    void skipBlanks();

    QLocale m_locale;
    QStringView m_text;
    qsizetype m_pos = 0;
    std::string m_out;
};

std::optional<std::string> RegionalScanner::scan()
{
    const bool sign = takeSign();
    const bool currencyFirst = takeCurrency();
    if (currencyFirst) {
        skipBlanks();
        if (!sign)
            takeSign();  // "$-5" as well as "-$5"
    }
    if (!takeMantissa())
        return std::nullopt;
    takeExponent();
    if (!currencyFirst) {
        skipBlanks();
        takeCurrency();
    }
    if (m_pos != m_text.size())
        return std::nullopt;
    return m_out;
}

bool RegionalScanner::take(QStringView token)
{
    if (token.isEmpty() || !m_text.sliced(m_pos).startsWith(token))
        return false;
    m_pos += token.size();
    return true;
}

bool RegionalScanner::takeSign()
{
    if (take(m_locale.negativeSign()) || take(u"-")) {
        m_out += '-';
        return true;
    }
    return take(m_locale.positiveSign()) || take(u"+");
}

bool RegionalScanner::takeMantissa()
{
    int digits = takeDigits();
    if (digits >= 1 && digits <= 3)
        while (takeGroup()) {
        }
    if (take(m_locale.decimalPoint())) {
        m_out += '.';
        digits += takeDigits();
    }
    return digits > 0;
}

// A group separator followed by exactly three digits; anything else is left for the next rule.
bool RegionalScanner::takeGroup()
{
    const qsizetype start = m_pos;
    if (takeGroupSeparator()) {
        const QStringView rest = m_text.sliced(m_pos);
        const bool three = rest.size() >= 3 && isAsciiDigit(rest[0]) && isAsciiDigit(rest[1])
                           && isAsciiDigit(rest[2]) && (rest.size() == 3 || !isAsciiDigit(rest[3]));
        if (three)
            return takeDigits() == 3;
    }
    m_pos = start;
    return false;
}

// Where the locale groups with a (no-break) space, any typed blank serves as well.
bool RegionalScanner::takeGroupSeparator()
{
    const QString separator = m_locale.groupSeparator();
    if (take(separator))
        return true;
    const bool blankGroups = separator.size() == 1 && separator[0].isSpace();
    if (blankGroups && m_pos < m_text.size() && m_text[m_pos].isSpace()) {
        ++m_pos;
        return true;
    }
    return false;
}

// An exponent without digits is not one; the letter is then left unread and refuses the text.
void RegionalScanner::takeExponent()
{
    const qsizetype start = m_pos;
    const size_t written = m_out.size();
    if (!take(u"e") && !take(u"E"))
        return;
    m_out += 'e';
    takeSign();
    if (takeDigits() == 0) {
        m_pos = start;
        m_out.resize(written);
    }
}

int RegionalScanner::takeDigits()
{
    int count = 0;
    for (; m_pos < m_text.size() && isAsciiDigit(m_text[m_pos]); ++m_pos, ++count)
        m_out += char(m_text[m_pos].unicode());
    return count;
}

void RegionalScanner::skipBlanks()
{
    while (m_pos < m_text.size() && m_text[m_pos].isSpace())
        ++m_pos;
}

double regionalNumber(const QString& text)
{
    const std::optional<std::string> number = RegionalScanner(text).scan();
    if (!number)
        throw Error(err::TypeMismatch);
    return readCNumber(*number);
}

bool fitsSingle(double value)
{
    return std::fabs(value) <= FLT_MAX;  // false for NaN too
}

// A number written as decimal digits d1 d2 d3 ... with the decimal point after intDigits of them
// (intDigits may be 0 or negative for small values, or beyond the digits for large ones).
struct Decimal {
    std::string digits;
    int intDigits = 1;
};

// The shortest digits that read back as the value. A value that a single-precision number holds
// exactly is taken as that single, so an amount the user typed as 2.675 rounds as 2.675 and not
// as the 2.67499995 that a single really holds.
Decimal shortestDecimal(double magnitude)
{
    char buffer[64];
    const bool single = fitsSingle(magnitude) && double(float(magnitude)) == magnitude;
    const auto format = std::chars_format::scientific;
    const char* end = single ? std::to_chars(buffer, std::end(buffer), float(magnitude), format).ptr
                             : std::to_chars(buffer, std::end(buffer), magnitude, format).ptr;
    const std::string_view text(buffer, end);  // "d.ddde+XX" or "de-XX"
    const size_t e = text.find('e');
    Decimal decimal;
    for (char ch : text.substr(0, e))
        if (ch != '.')
            decimal.digits += ch;
    std::string_view exponent = text.substr(e + 1);
    if (exponent.front() == '+')
        exponent.remove_prefix(1);
    int power = 0;
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), power);
    decimal.intDigits = power + 1;
    return decimal;
}

// Adds one in the last place of a digit string; "999" becomes "1000".
void incrementDigits(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// "123.45": the decimal rounded to a number of decimals, a half going away from zero.
std::string fixedDecimals(Decimal decimal, int decimals)
{
    std::string& digits = decimal.digits;
    if (decimal.intDigits < 1) {
        digits.insert(0, size_t(1 - decimal.intDigits), '0');
        decimal.intDigits = 1;
    }
    const size_t kept = size_t(decimal.intDigits + decimals);
    if (digits.size() <= kept)
        digits.resize(kept + 1, '0');
    const bool roundUp = digits[kept] >= '5';
    digits.resize(kept);
    if (roundUp)
        incrementDigits(digits);
    const size_t point = digits.size() - size_t(decimals);
    return digits.substr(0, point) + '.' + digits.substr(point);
}

int patternDecimals(const QString& pattern)
{
    if (pattern == AmountPattern || pattern == WideAmountPattern)
        return 2;
    if (pattern == RatePattern)
        return 3;
    throw Error(err::InvalidProcedureCall);
}

// Inside the button operations a conversion that fails counts as 0.
qint32 longOrZero(const QString& text)
{
    try {
        return TextToLong(text);
    } catch (const Error&) {
        return 0;
    }
}

float singleOrZero(const QString& text)
{
    try {
        return TextToSingle(text);
    } catch (const Error&) {
        return 0;
    }
}

// A sum or product rounded to single precision; one that a single cannot hold counts as 0.
float roundToSingle(double value)
{
    return fitsSingle(value) ? float(value) : 0.0f;
}

float savedAmount(const QString& text)
{
    return IsNumberText(text) ? TextToSingle(text) : 0.0f;
}

QString receiptFlag(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked: return QStringLiteral("YES");
    case Qt::Unchecked: return QStringLiteral("NO");
    default: return {};
    }
}

Outcome odometerWarning(QLatin1StringView text, bool arrowPointer)
{
    return {text, box::OdometerStart, arrowPointer};
}

}  // namespace

bool IsNumberText(const QString& text)
{
    return RegionalScanner(text).scan().has_value();
}

// Blanks, tabs and line feeds are dropped wherever they stand; "." is the decimal point in every
// locale; the first character that cannot continue the number ends it.
double LeadingNumber(const QString& text)
{
    std::string number;
    bool point = false;
    bool exponent = false;
    bool digits = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        const bool digit = isAsciiDigit(ch);
        const bool sign = (c == u'+' || c == u'-') && (number.empty() || number.back() == 'e');
        const bool firstPoint = c == u'.' && !point && !exponent;
        const bool firstExponent = (c == u'e' || c == u'E') && digits && !exponent;
        if (!digit && !sign && !firstPoint && !firstExponent)
            break;
        digits = digits || digit;
        point = point || firstPoint;
        exponent = exponent || firstExponent;
        number += firstExponent ? 'e' : char(c);
    }
    return readCNumber(number);  // a sign or point alone, or nothing, reads as 0
}

qint32 TextToLong(const QString& text)
{
    const double rounded = std::nearbyint(regionalNumber(text));  // a half goes to the even neighbour
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        throw Error(err::Overflow);
    return qint32(rounded);
}

float TextToSingle(const QString& text)
{
    const double value = regionalNumber(text);
    if (!fitsSingle(value))
        throw Error(err::Overflow);
    return float(value);
}

QString ApplyNumberPattern(double value, const QString& pattern)
{
    const int decimals = patternDecimals(pattern);
    if (std::isnan(value))
        throw Error(err::InvalidProcedureCall);
    if (std::isinf(value))
        throw Error(err::Overflow);
    const std::string fixed = fixedDecimals(shortestDecimal(std::fabs(value)), decimals);
    const QLocale locale;
    const QString text = QString::fromLatin1(fixed).replace(QLatin1Char('.'), locale.decimalPoint());
    const bool shownNegative = value < 0 && fixed.find_first_not_of("0.") != std::string::npos;
    return shownNegative ? locale.negativeSign() + text : text;
}

QString ApplyNumberPattern(const QString& value, const QString& pattern)
{
    patternDecimals(pattern);  // an unknown pattern fails whatever the value
    const std::optional<std::string> number = RegionalScanner(value).scan();
    return number ? ApplyNumberPattern(readCNumber(*number), pattern) : value;
}

Outcome CalcTotalMiles(TripEntry& entry)
{
    QString& start = entry.txtBox[box::OdometerStart];
    QString& end = entry.txtBox[box::OdometerEnd];
    QString& total = entry.txtBox[box::TotalMiles];
    if (!IsNumberText(start) || !IsNumberText(end)) {
        start = end = total = QStringLiteral("0");
        return {};
    }
    const qint32 first = longOrZero(start);
    const qint32 last = longOrZero(end);
    if (first <= 0 || last <= 0) {
        total = QStringLiteral("0");
        return {};
    }
    if (last <= first)
        return odometerWarning(TotalMilesWarning, false);
    total = QString::number(last - first);
    return {};
}

void CalcTotalMileage(TripEntry& entry)
{
    const double mileage =
        double(longOrZero(entry.txtBox[box::TotalMiles])) * singleOrZero(entry.txtBox[box::RatePerMile]);
    entry.txtBox[box::TotalMileage] = ApplyNumberPattern(roundToSingle(mileage), AmountPattern);
}

// The test follows the regional rules but the amount added is the leading number: under English
// settings 1,250.00 passes and adds 1, while a save stores 1250.
void CalcTotalExpense(TripEntry& entry)
{
    float sum = 0;
    for (int k = 0; k < ExpenseCount; ++k) {
        QString& expense = entry.txtBox[box::FirstExpense + k];
        if (!IsNumberText(expense))
            expense = QStringLiteral("0");
        sum = roundToSingle(double(sum) + LeadingNumber(expense));
    }
    entry.txtBox[box::TotalExpense] = ApplyNumberPattern(sum, AmountPattern);
}

void CalcGrandTotal(TripEntry& entry)
{
    const double total = double(singleOrZero(entry.txtBox[box::TotalMileage]))
                         + singleOrZero(entry.txtBox[box::TotalExpense]);
    entry.txtBox[box::GrandTotal] = ApplyNumberPattern(roundToSingle(total), AmountPattern);
}

// The readings are compared as the save reads them, by the regional rules. Their leading numbers
// would let "1,500" past an end reading of 900, and under a comma-decimal locale would compare
// 12,6 and 12,4 as equal; the record would then store a start beyond the end.
Outcome CheckOdometerReadings(const TripEntry& entry)
{
    const QString& start = entry.txtBox[box::OdometerStart];
    const QString& end = entry.txtBox[box::OdometerEnd];
    if (IsNumberText(start) && IsNumberText(end) && regionalNumber(start) > regionalNumber(end))
        return odometerWarning(SaveOdometerWarning, true);
    return {};
}

TripRecord BuildTripRecord(const TripEntry& entry, const std::function<QString()>& tripId)
{
    // Braced lists are evaluated left to right, so the elements are read in the order of the
    // layout: the identifier is asked for after the notes, and the first failure ends the build.
    const auto& txt = entry.txtBox;
    TripRecord record;
    record.strText = {entry.cboBox, txt[box::Destination], entry.rtBox, tripId()};
    for (Qt::CheckState state : entry.chkBox)
        record.strText.push_back(receiptFlag(state));
    record.strText.emplace_back();
    record.datDate = {entry.datBox[0], entry.datBox[1], QDate()};
    record.lngMiles = {TextToLong(txt[box::OdometerStart]), TextToLong(txt[box::OdometerEnd]),
                       TextToLong(txt[box::TotalMiles]), 0};
    record.sngCosts = {savedAmount(txt[box::RatePerMile]), savedAmount(txt[box::TotalMileage])};
    for (int k = 0; k < ExpenseCount; ++k)
        record.sngCosts.push_back(savedAmount(txt[box::FirstExpense + k]));
    record.sngCosts.push_back(savedAmount(txt[box::TotalExpense]));
    record.sngCosts.push_back(savedAmount(txt[box::GrandTotal]));
    record.sngCosts.push_back(0.0f);
    return record;
}

Qt::CheckState ReceiptState(const QString& flag)
{
    return flag == QLatin1StringView("YES") ? Qt::Checked : Qt::Unchecked;
}

}  // namespace trips
