// The trips summary and the summary by user as paginated for stored trips: order, totals
// against the printed columns, groups and pages, null amounts and awkward texts.
#include "common/nameorder.h"
#include "pagecheck.h"
#include "reports/dataReport.h"
#include "reports/reportobjects.h"
#include "tripdata.h"

#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <map>

using report::Primitive;

namespace {

constexpr int kLeft = 500;  // the left page margin

// A printed amount read back: "$1,234.50" is 1234.5; an empty cell is 0.
double amount(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char('$')).remove(QLatin1Char(','));
    return plain.isEmpty() ? 0 : plain.toDouble();
}

// The texts of every page standing at a layout left and width, in page order.
QStringList cells(const report::Document& doc, int left, int width)
{
    QStringList texts;
    for (const report::Page& page : doc.pages)
        for (const Primitive& p : page.items)
            if (p.kind == Primitive::Text && p.rect.left() == kLeft + left && p.rect.width() == width)
                texts << p.text;
    return texts;
}

// How often a page shows a text at a layout left ("%P" stands at 720 in header and footer).
int countAt(const report::Page& page, int left, const QString& text)
{
    int found = 0;
    for (const Primitive& p : page.items)
        found += p.kind == Primitive::Text && p.rect.left() == kLeft + left && p.text == text;
    return found;
}

double sumOf(const QStringList& texts)
{
    double total = 0;
    for (const QString& t : texts)
        total += amount(t);
    return total;
}

TripRow tripNo(int n, const QString& user, QDate start)
{
    TripRow t;
    t.tripID = QStringLiteral("T-%1").arg(n);
    t.userName = user;
    t.start = start;
    t.end = start.addDays(2);
    t.totalMiles = 100 * n;
    t.mileage = 44.5 * n;
    for (int k = 0; k < 10; ++k)
        t.expenses[k] = 1.25 * (k + 1) + n;
    t.totalExpense = 68.75 + 10 * n;
    t.grandTotal = t.totalExpense + t.mileage;
    return t;
}

class Summaries : public ReportFixture {
protected:
    report::Document render(ReportId id)
    {
        executeCommand(id);
        return reportObject(id).render(usLetter());
    }
};

// A printed amount in whole cents: "$1,234.50" is 123450.
qint64 centsOf(const QString& text)
{
    return qRound64(amount(text) * 100);
}

// Columns of the trips summary's detail band: field left and width, and the footer's total.
struct Column {
    const char* name;
    int left, width;
    const char* total;
};
const Column kTripsColumns[] = {{"Fuel", 3744, 800, "TOTAL FUEL:"},       {"Meals", 4608, 800, "TOTAL MEALS:"},
                                {"Lodging", 5472, 800, "TOTAL LODGING:"}, {"Parking", 6336, 800, "TOTAL PARKING:"},
                                {"Repairs", 7200, 800, "TOTAL REPAIRS:"}, {"Towing", 8064, 800, "TOTAL TOWING:"},
                                {"Tips", 8928, 800, "TOTAL TIPS:"},       {"Misc", 9792, 800, "TOTAL MISC:"},
                                {"Phone", 10656, 800, "TOTAL PHONE:"},    {"Rental", 11520, 800, "TOTAL RENTAL:"}};
const int kExpensesLeft = 12384, kExpensesWidth = 864;
const int kDateLeft = 2160, kMilesLeft = 3168;

// Every row's expense cells add up to its EXPENSES figure, each footer total to its column and
// the footer's expense totals to TOTAL EXPENSE, all to the cent, as printed.
void expectTheFiguresReconcile(const report::Document& doc)
{
    const QStringList expenses = cells(doc, kExpensesLeft, kExpensesWidth);
    std::vector<qint64> rowSums(size_t(expenses.size()), 0);
    qint64 footerSum = 0;
    const report::Page& last = doc.pages.back();
    for (const Column& column : kTripsColumns) {
        const QStringList printed = cells(doc, column.left, column.width);
        ASSERT_EQ(printed.size(), expenses.size()) << column.name;
        qint64 columnSum = 0;
        for (qsizetype r = 0; r < printed.size(); ++r) {
            rowSums[size_t(r)] += centsOf(printed[r]);
            columnSum += centsOf(printed[r]);
        }
        const QString total = besides(last, QLatin1String(column.total));
        EXPECT_TRUE(total.startsWith(QLatin1Char('$'))) << column.total << ' ' << total.toStdString();
        EXPECT_EQ(centsOf(total), columnSum) << column.total;
        footerSum += centsOf(total);
    }
    for (qsizetype r = 0; r < expenses.size(); ++r)
        EXPECT_EQ(rowSums[size_t(r)], centsOf(expenses[r])) << "row " << r + 1;
    EXPECT_EQ(footerSum, centsOf(besides(last, QStringLiteral("TOTAL EXPENSE:"))));
}

