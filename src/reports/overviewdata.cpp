// The overview's figures, read trip by trip.
#include "overviewdata.h"

#include "platform/numbertext.h"

#include "dataReport.h"
#include "platform/collation.h"
#include "platform/money.h"
#include "platform/recordset.h"
#include "platform/schema.h"
#include "tripfilter.h"

#include <algorithm>
#include <numeric>
#include <optional>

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

namespace {

// The year's trips, or one of them: TripID, StartDate, UserName, then the amounts by kind.
std::unique_ptr<platform::Recordset> readYear(int year, const QString& tripID)
{
    TripFilter period{QDate(year, 1, 1), QDate(year, 12, 31), {}};
    QVariantList params;
    QString where = period.whereClause(params);
    if (!tripID.isNull()) {
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QStringLiteral("TripID = ?");
        params << tripID;
    }
    // Each trip is read by the money module, as the reports read it, so an older row of any
    // shape counts here exactly as it prints there; the columns after the amounts are what it
    // reads them with (an empty mileage is worked out from the miles and the rate).
    ::ReportDataSource source;
    return source.run(QStringLiteral("SELECT TripID, StartDate, UserName, ") +
                          overviewColumns().join(QStringLiteral(", ")) +
                          QStringLiteral(", TotalMiles, MileageRate, TotalExpense, GrandTotal FROM tblTrips") + where +
                          QStringLiteral(" ORDER BY UserName COLLATE NAMES"),
                      params);
}

// A row of readYear as its share of the figures; nullopt when it starts on no real date.
std::optional<OverviewTrip> shareOf(const platform::Recordset& rows, int r)
{
    const int month = startMonth(rows.value(r, 1));
    if (month < 1 || month > kMonths)
        return std::nullopt;
    OverviewTrip trip;
    trip.month = month - 1;
    trip.name = rows.value(r, 2).toString();
    for (int k = 0; k < kOverviewKinds; ++k)
        trip.cents[size_t(k)] = money::readAmount(rows.value(r, 3 + k)).units;
    return trip;
}

// Adds (sign 1) or takes away (sign -1) a trip's share; a traveller is listed while trips count.
void count(OverviewData& data, const OverviewTrip& trip, int sign)
{
    data.trips += sign;
    auto traveller = std::find_if(data.travellers.begin(), data.travellers.end(),
                                  [&trip](const TravellerTotal& t) { return t.name == trip.name; });
    if (traveller == data.travellers.end())
        traveller = data.travellers.insert(std::lower_bound(data.travellers.begin(), data.travellers.end(), trip.name,
                                                            [](const TravellerTotal& t, const QString& name) {
                                                                return platform::compareNames(t.name, name) < 0;
                                                            }),
                                           TravellerTotal{trip.name, 0});
    for (int k = 0; k < kOverviewKinds; ++k) {
        traveller->cents += sign * trip.cents[size_t(k)];
        data.cents[size_t(trip.month)][size_t(k)] += sign * trip.cents[size_t(k)];
    }
}

}  // namespace

OverviewData LoadOverview(int year, OverviewTrips* trips)
{
    OverviewData data;
    data.year = year;
    const ::ReportDataSource source;
    data.currency = source.ownerCurrency();
    data.owner = source.ownerName();
    const auto rows = readYear(year, QString());
    for (int r = 0; r < rows->recordCount(); ++r) {
        const std::optional<OverviewTrip> trip = shareOf(*rows, r);
        if (!trip)
            continue;
        if (data.travellers.empty() || data.travellers.back().name != trip->name)
            data.travellers.push_back(TravellerTotal{trip->name, 0});
        ++data.trips;
        for (int k = 0; k < kOverviewKinds; ++k) {
            data.travellers.back().cents += trip->cents[size_t(k)];
            data.cents[size_t(trip->month)][size_t(k)] += trip->cents[size_t(k)];
        }
        if (trips)
            trips->insert(rows->value(r, 0).toString(), *trip);
    }
    return data;
}

bool followTrip(OverviewData& data, OverviewTrips& trips, const QString& tripID)
{
    const auto rows = readYear(data.year, tripID);
    bool moved = false;
    if (const auto old = trips.find(tripID); old != trips.end()) {
        moved = true;
        const QString name = old->name;
        count(data, *old, -1);
        trips.erase(old);
        const bool travels =
            std::any_of(trips.cbegin(), trips.cend(), [&name](const OverviewTrip& t) { return t.name == name; });
        if (!travels)
            std::erase_if(data.travellers, [&name](const TravellerTotal& t) { return t.name == name; });
    }
    if (rows->recordCount() == 0)
        return moved;
    if (const std::optional<OverviewTrip> trip = shareOf(*rows, 0)) {
        count(data, *trip, 1);
        trips.insert(tripID, *trip);
        moved = true;
    }
    return moved;
}

QString currencyText(qint64 cents, const QString& currency, bool wholeUnits, const QLocale& locale)
{
    const money::CurrencyPlacement placed =
        money::currencyPlacement(currency.isEmpty() ? money::regionalCurrency(locale) : currency, locale);
    const qint64 magnitude = cents < 0 ? -cents : cents;
    const QString digits = wholeUnits ? locale.toString((magnitude + 50) / 100) : centsText(magnitude, locale);
    const bool shownNonZero = wholeUnits ? magnitude >= 50 : magnitude > 0;
    return (cents < 0 && shownNonZero ? locale.negativeSign() : QString()) + placed.before + digits + placed.after;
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
