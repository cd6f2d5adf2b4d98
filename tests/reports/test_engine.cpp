// The engine on small definitions of its own: groups with their totals and page breaks, page
// codes, keep-together bands and bands that split.
#include "pagecheck.h"
#include "platform/error.h"
#include "platform/recordset.h"
#include "reports/reportengine.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Landscape pages 5000 twips wide: margins 100 all round, header 200 and footer 200 leave
// height - 600 for the bands.
PageSetup smallPaper(int height = 2000)
{
    PageSetup setup;
    // A twip is a twentieth of a point, so 5000 by 2000 twips become 250 by 100 points.
    setup.paper = QPageSize(QSizeF(5000.0 / 20, height / 20.0), QPageSize::Point);
    // A fixed day and locale keep the date codes the same on whatever day and machine the tests
    // run.
    setup.today = QDate(2025, 1, 2);
    setup.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return setup;
}

// With its margins the report is 4200 twips wide and fits the 5000 of smallPaper. On the default
// height of 2000 the bands run from 300 to 1700, which leaves them 1400.
Definition baseDefinition()
{
    Definition def;
    def.name = QStringLiteral("test");
    def.width = 4000;
    def.orientation = QPageLayout::Landscape;
    def.margins = QMarginsF(100, 100, 100, 100);
    def.band(BandKind::PageHeader).height = 200;
    // The item builders take top before left, then width and height.
    def.band(BandKind::PageHeader).add(text(0, 0, 2000, 200, QStringLiteral("page %p of %P")));
    def.band(BandKind::PageFooter).height = 200;
    def.band(BandKind::PageFooter).add(text(0, 0, 2000, 200, QStringLiteral("footer %p")));
    return def;
}

std::unique_ptr<platform::Recordset> rows(const std::vector<std::pair<QString, double>>& values)
{
    std::vector<std::vector<QVariant>> data;
    for (const auto& [name, amount] : values)
        data.push_back({name, amount});
    return std::make_unique<platform::Recordset>(QStringList{QStringLiteral("Name"), QStringLiteral("Amount")},
                                                 std::move(data));
}

// Users A (2 trips) and B (1 trip), grouped as the data source groups them.
std::unique_ptr<platform::Recordset> groupedRows()
{
    auto parents = std::make_unique<platform::Recordset>(
        QStringList{QStringLiteral("Name")},
        std::vector<std::vector<QVariant>>{{QStringLiteral("A")}, {QStringLiteral("B")}});
    // The child's name must match the groupChild of the definition, or the engine has no trips to
    // print under the parent.
    parents->setChild(0, QStringLiteral("trips"), rows({{QStringLiteral("A"), 10.5}, {QStringLiteral("A"), 2}}));
    parents->setChild(1, QStringLiteral("trips"), rows({{QStringLiteral("B"), 100}}));
    return parents;
}

// The same count and sum stand in the group footer and in the report footer; the band decides what
// they cover. For groupedRows the groups give 12.50 and 100.00, the report 112.50.
Definition groupedDefinition(bool pageBreakAfterGroup)
{
    Definition def = baseDefinition();
    def.groupChild = QStringLiteral("trips");
    Band& header = def.band(BandKind::GroupHeader);
    header.height = 200;
    header.add(field(0, 0, 1000, 200, QStringLiteral("Name")).formatted(QString()));
    Band& detail = def.band(BandKind::Detail);
    detail.height = 200;
    detail.add(field(0, 1000, 1000, 200, QStringLiteral("Amount")).formatted(QStringLiteral("0.00")));
    Band& footer = def.band(BandKind::GroupFooter);
    footer.height = 200;
    footer.pageBreakAfter = pageBreakAfterGroup;
    footer.add(count(0, 0, 500, 200, QStringLiteral("Amount")).formatted(QStringLiteral("0")));
    footer.add(sum(0, 1000, 1000, 200, QStringLiteral("Amount")).formatted(QStringLiteral("\"$\"#,##0.00")));
    Band& end = def.band(BandKind::ReportFooter);
    end.height = 200;
    end.add(count(0, 0, 500, 200).formatted(QStringLiteral("0")));
    end.add(sum(0, 1000, 1000, 200, QStringLiteral("Amount")).formatted(QStringLiteral("\"$\"#,##0.00")));
    return def;
}

