// One reading of money everywhere: trips the windows save pass roadfarer-db check, and every
// older row shape prints the same totals in the trip report, both summaries, the CSV, the
// Review strip, Update Trip and the overview, while the check names the row.
#include "common/csvread.h"
#include "common/responder.h"
#include "common/showwindow.h"
#include "common/windowdriver.h"
#include "dbcare/check.h"
#include "pagecheck.h"
#include "platform/connection.h"
#include "platform/schema.h"
#include "reports/csvexport.h"
#include "reports/dataReport.h"
#include "reports/frmReview.h"
#include "reports/overviewchart.h"
#include "reports/overviewdata.h"
#include "reports/reportobjects.h"
#include "travel/travellog.h"
#include "tripdata.h"
#include "trips/frmUpdateTrip.h"
#include "trips/tripcalc.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

namespace {

// ---- Trips saved through the record builder pass the check

class SavedTrips : public ReportFixture, public ::testing::WithParamInterface<const char*> {};

// Every distance from 1 to 2,000 miles at one rate, each trip built as Save builds it and written
// as the component writes it; the check must find nothing.
TEST_P(SavedTrips, PassTheCheckAtAnyDistance)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto connection = folder.open();
    connection->beginTrans();
    for (int miles = 1; miles <= 2000; ++miles) {
        trips::TripEntry entry;
        entry.cboBox = QStringLiteral("Pat Traveler");
        entry.datBox = {QDate(2024, 3, 4), QDate(2024, 3, 5)};
        entry.txtBox[trips::box::OdometerStart] = QStringLiteral("1000");
        entry.txtBox[trips::box::OdometerEnd] = QString::number(1000 + miles);
        entry.txtBox[trips::box::RatePerMile] = QLatin1String(GetParam());
        entry.txtBox[trips::box::FirstExpense + 1] = QStringLiteral("2.675");
        const trips::TripRecord r = trips::BuildTripRecord(entry, [&] { return QStringLiteral("T-%1").arg(miles); });
        Columns trip = {{"UserName", r.strText[0]},   {"TripID", r.strText[3]},         {"StartDate", r.datDate[0]},
                        {"EndDate", r.datDate[1]},    {"OdometerStart", r.lngMiles[0]}, {"OdometerEnd", r.lngMiles[1]},
                        {"TotalMiles", r.lngMiles[2]}};
        const QStringList costs = QStringList{QStringLiteral("MileageRate")} + schema::tripAmountColumns();
        for (size_t i = 0; i < 14; ++i)
            trip.emplace_back(costs[qsizetype(i)],
                              r.sngCosts[i]);  // a float, bound as its shortest decimal like the component binds it
        insertTripColumns(*connection, trip);
    }
    connection->commitTrans();
    connection->close();
    EXPECT_EQ(dbcare::checkDatabase(folder.path()), QStringList());
    QLocale::setDefault(QLocale::c());
}

INSTANTIATE_TEST_SUITE_P(Rates, SavedTrips, ::testing::Values("0.445", "0.585", "0.655", "0.67"));

// ---- Older rows: every output gives the same totals, and the check names the row

struct Shape {
    const char* name;
    Columns stored;                 // what the one stored trip T-1 holds instead of TripRow's values
    const char* expense;            // the total expense every output prints
    const char* grandTotal;         // the grand total every output prints
    bool inPeriod;                  // whether the trip has a real start date in 2024 (else Update Trip cannot show it)
    const char* finding;            // part of what the check says about it
    const char* mileage = nullptr;  // the total mileage every output prints, where the shape changes it
    const char* unsaid = nullptr;   // what the check must not say about it
};

// An older row of 1,225 miles at 0.575 whose total mileage was left empty but whose stored totals
// count it: 704.38 of mileage (704.375 rounded away from zero) and 9,294.76 of expenses.
Columns emptyMileage(const QVariant& mileage)
{
    return {{"OdometerStart", 12000},  {"OdometerEnd", 13225}, {"TotalMiles", 1225},      {"MileageRate", 0.575},
            {"TotalMileage", mileage}, {"Lodging", 8363.17},   {"TotalExpense", 9294.76}, {"GrandTotal", 9999.14}};
}

