// A choice of trips for the summaries, the CSV export and the overview: a period by start
// date (either bound may be open) and one traveller, or everything when left alone.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace report {

struct TripFilter {
    QDate from;    // invalid: no lower bound
    QDate to;      // invalid: no upper bound; inclusive
    QString user;  // empty: every traveller

    bool isEmpty() const { return !from.isValid() && !to.isValid() && user.isEmpty(); }
    // From after To chooses nothing at all; callers refuse it before asking.
    bool isBackwards() const { return from.isValid() && to.isValid() && from > to; }

    // " WHERE ..." over tblTrips with its values appended to params, or "" when empty. A trip
    // belongs to the period by its start date; stored dates are ISO text, possibly with a time
    // after the date, so the bounds compare the day part. A period leaves out start dates that
    // are no real day.
    QString whereClause(QVariantList& params) const;
    // The same condition with the traveller's name kept out of the traveller index, so the trips
    // are read in the order they always were (for a sort whose keys all tie within a traveller).
    QString whereClauseNotByTravellerIndex(QVariantList& params) const;

    // "Period: 1/1/2024 to 12/31/2024   Traveller: Pat" for a page header; "" when empty.
    QString caption(const QLocale& locale = QLocale()) const;

    bool operator==(const TripFilter&) const = default;

private:
    QString where(QVariantList& params, const QString& userTerm) const;
};

// The quick choices of the period bar, relative to today.
enum class QuickPeriod { AllTrips, ThisYear, LastYear, ThisQuarter, LastQuarter, ThisMonth, LastMonth };
// The period's bounds (both invalid for AllTrips).
std::pair<QDate, QDate> quickPeriod(QuickPeriod choice, QDate today);
// "All trips", "This year", ... in the order of QuickPeriod.
QString quickPeriodName(QuickPeriod choice);

// A date bound from the command line: YYYY-MM-DD exactly; an invalid QDate otherwise.
QDate parseIsoDate(const QString& text);

}  // namespace report
