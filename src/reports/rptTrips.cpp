// The trips summary's layout, item by item as the layout tables give it.
#include "rptTrips.h"

#include "platform/appinfo.h"
#include "reportformat.h"
#include "rptTripReport.h"

using namespace report;

namespace {

QString s(const char* text)
{
    return QString::fromLatin1(text);
}

const FontSpec kBold = arial(8.25, true);
const QString kMoney = kCurrency;

// One column: its heading in the page header, its field in the detail band.
struct Column {
    const char* heading;
    int headingLeft, headingWidth, headingHeight;
    const char* field;
    int fieldLeft, fieldWidth, fieldHeight;
    Qt::Alignment align;
    const char* format;
    bool bold;
};

// Every expense has a column of its own, so a row's expenses add up to its EXPENSES figure. Each
// expense column holds 12,345.67 in the normal type, right-aligned like the smaller figures above
// it, so the decimal points line up; the destination gave up the room and wraps sooner. The date
// column holds the longest short date of any region ("30 Sep 2026" where the region is C).
const Column kColumns[] = {
    {"Control", 144, 720, 285, "TripID", 144, 720, 285, Qt::AlignHCenter, "", false},
    {"Destination", 864, 1296, 300, "Destination", 1008, 1137, 570, Qt::AlignLeft, "", false},
    {"Date", 2160, 1008, 285, "StartDate", 2160, 1008, 285, Qt::AlignHCenter, "Short Date", false},
    {"Miles", 3168, 570, 285, "TotalMiles", 3168, 570, 285, Qt::AlignHCenter, "0", false},
    {"Fuel", 3744, 864, 300, "Fuel", 3744, 800, 300, Qt::AlignRight, "0.00", false},
    {"Meals", 4608, 864, 285, "Meals", 4608, 800, 285, Qt::AlignRight, "0.00", false},
    {"Lodging", 5472, 864, 285, "Lodging", 5472, 800, 285, Qt::AlignRight, "0.00", false},
    {"Parking", 6336, 864, 285, "Parking", 6336, 800, 285, Qt::AlignRight, "0.00", false},
    {"Repairs", 7200, 864, 300, "Repairs", 7200, 800, 300, Qt::AlignRight, "0.00", false},
    {"Towing", 8064, 864, 285, "Towing", 8064, 800, 285, Qt::AlignRight, "0.00", false},
    {"Tips", 8928, 864, 285, "Tips", 8928, 800, 285, Qt::AlignRight, "0.00", false},
    {"Misc", 9792, 864, 285, "Misc", 9792, 800, 285, Qt::AlignRight, "0.00", false},
    {"Phone", 10656, 864, 285, "Phone", 10656, 800, 285, Qt::AlignRight, "0.00", false},
    {"Rental", 11520, 864, 285, "Rental", 11520, 800, 285, Qt::AlignRight, "0.00", false},
    {"EXPENSES", 12384, 1005, 285, "TotalExpense", 12384, 864, 285, Qt::AlignRight, "#,##0.00", true},
    {"TOTAL", 13392, 1005, 285, "GrandTotal", 13392, 870, 285, Qt::AlignRight, "#,##0.00", true},
};

// The column dividers, shared by the page header and the upper half of each detail line.
const int kDividers[] = {864, 2160, 3168, 3744, 4608, 5472, 6336, 7200, 8064, 8928, 9792, 10656, 11520, 12384, 13392};

void pageHeader(Band& band)
{
    band.height = 1308;
    band.add(text(144, 4749, 5040, 420, s("TRAVEL  REPORTS  SUMMARY")).aligned(Qt::AlignHCenter).in(arialBlack(14.25)));
    band.add(text(576, 144, 285, 285, s("%p")).aligned(Qt::AlignRight).in(kBold));
    band.add(text(576, 432, 285, 285, s("of")).aligned(Qt::AlignHCenter).in(kBold));
    band.add(text(576, 720, 720, 285, s("%P")).in(kBold));
    band.add(text(576, 10800, 3600, 285, s("%D")).aligned(Qt::AlignRight).in(kBold));
    for (const Column& c : kColumns)
        band.add(text(1008, c.headingLeft, c.headingWidth, c.headingHeight, s(c.heading))
                     .aligned(Qt::AlignHCenter)
                     .in(kBold));
    band.add(hrule(864, 144, 14394));
    band.add(hrule(1296, 144, 14394));
    band.add(vrule(144, 864, 1299));
    for (int left : kDividers)
        band.add(vrule(left, 864, 1299));
    band.add(vrule(14400, 864, 1299));
}

void detail(Band& band)
{
    band.height = 807;
    band.keepTogether = true;
    for (const Column& c : kColumns) {
        Item value =
            field(144, c.fieldLeft, c.fieldWidth, c.fieldHeight, s(c.field)).aligned(c.align).formatted(s(c.format));
        if (c.bold)
            value.in(kBold);
        // A destination too long for two lines lengthens its row rather than losing words.
        if (QLatin1String(c.field) == QLatin1String("Destination"))
            value.growing();
        band.add(value);
    }
    band.add(hrule(0, 144, 14394));
    band.add(hrule(720, 144, 14394));
    // The destination cell stays open below its first line, for a second one.
    band.add(hrule(432, 144, 864));
    band.add(hrule(432, 2160, 14406));
    band.add(vrule(144, 0, 720));
    band.add(vrule(14400, 0, 720));
    for (int left : kDividers)
        band.add(vrule(left, 0, 435));
}

void pageFooter(Band& band)
{
    const FontSpec small = arial(6.75);
    band.height = 430;
    band.add(hrule(0, 144, 14394));
    band.add(text(144, 144, 300, 285, s("%p")).aligned(Qt::AlignRight).in(small));
    band.add(text(144, 432, 285, 285, s("of")).aligned(Qt::AlignHCenter).in(small));
    band.add(text(144, 720, 576, 285, s("%P")).in(small));
    band.add(text(144, 5687, 3165, 285, s("ROADFARER  ") + platform::appVersion()).aligned(Qt::AlignHCenter).in(small));
}

void reportFooter(Band& band)
{
    band.height = 1730;
    band.keepTogether = true;
    band.font = kBold;
    band.hasFont = true;
    band.add(text(144, 144, 1305, 285, s("TOTAL MILES:")));
    band.add(sum(144, 1400, 1440, 285, s("TotalMiles")).formatted(s("#,##0")));
    band.add(text(144, 3312, 1440, 285, s("TOTAL EXPENSE:")));
    band.add(sum(144, 4752, 1440, 285, s("TotalExpense")).aligned(Qt::AlignRight).formatted(kMoney));
    band.add(text(144, 6624, 3168, 285, s("TOTAL COSTS (INCLUDES (MILEAGE):")));
    band.add(sum(144, 9724, 1440, 300, s("GrandTotal")).formatted(kMoney));
    band.add(hrule(432, 144, 14394));

    // One total per expense column, so that they add up to TOTAL EXPENSE; Tips opens a fourth
    // column of them, clear of TOTAL COSTS above.
    struct Cell {
        const char* label;
        int labelHeight;
        const char* column;
        int sumWidth, sumHeight;
    };
    struct Row {
        int top;
        Cell cells[4];
    };
    const Row rows[] = {
        {576,
         {{"TOTAL FUEL:", 285, "Fuel", 1290, 300},
          {"TOTAL PARKING:", 288, "Parking", 1440, 285},
          {"TOTAL MISC:", 285, "Misc", 1440, 285},
          {"TOTAL TIPS:", 285, "Tips", 1440, 285}}},
        {1008,
         {{"TOTAL MEALS:", 285, "Meals", 1290, 285},
          {"TOTAL REPAIRS:", 288, "Repairs", 1440, 285},
          {"TOTAL PHONE:", 285, "Phone", 1440, 285},
          {}}},
        {1440,
         {{"TOTAL LODGING:", 285, "Lodging", 1296, 285},
          {"TOTAL TOWING:", 285, "Towing", 1440, 285},
          {"TOTAL RENTAL:", 285, "Rental", 1440, 285},
          {}}},
    };
    const int labelLefts[] = {144, 3312, 6624, 9936};
    const int sumLefts[] = {1584, 4752, 8064, 11376};
    const Qt::Alignment sumAligns[] = {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight};
    for (const Row& r : rows) {
        for (int c = 0; c < 4; ++c) {
            const Cell& cell = r.cells[c];
            if (!cell.label)
                continue;
            band.add(text(r.top, labelLefts[c], 1440, cell.labelHeight, s(cell.label)));
            band.add(sum(r.top, sumLefts[c], cell.sumWidth, cell.sumHeight, s(cell.column))
                         .aligned(sumAligns[c])
                         .formatted(kMoney));
        }
    }
}

}  // namespace

Definition rptTripsLayout()
{
    Definition def;
    def.name = s("rptTrips");
    def.width = 14500;
    def.orientation = QPageLayout::Landscape;
    def.margins = reportMargins();
    def.font = arial(8.25);
    def.band(BandKind::ReportHeader).height = 0;
    pageHeader(def.band(BandKind::PageHeader));
    detail(def.band(BandKind::Detail));
    pageFooter(def.band(BandKind::PageFooter));
    reportFooter(def.band(BandKind::ReportFooter));
    return def;
}