// The trip of TripRow: mileage 549.13 and expenses 2,166.09 before each shape changes it.
const Shape kShapes[] = {
    {"SingleDoubles",
     {{"Lodging", 2.674999952316284},
      {"Meals", 0.2849999964237213},
      {"Fuel", 1234.56494140625},
      {"Phone", 0},
      {"Repairs", 0},
      {"Towing", 0},
      {"Tips", 0},
      {"Parking", 0},
      {"Misc", 0},
      {"Rental", 0},
      {"TotalExpense", 1237.51},
      {"GrandTotal", 1786.64}},
     "1237.54",
     "1786.67",
     true,
     "total expense 1237.51 differs from the sum of its expenses (1237.54)"},
    {"NullTotals",
     {{"TotalExpense", QVariant()}, {"GrandTotal", QVariant()}},
     "2166.09",
     "2715.22",
     true,
     "total expense is missing"},
    {"TextAmount", {{"Meals", "12.50abc"}}, "1955.84", "2504.97", true, "Meals '12.50abc' is not a number"},
    {"HugeAmount", {{"Lodging", 1e13}}, "931.59", "1480.72", true, "Lodging 10000000000000 is beyond 99999.99"},
    {"ImpossibleDate",
     {{"StartDate", "2024-02-30"}},
     "2166.09",
     "2715.22",
     false,
     "start date '2024-02-30' is not a date"},
    {"NegativeMiles",
     {{"OdometerStart", 500}, {"OdometerEnd", 400}, {"TotalMiles", -100}, {"TotalMileage", -44.5}},
     "2166.09",
     "2121.59",
     true,
     "total miles -100 differ from the odometer readings 500 to 400 (0 miles)"},
    {"NullMileage", emptyMileage(QVariant()), "9294.76", "9999.14", true,
     "total mileage is empty while 1225 miles at 0.575 a mile are stored; it is taken as 704.38", "704.38",
     "differs from total mileage plus total expense"},
    {"BlankMileage", emptyMileage(QString()), "9294.76", "9999.14", true,
     "total mileage is empty while 1225 miles at 0.575 a mile are stored; it is taken as 704.38", "704.38",
     "not a number"},
    {"NullRate",
     {{"MileageRate", QVariant()}},
     "2166.09",
     "2715.22",
     true,
     "rate per mile is empty while a total mileage of 549.13 is stored for 1234 miles",
     "549.13"},
    {"NullMileageAndRate",
     {{"MileageRate", QVariant()}, {"TotalMileage", QVariant()}},
     "2166.09",
     "2166.09",
     true,
     "grand total 2715.22 differs from total mileage plus total expense (2166.09)",
     nullptr,
     "total mileage is empty"},
};

class OlderRow : public ReportFixture, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        folder.installResources();
        TripRow older;
        older.overrides = GetParam().stored;
        insertTrip(folder, older);
    }
    void TearDown() override
    {
        ReportFixture::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        travelLog().release();
        QLocale::setDefault(QLocale::c());
    }

    static QString dollars(const char* amount)
    {
        return QStringLiteral("$") + QLocale(QLocale::English, QLocale::UnitedStates)
                                         .toString(QString::fromLatin1(amount).toDouble(), 'f', 2);
    }
    static QString grouped(const char* amount) { return dollars(amount).mid(1); }

    report::Document render(ReportId id, const report::TripFilter& filter = {})
    {
        executeCommand(id, id == ReportId::TripReport ? QStringLiteral("T-1") : QString(), filter);
        return reportObject(id).render(usLetter());
    }

    // The text right of a label on the same line of the last page.
    static QString besides(const report::Document& doc, const QString& label)
    {
        return ::besides(doc.pages.back(), label);
    }

    Responder responder;
};

