// The one way the program writes a date for people: the windows, the lists, the printed reports
// and their period lines all use it, so a date reads the same wherever it shows.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace platform {

// The regional short date format with the year always in four digits, so that a date read back
// from its text is the date that was written: M/d/yyyy in the US, dd/MM/yyyy in Britain,
// dd.MM.yyyy in Germany, d MMM yyyy where the region is C.
QString shortDateFormat(const QLocale& locale = QLocale());

// A date written in that format; empty for an invalid date.
QString shortDateText(const QDate& date, const QLocale& locale = QLocale());

}  // namespace platform
