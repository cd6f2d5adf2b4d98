// Number text: how the program reads a number typed under the regional settings (those of
// QLocale(), the default locale) and writes an amount back. Half of the money rule; the other
// half, cents and their sums, is money.h.
#pragma once

#include <QLatin1StringView>
#include <QLocale>
#include <QString>
#include <optional>
#include <string>

namespace money {

// Number patterns: two decimals for amounts, three for the rate per mile.
inline constexpr QLatin1StringView AmountPattern("####0.#0");
inline constexpr QLatin1StringView WideAmountPattern("#####0.#0");
inline constexpr QLatin1StringView RatePattern("##0.#00");

// A whole text read under the regional rules and written as the C locale writes numbers
// ("-1250.00e3"): blanks around, a sign, the currency symbol before or after, well-placed digit
// groups, one decimal separator, an exponent. Nothing when the text is not such a number.
std::optional<std::string> regionalDecimal(const QString& text);

bool IsNumberText(const QString& text);
// The number of a number text; throws platform::Error 13 (not a number).
double regionalNumber(const QString& text);
qint32 TextToLong(const QString& text);   // throws platform::Error 13 (not a number) or 6 (range)
float TextToSingle(const QString& text);  // throws platform::Error 13 or 6

// "2.68", "-0.555": whole units written with the regional decimal separator, no grouping.
QString regionalUnitsText(qint64 units, int decimals);

// The currency amounts are in where the owner chose none: the region's symbol, and "$" where
// the region names none (the C locale).
QString regionalCurrency(const QLocale& locale = QLocale());

// The texts before and after the digits of an amount in `symbol`, as the region places them:
// "$" before in the US, a no-break space and "€" after in Germany. A symbol of letters ("CHF")
// never touches the digits. The C locale places it as the US does.
struct CurrencyPlacement {
    QString before;
    QString after;
};
CurrencyPlacement currencyPlacement(const QString& symbol, const QLocale& locale = QLocale());

// A value, or a number text, written with a pattern; a text that is no number is returned as
// it is. Throws platform::Error 5 for an unknown pattern.
QString ApplyNumberPattern(double value, const QString& pattern);
QString ApplyNumberPattern(const QString& value, const QString& pattern);

}  // namespace money
