// The summary by user's layout, item by item as the layout tables give it.
#include "rptUserTrips.h"

#include "platform/appinfo.h"
#include "rptTripReport.h"

using namespace report;

namespace {

// Builds the layout of trips grouped by user as a report::Definition. rptUserTripsLayout() sets
// what holds for the whole report, then passes each band by reference to its own function, which
// sets the height and adds the items. One column table supplies both the headings of the group
// header and the values of the detail band, and addTotals() serves both footers. The items only
// name columns and formats; no trip is read here.
QString s(const char* text)
{
    return QString::fromLatin1(text);
}

const FontSpec kBold = arial(8.25, true);

// Heading and value have boxes of their own, so a right-aligned figure can end short of the rule
// that closes its column: TotalMiles ends at 8640 + 1005 = 9645, while the next rule stands at
// 9936.
struct Column {
    const char* heading;
    int headingLeft, headingWidth;
    const char* field;
    int fieldLeft, fieldWidth, fieldHeight;
    Qt::Alignment align;
    const char* format;
};

// The vertical rules in groupHeader() and detail() repeat these column edges as plain numbers, so
// a column that moves needs its rules moved by hand too.
const Column kColumns[] = {
    {"CONTROL", 144, 1140, "TripID", 288, 1005, 285, Qt::AlignLeft, ""},
    {"DESTINATION", 1440, 7200, "Destination", 1440, 7200, 576, Qt::AlignLeft, ""},
    {"TOTAL MILES", 8640, 1305, "TotalMiles", 8640, 1005, 285, Qt::AlignRight, "#,##0"},
    {"RATE", 9936, 1005, "MileageRate", 9936, 861, 285, Qt::AlignRight, "0.000"},
    {"MILEAGE", 10944, 1005, "TotalMileage", 10944, 870, 285, Qt::AlignRight, "#,##0.00"},
    {"EXPENSE", 11952, 1005, "TotalExpense", 11952, 870, 285, Qt::AlignRight, "#,##0.00"},
    {"TOTAL COSTS", 12960, 1305, "GrandTotal", 12960, 1155, 285, Qt::AlignRight, "#,##0.00"},
};

// A label and the total beside it, in a group footer or the report footer.
struct Total {
    const char* label;
    int labelLeft, labelWidth;
    const char* column;  // nullptr: the count of trips
    int totalLeft, totalWidth, totalHeight;
    const char* format;
};

void addTotals(Band& band, int top, const std::initializer_list<Total>& totals)
{
    for (const Total& t : totals) {
        band.add(text(top, t.labelLeft, t.labelWidth, 285, s(t.label)));
        // A null column picks the count, as for "TRIPS:". Neither kind of total sets a font, so
        // the footers set one on their band.
        Item total = t.column ? sum(top, t.totalLeft, t.totalWidth, t.totalHeight, s(t.column))
                              : count(top, t.totalLeft, t.totalWidth, t.totalHeight, s("TripID"));
        band.add(total.formatted(s(t.format)));
    }
}

void pageHeader(Band& band)
{
    band.height = 870;
    band.add(text(144, 3710, 7080, 435, s("TRAVEL  SUMMARY  BY  ROADFARER"))
                 .aligned(Qt::AlignHCenter)
                 .in(arialBlack(14.25)));
    // Three boxes side by side make one phrase: the first ends at 144 + 285 = 429, just before
    // "of" at 432.
    band.add(text(576, 144, 285, 285, s("%p")).aligned(Qt::AlignHCenter).in(kBold));
    band.add(text(576, 432, 285, 285, s("of")).aligned(Qt::AlignHCenter).in(kBold));
    band.add(text(576, 720, 720, 285, s("%P")).in(kBold));
    band.add(text(576, 9216, 5040, 285, s("%D")).aligned(Qt::AlignRight).in(kBold));
    band.add(hrule(864, 144, 14244));
}

void groupHeader(Band& band)
{
    band.height = 1152;
    band.keepTogether = true;
    // Goes with the "(continued)" wording on the user's name below, which marks the header of a
    // group that runs on to another page.
    band.repeatOnNewPage = true;
    band.add(field(144, 144, 7056, 432, s("UserName")).in(arialBlack(12)).continuedAs(s(" (continued)")));
    for (const Column& c : kColumns)
        band.add(text(864, c.headingLeft, c.headingWidth, 285, s(c.heading)).aligned(Qt::AlignHCenter).in(kBold));
    band.add(hrule(0, 144, 14244));
    band.add(hrule(0, 288, 14388));
    band.add(hrule(720, 144, 14244));
    band.add(hrule(1152, 144, 14244));
    for (int left : {144, 1296, 8640, 9936, 10944, 11952, 12960, 14256})
        band.add(vrule(left, 720, 1140));
}

void detail(Band& band)
{
    // The row's box closes with the rule at 720, which leaves 80 twips before the next row. The
    // destination fills 144 + 576 = 720 exactly; the other values end at 429, above the rule at
    // 432.
    band.height = 800;
    band.keepTogether = true;
    for (const Column& c : kColumns) {
        Item value =
            field(144, c.fieldLeft, c.fieldWidth, c.fieldHeight, s(c.field)).aligned(c.align).formatted(s(c.format));
        // A destination too long for its two lines lengthens its row rather than losing words.
        if (QLatin1String(c.field) == QLatin1String("Destination"))
            value.growing();
        band.add(value);
    }
    band.add(hrule(0, 144, 14244));
    band.add(hrule(720, 144, 14244));
    // The middle rule is drawn in two pieces, left and right of the destination, whose two lines
    // it would otherwise strike through.
    band.add(hrule(432, 144, 1284));
    band.add(hrule(432, 8640, 14256));
    for (int left : {144, 1296, 8640, 14256})
        band.add(vrule(left, 0, 720));
    // These rules stop above the middle rule at 432, as the lower half of the row holds no figures
    // to divide.
    for (int left : {9936, 10944, 11952, 12960})
        band.add(vrule(left, 0, 420));
}

void groupFooter(Band& band)
{
    // Just tall enough for the lowest item: the miles total reaches 144 + 300 = 444.
    band.height = 445;
    // A footer split at the page's foot would leave its closing rule alone on a page of its own.
    band.keepTogether = true;
    band.pageBreakAfter = true;  // each user's group ends its page
    band.font = kBold;
    band.hasFont = true;
    addTotals(band, 144,
              {{"TRIPS:", 144, 570, nullptr, 720, 720, 285, "0"},
               {"TOTAL MILES:", 1872, 1296, "TotalMiles", 3120, 1200, 300, "#,##0"},
               {"TOTAL MILEAGE:", 4752, 1440, "TotalMileage", 6192, 1008, 285, "Currency"},
               {"TOTAL EXPENSE:", 7632, 1440, "TotalExpense", 9072, 1152, 285, "Currency"},
               {"TOTAL COSTS:", 10656, 1296, "GrandTotal", 11952, 1152, 285, "Currency"}});
    band.add(hrule(432, 144, 14256));
}

void pageFooter(Band& band)
{
    const FontSpec small = arial(6.75);
    band.height = 430;
    band.add(hrule(0, 144, 14244));
    band.add(text(144, 144, 285, 285, s("%p")).in(small));
    band.add(text(144, 432, 285, 285, s("of")).aligned(Qt::AlignHCenter).in(small));
    band.add(text(144, 720, 720, 285, s("%P")).in(small));
    band.add(text(144, 5899, 2736, 285, s("ROADFARER  ") + platform::appVersion()).aligned(Qt::AlignHCenter).in(small));
}

void reportFooter(Band& band)
{
    band.height = 1008;
    band.keepTogether = true;
    band.font = kBold;
    band.hasFont = true;
    band.add(text(144, 4312, 5910, 435, s("SUMMARY  TOTALS")).aligned(Qt::AlignHCenter).in(arialBlack(12)));
    // The same columns are summed as in groupFooter(), and no item says which trips it covers:
    // that rests on the band it stands in.
    addTotals(band, 720,
              {{"TRIPS:", 144, 570, nullptr, 730, 720, 285, "0"},
               {"TOTAL MILES:", 1872, 1290, "TotalMiles", 3110, 1155, 285, "#,##0"},
               {"TOTAL MILEAGE:", 4608, 1440, "TotalMileage", 6048, 1155, 285, "Currency"},
               // The label fills its box: the sum starts 100 twips further right than the
               // layout's 9000, so that the two do not run into each other.
               {"TOTAL EXPENSES:", 7488, 1590, "TotalExpense", 9100, 1155, 285, "Currency"},
               {"TOTAL TRAVEL:", 10512, 1440, "GrandTotal", 11875, 1440, 285, "Currency"}});
    band.add(hrule(1008, 144, 14244));
}

}  // namespace

Definition rptUserTripsLayout()
{
    Definition def;
    def.name = s("rptUserTrips");
    def.width = 14500;
    def.orientation = QPageLayout::Landscape;
    def.margins = reportMargins();
    def.font = arial(8.25);
    def.groupChild = s("cmdUserTrips");
    def.band(BandKind::ReportHeader).height = 0;
    pageHeader(def.band(BandKind::PageHeader));
    groupHeader(def.band(BandKind::GroupHeader));
    detail(def.band(BandKind::Detail));
    groupFooter(def.band(BandKind::GroupFooter));
    pageFooter(def.band(BandKind::PageFooter));
    reportFooter(def.band(BandKind::ReportFooter));
    return def;
}
