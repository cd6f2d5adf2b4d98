// The overview's two aggregate queries.
#include "overviewdata.h"

#include "dataReport.h"
#include "platform/recordset.h"
#include "tripfilter.h"

namespace report {

namespace {

// One amount in whole cents, rounded as the reports print it: half a cent away from zero on
// the amount's decimal form, so 2.675 (2.67499... in binary) is 268 cents. Stored amounts have
// few digits, so a hair beyond the half decides it as their decimals do. Infinities and nulls
// count as nothing, as in the printed totals.
QString cents(const QString& column)
{
    return QStringLiteral("CASE WHEN abs(%1) < 1e13 THEN CAST(round(%1 * 100 + CASE WHEN %1 < 0 THEN -5e-7 ELSE 5e-7 END) "
                          "AS INTEGER) ELSE 0 END")
        .arg(column);
}

qint64 number(const QVariant& value)
{
    return value.isNull() ? 0 : value.toLongLong();
}

}  // namespace

const QStringList& overviewColumns()
{
    static const QStringList columns = {QStringLiteral("TotalMileage"), QStringLiteral("Lodging"), QStringLiteral("Meals"),
                                        QStringLiteral("Fuel"),         QStringLiteral("Phone"),   QStringLiteral("Repairs"),
                                        QStringLiteral("Towing"),       QStringLiteral("Tips"),    QStringLiteral("Parking"),
                                        QStringLiteral("Misc"),         QStringLiteral("Rental")};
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

OverviewData LoadOverview(int year)
{
    OverviewData data;
    data.year = year;
    TripFilter period{QDate(year, 1, 1), QDate(year, 12, 31), {}};
    QVariantList params;
    const QString where = period.whereClause(params);

    // One pass over the year's trips: a row per month and traveller, summed in cents; the
    // months and the travellers are added up from those rows.
    QStringList sums;
    for (const QString& column : overviewColumns())
        sums << QStringLiteral("SUM(%1)").arg(cents(column));
    ::ReportDataSource source;
    const auto rows = source.run(QStringLiteral("SELECT CAST(substr(StartDate, 6, 2) AS INTEGER) AS Month, UserName, COUNT(*), ") +
                                     sums.join(QStringLiteral(", ")) + QStringLiteral(" FROM tblTrips") + where +
                                     QStringLiteral(" GROUP BY Month, UserName ORDER BY UserName COLLATE NAMES"),
                                 params);
    for (int r = 0; r < rows->recordCount(); ++r) {
        const int month = int(number(rows->value(r, 0)));
        const QString name = rows->value(r, 1).toString();
        if (data.travellers.empty() || data.travellers.back().name != name)
            data.travellers.push_back(TravellerTotal{name, 0});
        data.trips += int(number(rows->value(r, 2)));
        for (int k = 0; k < kOverviewKinds; ++k) {
            const qint64 c = number(rows->value(r, 3 + k));
            data.travellers.back().cents += c;
            if (month >= 1 && month <= kMonths)
                data.cents[size_t(month - 1)][size_t(k)] += c;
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
