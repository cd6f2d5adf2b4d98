// The trip choice: its SQL condition, its header caption and the quick periods.
#include "tripfilter.h"

#include "platform/datetext.h"

#include <QRegularExpression>
#include <QStringList>

namespace report {

QString TripFilter::whereClause(QVariantList& params) const
{
    return where(params, QStringLiteral("UserName = ?"));
}

QString TripFilter::whereClauseNotByTravellerIndex(QVariantList& params) const
{
    // A unary + keeps SQLite from answering the term through an index.
    return where(params, QStringLiteral("+UserName = ?"));
}

QString TripFilter::where(QVariantList& params, const QString& userTerm) const
{
    QStringList terms;
    // The day part of the stored text, as the start-day index holds it.
    const QString day = QStringLiteral("substr(StartDate, 1, 10)");
    if (from.isValid()) {
        terms << day + QStringLiteral(" >= ?");
        params << from.toString(Qt::ISODate);
    }
    if (to.isValid()) {
        terms << day + QStringLiteral(" <= ?");
        params << to.toString(Qt::ISODate);
    }
    // A start date that is no real day (2026-02-30) belongs to no period: through julianday()
    // SQLite moves it to another day or drops it, so it no longer equals itself.
    if (from.isValid() || to.isValid())
        terms << QStringLiteral("date(julianday(%1)) IS %1").arg(day);
    if (!user.isEmpty()) {
        terms << userTerm;
        params << user;
    }
    return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

QString TripFilter::caption(const QLocale& locale) const
{
    // The period reads as the period bar and the reports' dates write it.
    const auto date = [&locale](const QDate& day) { return platform::shortDateText(day, locale); };
    QStringList parts;
    if (from.isValid() && to.isValid())
        parts << QStringLiteral("Period: %1 to %2").arg(date(from), date(to));
    else if (from.isValid())
        parts << QStringLiteral("Period: from %1").arg(date(from));
    else if (to.isValid())
        parts << QStringLiteral("Period: up to %1").arg(date(to));
    if (!user.isEmpty())
        parts << QStringLiteral("Traveller: %1").arg(user);
    return parts.join(QStringLiteral("   "));
}

std::pair<QDate, QDate> quickPeriod(QuickPeriod choice, QDate today)
{
    const int year = today.year();
    const int quarterStart = (today.month() - 1) / 3 * 3 + 1;
    const QDate thisQuarter(year, quarterStart, 1);
    const QDate thisMonth(year, today.month(), 1);
    switch (choice) {
    case QuickPeriod::ThisYear:
        return {QDate(year, 1, 1), QDate(year, 12, 31)};
    case QuickPeriod::LastYear:
        return {QDate(year - 1, 1, 1), QDate(year - 1, 12, 31)};
    case QuickPeriod::ThisQuarter:
        return {thisQuarter, thisQuarter.addMonths(3).addDays(-1)};
    case QuickPeriod::LastQuarter:
        return {thisQuarter.addMonths(-3), thisQuarter.addDays(-1)};
    case QuickPeriod::ThisMonth:
        return {thisMonth, thisMonth.addMonths(1).addDays(-1)};
    case QuickPeriod::LastMonth:
        return {thisMonth.addMonths(-1), thisMonth.addDays(-1)};
    case QuickPeriod::AllTrips:
        break;
    }
    return {};
}

QString quickPeriodName(QuickPeriod choice)
{
    switch (choice) {
    case QuickPeriod::ThisYear:
        return QStringLiteral("This year");
    case QuickPeriod::LastYear:
        return QStringLiteral("Last year");
    case QuickPeriod::ThisQuarter:
        return QStringLiteral("This quarter");
    case QuickPeriod::LastQuarter:
        return QStringLiteral("Last quarter");
    case QuickPeriod::ThisMonth:
        return QStringLiteral("This month");
    case QuickPeriod::LastMonth:
        return QStringLiteral("Last month");
    case QuickPeriod::AllTrips:
        break;
    }
    return QStringLiteral("All trips");
}

QDate parseIsoDate(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!shape.match(text).hasMatch())
        return {};
    return QDate::fromString(text, Qt::ISODate);
}

}  // namespace report
