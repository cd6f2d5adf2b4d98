// The one formatter behind every field and total of the reports: number and date patterns.
#pragma once

#include "platform/money.h"

#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

namespace report {

// The pattern of a date as the windows show it: the locale's short form, the year in full.
inline const QString kShortDate = QStringLiteral("Short Date");

// The pattern of a report's money: the currency it is printed in is the owner's, placed as the
// region writes it; a report resolves it through currencyPattern before it prints.
inline const QString kCurrency = QStringLiteral("Currency");

// Two decimals with digit groups and `symbol` before or after the digits as the locale places
// it: "\"$\"#,##0.00" in the US, "#,##0.00\" €\"" in Germany.
QString currencyPattern(const QString& symbol, const QLocale& locale = QLocale());

// Formats a value by a pattern: "0", "#,##0", "0.00", "#,##0.00", "0.000", "\"$\"#,##0.00"
// (any mix of a quoted prefix, digits with or without grouping, and decimals), kShortDate (the
// one short date, platform::shortDateFormat) and "dddddd" (the locale's long date). An empty
// pattern prints the value as stored; a null value prints nothing; a value the pattern does not
// fit prints as stored.
QString formatValue(const QVariant& value, const QString& pattern, const QLocale& locale = QLocale());

// The value as stored: dates in the locale's short format, numbers in their shortest form.
QString storedText(const QVariant& value, const QLocale& locale = QLocale());

// What prints for a stored number that is not finite or beyond what is kept; it counts in no total.
inline const QString kNotANumber = money::Unreadable;

// The decimals a number pattern prints, or -1 when the pattern is not a number pattern.
int patternDecimals(const QString& pattern);

// A value as a number: numbers, and texts that read as one. False for anything else.
bool toNumber(const QVariant& value, double* out);

// A sum of units (money::storedUnits) printed by a number pattern with the same number of decimals.
QString formatUnits(qint64 units, const QString& pattern, const QLocale& locale = QLocale());

}  // namespace report