TEST_F(Summaries, TripsNewestFirstOverPagesWithFooterSumsOfThePrintedColumns)
{
    // 30 trips make three pages; start dates out of their insertion order.
    std::vector<std::pair<QDate, QString>> expected;
    for (int n = 1; n <= 30; ++n) {
        const QDate start = QDate(2024, 1, 1).addDays((n * 37) % 300);
        insertTrip(folder, tripNo(n, QStringLiteral("Pat Traveler"), start));
        expected.emplace_back(start, QStringLiteral("T-%1").arg(n));
    }
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    const report::Document doc = render(ReportId::Trips);
    ASSERT_EQ(doc.pages.size(), 3u);
    QStringList order = cells(doc, 144, 720);
    order.removeAll(QStringLiteral("Control"));
    QStringList wanted;
    QStringList dates;
    for (const auto& [start, id] : expected) {
        wanted << id;
        dates << start.toString(QStringLiteral("M/d/yyyy"));
    }
    EXPECT_EQ(order, wanted);
    QStringList printedDates = cells(doc, kDateLeft, 1008);
    printedDates.removeAll(QStringLiteral("Date"));
    EXPECT_EQ(printedDates, dates);

    const report::Page& last = doc.pages.back();
    for (const Column& column : kTripsColumns) {
        const QStringList printed = cells(doc, column.left, column.width);
        ASSERT_EQ(printed.size(), 30) << column.name;
        EXPECT_NEAR(amount(besides(last, QLatin1String(column.total))), sumOf(printed), 0.005) << column.name;
        EXPECT_TRUE(besides(last, QLatin1String(column.total)).startsWith(QLatin1Char('$'))) << column.name;
    }
    expectTheFiguresReconcile(doc);
    QStringList expenses = cells(doc, kExpensesLeft, kExpensesWidth);
    QStringList totals = cells(doc, 13392, 870);
    QStringList miles = cells(doc, kMilesLeft, 570);
    miles.removeAll(QStringLiteral("Miles"));
    EXPECT_NEAR(amount(besides(last, QStringLiteral("TOTAL EXPENSE:"))), sumOf(expenses), 0.005);
    EXPECT_NEAR(amount(besides(last, QStringLiteral("TOTAL COSTS (INCLUDES (MILEAGE):"))), sumOf(totals), 0.005);
    EXPECT_EQ(besides(last, QStringLiteral("TOTAL MILES:")), QStringLiteral("46,500"));
    EXPECT_EQ(amount(besides(last, QStringLiteral("TOTAL MILES:"))), sumOf(miles));

    for (size_t i = 0; i < doc.pages.size(); ++i) {
        const QStringList texts = pageTexts(doc.pages[i]);
        EXPECT_EQ(countAt(doc.pages[i], 720, QStringLiteral("3")), 2)
            << "\"%P\" in header and footer of page " << i + 1;
        EXPECT_TRUE(texts.contains(QStringLiteral("Monday, July 14, 2025")));
        EXPECT_TRUE(texts.contains(QStringLiteral("ROADFARER  1.0.0")));
    }
    EXPECT_FALSE(itemWithText(doc.pages[0], QStringLiteral("TOTAL EXPENSE:"))) << "totals only at the end";
}

