// The one formatter behind every field and total of the reports: number and date patterns.
#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace report {

// Formats a value by a pattern: "0", "#,##0", "0.00", "#,##0.00", "0.000", "\"$\"#,##0.00"
// (any mix of a quoted prefix, digits with or without grouping, and decimals), "M/d/yyyy" and
// "dddddd" (the locale's long date). An empty pattern prints the value as stored; a null
// value prints nothing; a value the pattern does not fit prints as stored.
QString formatValue(const QVariant& value, const QString& pattern, const QLocale& locale = QLocale());

// The value as stored: dates in the locale's short format, numbers in their shortest form.
QString storedText(const QVariant& value, const QLocale& locale = QLocale());

}  // namespace report
