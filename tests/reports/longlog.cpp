// The long log's trips.
#include "longlog.h"

#include "reports/reportobjects.h"

namespace {

const char* const kTravellers[] = {"Pat Traveler", "Bo Ray",   "Núñez, Ana", "Lee Wu",
                                   "Zed Amber",    "Ola Berg", "Kim Solo"};

// Most trips to two travellers, one traveller with a single trip: long groups that run over
// many pages, and short ones that share nothing.
QString travellerOf(int i)
{
    if (i == kLongLogTrips / 2)
        return QString::fromUtf8(kTravellers[6]);
    const int pick = (i * 7) % 20;
    return QString::fromUtf8(kTravellers[pick < 8    ? 0
                                         : pick < 13 ? 1
                                         : pick < 16 ? 2
                                         : pick < 18 ? 3
                                         : pick < 19 ? 4
                                                     : 5]);
}

QString destinationOf(int i)
{
    if (i % 11 == 0)  // wraps to a third line and lengthens its row
        return QStringLiteral("Springfield Convention Centre, Hall %1, and the regional office on the far side of town")
            .arg(i);
    if (i % 5 == 0)
        return QStringLiteral("=HYPERLINK(\"x\"), Berlin; %1").arg(i);
    return QStringLiteral("Town %1").arg(i % 97);
}

Columns tripRow(int i)
{
    TripRow t;
    t.tripID = QStringLiteral("T-%1").arg(i);
    t.userName = travellerOf(i);
    t.destination = destinationOf(i);
    t.start = QDate(2019, 1, 1).addDays((i * 37) % 2900);  // some days shared by two trips
    t.end = t.start.addDays(i % 4);
    t.odometerStart = 1000 + i;
    t.odometerEnd = 1000 + i + (i * 13) % 700;
    t.totalMiles = (i * 13) % 700;
    t.rate = 0.445;
    t.mileage = 0.445 * t.totalMiles;
    double expense = 0;
    for (int k = 0; k < 10; ++k) {
        t.expenses[k] = ((i * (k + 3)) % 10000) / 100.0 + 0.005 * (k % 2);  // half cents: the rounding shows
        expense += t.expenses[k];
    }
    t.totalExpense = expense;
    t.grandTotal = expense + t.mileage;
    t.notes = i % 3 ? QStringLiteral("Note %1").arg(i) : QString();
    // Rows an older program left: a text amount, missing totals, an amount past the limit.
    if (i % 97 == 0)
        t.overrides = {{QStringLiteral("Lodging"), QStringLiteral("12.5")},
                       {QStringLiteral("TotalExpense"), QVariant()}};
    if (i == 1234)
        t.overrides = {{QStringLiteral("Fuel"), 123456.78}};
    return t.columns();
}

}  // namespace

TestFolder* LongLogFixture::s_log = nullptr;

void LongLogFixture::SetUpTestSuite()
{
    s_log = new TestFolder;
    auto con = s_log->open();
    con->beginTrans();
    insertTrips(*con, kLongLogTrips, tripRow);
    con->commitTrans();
}

void LongLogFixture::TearDownTestSuite()
{
    delete s_log;
    s_log = nullptr;
}

void LongLogFixture::SetUp()
{
    QDir::setCurrent(s_log->path());
}
