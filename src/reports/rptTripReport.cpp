// The trip report's layout, item by item as the layout tables give it.
#include "rptTripReport.h"

#include "platform/appinfo.h"

using namespace report;

QMarginsF reportMargins()
{
    // The sides take 1000 twips together, leaving 11240 of Letter's 12240 and about 10906 of A4's
    // width, both more than the 10620 of this report.
    return QMarginsF(500, 400, 500, 1000);
}

namespace {

// Reads one byte as one character, so labels passed here must stay within Latin-1; a UTF-8 accent
// would come out as two characters.
const QString s(const char* text)
{
    return QString::fromLatin1(text);
}

// Positions are given as top, left, width, height, measured within the band. The %D text ends at
// 5328 + 5040 = 10368, the right-hand border of the detail band, and the rule at 1008 lies just
// inside the height of 1020.
void pageHeader(Band& band)
{
    band.height = 1020;
    band.add(text(144, 2736, 5040, 420, s("TRAVEL  EXPENSE  REPORT")).aligned(Qt::AlignHCenter).in(arialBlack(14.25)));
    band.add(text(720, 5328, 5040, 300, s("%D")).aligned(Qt::AlignRight).in(arial(8.25, true)));
    band.add(hrule(1008, 144, 10359));
}

// Labels run from 288 to 1728, where the values begin. The widest values end at 1728 + 3888 =
// 5616, short of the divider at 5760, and the 864-wide figures share a right edge at 2592.
void tripBlock(Band& band)
{
    struct Row {
        int top;
        const char* label;
        const char* column;
        int width;
        Qt::Alignment align;
        const char* format;
    };
    const Row rows[] = {
        {144, "Control Number", "TripID", 3600, Qt::AlignLeft, ""},
        {576, "Roadfarer", "UserName", 3888, Qt::AlignLeft, ""},
        {1008, "Destination", "Destination", 3888, Qt::AlignLeft, ""},
        {1584, "Start Date", "StartDate", 3888, Qt::AlignLeft, "dddddd"},
        {1872, "End Date", "EndDate", 3888, Qt::AlignLeft, "dddddd"},
        {2304, "Odometer Start", "OdometerStart", 864, Qt::AlignRight, "0"},
        {2592, "Odometer End", "OdometerEnd", 864, Qt::AlignRight, "0"},
        {3024, "TOTAL MILES", "TotalMiles", 864, Qt::AlignRight, "#,##0"},
        {3312, "Mileage Rate", "MileageRate", 864, Qt::AlignRight, "0.000"},
        {3600, "TOTAL MILEAGE", "TotalMileage", 864, Qt::AlignRight, "#,##0.00"},
    };
    for (const Row& r : rows) {
        band.add(text(r.top, 288, 1440, 288, s(r.label)));
        Item value = field(r.top, 1728, r.width, 288, s(r.column)).aligned(r.align).formatted(s(r.format));
        // Compared as text, because == on two char pointers would compare addresses. The taller
        // box ends at 1008 + 435 = 1443, above Start Date at 1584, and a longer destination may
        // still grow.
        if (QLatin1String(r.column) == QLatin1String("Destination")) {
            value.height = 435;
            value.growing();
        }
        band.add(value);
    }
}

void expenseBlock(Band& band)
{
    band.add(text(144, 5328, 5040, 288, s("EXPENSES")).aligned(Qt::AlignHCenter));
    struct Row {
        int top;
        const char* labelA;
        const char* columnA;
        const char* labelB;
        const char* columnB;
    };
    // Rows must alternate between amounts and receipts, because the loop tells them apart by
    // position alone. The receipt columns are not in numeric order throughout: R9X belongs to
    // Rental and R8X to Misc.
    const Row rows[] = {
        {576, "LODGING", "Lodging", "REPAIRS", "Repairs"},
        {864, "RECEIPT", "R0X", "RECEIPT", "R4X"},
        {1296, "MEALS", "Meals", "TOWING", "Towing"},
        {1584, "RECEIPT", "R1X", "RECEIPT", "R5X"},
        {2016, "FUEL", "Fuel", "TIPS", "Tips"},
        {2304, "RECEIPT", "R2X", "RECEIPT", "R6X"},
        {2736, "TELEPHONE", "Phone", "PARKING", "Parking"},
        {3024, "RECEIPT", "R3X", "RECEIPT", "R7X"},
        {3456, "RENTAL CAR", "Rental", "MISC EXP", "Misc"},
        {3744, "RECEIPT", "R9X", "RECEIPT", "R8X"},
    };
    bool amountRow = true;
    for (const Row& r : rows) {
        band.add(text(r.top, 5904, 1155, 285, s(r.labelA)));
        band.add(text(r.top, 8208, 855, amountRow ? 300 : 285, s(r.labelB)));
        if (amountRow) {
            band.add(field(r.top, 7056, 720, 285, s(r.columnA)).aligned(Qt::AlignRight).formatted(s("0.00")));
            band.add(field(r.top, 9072, 720, 300, s(r.columnB)).aligned(Qt::AlignRight).formatted(s("0.00")));
        } else {
            band.add(field(r.top, 7056, 420, 285, s(r.columnA)));
            band.add(field(r.top, 9072, 435, 285, s(r.columnB)));
        }
        // Flips after each row, so 576 is an amount row and 864 a receipt row. A single row
        // inserted in the table would swap the formatting of all rows after it.
        amountRow = !amountRow;
    }
}

// Both totals end at 8928 + 870 = 9798, so their decimals line up. They sit between the rules at
// 4032 and 4752, and the notes box ends at 4896 + 1152 = 6048, above the first writing line at
// 6192.
void totalsAndNotes(Band& band)
{
    const FontSpec total = arial(9, true);
    band.add(text(4176, 7200, 1719, 285, s("TOTAL EXPENSES")).in(total));
    band.add(field(4176, 8928, 870, 285, s("TotalExpense")).aligned(Qt::AlignRight).in(total).formatted(s("#,##0.00")));
    band.add(text(4464, 7200, 1719, 285, s("TOTAL COSTS")).in(total).coloured(kDarkBlue));
    band.add(field(4464, 8928, 870, 285, s("GrandTotal"))
                 .aligned(Qt::AlignRight)
                 .in(total)
                 .coloured(kDarkBlue)
                 .formatted(s("#,##0.00")));
    band.add(text(4464, 144, 5610, 300, s("NOTES")).aligned(Qt::AlignHCenter));
    band.add(field(4896, 288, 5325, 1152, s("Notes")));
}

void signatureBlock(Band& band)
{
    const FontSpec sign = arial(9.75, true);
    band.add(text(11376, 144, 1005, 285, s("Signed")).in(sign));
    band.add(text(11376, 7344, 570, 285, s("Date:")).in(sign));
    band.add(text(11376, 7920, 1590, 300, s("%d")).aligned(Qt::AlignHCenter).in(sign));
    // The name has the same left edge and width as the signature line at 11520 (1152 to 7197), so
    // it is centred just beneath it.
    band.add(field(11610, 1152, 6045, 240, s("UserName")).aligned(Qt::AlignHCenter).in(arial(8.25)));
    band.add(text(11952, 144, 1005, 285, s("Approved")).in(sign));
    band.add(text(11952, 7344, 570, 285, s("Date:")).in(sign));
}

// A horizontal rule takes top, left, right and a vertical one left, top, bottom. These coordinates
// repeat those of the text blocks, so moving a block means moving its rules too.
void detailRules(Band& band)
{
    for (int left : {144, 5760, 10368})
        band.add(vrule(left, 0, 6192));
    // Splits the expenses into two columns, only between the rules under the heading and above the
    // totals.
    band.add(vrule(8064, 432, 4032));
    band.add(hrule(432, 144, 10368));
    band.add(hrule(4032, 144, 10368));
    band.add(hrule(4752, 144, 10359));
    // Writing lines for the notes.
    band.add(hrule(6192, 144, 10359));
    band.add(hrule(6624, 144, 10359));
    // Continues the 288 spacing from the line at 6624, giving 14 lines from 6912 to 10656
    // inclusive and stopping clear of the signatures at 11376.
    for (int top = 6912; top <= 10656; top += 288)
        band.add(hrule(top, 144, 10359));
    band.add(hrule(11520, 1152, 7197));
    band.add(hrule(12096, 1152, 7197));
    band.add(hrule(12096, 8064, 10359));
}

void pageFooter(Band& band)
{
    band.height = 435;
    band.add(hrule(0, 144, 10359));
    band.add(text(144, 4539, 1575, 288, s("ROADFARER  ") + platform::appVersion())
                 .aligned(Qt::AlignHCenter)
                 .in(arial(6.75)));
}

}  // namespace

Definition rptTripReportLayout()
{
    Definition def;
    def.name = s("rptTripReport");
    def.width = 10620;
    def.orientation = QPageLayout::Portrait;
    def.margins = reportMargins();
    def.font = arial(8.25);
    def.band(BandKind::ReportHeader).height = 0;
    pageHeader(def.band(BandKind::PageHeader));
    Band& detail = def.band(BandKind::Detail);
    // On Letter, 15840 less 1400 of margins, 1020 of header and 435 of footer leaves 12985, so the
    // band fits one page with 745 twips to spare for a growing destination.
    detail.height = 12240;
    detail.keepTogether = true;
    // Bold is the band's own font, set together with hasFont; items that call in() choose another,
    // such as the plain name under the signature.
    detail.font = arial(8.25, true);
    detail.hasFont = true;
    tripBlock(detail);
    expenseBlock(detail);
    totalsAndNotes(detail);
    signatureBlock(detail);
    detailRules(detail);
    pageFooter(def.band(BandKind::PageFooter));
    def.band(BandKind::ReportFooter).height = 0;
    return def;
}
