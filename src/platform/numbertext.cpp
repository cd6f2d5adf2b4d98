// Number text under the regional rules: which texts are numbers, how they convert, and how an
// amount is written back with a number pattern.
#include "platform/numbertext.h"

#include "platform/error.h"
#include "platform/money.h"

#include <QLocale>
#include <QStringView>
#include <cfloat>
#include <cmath>
#include <locale.h>
#include <stdlib.h>

namespace money {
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
// locale "66.6" and "0.445" are refused instead of read as 666 and 445.
class RegionalScanner {
public:
    explicit RegionalScanner(const QString& text) : m_text(QStringView(text).trimmed()) {}
    std::optional<std::string> scan();

private:
    bool take(QStringView token);
    bool takeSign();
    bool takeCurrency() { return take(currencySymbol()); }
    QString currencySymbol() const;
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

QString RegionalScanner::currencySymbol() const
{
    return regionalCurrency(m_locale);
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

// Digit groups follow a lead of one to three digits that is not a zero: "0.445" under a
// comma-decimal locale is a rate typed with the wrong separator, never 445.
bool RegionalScanner::takeMantissa()
{
    const qsizetype lead = m_pos;
    int digits = takeDigits();
    if (digits >= 1 && digits <= 3 && m_text[lead] != QLatin1Char('0'))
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
        const bool three = rest.size() >= 3 && isAsciiDigit(rest[0]) && isAsciiDigit(rest[1]) &&
                           isAsciiDigit(rest[2]) && (rest.size() == 3 || !isAsciiDigit(rest[3]));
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

bool fitsSingle(double value)
{
    return std::fabs(value) <= FLT_MAX;  // false for NaN too
}

int patternDecimals(const QString& pattern)
{
    if (pattern == AmountPattern || pattern == WideAmountPattern)
        return 2;
    if (pattern == RatePattern)
        return 3;
    throw Error(err::InvalidProcedureCall);
}

}  // namespace

// The C and POSIX locales name no currency; there the dollar sign stands for it.
QString regionalCurrency(const QLocale& locale)
{
    const QString symbol = locale.currencySymbol();
    return symbol.isEmpty() ? QStringLiteral("$") : symbol;
}

CurrencyPlacement currencyPlacement(const QString& symbol, const QLocale& locale)
{
    CurrencyPlacement placed;
    if (symbol.isEmpty())
        return placed;
    // The region's own format, learnt from how it writes one unit ("1,00 €"); the C locale's
    // ("1.00$") is no one's habit.
    const QLocale region = locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
    const QString one = region.toString(1.0, 'f', 2);
    const QString written = region.toCurrencyString(1.0, symbol, 2);
    const qsizetype digits = written.indexOf(one);
    if (digits < 0) {
        placed.before = symbol;
        return placed;
    }
    placed.before = written.left(digits);
    placed.after = written.mid(digits + one.size());
    const QChar noBreak(0x00A0);
    if (!placed.before.isEmpty() && placed.before.back().isLetter())
        placed.before += noBreak;
    if (!placed.after.isEmpty() && placed.after.front().isLetter())
        placed.after.prepend(noBreak);
    return placed;
}

std::optional<std::string> regionalDecimal(const QString& text)
{
    return RegionalScanner(text).scan();
}

double regionalNumber(const QString& text)
{
    const std::optional<std::string> number = regionalDecimal(text);
    if (!number)
        throw Error(err::TypeMismatch);
    return readCNumber(*number);
}

// "2.68", "-0.555": whole units written with the regional decimal separator, no grouping.
QString regionalUnitsText(qint64 units, int decimals)
{
    const QLocale locale;
    return money::unitsText(units, decimals, locale.decimalPoint().front(), locale.negativeSign());
}

bool IsNumberText(const QString& text)
{
    return regionalDecimal(text).has_value();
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
    const std::optional<qint64> units = money::storedUnits(value, decimals);
    if (units)
        return regionalUnitsText(*units, decimals);
    // Beyond 18 digits a value has no fraction left to round: its digits and zeros.
    const QLocale locale;
    const std::string digits = money::storedDecimal(std::fabs(value));
    const QString text = QString::fromLatin1(digits) + locale.decimalPoint() + QString(decimals, QLatin1Char('0'));
    return value < 0 ? locale.negativeSign() + text : text;
}

QString ApplyNumberPattern(const QString& value, const QString& pattern)
{
    patternDecimals(pattern);  // an unknown pattern fails whatever the value
    const std::optional<std::string> number = regionalDecimal(value);
    return number ? ApplyNumberPattern(readCNumber(*number), pattern) : value;
}

}  // namespace money
