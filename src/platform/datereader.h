// Reading a date as people type it, in the region's ways and a few that hold everywhere.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace platform {

// A typed date; an invalid QDate when the text is none of these:
// - what a date box shows (shortDateFormat);
// - ISO 2026-03-05, in every region;
// - the regional short format in numbers, the day and month with or without their leading zero
//   and the year in two or four digits (3/5/26 and 03/05/2026 in the US, 5.3.2026 in Germany);
//   a two-digit year is one of 2000 to 2099;
// - digits alone, each part of the short format at its full width (03052026 in the US);
// - a month by name with the day and the year in any order (5 Mar 2026, March 5, 2026,
//   5. März 2026, 2026 Mar 5), in the region's words or else in English, and the region's
//   long format ("Thursday, March 5, 2026").
// The C locale (what LANG=C.UTF-8 gives) writes "5 Mar 2026" and does not say whether a day or
// a month comes first in 03/02/2026, so there numbers are read month first, as American habit
// writes them (11/1/2026), and digits alone only as ISO; a month by name and what the box shows
// are read as everywhere.
QDate readDate(const QString& text, const QLocale& locale = QLocale());

}  // namespace platform