// Tips print in their own column and total: odd cents, a missing one, the only expense of a
// trip. Each row and the footer add up to the cent.
TEST_F(Summaries, TipsHaveAColumnAndATotalThatReconcile)
{
    const struct {
        double tips;
        const char* printed;
    } cases[] = {{2.675, "2.68"}, {0.005, "0.01"}, {1234.5, "1234.50"}, {15, "15.00"}, {-0.285, "-0.29"}};
    const int count = int(std::size(cases));
    qint64 tipsCents = 0;
    for (int n = 0; n < count; ++n) {
        TripRow t = tripNo(n + 1, QStringLiteral("Pat Traveler"), QDate(2024, 5, 1).addDays(-n));
        t.expenses[6] = cases[n].tips;
        qint64 expense = 0;
        for (double e : t.expenses)
            expense += std::llround(e * 100);
        t.totalExpense = double(expense) / 100;
        t.grandTotal = t.totalExpense + t.mileage;
        insertTrip(folder, t);
        tipsCents += qRound64(amount(QLatin1String(cases[n].printed)) * 100);
    }
    // The only expense of its trip, and one left empty.
    TripRow only = tripNo(count + 1, QStringLiteral("Bo Ray"), QDate(2024, 4, 1));
    std::fill(std::begin(only.expenses), std::end(only.expenses), 0.0);
    only.expenses[6] = 7.5;
    only.totalExpense = 7.5;
    only.grandTotal = only.totalExpense + only.mileage;
    insertTrip(folder, only);
    TripRow none = tripNo(count + 2, QStringLiteral("Bo Ray"), QDate(2024, 3, 1));
    insertTrip(folder, none);
    folder.exec(QStringLiteral("UPDATE tblTrips SET Tips = NULL WHERE TripID = 'T-%1'").arg(count + 2));

    const report::Document doc = render(ReportId::Trips);
    QStringList wanted;
    for (const auto& c : cases)
        wanted << QLatin1String(c.printed);
    wanted << QStringLiteral("7.50") << QString();
    EXPECT_EQ(cells(doc, 8928, 800), wanted);
    EXPECT_TRUE(itemWithText(doc.pages[0], QStringLiteral("Tips")));
    EXPECT_EQ(centsOf(besides(doc.pages.back(), QStringLiteral("TOTAL TIPS:"))), tipsCents + 750);
    EXPECT_EQ(cells(doc, kExpensesLeft, kExpensesWidth)[count], QStringLiteral("7.50"));
    expectTheFiguresReconcile(doc);
}

// A missing amount prints empty and counts as nothing; missing totals print as the totals of the
// amounts printed beside them (T-2: 88.75 less its missing Fuel of 5.75), as everywhere else.
TEST_F(Summaries, NullAmountsPrintEmptyAndCountAsNothing)
{
    insertTrip(folder, tripNo(1, QStringLiteral("Pat Traveler"), QDate(2024, 5, 1)));
    insertTrip(folder, tripNo(2, QStringLiteral("Pat Traveler"), QDate(2024, 4, 1)));
    folder.exec(
        QStringLiteral("UPDATE tblTrips SET Fuel = NULL, TotalMiles = NULL, TotalExpense = NULL, "
                       "GrandTotal = NULL, TotalMileage = NULL WHERE TripID = 'T-2'"));
    for (ReportId id : {ReportId::Trips, ReportId::UserTrips}) {
        const report::Document doc = render(id);
        const report::Page& last = doc.pages.back();
        if (id == ReportId::Trips) {
            EXPECT_EQ(cells(doc, 3744, 800), (QStringList{QStringLiteral("4.75"), QString()}));
            EXPECT_EQ(cells(doc, 13392, 870), (QStringList{QStringLiteral("123.25"), QStringLiteral("83.00")}));
            EXPECT_EQ(besides(last, QStringLiteral("TOTAL FUEL:")), QStringLiteral("$4.75"));
            EXPECT_EQ(besides(last, QStringLiteral("TOTAL COSTS (INCLUDES (MILEAGE):")), QStringLiteral("$206.25"));
            EXPECT_EQ(besides(last, QStringLiteral("TOTAL MILES:")), QStringLiteral("100"));
        } else {
            EXPECT_EQ(cells(doc, 12960, 1155), (QStringList{QStringLiteral("123.25"), QStringLiteral("83.00")}));
            EXPECT_EQ(besides(last, QStringLiteral("TOTAL TRAVEL:")), QStringLiteral("$206.25"));
            EXPECT_EQ(besides(last, QStringLiteral("TRIPS:")), QStringLiteral("2"))
                << "a trip without amounts still counts";
        }
    }
}

