#include "datereader.h"

#include "datetext.h"

#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <vector>

namespace platform {

namespace {

bool isDirectionMark(QChar c)
{
    return c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C);
}

// The text without the marks of writing direction that some regions put between a date's parts.
QString withoutMarks(const QString& text)
{
    QString result = text;
    result.removeIf(isDirectionMark);
    return result.trimmed();
}

int numberOf(QStringView digits)
{
    int value = 0;
    for (const QChar c : digits)
        value = value * 10 + c.digitValue();
    return value;
}

// A two-digit year is one of 2000 to 2099: trips begin in 2000, and 26 typed means 2026.
int yearOf(QStringView digits)
{
    return digits.size() == 2 ? 2000 + numberOf(digits) : numberOf(digits);
}

QDate fromIso(const QString& text)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch())
        return {};
    return QDate(numberOf(match.capturedView(1)), numberOf(match.capturedView(2)), numberOf(match.capturedView(3)));
}

// A date format's runs of one character each: "M/d/yyyy" is M, /, d, /, yyyy.
struct FormatRun {
    QChar part;
    qsizetype length;
};

std::vector<FormatRun> runsOf(const QString& format)
{
    std::vector<FormatRun> runs;
    for (qsizetype i = 0; i < format.size();) {
        qsizetype length = 1;
        while (i + length < format.size() && format[i + length] == format[i])
            ++length;
        runs.push_back({format[i], length});
        i += length;
    }
    return runs;
}

// A separator of the format as typed: blanks may be left out or doubled.
QString separatorPattern(const QString& separator)
{
    QString pattern = QStringLiteral("\\s*");
    for (const QChar c : withoutMarks(separator))
        pattern += c.isSpace() ? QStringLiteral("\\s*") : QRegularExpression::escape(QString(c));
    return pattern + QStringLiteral("\\s*");
}

// The short format in numbers: day and month in one or two digits, the year in two or four,
// between the format's own separators; a closing one ("2026. 03. 05.") may be left off. Nothing
// when the format names the month or the weekday.
QDate fromNumbers(const QString& text, const QString& format)
{
    if (format.contains(QLatin1Char('\'')))
        return {};
    QString pattern = QStringLiteral("^"), order, separator;
    for (const auto& [part, length] : runsOf(format)) {
        if (!part.isLetter()) {
            separator += QString(length, part);
            continue;
        }
        const bool year = part == QLatin1Char('y');
        if (year ? length != 2 && length != 4 : (part != QLatin1Char('d') && part != QLatin1Char('M')) || length > 2)
            return {};
        if (!order.isEmpty())
            pattern += separatorPattern(separator);
        separator.clear();
        pattern += year ? QStringLiteral("(\\d{4}|\\d{2})") : QStringLiteral("(\\d{1,2})");
        order += part;
    }
    if (order.size() != 3 || !order.contains(QLatin1Char('d')) || !order.contains(QLatin1Char('M')) ||
        !order.contains(QLatin1Char('y')))
        return {};
    pattern += QStringLiteral("(?:%1)?$").arg(separatorPattern(separator));
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(withoutMarks(text));
    if (!match.hasMatch())
        return {};
    int day = 0, month = 0, year = 0;
    for (int k = 0; k < 3; ++k) {
        const QStringView digits = match.capturedView(k + 1);
        if (order[k] == QLatin1Char('d'))
            day = numberOf(digits);
        else if (order[k] == QLatin1Char('M'))
            month = numberOf(digits);
        else
            year = yearOf(digits);
    }
    return QDate(year, month, day);
}

// Digits alone, each part of the format at its full width.
QDate fromDigits(const QString& typed, const QString& format)
{
    if (!std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); }))
        return {};
    QString digits, digitsFormat;
    qsizetype used = 0;
    for (const auto& [part, length] : runsOf(format)) {
        if (!part.isLetter())
            continue;
        if (length > 2 && part != QLatin1Char('y'))
            return {};  // month or day names cannot be typed as digits
        const qsizetype width = part == QLatin1Char('y') ? 4 : 2;
        digits += typed.mid(used, width);
        digitsFormat += QString(width, part);
        used += width;
    }
    if (used != typed.size())
        return {};
    return QDate::fromString(digits, digitsFormat);
}