TEST(Engine, GroupsPrintHeaderDetailsAndTheirOwnTotalsThenReportTotals)
{
    auto records = groupedRows();
    // Two group headers, three details, two group footers and the report footer make eight bands
    // of 200, 1600 in all. The default paper has room for 1400 only, this one for 1900.
    const Document doc = paginate(groupedDefinition(false), records.get(), smallPaper(2500));
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(pageTexts(doc.pages[0]), (QStringList{"page 1 of 1", "A", "10.50", "2.00", "2", "$12.50", "B", "100.00",
                                                    "1", "$100.00", "3", "$112.50", "footer 1"}));
    // Bands stack from the top margin; the page footer sits at the bottom of the page area.
    EXPECT_EQ(itemWithText(doc.pages[0], QStringLiteral("A"))->rect.top(), 100 + 200);
    // Down: margin 100, page header 200 and group header 200 make 500. Across: margin 100 plus the
    // field's left of 1000.
    EXPECT_EQ(itemWithText(doc.pages[0], QStringLiteral("10.50"))->rect.topLeft(), QPoint(100 + 1000, 500));
    EXPECT_EQ(itemWithText(doc.pages[0], QStringLiteral("footer 1"))->rect.top(), 2500 - 100 - 200);
}

// Group A takes 800 and group B 600, just the 1400 of one page, so it is the break and not a lack
// of room that parts them. The break after B also sends the report footer on, though its 200 would
// still fit below B.
TEST(Engine, PageBreakAfterEachGroupPutsTheReportFooterOnItsOwnPage)
{
    auto records = groupedRows();
    const Document doc = paginate(groupedDefinition(true), records.get(), smallPaper());
    ASSERT_EQ(doc.pages.size(), 3u);
    EXPECT_EQ(pageTexts(doc.pages[0]), (QStringList{"page 1 of 3", "A", "10.50", "2.00", "2", "$12.50", "footer 1"}));
    EXPECT_EQ(pageTexts(doc.pages[1]), (QStringList{"page 2 of 3", "B", "100.00", "1", "$100.00", "footer 2"}));
    EXPECT_EQ(pageTexts(doc.pages[2]), (QStringList{"page 3 of 3", "3", "$112.50", "footer 3"}));
}

TEST(Engine, KeepTogetherBandsMoveWholeToTheNextPageOthersSplit)
{
    for (const bool keep : {true, false}) {
        Definition def = baseDefinition();
        Band& detail = def.band(BandKind::Detail);
        detail.height = 600;  // two fit in the 1400 between header and footer, the third does not
        detail.keepTogether = keep;
        detail.add(field(0, 0, 1000, 200, QStringLiteral("Name")));
        detail.add(field(400, 0, 1000, 200, QStringLiteral("Amount")));
        auto records = rows({{QStringLiteral("one"), 1}, {QStringLiteral("two"), 2}, {QStringLiteral("three"), 3}});
        const Document doc = paginate(def, records.get(), smallPaper());
        ASSERT_EQ(doc.pages.size(), 2u) << "keep " << keep;
        const Primitive* third = itemWithText(doc.pages[keep ? 1 : 0], QStringLiteral("three"));
        ASSERT_TRUE(third) << "keep " << keep;
        // Two bands of 600 end at 1500, with 200 left above the page footer. Kept together, the
        // third starts at the top of the next page, at 300; otherwise it starts at 1500 and its
        // name, 200 high, still fits.
        EXPECT_EQ(third->rect.top(), keep ? 300 : 1500);
        const Primitive* amount = itemWithText(doc.pages[1], QStringLiteral("3"));
        ASSERT_TRUE(amount) << "keep " << keep;
        // Kept whole, the amount lies 400 below the band's top: 300 + 400 = 700. Split, the first
        // 200 of the band stayed on the page before, so it comes at 300 + 200 = 500.
        EXPECT_EQ(amount->rect.top(), keep ? 700 : 300 + 400 - 200) << "keep " << keep;
    }
}