TEST_F(Summaries, AwkwardTextsPrintIntactAndALongDestinationStaysInItsCell)
{
    const QString awkward = QStringLiteral("O'Hare, \"Terminal 5\",\nthen on to Gdańsk");
    const QString longWay =
        QStringLiteral("Springfield, by way of Shelbyville, Capital City and the long road along the lake");
    TripRow a = tripNo(1, QStringLiteral("Ann \"Red\" O'Neil, Jr."), QDate(2024, 6, 2));
    a.destination = awkward;
    TripRow b = tripNo(2, QStringLiteral("Bo Ray"), QDate(2024, 6, 1));
    b.destination = longWay;
    insertTrip(folder, a);
    insertTrip(folder, b);

    const report::Document trips = render(ReportId::Trips);
    ASSERT_EQ(trips.pages.size(), 1u);
    EXPECT_EQ(cells(trips, 1008, 1137), (QStringList{awkward, longWay}));
    // The second row: its destination's lower half has no rule, its neighbours' cells have.
    const Primitive* secondID = itemWithText(trips.pages[0], QStringLiteral("T-2"));
    ASSERT_TRUE(secondID);
    const int rowTop = secondID->rect.top() - 144;
    int closed = 0, open = 0;
    for (const Primitive& p : trips.pages[0].items) {
        if (p.kind != Primitive::Line || p.rect.height() != 0 || p.rect.top() != rowTop + 432)
            continue;
        const int from = p.rect.left() - kLeft, to = from + p.rect.width();
        if (from < 2000 && to > 1500)
            ++open;
        else
            ++closed;
    }
    EXPECT_EQ(open, 0);
    EXPECT_EQ(closed, 2);

    const report::Document users = render(ReportId::UserTrips);
    EXPECT_TRUE(itemWithText(users.pages[0], QStringLiteral("Ann \"Red\" O'Neil, Jr.")));
    EXPECT_EQ(cells(users, 1440, 7200),
              (QStringList{QStringLiteral("DESTINATION"), awkward, QStringLiteral("DESTINATION"), longWay}));
}

