// The promises the trip number rules keep for any text in any locale. The fuzz target checks them
// on every input it makes up; the regression test checks them on every file of the saved corpus.
#pragma once

#include "platform/error.h"
#include "trips/tripcalc.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <array>
#include <cmath>
#include <string>

namespace tripfuzz {

// Locales with differing separators, signs, currency symbols and digit grouping.
inline const std::array<const char*, 8> Locales{"en_US", "de_DE", "fr_FR", "de_CH", "sv_SE", "ar_EG", "hi_IN", "C"};

// An input: byte 0 picks the locale (bits 0-2) and whether the rest is UTF-8 or raw UTF-16 code
// units (bit 3, so lone surrogates occur too); byte 1 picks the pattern.
struct Input {
    QLocale locale;
    QString pattern;
    QString text;
};

inline Input Decode(const QByteArray& bytes)
{
    const quint8 select = bytes.size() > 0 ? quint8(bytes[0]) : 0;
    const quint8 pattern = bytes.size() > 1 ? quint8(bytes[1]) : 0;
    const QByteArray rest = bytes.mid(2);
    const std::array<QLatin1StringView, 3> patterns{money::AmountPattern, money::WideAmountPattern, money::RatePattern};
    const QString text = (select & 8) ? QString(reinterpret_cast<const QChar*>(rest.constData()), rest.size() / 2)
                                      : QString::fromUtf8(rest);
    return {QLocale(QString::fromLatin1(Locales[select % Locales.size()])), patterns[pattern % patterns.size()], text};
}

// The number of the platform::Error a call throws; 0 when it returns.
template <typename Call>
int ErrorOf(Call call)
{
    try {
        call();
        return 0;
    } catch (const platform::Error& error) {
        return error.number();
    }
}

// A reader refuses a text that is not a number as a type mismatch, and a number text, if at
// all, only as out of range.
inline std::string CheckReaders(const QString& text)
{
    const int expected = money::IsNumberText(text) ? platform::err::Overflow : platform::err::TypeMismatch;
    const int single = ErrorOf([&] { money::TextToSingle(text); });
    if (single != 0 && single != expected)
        return "TextToSingle failed with " + std::to_string(single);
    const int whole = ErrorOf([&] { money::TextToLong(text); });
    if (whole != 0 && whole != expected)
        return "TextToLong failed with " + std::to_string(whole);
    return {};
}

// A pattern returns other texts unchanged and writes a number text as a number text that the
// pattern leaves as it is.
inline std::string CheckPattern(const QString& text, const QString& pattern)
{
    QString written;
    const int error = ErrorOf([&] { written = money::ApplyNumberPattern(text, pattern); });
    if (!money::IsNumberText(text))
        return error == 0 && written == text ? std::string() : "a text that is not a number changed";
    if (error != 0)
        return error == platform::err::Overflow ? std::string() : "pattern failed with " + std::to_string(error);
    if (!money::IsNumberText(written))
        return "pattern wrote " + written.toStdString() + ", not a number";
    if (money::ApplyNumberPattern(written, pattern) != written)
        return "pattern of " + written.toStdString() + " changed it again";
    return {};
}

// The total buttons write number texts, and a save either builds the whole record or fails with
// a type mismatch or an overflow, whatever the boxes hold.
inline std::string CheckOperations(const QString& text)
{
    trips::TripEntry entry;
    entry.txtBox.fill(text);
    trips::CalcTotalMiles(entry);
    trips::CheckOdometerReadings(entry);
    // A total is written as a number, or refused with nothing written.
    const std::pair<int, trips::Outcome (*)(trips::TripEntry&)> totals[] = {
        {trips::box::TotalMileage, trips::CalcTotalMileage},
        {trips::box::TotalExpense, trips::CalcTotalExpense},
        {trips::box::GrandTotal, trips::CalcGrandTotal}};
    for (const auto& [total, operation] : totals) {
        entry.txtBox.fill(text);
        const auto before = entry.txtBox;
        const bool written = operation(entry).passed();
        if (written && !money::IsNumberText(entry.txtBox[total]))
            return "total box " + std::to_string(total) + " shows " + entry.txtBox[total].toStdString();
        if (!written && entry.txtBox != before)
            return "a refused total changed box texts";
    }
    entry.txtBox.fill(text);
    trips::TripRecord record;
    const int error = ErrorOf([&] { record = trips::BuildTripRecord(entry, [] { return QStringLiteral("T-1"); }); });
    if (error != 0 && error != platform::err::TypeMismatch && error != platform::err::Overflow)
        return "save failed with " + std::to_string(error);
    const bool complete = record.strText.size() == 15 && record.sngCosts.size() == 15 && record.datDate.size() == 3 &&
                          record.lngMiles.size() == 4;
    if (error == 0 && !complete)
        return "record is incomplete";
    return {};
}

// Empty when every promise holds for the input; otherwise the first that broke.
inline std::string CheckInvariants(const QByteArray& bytes)
{
    const Input input = Decode(bytes);
    const QLocale previous;
    QLocale::setDefault(input.locale);
    std::string broken = CheckReaders(input.text);
    if (broken.empty())
        broken = CheckPattern(input.text, input.pattern);
    if (broken.empty())
        broken = CheckOperations(input.text);
    QLocale::setDefault(previous);
    return broken;
}

}  // namespace tripfuzz