// The definition asks for a break after each group, but without a group no break happens and one
// page is left. The report footer still prints its zero totals, even though these records have no
// Amount column.
TEST(Engine, EmptyOrMissingRecordsGiveOnePageOfHeadersAndFooters)
{
    Definition def = groupedDefinition(true);
    auto empty = std::make_unique<platform::Recordset>(QStringList{QStringLiteral("Name")},
                                                       std::vector<std::vector<QVariant>>{});
    for (platform::Recordset* records : {empty.get(), static_cast<platform::Recordset*>(nullptr)}) {
        const Document doc = paginate(def, records, smallPaper());
        ASSERT_EQ(doc.pages.size(), 1u);
        EXPECT_EQ(pageTexts(doc.pages[0]), (QStringList{"page 1 of 1", "0", "$0.00", "footer 1"}));
    }
}

// Boxes made for one digit: from page 10 on the numbers outgrow them, as page 1,000 outgrows
// the summaries' boxes for three.
TEST(Engine, PageNumbersThatOutgrowTheirBoxesPrintWholeOnOneLine)
{
    const FontSpec font;
    const QFontMetricsF metrics(reportFont(font));
    // One and a half digits wide: a single digit fits, two do not.
    const int box = int(metrics.horizontalAdvance(QStringLiteral("8")) * 1.5);
    Definition def = baseDefinition();
    def.band(BandKind::PageHeader).add(text(0, 2100, box, 200, QStringLiteral("%p")));
    def.band(BandKind::PageFooter).add(text(0, 2100, box, 200, QStringLiteral("%P")));
    Band& detail = def.band(BandKind::Detail);
    detail.height = 200;  // seven to a page: 80 rows take 12 pages
    detail.add(field(0, 0, 1000, 200, QStringLiteral("Name")));
    std::vector<std::pair<QString, double>> values(80, {QStringLiteral("row"), 1});
    auto records = rows(values);
    const Document doc = paginate(def, records.get(), smallPaper());
    ASSERT_EQ(doc.pages.size(), 12u);

    // The left edge picks out the two boxes added here, as the base definition's texts start at
    // the margin. The pointer leads into doc and lives as long as it does. The cast gives both
    // returns the same type, which the lambda needs to deduce its own.
    const auto numberAt = [&](size_t page, const QString& text) {
        for (const Primitive& p : doc.pages[page].items)
            if (p.kind == Primitive::Text && p.text == text && p.rect.left() == 100 + 2100)
                return &p;
        return static_cast<const Primitive*>(nullptr);
    };
    const Primitive* first = numberAt(0, QStringLiteral("1"));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->oneLine) << "a number that fits is left as it was";
    EXPECT_EQ(first->font.points, font.points);
    // Indexes count from zero, so these are pages 10 and 12. On page 10 the header box holds 10
    // and the footer box the total, 12; on page 12 both hold 12.
    for (const size_t page : {size_t(9), size_t(11)}) {
        for (const QString& number : {QString::number(page + 1), QStringLiteral("12")}) {
            const Primitive* p = numberAt(page, number);
            ASSERT_TRUE(p) << page << ' ' << number.toStdString();
            EXPECT_TRUE(p->oneLine);
            EXPECT_LT(p->font.points, font.points);
            // Measured again in the reduced font, since a smaller size alone would not prove that
            // the number fits.
            EXPECT_LE(QFontMetricsF(reportFont(p->font)).horizontalAdvance(p->text), p->rect.width());
        }
    }
}

TEST(Engine, DateCodesAndAReportWiderThanThePaper)
{
    Definition def = baseDefinition();
    def.band(BandKind::PageHeader).add(text(0, 2000, 2000, 200, QStringLiteral("%d | %D")));
    // Null records are enough here, because the page header prints without any row.
    const Document doc = paginate(def, nullptr, smallPaper());
    EXPECT_TRUE(itemWithText(doc.pages[0], QStringLiteral("1/2/25 | Thursday, January 2, 2025")));
    // The margins leave 4800 of the 5000 twips, so this is one too many.
    def.width = 4801;
    EXPECT_THROW(paginate(def, nullptr, smallPaper()), platform::Error);
}

}  // namespace