TEST_F(Summaries, UsersAscendingOneGroupPerPageWithTotalsThatAddUp)
{
    // Three users, inserted out of order, 14 trips for the first so that its group runs over
    // two pages; a fourth user has no trips at all.
    const QString names[] = {QStringLiteral("Cy Young"), QStringLiteral("Ann Bell"), QStringLiteral("Bo Ray")};
    const int tripsOf[] = {14, 2, 3};
    int n = 0;
    for (int u = 0; u < 3; ++u)
        for (int i = 0; i < tripsOf[u]; ++i) {
            ++n;
            insertTrip(folder, tripNo(n, names[u], QDate(2024, 1, 1).addDays(n)));
        }
    insertUser(folder, {.userID = "U-9", .firstName = "Di", .lastName = "Nobody", .userName = "Di Nobody"});

    const report::Document doc = render(ReportId::UserTrips);
    // Group names are the Arial Black 12 fields at the group header's place.
    QStringList groups;
    std::vector<size_t> groupPage;
    for (size_t i = 0; i < doc.pages.size(); ++i)
        for (const Primitive& p : doc.pages[i].items)
            if (p.kind == Primitive::Text && p.rect.left() == kLeft + 144 && p.rect.width() == 7056) {
                groups << p.text;
                groupPage.push_back(i);
            }
    // The page that continues Cy's group says so, under the same column headings.
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Ann Bell"), QStringLiteral("Bo Ray"), QStringLiteral("Cy Young"),
                                   QStringLiteral("Cy Young (continued)")}));
    ASSERT_EQ(groupPage.size(), 4u);
    EXPECT_EQ(groupPage[1], groupPage[0] + 1);
    EXPECT_EQ(groupPage[2], groupPage[1] + 1);
    EXPECT_EQ(groupPage[3], groupPage[2] + 1);
    for (size_t page : groupPage)
        for (const char* heading :
             {"CONTROL", "DESTINATION", "TOTAL MILES", "RATE", "MILEAGE", "EXPENSE", "TOTAL COSTS"})
            EXPECT_TRUE(itemWithText(doc.pages[page], QLatin1String(heading))) << heading << " on page " << page + 1;
    // The continued heading stands above the page's first trip.
    const Primitive* continued = itemWithText(doc.pages[groupPage[3]], QStringLiteral("Cy Young (continued)"));
    ASSERT_TRUE(continued);
    for (const Primitive& p : doc.pages[groupPage[3]].items) {
        if (p.kind == Primitive::Text && p.text.startsWith(QStringLiteral("T-"))) {
            EXPECT_GT(p.rect.top(), continued->rect.bottom()) << p.text.toStdString();
        }
    }
    // Cy's 14 trips need a second page; the summary totals stand on a page of their own.
    ASSERT_EQ(doc.pages.size(), 5u);
    const QString pageCount = QString::number(doc.pages.size());
    for (const report::Page& page : doc.pages)
        EXPECT_EQ(countAt(page, 720, pageCount), 2) << "\"%P\" counts every page, header and footer";

    // Group totals, read beside their labels on the page each group ends on.
    const QString labels[] = {QStringLiteral("TRIPS:"), QStringLiteral("TOTAL MILES:"),
                              QStringLiteral("TOTAL MILEAGE:"), QStringLiteral("TOTAL EXPENSE:"),
                              QStringLiteral("TOTAL COSTS:")};
    std::map<QString, double> groupSums;
    int groupFooters = 0;
    for (size_t i = 0; i + 1 < doc.pages.size(); ++i) {
        if (!itemWithText(doc.pages[i], QStringLiteral("TOTAL COSTS:")))
            continue;
        ++groupFooters;
        for (const QString& label : labels)
            groupSums[label] += amount(besides(doc.pages[i], label));
    }
    EXPECT_EQ(groupFooters, 3);
    const report::Page& last = doc.pages.back();
    EXPECT_TRUE(itemWithText(last, QStringLiteral("SUMMARY  TOTALS")));
    EXPECT_EQ(besides(last, QStringLiteral("TRIPS:")), QStringLiteral("19"));
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblTrips")).toInt(), 19);
    EXPECT_EQ(groupSums[QStringLiteral("TRIPS:")], 19);
    EXPECT_EQ(amount(besides(last, QStringLiteral("TOTAL MILES:"))), groupSums[QStringLiteral("TOTAL MILES:")]);
    EXPECT_NEAR(amount(besides(last, QStringLiteral("TOTAL MILEAGE:"))), groupSums[QStringLiteral("TOTAL MILEAGE:")],
                0.005);
    EXPECT_NEAR(amount(besides(last, QStringLiteral("TOTAL EXPENSES:"))), groupSums[QStringLiteral("TOTAL EXPENSE:")],
                0.005);
    EXPECT_NEAR(amount(besides(last, QStringLiteral("TOTAL TRAVEL:"))), groupSums[QStringLiteral("TOTAL COSTS:")],
                0.005);
    EXPECT_FALSE(pageTexts(last).contains(QStringLiteral("Di Nobody")));
    for (const report::Page& page : doc.pages)
        EXPECT_FALSE(pageTexts(page).contains(QStringLiteral("Di Nobody")));
}

TEST_F(Summaries, UsersInReadingOrderOneGroupPerExactName)
{
    int n = 0;
    for (const QString& name : NamesAsEntered()) {
        ++n;
        insertTrip(folder, tripNo(n, name, QDate(2024, 1, 1).addDays(n)));
    }
    const report::Document doc = render(ReportId::UserTrips);
    EXPECT_EQ(cells(doc, 144, 7056), NamesInReadingOrder());
}

}  // namespace

