// The overview's figures for one year: costs per month by kind and per traveller, in whole
// cents read as the reports read them, so they agree to the cent with the summaries of that year.
#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace report {

constexpr int kOverviewKinds = 11;  // the mileage amount, then the ten expense kinds
constexpr int kMonths = 12;

// "Mileage", "Lodging", "Meals", "Fuel", "Phone", "Repairs", "Towing", "Tips", "Parking", "Misc",
// "Rental": the column names of tblTrips they sum, in this order.
const QStringList& overviewKinds();
// The columns of tblTrips the kinds sum: TotalMileage, then the ten expenses.
const QStringList& overviewColumns();

struct TravellerTotal {
    QString name;
    qint64 cents = 0;
};

struct OverviewData {
    int year = 0;
    int trips = 0;
    std::array<std::array<qint64, kOverviewKinds>, kMonths> cents{};  // [month 0..11][kind]
    std::vector<TravellerTotal> travellers;                           // in name order
    QString currency;  // the owner's, printed with the charts' amounts; empty: the region's
    QString owner;     // the owner's name, the author of the overview's PDF

    qint64 monthTotal(int month) const;
    qint64 kindTotal(int kind) const;
    qint64 total() const;
};

// The travellers a chart draws: every one when they are at most `shown`, otherwise the `shown`
// largest and the rest summed into one more bar. Either way in name order, as the table reads.
struct TravellerBars {
    std::vector<TravellerTotal> named;
    int others = 0;  // how many travellers the last bar sums; 0 when every one has a bar
    qint64 othersCents = 0;
};
TravellerBars travellerBars(const OverviewData& data, size_t shown);

// One trip's share of a year's figures: its month (0..11), traveller and amounts by kind.
struct OverviewTrip {
    int month = 0;
    QString name;
    std::array<qint64, kOverviewKinds> cents{};
};
// The trips of the year shown, by TripID: a change to one trip changes the figures by that trip.
using OverviewTrips = QHash<QString, OverviewTrip>;

// Reads the year's figures through conReport (read-only). Trips belong to a month by their
// start date; a start date that is no real date leaves the trip out, as the period reports do.
// An amount that is null, no number or beyond what is kept counts as nothing. With `trips`,
// each trip's share is kept there too.
OverviewData LoadOverview(int year, OverviewTrips* trips = nullptr);
// One trip was added, corrected or deleted: its old share leaves the figures, and the trip as
// it is stored now (read alone) enters them when it starts in the year. The figures then equal
// those LoadOverview reads. Returns whether the trip counts in the year, before or now.
bool followTrip(OverviewData& data, OverviewTrips& trips, const QString& tripID);

// Cents as "#,##0.00" in the locale's separators.
QString centsText(qint64 cents, const QLocale& locale = QLocale());
// An amount in `currency` (empty: the region's) placed as the region writes money, the sign
// first: "-$1,500.25", "-1.500,25 €"; in whole units when `wholeUnits`.
QString currencyText(qint64 cents, const QString& currency, bool wholeUnits = false, const QLocale& locale = QLocale());

}  // namespace report
