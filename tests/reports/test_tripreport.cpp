// The trip report as paginated for a stored trip: texts, formats, places, growing destination.
#include "pagecheck.h"
#include "reports/dataReport.h"
#include "reports/reportobjects.h"
#include "tripdata.h"

#include <QRect>

using report::Primitive;

namespace {

// Band tops on the page: margins 500 left and 400 top; the detail follows the 1020 header.
constexpr int kLeft = 500;
// 400 + 1020 = 1420, so a layout place of top 144 and left 1728 stands on the page at y 1564 and x
// 2228.
constexpr int kDetailTop = 400 + 1020;

// Each test stores one trip, renders it through render() and then looks at the page's primitives,
// by place with textAt() for the detail band or by text for the header and for boxes that may
// move.
class TripReport : public ReportFixture {
protected:
    // The stored trip and the printed one are named separately: tripID only selects, so an ID
    // other than the row's own asks for a trip that does not exist.
    report::Document render(const TripRow& trip, const QString& tripID = QStringLiteral("T-1"))
    {
        insertTrip(folder, trip);
        // Has to run before rptTripReport() renders, as render() takes the page setup and no trip.
        dataReport().cmdTrip(tripID);
        report::PageSetup setup;
        // A fixed day and locale keep the expected texts, such as "Monday, July 14, 2025" and
        // "7/14/25", the same on any day and machine.
        setup.today = QDate(2025, 7, 14);
        setup.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        return rptTripReport().render(setup);
    }