namespace {

// A year of an owner's trips: several travellers, destinations of every length, amounts up
// to five digits.
void insertRealisticYear(const TestFolder& folder)
{
    const QString users[] = {QStringLiteral("Maria Gonzalez-Whitfield"), QStringLiteral("Tom O'Brien"),
                             QStringLiteral("Li Wei"), QStringLiteral("Anne-Marie Duval"), QStringLiteral("Sam Patel")};
    const QString places[] = {
        QStringLiteral("Chicago, IL"),
        QStringLiteral("Des Moines, IA - regional sales meeting"),
        QStringLiteral("St. Louis, MO, then Kansas City, MO and Omaha, NE for the distributor visits in the west"),
        QStringLiteral("Minneapolis"),
        QStringLiteral("Green Bay, WI (\"Lambeau\" trade show), booth 114"),
    };
    for (int n = 1; n <= 47; ++n) {
        TripRow t;
        t.tripID = QStringLiteral("T-%1").arg(n);
        t.userName = users[(n * 7) % 5];
        t.destination = places[(n * 3 + n / 5) % 5];
        t.start = QDate(2024, 1, 3).addDays((n * 53) % 360);
        t.end = t.start.addDays(n % 4);
        t.odometerStart = 40000 + 900 * n;
        t.totalMiles = 40 + (n * 97) % 1900;
        t.odometerEnd = t.odometerStart + t.totalMiles;
        t.rate = 0.655;
        t.mileage = std::round(t.totalMiles * t.rate * 100) / 100;
        double total = 0;
        for (int k = 0; k < 10; ++k) {
            t.expenses[k] = ((n * (k + 3) * 37) % (k == 0 ? 240000 : 40000)) / 100.0;
            total += t.expenses[k];
        }
        t.totalExpense = total;
        t.grandTotal = total + t.mileage;
        insertTrip(folder, t);
    }
}

}  // namespace

TEST_F(Summaries, RealisticYearFitsEveryFigureInItsBox)
{
    insertRealisticYear(folder);
    const QString keep = qEnvironmentVariable("ROADFARER_KEEP_SUMMARY_PDFS");  // a folder, to look at the pages
    for (ReportId id : {ReportId::Trips, ReportId::UserTrips}) {
        const report::Document doc = render(id);
        for (const report::Page& page : doc.pages) {
            const QStringList texts = pageTexts(page);
            EXPECT_TRUE(texts.contains(QStringLiteral("TOTAL MILES:")) ||
                        !texts.filter(QRegularExpression(QStringLiteral("^T-\\d+$"))).isEmpty())
                << doc.name.toStdString() << ": a page without a trip or a total";
        }
        for (const report::Page& page : doc.pages)
            for (const Primitive& p : page.items) {
                if (p.kind != Primitive::Text || p.text.contains(QLatin1Char('\n')) ||
                    p.text.contains(QLatin1Char(' ')))
                    continue;  // words wrap; a figure or a single word has to fit its box
                const double width = QFontMetricsF(report::reportFont(p.font)).horizontalAdvance(p.text);
                EXPECT_LE(width, p.rect.width() + 1) << p.text.toStdString();
            }
        if (!keep.isEmpty())
            report::writePdf(doc, keep + QLatin1Char('/') + doc.name + QStringLiteral(".pdf"));
    }
}

// Rows stored before amounts were kept to the cent print rounded; every total adds the figures
// as printed, so the footers never disagree with their columns by a cent. A stored total that
// disagrees with the amounts printed beside it (T-1's expense total, changed by hand; its grand
// total, the unrounded sum) prints as the total of those amounts.
TEST_F(Summaries, FootersAddThePrintedFiguresOfLegacySubCentRows)
{
    TripRow a = tripNo(1, QStringLiteral("Pat Traveler"), QDate(2024, 5, 2));
    TripRow b = tripNo(2, QStringLiteral("Pat Traveler"), QDate(2024, 5, 1));
    std::fill(std::begin(a.expenses), std::end(a.expenses), 0.0);
    std::fill(std::begin(b.expenses), std::end(b.expenses), 0.0);
    a.expenses[1] = 2.675;  // Meals
    b.expenses[1] = 112.35;
    a.mileage = 2.675;
    b.mileage = 112.35;
    a.totalExpense = 0.005;
    b.totalExpense = 112.35;
    a.grandTotal = 5.35;
    b.grandTotal = 224.70;
    insertTrip(folder, a);
    insertTrip(folder, b);

    const report::Document trips = render(ReportId::Trips);
    EXPECT_EQ(cells(trips, 4608, 800), (QStringList{QStringLiteral("2.68"), QStringLiteral("112.35")}));
    EXPECT_EQ(cells(trips, 12384, 864), (QStringList{QStringLiteral("2.68"), QStringLiteral("112.35")}));
    EXPECT_EQ(cells(trips, 13392, 870), (QStringList{QStringLiteral("5.36"), QStringLiteral("224.70")}));
    EXPECT_EQ(besides(trips.pages.back(), QStringLiteral("TOTAL MEALS:")), QStringLiteral("$115.03"));
    EXPECT_EQ(besides(trips.pages.back(), QStringLiteral("TOTAL EXPENSE:")), QStringLiteral("$115.03"));
    EXPECT_EQ(besides(trips.pages.back(), QStringLiteral("TOTAL COSTS (INCLUDES (MILEAGE):")),
              QStringLiteral("$230.06"));

    const report::Document users = render(ReportId::UserTrips);
    for (const report::Page& page : users.pages) {
        if (itemWithText(page, QStringLiteral("TOTAL COSTS:"))) {
            EXPECT_EQ(besides(page, QStringLiteral("TOTAL MILEAGE:")), QStringLiteral("$115.03"));
            EXPECT_EQ(besides(page, QStringLiteral("TOTAL EXPENSE:")), QStringLiteral("$115.03"));
            EXPECT_EQ(besides(page, QStringLiteral("TOTAL COSTS:")), QStringLiteral("$230.06"));
        }
    }
    EXPECT_EQ(besides(users.pages.back(), QStringLiteral("TOTAL MILEAGE:")), QStringLiteral("$115.03"));
    EXPECT_EQ(besides(users.pages.back(), QStringLiteral("TOTAL TRAVEL:")), QStringLiteral("$230.06"));
}

