// The overview's figures, read trip by trip.
#include "overviewdata.h"

#include "dataReport.h"
#include "platform/money.h"
#include "platform/recordset.h"
#include "platform/schema.h"
#include "tripfilter.h"

#include <algorithm>
#include <numeric>

namespace report {

namespace {

// The month a trip belongs to by its start date; 0 when the stored text is no real date.
int startMonth(const QVariant& start)
{
    if (start.typeId() == QMetaType::QDate)
        return start.toDate().month();
    if (start.typeId() == QMetaType::QDateTime)
        return start.toDateTime().date().month();
    const QDate date = QDate::fromString(start.toString().left(10), Qt::ISODate);
    return date.isValid() ? date.month() : 0;
}

}  // namespace

const QStringList& overviewColumns()
{
    // The mileage and the ten expenses: the amounts a trip's grand total adds up.
    static const QStringList columns = schema::tripAmountColumns().mid(0, 1 + schema::ExpenseCount);
    return columns;
}

// The kinds are named as their columns are, the mileage amount without its "Total".
const QStringList& overviewKinds()
{
    static const QStringList kinds = [] {
        QStringList names = overviewColumns();
        names.first() = QStringLiteral("Mileage");
        return names;
    }();
    return kinds;
}

qint64 OverviewData::monthTotal(int month) const
{
    qint64 total = 0;
    for (qint64 c : cents[size_t(month)])
        total += c;
    return total;
}

qint64 OverviewData::kindTotal(int kind) const
{
    qint64 total = 0;
    for (const auto& month : cents)
        total += month[size_t(kind)];
    return total;
}

qint64 OverviewData::total() const
{
    qint64 total = 0;
    for (int m = 0; m < kMonths; ++m)
        total += monthTotal(m);
    return total;
}

TravellerBars travellerBars(const OverviewData& data, size_t shown)
{
    TravellerBars bars;
    std::vector<size_t> order(data.travellers.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Among equal totals the first by name keeps its bar, so the same log always draws alike.
    std::stable_sort(order.begin(), order.end(),
                     [&data](size_t a, size_t b) { return data.travellers[a].cents > data.travellers[b].cents; });
    const auto kept = order.begin() + qsizetype(std::min(shown, order.size()));
    std::sort(order.begin(), kept);
    for (auto it = order.begin(); it != kept; ++it)
        bars.named.push_back(data.travellers[*it]);
    for (auto it = kept; it != order.end(); ++it) {
        ++bars.others;
        bars.othersCents += data.travellers[*it].cents;
    }
    return bars;
}

OverviewData LoadOverview(int year)
{
    OverviewData data;
    data.year = year;
    TripFilter period{QDate(year, 1, 1), QDate(year, 12, 31), {}};
    QVariantList params;
    const QString where = period.whereClause(params);

    // Each trip is read by the money module, as the reports read it, so an older row of any
    // shape counts here exactly as it prints there.
    ::ReportDataSource source;
    const auto rows = source.run(QStringLiteral("SELECT StartDate, UserName, ") + overviewColumns().join(QStringLiteral(", ")) +
                                     QStringLiteral(" FROM tblTrips") + where + QStringLiteral(" ORDER BY UserName COLLATE NAMES"),
                                 params);
    for (int r = 0; r < rows->recordCount(); ++r) {
        const int month = startMonth(rows->value(r, 0));
        if (month < 1 || month > kMonths)
            continue;
        const QString name = rows->value(r, 1).toString();
        if (data.travellers.empty() || data.travellers.back().name != name)
            data.travellers.push_back(TravellerTotal{name, 0});
        ++data.trips;
        for (int k = 0; k < kOverviewKinds; ++k) {
            const money::Reading amount = money::readAmount(rows->value(r, 2 + k));
            data.travellers.back().cents += amount.units;
            data.cents[size_t(month - 1)][size_t(k)] += amount.units;
        }
    }
    return data;
}

QString centsText(qint64 cents, const QLocale& locale)
{
    const bool negative = cents < 0;
    const quint64 magnitude = negative ? quint64(-cents) : quint64(cents);
    QString text = locale.toString(qulonglong(magnitude / 100)) + locale.decimalPoint() +
                   QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return negative ? locale.negativeSign() + text : text;
}

}  // namespace report