// The region's long format, with its weekday and without it.
QDate fromLongFormat(const QString& text, const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::LongFormat);
    QString dayless = format;
    dayless.remove(QLatin1String("dddd"));
    auto isLeftOver = [](QChar c) { return c == QLatin1Char(',') || c == QChar(0x060C) || c.isSpace(); };
    while (!dayless.isEmpty() && isLeftOver(dayless.front()))
        dayless.remove(0, 1);
    while (!dayless.isEmpty() && isLeftOver(dayless.back()))
        dayless.chop(1);
    for (const QString& f : {format, dayless}) {
        const QDate date = locale.toDate(text, f);
        if (date.isValid())
            return date;
    }
    return {};
}

// The month that `word` names in `locale`: a full or short name (case ignored, a closing dot
// left off), or the start of one full name only from three letters on ("Sept"); 0 when none.
int monthNamed(const QString& word, const QLocale& locale)
{
    std::set<int> started;
    for (int m = 1; m <= 12; ++m) {
        const QString full[] = {locale.monthName(m), locale.standaloneMonthName(m)};
        const QString brief[] = {locale.monthName(m, QLocale::ShortFormat),
                                 locale.standaloneMonthName(m, QLocale::ShortFormat)};
        for (const QString& name : {full[0], full[1], brief[0], brief[1]}) {
            QString bare = withoutMarks(name);
            while (bare.endsWith(QLatin1Char('.')))
                bare.chop(1);
            if (bare.compare(word, Qt::CaseInsensitive) == 0)
                return m;
        }
        for (const QString& name : full)
            if (word.size() >= 3 && name.startsWith(word, Qt::CaseInsensitive))
                started.insert(m);
    }
    return started.size() == 1 ? *started.begin() : 0;
}

// A month by name with a day and a year around it, in any order: "5 Mar 2026", "March 5, 2026",
// "5. März 2026", "2026 Mar 5"; the year in four digits, or in two after the day.
QDate fromMonthName(const QString& text, const QLocale& locale)
{
    const QString t = withoutMarks(text);
    QStringList numbers;
    QString word;
    for (qsizetype i = 0; i < t.size();) {
        qsizetype end = i + 1;
        if (t[i].isDigit()) {
            while (end < t.size() && t[end].isDigit())
                ++end;
            numbers << t.mid(i, end - i);
        } else if (t[i].isLetter()) {
            while (end < t.size() && (t[end].isLetter() || t[end].isMark()))
                ++end;
            if (!word.isEmpty())
                return {};
            word = t.mid(i, end - i);
        }
        i = end;
    }
    if (word.isEmpty() || numbers.size() != 2)
        return {};
    int month = monthNamed(word, locale);
    if (month == 0)
        month = monthNamed(word, QLocale::c());  // English names in every region
    if (month == 0)
        return {};
    const QString& first = numbers[0];
    const QString& second = numbers[1];
    if (first.size() <= 2 && (second.size() == 4 || second.size() == 2))
        return QDate(yearOf(second), month, numberOf(first));
    if (first.size() == 4 && second.size() <= 2)
        return QDate(numberOf(first), month, numberOf(second));
    return {};
}

}  // namespace

QDate readDate(const QString& typed, const QLocale& locale)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    const QString shown = shortDateFormat(locale);
    QDate date = locale.toDate(text, shown);
    if (!date.isValid())
        date = fromIso(text);
    // The C locale names no order of day and month; there numbers are read month first
    // (11/1/2026), as American habit writes them. See the header.
    const QString numbers = locale.language() == QLocale::C ? QStringLiteral("M/d/yyyy") : shown;
    if (!date.isValid())
        date = fromNumbers(text, numbers);
    if (!date.isValid() && locale.language() != QLocale::C)
        date = fromDigits(text, shown);
    if (!date.isValid())
        date = fromLongFormat(text, locale);
    if (!date.isValid())
        date = fromMonthName(text, locale);
    return date;
}

}  // namespace platform