// A figure too wide for its narrow column prints whole on one line, running into the gap on
// its right rather than wrapping or hiding; the PDF shows every digit.
TEST_F(Summaries, WideFiguresPrintWholeInEveryNarrowColumn)
{
    const double figures[] = {1234.56, 12345.67};
    for (int n = 0; n < 2; ++n) {
        TripRow t = tripNo(n + 1, QStringLiteral("Pat Traveler"), QDate(2024, 5, 2 - n));
        for (double& expense : t.expenses)
            expense = figures[n];
        t.totalExpense = t.grandTotal = 99999.99;
        insertTrip(folder, t);
    }
    const report::Document doc = render(ReportId::Trips);
    const QStringList wanted{QStringLiteral("1234.56"), QStringLiteral("12345.67")};
    for (const Column& c : kTripsColumns) {
        QStringList printed;
        for (const Primitive& p : doc.pages[0].items) {
            if (p.kind != Primitive::Text || p.rect.left() != kLeft + c.left || p.rect.width() != c.width ||
                p.rect.top() < 400 + 1308)
                continue;
            printed << p.text;
            EXPECT_TRUE(p.oneLine) << c.name;
            const double width = QFontMetricsF(report::reportFont(p.font)).horizontalAdvance(p.text);
            EXPECT_LE(width, p.rect.width()) << c.name << ' ' << p.text.toStdString();
        }
        EXPECT_EQ(printed, wanted) << c.name;
    }
    const QString pdf = folder.path() + QStringLiteral("/wide.pdf");
    report::writePdf(doc, pdf);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished() || text.exitCode() != 0)
        GTEST_SKIP() << "pdftotext is not available";
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString& figure : wanted)
        EXPECT_GE(out.count(figure), int(std::size(kTripsColumns))) << figure.toStdString() << "\n"
                                                                    << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("1234.5\n")));
}