TEST_P(OlderRow, PrintsTheSameTotalsEverywhereAndTheCheckNamesIt)
{
    const Shape& s = GetParam();
    const QString expense = QString::fromLatin1(s.expense);
    const QString grand = QString::fromLatin1(s.grandTotal);

    const report::Document trip = render(ReportId::TripReport);
    if (s.mileage) {
        EXPECT_EQ(besides(trip, QStringLiteral("TOTAL MILEAGE")), grouped(s.mileage)) << "trip report";
    }
    EXPECT_EQ(besides(trip, QStringLiteral("TOTAL EXPENSES")), grouped(s.expense)) << "trip report";
    EXPECT_EQ(besides(trip, QStringLiteral("TOTAL COSTS")), grouped(s.grandTotal)) << "trip report";

    const report::Document trips = render(ReportId::Trips);
    EXPECT_EQ(besides(trips, QStringLiteral("TOTAL EXPENSE:")), dollars(s.expense)) << "trips summary";
    EXPECT_EQ(besides(trips, QStringLiteral("TOTAL COSTS (INCLUDES (MILEAGE):")), dollars(s.grandTotal))
        << "trips summary";
    const report::Document users = render(ReportId::UserTrips);
    EXPECT_EQ(besides(users, QStringLiteral("TOTAL EXPENSES:")), dollars(s.expense)) << "summary by user";
    EXPECT_EQ(besides(users, QStringLiteral("TOTAL TRAVEL:")), dollars(s.grandTotal)) << "summary by user";
    if (s.mileage) {
        EXPECT_EQ(besides(users, QStringLiteral("TOTAL MILEAGE:")), dollars(s.mileage)) << "summary by user";
    }

    const report::TripFilter year{QDate(2024, 1, 1), QDate(2024, 12, 31), {}};
    const report::OverviewData overview = report::LoadOverview(2024);
    if (s.inPeriod) {
        const report::Document period = render(ReportId::UserTrips, year);
        EXPECT_EQ(besides(period, QStringLiteral("TOTAL EXPENSES:")), dollars(s.expense)) << "period summary";
        EXPECT_EQ(besides(period, QStringLiteral("TOTAL TRAVEL:")), dollars(s.grandTotal)) << "period summary";
        EXPECT_EQ(report::overviewCell(overview, 12, 11, QLocale(QLocale::English, QLocale::UnitedStates)),
                  grouped(s.grandTotal))
            << "overview";
    } else {
        ReportDataSource source;
        source.cmdTrips(year);
        EXPECT_EQ(source.rscmdTrips()->recordCount(), 0) << "no period holds a day that does not exist";
        EXPECT_EQ(overview.trips, 0) << "nor does the overview";
    }

    ReportDataSource source;
    source.cmdTrips();
    const std::vector<QStringList> csv = parseCsv(QString::fromUtf8(report::tripsCsv(*source.rscmdTrips())));
    ASSERT_EQ(csv.size(), 2u);
    EXPECT_EQ(csv[1][csv[0].indexOf(QStringLiteral("TotalExpense"))], expense) << "CSV";
    EXPECT_EQ(csv[1][csv[0].indexOf(QStringLiteral("GrandTotal"))], grand) << "CSV";
    if (s.mileage) {
        EXPECT_EQ(csv[1][csv[0].indexOf(QStringLiteral("TotalMileage"))], QLatin1String(s.mileage)) << "CSV";
    }

    std::unique_ptr<frmReview> review(frmReview::Open());
    review->show();
    auto* list = review->findChild<QTreeView*>(QStringLiteral("lvTrips"));
    ASSERT_EQ(list->model()->rowCount(), 1);
    drive::clickRow(list, 0);
    EXPECT_EQ(review->findChild<QLabel*>(QStringLiteral("lblData_4"))->text(), expense) << "Review strip";
    EXPECT_EQ(review->findChild<QLabel*>(QStringLiteral("lblData_5"))->text(), grand) << "Review strip";
    review.reset();

    const auto update = showWindow<frmUpdateTrip>();
    list = update->findChild<QTreeView*>(QStringLiteral("lvTrips"));
    responder.clear();
    drive::clickRow(list, 0);
    if (s.inPeriod) {
        EXPECT_EQ(update->findChild<QLineEdit*>(QStringLiteral("txtBox_16"))->text(), expense) << "Update Trip";
        EXPECT_EQ(update->findChild<QLineEdit*>(QStringLiteral("txtBox_17"))->text(), grand) << "Update Trip";
        if (s.mileage) {
            EXPECT_EQ(update->findChild<QLineEdit*>(QStringLiteral("txtBox_5"))->text(), QLatin1String(s.mileage))
                << "Update Trip";
        }
    } else {
        EXPECT_EQ(responder.texts().size(), 1u) << "the date pickers take no day that does not exist, and say so";
    }

    const QStringList findings = dbcare::checkDatabase(folder.path());
    EXPECT_TRUE(findings.join(QLatin1Char('\n')).contains(QLatin1String(s.finding)))
        << findings.join(QLatin1Char('\n')).toStdString();
    if (s.unsaid) {
        EXPECT_FALSE(findings.join(QLatin1Char('\n')).contains(QLatin1String(s.unsaid)))
            << findings.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, OlderRow, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// ---- Figures never overprint

// The ink of a text item as the painter places it: its width at its own (possibly smaller)
// size, aligned in its box.
QRectF inkOf(const report::Primitive& p)
{
    const double width = QFontMetricsF(report::reportFont(p.font)).horizontalAdvance(p.text);
    double left = p.rect.left();
    if (p.align & Qt::AlignRight)
        left = p.rect.right() + 1 - width;
    else if (p.align & Qt::AlignHCenter)
        left = p.rect.left() + (p.rect.width() - width) / 2;
    return QRectF(left, p.rect.top(), width, QFontMetricsF(report::reportFont(p.font)).ascent());
}

class WideFigures : public ReportFixture, public ::testing::WithParamInterface<ReportId> {};

// The largest amounts and readings a save takes, on every trip: no two texts of a page overlap,
// and no figure crosses a vertical rule beside it.
TEST_P(WideFigures, StayInsideTheirCells)
{
    for (int n = 1; n <= 3; ++n) {
        TripRow t;
        t.tripID = QStringLiteral("T-%1").arg(n);
        t.odometerStart = 1;
        t.odometerEnd = 9999999;
        t.totalMiles = 9999998;
        t.rate = 0.001;
        t.mileage = 9999.99;
        for (double& e : t.expenses)
            e = 99999.99;
        t.totalExpense = 999999.9;
        t.grandTotal = 1009999.89;
        insertTrip(folder, t);
    }
    executeCommand(GetParam(), GetParam() == ReportId::TripReport ? QStringLiteral("T-1") : QString());
    const report::Document doc = reportObject(GetParam()).render(usLetter());
    for (const report::Page& page : doc.pages) {
        std::vector<std::pair<QRectF, QString>> texts;
        for (const report::Primitive& p : page.items)
            if (p.kind == report::Primitive::Text && !p.text.trimmed().isEmpty() && !p.text.contains(QLatin1Char('\n')))
                texts.emplace_back(inkOf(p), p.text);
        for (size_t i = 0; i < texts.size(); ++i) {
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(texts[i].first.adjusted(1, 1, -1, -1).intersects(texts[j].first))
                    << texts[i].second.toStdString() << " overlaps " << texts[j].second.toStdString();
            for (const report::Primitive& rule : page.items) {
                const bool vertical = rule.kind == report::Primitive::Line && rule.rect.width() == 0;
                const QRectF& ink = texts[i].first;
                if (vertical && rule.rect.left() > ink.left() && rule.rect.left() < ink.right() &&
                    rule.rect.top() < ink.bottom() && rule.rect.bottom() > ink.top())
                    ADD_FAILURE() << texts[i].second.toStdString() << " crosses the rule at " << rule.rect.left();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Reports, WideFigures,
                         ::testing::Values(ReportId::TripReport, ReportId::Trips, ReportId::UserTrips));

}  // namespace
