// Number patterns round as the money module reads a stored value, so 2.675 prints as 2.68 as
// the amount was typed, not as its binary neighbour 2.67499...
#include "reportformat.h"

#include "platform/datetext.h"
#include "platform/money.h"
#include "platform/numbertext.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace report {

namespace {

struct NumberPattern {
    QString prefix;  // quoted text before the digits
    QString suffix;  // quoted text after them
    bool grouping = false;
    int decimals = 0;
    bool valid = false;
};

NumberPattern splitNumberPattern(const QString& pattern);

// A report formats every field of every row by one of a handful of patterns; each is split once.
NumberPattern parseNumberPattern(const QString& pattern)
{
    thread_local std::vector<std::pair<QString, NumberPattern>> split;
    for (const auto& [text, parsed] : split)
        if (text == pattern)
            return parsed;
    const NumberPattern parsed = splitNumberPattern(pattern);
    if (split.size() < 64)
        split.emplace_back(pattern, parsed);
    return parsed;
}

// Splits a pattern into quoted text and the digit part; invalid when anything else appears.
NumberPattern splitNumberPattern(const QString& pattern)
{
    NumberPattern p;
    QString digits;
    bool inQuote = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('"')) {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote) {
            (digits.isEmpty() ? p.prefix : p.suffix) += c;
            continue;
        }
        if (c != QLatin1Char('0') && c != QLatin1Char('#') && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return p;
        digits += c;
    }
    if (inQuote || digits.isEmpty() || digits.count(QLatin1Char('.')) > 1)
        return p;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    p.grouping = digits.left(point < 0 ? digits.size() : point).contains(QLatin1Char(','));
    p.decimals = point < 0 ? 0 : int(digits.size() - point - 1);
    p.valid = true;
    return p;
}

// Beyond 18 digits a double holds no fraction: its digits, then zeros for the decimals.
QString wholeDigits(double value, int decimals)
{
    const QString digits = QString::fromStdString(money::storedDecimal(std::fabs(value)));
    return decimals == 0 ? digits : digits + QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
}

// "123.45": whole units written with a point before the last `decimals` digits.
QString unitsDigits(qint64 units, int decimals)
{
    QString digits = QString::number(units < 0 ? -units : units).rightJustified(decimals + 1, QLatin1Char('0'));
    if (decimals > 0)
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return digits;
}

QString formatDigits(const QString& digits, bool negativeValue, const NumberPattern& p, const QLocale& locale)
{
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    if (p.grouping) {
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, locale.groupSeparator());
    }
    QString out = whole;
    if (p.decimals > 0)
        out += locale.decimalPoint() + fraction;
    const bool shownNonZero = std::any_of(out.begin(), out.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    const bool negative = negativeValue && shownNonZero;
    return (negative ? QStringLiteral("-") : QString()) + p.prefix + out + p.suffix;
}

// The plain patterns ("0.00", "0"), which every amount of a CSV and most report fields use, as
// formatDigits writes them, without its pieces: a long export formats a dozen a trip.
QString plainDigits(qint64 units, bool negativeValue, int decimals, const QLocale& locale)
{
    const quint64 magnitude = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    char digits[24];
    const auto end = std::to_chars(digits, std::end(digits), magnitude).ptr;
    const int count = int(end - digits);
    const int padding = std::max(0, decimals + 1 - count);  // 5 cents: "0.05"
    const int whole = count + padding - decimals;
    const QString point = decimals > 0 ? locale.decimalPoint() : QString();
    QString out;
    out.reserve(count + padding + 8);
    if (negativeValue && magnitude != 0)
        out += QLatin1Char('-');
    for (int i = 0; i < count + padding; ++i) {
        if (i == whole)
            out += point;
        out += QLatin1Char(i < padding ? '0' : digits[i - padding]);
    }
    return out;
}

// Whole units as the pattern prints them: a plain pattern directly, any other through its pieces.
QString formatWholeUnits(qint64 units, bool negativeValue, const NumberPattern& p, const QLocale& locale)
{
    if (!p.grouping && p.prefix.isEmpty() && p.suffix.isEmpty())
        return plainDigits(units, negativeValue, p.decimals, locale);
    return formatDigits(unitsDigits(units, p.decimals), negativeValue, p, locale);
}

QString formatNumber(double value, const NumberPattern& p, const QLocale& locale)
{
    if (const std::optional<qint64> units = money::storedUnits(value, p.decimals))
        return formatWholeUnits(*units, value < 0, p, locale);
    return formatDigits(wholeDigits(value, p.decimals), value < 0, p, locale);
}

}  // namespace

QString currencyPattern(const QString& symbol, const QLocale& locale)
{
    // A quote would end the pattern's quoted text early.
    const auto quoted = [](QString text) {
        text.remove(QLatin1Char('"'));
        return text.isEmpty() ? text : QLatin1Char('"') + text + QLatin1Char('"');
    };
    const money::CurrencyPlacement placed = money::currencyPlacement(symbol, locale);
    return quoted(placed.before) + QStringLiteral("#,##0.00") + quoted(placed.after);
}

int patternDecimals(const QString& pattern)
{
    const NumberPattern p = parseNumberPattern(pattern);
    return p.valid ? p.decimals : -1;
}

QString formatUnits(qint64 units, const QString& pattern, const QLocale& locale)
{
    return formatWholeUnits(units, units < 0, parseNumberPattern(pattern), locale);
}

bool toNumber(const QVariant& value, double* out)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        *out = value.toDouble();
        return true;
    case QMetaType::QString: {
        // A text such as "-nan" or "inf" left in a number column is a number that is not finite.
        const QString text = value.toString().trimmed().toLower();
        static const QRegularExpression notFinite(QStringLiteral("^[+-]?(nan|inf|infinity)$"));
        if (notFinite.match(text).hasMatch()) {
            *out = text.contains(QLatin1String("inf")) ? qInf() : qQNaN();
            return true;
        }
        bool ok = false;
        *out = text.toDouble(&ok);
        return ok;
    }
    default:
        return false;
    }
}

namespace {

QDate toDate(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.typeId() == QMetaType::QString)
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    return {};
}

}  // namespace

QString storedText(const QVariant& value, const QLocale& locale)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return locale.toString(value.toDateTime(), QLocale::ShortFormat);
    case QMetaType::Double:
    case QMetaType::Float: {
        if (!std::isfinite(value.toDouble()))
            return kNotANumber;
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.toDouble());
        return QString::fromLatin1(buffer, int(result.ptr - buffer));
    }
    default:
        return value.toString();
    }
}

QString formatValue(const QVariant& value, const QString& pattern, const QLocale& locale)
{
    if (value.isNull())
        return {};
    if (pattern.isEmpty())
        return storedText(value, locale);
    if (pattern == QLatin1String("dddddd") || pattern == kShortDate) {
        const QDate date = toDate(value);
        if (!date.isValid())
            return storedText(value, locale);
        return pattern == kShortDate ? platform::shortDateText(date, locale)
                                     : locale.toString(date, QLocale::LongFormat);
    }
    const NumberPattern p = parseNumberPattern(pattern);
    double number = 0;
    if (!p.valid || !toNumber(value, &number))
        return storedText(value, locale);
    if (!std::isfinite(number))
        return kNotANumber;
    return formatNumber(number, p, locale);
}

}  // namespace report