// A stored value that is not a finite number prints a plain mark and counts in no total.
TEST_F(Summaries, NonFiniteValuesPrintAMarkAndAddNothing)
{
    insertTrip(folder, tripNo(1, QStringLiteral("Pat Traveler"), QDate(2024, 5, 2)));
    insertTrip(folder, tripNo(2, QStringLiteral("Pat Traveler"), QDate(2024, 5, 1)));
    folder.exec(
        QStringLiteral("UPDATE tblTrips SET TotalMileage = 9e999, Fuel = -9e999, GrandTotal = 'nan' "
                       "WHERE TripID = 'T-1'"));
    folder.exec(QStringLiteral("UPDATE tblTrips SET TotalMileage = '-nan', GrandTotal = 'inf' WHERE TripID = 'T-2'"));
    const report::Document trips = render(ReportId::Trips);
    EXPECT_EQ(cells(trips, 3744, 800), (QStringList{QStringLiteral("\u2014"), QStringLiteral("5.75")}));
    // The totals are those of the amounts that print: T-1 78.75 less its Fuel, T-2 88.75.
    EXPECT_EQ(cells(trips, 13392, 870), (QStringList{QStringLiteral("74.00"), QStringLiteral("88.75")}));
    EXPECT_EQ(besides(trips.pages.back(), QStringLiteral("TOTAL FUEL:")), QStringLiteral("$5.75"));
    EXPECT_EQ(besides(trips.pages.back(), QStringLiteral("TOTAL COSTS (INCLUDES (MILEAGE):")),
              QStringLiteral("$162.75"));

    const report::Document users = render(ReportId::UserTrips);
    EXPECT_EQ(cells(users, 10944, 870), (QStringList{QStringLiteral("\u2014"), QStringLiteral("\u2014")}));
    EXPECT_EQ(besides(users.pages.back(), QStringLiteral("TOTAL MILEAGE:")), QStringLiteral("$0.00"));
    for (const report::Page& page : users.pages)
        for (const QString& text : pageTexts(page))
            EXPECT_FALSE(text.contains(QStringLiteral("nan"), Qt::CaseInsensitive) ||
                         text.contains(QStringLiteral("inf")))
                << text.toStdString();
}

// Figures of one column, large and small, print right-aligned on one right edge so their decimal
// points line up, in the column's normal type where the layout leaves room for 12,345.67; a
// figure too wide even so (123,456.70 in the summary by user's EXPENSE) prints smaller on that edge.
TEST_F(Summaries, LargeFiguresLineUpWithSmallOnesInTheNormalType)
{
    const char* const figures[] = {"12.34", "1234.56", "12345.67"};
    for (int n = 0; n < 3; ++n) {
        TripRow t = tripNo(n + 1, QStringLiteral("Pat Traveler"), QDate(2024, 5, 3 - n));
        const double figure = QByteArray(figures[n]).toDouble();
        std::fill(std::begin(t.expenses), std::end(t.expenses), figure);
        t.mileage = figure;
        insertTrip(folder, t);
    }
    struct Case {
        ReportId report;
        const char* name;
        int left, width;
        QStringList wanted;  // top to bottom, the first the narrowest
        int normalSized;     // how many of them print in the normal type
    };
    const QStringList plain{QStringLiteral("12.34"), QStringLiteral("1234.56"), QStringLiteral("12345.67")};
    std::vector<Case> cases;
    for (const Column& c : kTripsColumns)
        cases.push_back({ReportId::Trips, c.name, c.left, c.width, plain, 3});
    cases.push_back({ReportId::UserTrips,
                     "MILEAGE",
                     10944,
                     870,
                     {QStringLiteral("12.34"), QStringLiteral("1,234.56"), QStringLiteral("12,345.67")},
                     3});
    cases.push_back({ReportId::UserTrips,
                     "EXPENSE",
                     11952,
                     870,
                     {QStringLiteral("123.40"), QStringLiteral("12,345.60"), QStringLiteral("123,456.70")},
                     2});
    for (const Case& c : cases) {
        const report::Document doc = render(c.report);
        std::vector<const Primitive*> printed;
        for (const report::Page& page : doc.pages)
            for (const Primitive& p : page.items)
                if (p.kind == Primitive::Text && p.rect.left() == kLeft + c.left && p.rect.width() == c.width &&
                    c.wanted.contains(p.text))
                    printed.push_back(&p);
        ASSERT_EQ(printed.size(), size_t(c.wanted.size())) << c.name;
        const int rightEdge = printed.front()->rect.right();
        for (size_t i = 0; i < printed.size(); ++i) {
            const Primitive* p = printed[i];
            const std::string what = std::string(c.name) + ' ' + p->text.toStdString();
            EXPECT_EQ(p->text, c.wanted[qsizetype(i)]) << what;
            EXPECT_TRUE(p->align & Qt::AlignRight) << what;
            EXPECT_EQ(p->rect.right(), rightEdge) << what;
            if (int(i) < c.normalSized)
                EXPECT_EQ(p->font.points, 8.25) << what;
            else
                EXPECT_LT(p->font.points, 8.25) << what;
            const double width = QFontMetricsF(report::reportFont(p->font)).horizontalAdvance(p->text);
            EXPECT_LE(width, p->rect.width()) << what;
        }
    }
}