    // The text standing in the detail band at (top, left) in twips of the layout.
    static QString textAt(const report::Page& page, int top, int left)
    {
        // The top left corner must match to the twip, so a value that moved is not found at its
        // old place.
        for (const Primitive& p : page.items)
            if (p.kind == Primitive::Text && p.rect.topLeft() == QPoint(kLeft + left, kDetailTop + top))
                return p.text;
        // Tells a place with no text item from an item whose text is empty, which would otherwise
        // compare equal.
        return QStringLiteral("<nothing>");
    }
};

TEST_F(TripReport, FullTripFillsOnePageWithEveryValueFormatted)
{
    const report::Document doc = render(TripRow{});
    ASSERT_EQ(doc.pages.size(), 1u);
    const report::Page& page = doc.pages[0];
    struct Expect {
        int top, left;
        const char* text;
    };
    // The figures depend on each other: 13234 - 12000 = 1,234 miles, at 0.445 that is 549.13, the
    // ten expenses add up to 2,166.09, and both together give 2,715.22.
    const Expect expected[] = {
        {144, 288, "Control Number"},
        {144, 1728, "T-1"},
        {576, 1728, "Pat Traveler"},
        {1008, 1728, "Springfield"},
        {1584, 1728, "Monday, March 4, 2024"},
        {1872, 1728, "Friday, March 8, 2024"},
        {2304, 1728, "12000"},
        {2592, 1728, "13234"},
        {3024, 1728, "1,234"},
        {3312, 1728, "0.445"},
        {3600, 1728, "549.13"},
        {576, 7056, "1234.50"},
        {576, 9072, "99.99"},
        {1296, 7056, "210.25"},
        {1296, 9072, "45.00"},
        {2016, 7056, "180.00"},
        {2016, 9072, "20.00"},
        {2736, 7056, "12.50"},
        {2736, 9072, "35.75"},
        {3456, 7056, "320.00"},
        {3456, 9072, "8.10"},
        {4176, 8928, "2,166.09"},
        {4464, 8928, "2,715.22"},
        {4896, 288, "Client visit; receipts attached."},
        {11610, 1152, "Pat Traveler"},
        {11376, 7920, "7/14/25"},
    };
    for (const Expect& e : expected)
        EXPECT_EQ(textAt(page, e.top, e.left), QLatin1String(e.text)) << "at " << e.top << "," << e.left;

    // The title and the long date stand in the header band, above the detail top that textAt()
    // adds, so they are looked up by their text.
    const Primitive* title = itemWithText(page, QStringLiteral("TRAVEL  EXPENSE  REPORT"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->rect, QRect(kLeft + 2736, 400 + 144, 5040, 420));
    EXPECT_EQ(title->font.family, QStringLiteral("Arial Black"));
    const Primitive* longDate = itemWithText(page, QStringLiteral("Monday, July 14, 2025"));
    ASSERT_TRUE(longDate) << "the header's long date";
    EXPECT_EQ(longDate->rect.topLeft(), QPoint(kLeft + 5328, 400 + 720));
    EXPECT_TRUE(longDate->align & Qt::AlignRight);
    const Primitive* costs = itemWithText(page, QStringLiteral("2,715.22"));
    EXPECT_EQ(costs->color, report::kDarkBlue);
    EXPECT_DOUBLE_EQ(costs->font.points, 9);
    EXPECT_EQ(itemsWithText(page, QStringLiteral("Date:")).size(), 2u);
}

TEST_F(TripReport, ReceiptFlagsPrintBelowTheirExpense)
{
    TripRow trip;
    // One NO among nine YES pins the place of flag 6: it must come out in column B at top 2304.
    for (int k = 0; k < 10; ++k)
        trip.flags[k] = k == 6 ? QStringLiteral("NO") : QStringLiteral("YES");
    const report::Page page = render(trip).pages.at(0);
    // Column A carries Lodging, Meals, Fuel, Phone, Rental; column B Repairs .. Misc.
    const struct {
        // k is the index into the trip's flags and does not run down the columns: the last line of
        // column A is flag 9. Each flag stands 288 below its amount, as 864 is below 576.
        int top, left, k;
    } flags[] = {{864, 7056, 0}, {1584, 7056, 1}, {2304, 7056, 2}, {3024, 7056, 3}, {3744, 7056, 9},
                 {864, 9072, 4}, {1584, 9072, 5}, {2304, 9072, 6}, {3024, 9072, 7}, {3744, 9072, 8}};
    for (const auto& f : flags)
        EXPECT_EQ(textAt(page, f.top, f.left), trip.flags[f.k]) << "R" << f.k << "X";
    EXPECT_EQ(itemsWithText(page, QStringLiteral("RECEIPT")).size(), 10u);
    EXPECT_EQ(itemsWithText(page, QStringLiteral("YES")).size(), 9u);
}

TEST_F(TripReport, LongDestinationGrowsWithoutOverlappingTheNextLine)
{
    TripRow trip;
    trip.destination = QString(100, QLatin1Char('W'));  // the widest text the column holds
    const report::Page page = render(trip).pages.at(0);
    const Primitive* destination = itemWithText(page, trip.destination);
    ASSERT_TRUE(destination);
    EXPECT_GT(destination->rect.height(), 435) << "the box grew to fit";
    const Primitive* startDate = itemWithText(page, QStringLiteral("Monday, March 4, 2024"));
    ASSERT_TRUE(startDate);
    // Adds top and height because QRect::bottom() is one less than that sum. Touching boxes are
    // allowed, overlapping ones are not.
    EXPECT_GE(startDate->rect.top(), destination->rect.top() + destination->rect.height());
    const Primitive* startLabel = itemWithText(page, QStringLiteral("Start Date"));
    EXPECT_EQ(startLabel->rect.top(), startDate->rect.top()) << "the label moves with its value";
}

TEST_F(TripReport, EmptyDestinationAndNotesLeaveTheirBoxesEmpty)
{
    TripRow trip;
    trip.destination.clear();
    trip.notes.clear();
    const report::Page page = render(trip).pages.at(0);
    // Passes only when a text item stands there with empty text; with no item textAt() would give
    // its marker instead.
    EXPECT_EQ(textAt(page, 1008, 1728), QString());
    EXPECT_EQ(textAt(page, 4896, 288), QString());
    // 1584 is the top this line also has under a short destination, so an empty box keeps its full
    // height.
    EXPECT_EQ(textAt(page, 1584, 288), QStringLiteral("Start Date")) << "nothing moved";
}

TEST_F(TripReport, MissingTripGivesAnEmptyReportPage)
{
    // The row goes in as T-1 while the report is asked for T-99, so the table is not empty but the
    // choice finds nothing.
    const report::Document doc = render(TripRow{}, QStringLiteral("T-99"));
    ASSERT_EQ(doc.pages.size(), 1u);
    // The title and the version line still print; the detail band with its labels is what goes
    // away.
    EXPECT_TRUE(itemWithText(doc.pages[0], QStringLiteral("TRAVEL  EXPENSE  REPORT")));
    EXPECT_TRUE(itemWithText(doc.pages[0], QStringLiteral("ROADFARER  1.0.0")));
    EXPECT_FALSE(itemWithText(doc.pages[0], QStringLiteral("Control Number")));
}

}  // namespace
