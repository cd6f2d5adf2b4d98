// The overview at any size: every traveller's bar named whole with its total however many
// travellers the year holds, the named ones drawn to their own scale, refunds drawn below zero,
// axis amounts written whole, chart texts printed legibly and table figures never cut short, in
// the window as in the PDF.
#include "reports/frmOverview.h"
#include "reports/overviewchart.h"
#include "reports/overviewdata.h"
#include "tripdata.h"

#include <QApplication>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedBarSeries>
#include <QStandardPaths>
#include <QTableWidget>
#include <algorithm>
#include <optional>

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

QString dollars(qint64 cents)
{
    return QLatin1Char('$') + report::centsText(cents, kUs);
}

// A text without its spaces and line breaks: a name reads the same wherever the chart broke it.
QString compact(QString text)
{
    static const QRegularExpression space(QStringLiteral("\\s"));
    return text.remove(space);
}

bool shortened(const QString& text)
{
    return text.contains(QChar(0x2026)) || text.contains(QLatin1String("..."));
}

// The texts a chart shows once laid out, each on one line: its title, axis labels and legend.
QStringList shownTexts(const QGraphicsItem* item)
{
    QStringList texts;
    for (const QGraphicsItem* child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (auto* text = dynamic_cast<const QGraphicsTextItem*>(child))
            texts << text->toPlainText().replace(QChar::LineSeparator, QLatin1Char(' ')).simplified();
        texts << shownTexts(child);
    }
    return texts;
}

// The bars a chart draws in a colour, in the chart's coordinates; bars of nothing are left out.
std::vector<QRectF> drawnBars(QChart* chart, const QColor& colour)
{
    std::vector<QRectF> bars;
    std::vector<QGraphicsItem*> items{chart};
    while (!items.empty()) {
        QGraphicsItem* item = items.back();
        items.pop_back();
        for (QGraphicsItem* child : item->childItems())
            items.push_back(child);
        auto* bar = dynamic_cast<QGraphicsRectItem*>(item);
        if (bar && bar->isVisible() && bar->brush().color() == colour && bar->rect().height() > 0 &&
            bar->rect().width() > 0)
            bars.push_back(chart->mapRectFromScene(bar->mapRectToScene(bar->rect())));
    }
    return bars;
}

// The chart's dollar axis.
QCategoryAxis* amountAxis(QChart* chart)
{
    for (QAbstractAxis* axis : chart->axes())
        if (auto* amounts = qobject_cast<QCategoryAxis*>(axis))
            return amounts;
    return nullptr;
}

// A dollar axis is labelled at round amounts, $0 among them, from its start to its end, and
// those reach from `lowest` to `highest`.
void expectTicksSpan(QCategoryAxis* amounts, double lowest, double highest)
{
    const QStringList labels = amounts->categoriesLabels();
    SCOPED_TRACE(labels.join(QLatin1String(" | ")).toStdString());
    ASSERT_GE(labels.size(), 3);
    EXPECT_TRUE(labels.contains(QStringLiteral("$0")));
    EXPECT_DOUBLE_EQ(amounts->endValue(labels.first()), amounts->min());
    EXPECT_DOUBLE_EQ(amounts->endValue(labels.last()), amounts->max());
    EXPECT_LE(amounts->min(), lowest);
    EXPECT_GE(amounts->max(), highest);
}

// The text of a PDF as pdftotext gives it with the extra arguments; empty without pdftotext.
QString pdfText(const QString& pdf, const QStringList& options)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, options + QStringList{pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of a PDF with their boxes in points, as pdftotext -bbox reports them.
struct Word {
    QString text;
    double left, top, right, bottom;
};
std::vector<Word> pdfWords(const QString& pdf)
{
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> words;
    for (const auto& m : word.globalMatch(pdfText(pdf, {QStringLiteral("-bbox")})))
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    return words;
}

class OverviewAtAnySize : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        QLocale::setDefault(kUs);
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        ReportFixture::TearDown();
    }

    // `count` trips of the traveller in May 2024, each with only its lodging, all alike.
    void addTrips(const QString& user, int count, double lodging)
    {
        TripRow trip;
        trip.tripID = QStringLiteral("T-%1").arg(++m_trips);
        trip.userName = user;
        trip.start = QDate(2024, 5, 3);
        trip.end = trip.start.addDays(1);
        trip.mileage = 0;
        std::fill(std::begin(trip.expenses), std::end(trip.expenses), 0.0);
        trip.expenses[0] = lodging;
        trip.totalExpense = trip.grandTotal = lodging;
        insertTrip(folder, trip);
        // The copies, T-n-2 onwards, carry only the columns the overview reads.
        auto con = folder.open();
        con->beginTrans();
        insertTrips(*con, count - 1, [&](int i) {
            return Columns{{"UserName", trip.userName},    {"TripID", trip.tripID + QStringLiteral("-%1").arg(i + 1)},
                           {"StartDate", trip.start},      {"EndDate", trip.end},
                           {"TotalMileage", trip.mileage}, {"Lodging", lodging}};
        });
        con->commitTrans();
        con->close();
    }

    // The overview window on 2024, shown offscreen and laid out.
    std::unique_ptr<frmOverview> openWindow()
    {
        std::unique_ptr<frmOverview> window(frmOverview::Open());
        window->showYear(2024);
        window->show();
        QApplication::processEvents();
        QApplication::processEvents();
        return window;
    }

    // One amount of a kind in a month of 2024 (0..11), as a trip of its own.
    void addCost(int month, int kind, qint64 cents)
    {
        auto con = folder.open();
        con->beginTrans();
        insertTrips(*con, 1, [&](int) {
            Columns row{{"UserName", QStringLiteral("Pat Lee")},
                        {"TripID", QStringLiteral("C-%1").arg(++m_trips)},
                        {"StartDate", QDate(2024, month + 1, 3)},
                        {"EndDate", QDate(2024, month + 1, 4)}};
            if (kind != 0)
                row.push_back({"TotalMileage", 0});
            row.push_back({report::overviewColumns()[kind], double(cents) / 100.0});
            return row;
        });
        con->commitTrans();
        con->close();
    }

    // The PDF the tool writes for 2024.
    QString toolPdf()
    {
        const QString pdf = folder.path() + QStringLiteral("/overview.pdf");
        EXPECT_EQ(runTool({QStringLiteral("--folder"), folder.path(), QStringLiteral("overview"),
                           QStringLiteral("2024"), pdf})
                      .code,
                  0);
        return pdf;
    }

    int m_trips = 0;
};

// A log of `travellers` people, the n-th spending n × $100.01, so each total is distinct and the
// largest are the last; one of them carries a name that needs three lines.
struct Crowd {
    int travellers;
    int longName;  // which traveller is called Bartholomew Featherstonehaugh-Smythe
};

class TravellerCrowd : public OverviewAtAnySize, public ::testing::WithParamInterface<Crowd> {
protected:
    // What the chart should show, bar by bar: "name $total", worked out here from the log.
    QStringList expectedBars() const
    {
        const Crowd crowd = GetParam();
        const int shown = std::min<int>(crowd.travellers, int(report::kTravellerBars));
        QStringList bars;
        qint64 others = 0;
        for (int n = 1; n <= crowd.travellers; ++n) {
            if (n > crowd.travellers - shown)
                bars << name(n) + QLatin1Char(' ') + dollars(n * 10001);
            else
                others += n * 10001;
        }
        if (crowd.travellers > shown)
            bars << QStringLiteral("Others (%1 travellers) ").arg(crowd.travellers - shown) + dollars(others);
        return bars;
    }

    static QString name(int n)
    {
        return n == GetParam().longName ? QStringLiteral("Bartholomew Featherstonehaugh-Smythe")
                                        : QStringLiteral("Traveller %1").arg(n, 2, 10, QLatin1Char('0'));
    }

    void SetUp() override
    {
        OverviewAtAnySize::SetUp();
        for (int n = 1; n <= GetParam().travellers; ++n)
            addTrips(name(n), 1, n * 100.01);
    }
};

TEST_P(TravellerCrowd, EveryBarNamesItsTravellerWholeWithTheTotal)
{
    const QStringList bars = expectedBars();
    const int named = std::min<int>(GetParam().travellers, int(report::kTravellerBars));
    std::unique_ptr<frmOverview> window = openWindow();
    auto* view = window->findChild<QChartView*>(QStringLiteral("chvTravellers"));
    ASSERT_TRUE(view && view->chart());
    // At the window's own size the chart fits across; only its height may scroll.
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("scrTravellers"));
    ASSERT_TRUE(scroll);
    EXPECT_LE(view->minimumWidth(), scroll->viewport()->width());
    const QStringList shown = shownTexts(view->chart());
    QStringList compactShown;
    for (const QString& text : shown)
        compactShown << compact(text);
    for (const QString& bar : bars)
        EXPECT_TRUE(compactShown.contains(compact(bar)))
            << qPrintable(bar) << " is not among " << qPrintable(shown.join(QLatin1String(" | ")));
    for (const QString& text : shown)
        EXPECT_FALSE(shortened(text)) << qPrintable(text);
    const bool summed = GetParam().travellers > int(report::kTravellerBars);
    EXPECT_EQ(std::any_of(shown.begin(), shown.end(),
                          [](const QString& t) { return t.contains(QLatin1String("The largest 10 of")); }),
              summed)
        << "the chart says when it sums the rest";
    // The named travellers' bars are drawn to their own scale, whatever the rest sum to: the
    // longest spans most of the plot, and none runs past it.
    QChart* chart = view->chart();
    const std::vector<QRectF> drawn = drawnBars(chart, report::kindColour(0));
    ASSERT_EQ(drawn.size(), size_t(named));
    double longest = 0;
    for (const QRectF& bar : drawn) {
        longest = std::max(longest, bar.width());
        EXPECT_TRUE(chart->plotArea().adjusted(-1, -1, 1, 1).contains(bar)) << "a bar cut at the plot's edge";
    }
    EXPECT_GE(longest, 0.6 * chart->plotArea().width());
    QCategoryAxis* amounts = amountAxis(chart);
    ASSERT_TRUE(amounts);
    expectTicksSpan(amounts, 0, GetParam().travellers * 100.01);

    // The page draws the same bars: each name, broken over lines as it may be, then its total.
    const QString text = pdfText(toolPdf(), {QStringLiteral("-raw")});
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    for (const QString& bar : bars)
        EXPECT_TRUE(compact(text).contains(compact(bar))) << qPrintable(bar);
    EXPECT_FALSE(shortened(text));
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1) << "one page";
}

INSTANTIATE_TEST_SUITE_P(Overview, TravellerCrowd,
                         ::testing::Values(Crowd{1, 1}, Crowd{3, 2}, Crowd{10, 7}, Crowd{11, 11}, Crowd{20, 18},
                                           Crowd{25, 25}, Crowd{40, 33}));

// On paper the charts' texts are at least 8 points, as the table's, and none lies on another or
// beyond the page's margins.
TEST_P(TravellerCrowd, ChartsPrintLegibly)
{
    const QString pdf = toolPdf();
    const std::vector<Word> words = pdfWords(pdf);
    if (words.empty())
        GTEST_SKIP() << "pdftotext is not installed";
    // The page is the region's paper, landscape: "842 x 595 pts (A4)".
    const double pageWidth = pdfInfoField(pdf, QStringLiteral("Page size")).section(QLatin1Char(' '), 0, 0).toDouble();
    ASSERT_GT(pageWidth, 0);
    // The charts lie between their titles and the table, whose first row is January's.
    auto first = [&](const QString& text) {
        std::optional<Word> found;
        for (const Word& w : words)
            if (w.text == text && (!found || w.top < found->top))
                found = w;
        return found;
    };
    const std::optional<Word> title = first(QStringLiteral("Costs"));
    const std::optional<Word> january = first(QStringLiteral("January"));
    ASSERT_TRUE(title && january);
    std::vector<Word> charts;
    for (const Word& w : words)
        if (w.top >= title->top && w.bottom <= january->top)
            charts.push_back(w);
    ASSERT_GT(charts.size(), 30u);
    for (size_t i = 0; i < charts.size(); ++i) {
        const Word& w = charts[i];
        // A word's box reaches from the face's ascent to its descent, 1.1 times the type's size.
        EXPECT_GE(w.bottom - w.top, 8 * 1.1) << qPrintable(w.text) << " is printed too small";
        EXPECT_GE(w.left, 36 - 0.5) << qPrintable(w.text);
        EXPECT_LE(w.right, pageWidth - 36 + 0.5) << qPrintable(w.text);
        for (size_t j = i + 1; j < charts.size(); ++j) {
            const Word& v = charts[j];
            const bool apart = w.right <= v.left + 0.25 || v.right <= w.left + 0.25 || w.bottom <= v.top + 0.25 ||
                               v.bottom <= w.top + 0.25;
            EXPECT_TRUE(apart) << qPrintable(w.text) << " lies on " << qPrintable(v.text);
        }
    }
}

// The amounts along the traveller chart's axis, and the month chart's, are whole whatever the
// size of the largest bar, one trip or many.
struct AxisCase {
    double lodging;
    int trips;
};
class WholeAxis : public OverviewAtAnySize, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(WholeAxis, AmountsAlongTheAxesAreWritten)
{
    addTrips(QStringLiteral("Pat Lee"), GetParam().trips, GetParam().lodging);
    std::unique_ptr<frmOverview> window = openWindow();
    for (const char* name : {"chvTravellers", "chvMonths"}) {
        SCOPED_TRACE(name);
        auto* view = window->findChild<QChartView*>(QLatin1String(name));
        ASSERT_TRUE(view && view->chart());
        const QStringList shown = shownTexts(view->chart());
        for (const QString& text : shown)
            EXPECT_FALSE(shortened(text)) << qPrintable(text);
        // Every amount of a dollar axis is there; the chart hides one it would shorten to "…".
        for (QAbstractAxis* axis : view->chart()->axes())
            if (auto* amounts = qobject_cast<QCategoryAxis*>(axis))
                for (const QString& label : amounts->categoriesLabels())
                    EXPECT_TRUE(shown.contains(label))
                        << qPrintable(label) << " in " << qPrintable(shown.join(QLatin1String(" | ")));
    }
    const QString text = pdfText(toolPdf(), {QStringLiteral("-layout")});
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_FALSE(shortened(text));
}

INSTANTIATE_TEST_SUITE_P(Overview, WholeAxis,
                         ::testing::Values(AxisCase{1234.56, 1}, AxisCase{0.05, 1}, AxisCase{99999.99, 1},
                                           AxisCase{99999.99, 120}));

// A month's refunds, negative amounts, stand below the zero line in their kind's colour, each
// part as long as its amount, inside an axis that spans every month's stacks; the parts net to
// the month's total in the table, and the legend names each kind once.
struct Cost {
    int month;  // 0..11
    int kind;
    qint64 cents;
};
class Refunds : public OverviewAtAnySize, public ::testing::WithParamInterface<std::vector<Cost>> {};

TEST_P(Refunds, StandBelowZeroInsideTheAxis)
{
    for (const Cost& cost : GetParam())
        addCost(cost.month, cost.kind, cost.cents);
    std::unique_ptr<frmOverview> window = openWindow();
    auto* view = window->findChild<QChartView*>(QStringLiteral("chvMonths"));
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("tblOverview"));
    ASSERT_TRUE(view && view->chart() && table);
    QChart* chart = view->chart();
    auto* series = qobject_cast<QStackedBarSeries*>(chart->series().value(0));
    QCategoryAxis* amounts = amountAxis(chart);
    ASSERT_TRUE(series && amounts);
    ASSERT_EQ(series->barSets().size(), report::kOverviewKinds);

    double highest = 0, lowest = 0;
    for (int m = 0; m < report::kMonths; ++m) {
        double net = 0, above = 0, below = 0;
        for (const QBarSet* set : series->barSets()) {
            net += set->at(m);
            (set->at(m) > 0 ? above : below) += set->at(m);
        }
        EXPECT_EQ(table->item(m, report::kOverviewKinds)->text(), report::centsText(qRound64(net * 100), kUs));
        highest = std::max(highest, above);
        lowest = std::min(lowest, below);
    }
    expectTicksSpan(amounts, lowest, highest);
    EXPECT_LE(amounts->max() - amounts->min(), 2.5 * (highest - lowest)) << "an axis much longer than the bars";

    const double perPixel = (amounts->max() - amounts->min()) / chart->plotArea().height();
    for (const Cost& cost : GetParam()) {
        SCOPED_TRACE(QStringLiteral("%1 of %2 in month %3")
                         .arg(cost.cents)
                         .arg(report::overviewKinds()[cost.kind])
                         .arg(cost.month + 1)
                         .toStdString());
        const std::vector<QRectF> drawn = drawnBars(chart, report::kindColour(cost.kind));
        auto bar = std::find_if(drawn.begin(), drawn.end(), [&](const QRectF& r) {
            return qRound(chart->mapToValue(r.center(), series).x()) == cost.month;
        });
        ASSERT_NE(bar, drawn.end()) << "not drawn";
        EXPECT_TRUE(chart->plotArea().adjusted(-1, -1, 1, 1).contains(*bar)) << "cut at the plot's edge";
        const double top = chart->mapToValue(bar->topLeft(), series).y();
        const double bottom = chart->mapToValue(bar->bottomLeft(), series).y();
        EXPECT_NEAR(top - bottom, std::abs(cost.cents) / 100.0, 2 * perPixel);
        if (cost.cents < 0)
            EXPECT_LE(top, perPixel) << "a refund stands below zero";
        else
            EXPECT_GE(bottom, -perPixel) << "a cost stands above zero";
    }

    QStringList legend;
    for (QLegendMarker* marker : chart->legend()->markers())
        legend << marker->label();
    EXPECT_EQ(legend, report::overviewKinds());
}

INSTANTIATE_TEST_SUITE_P(
    Overview, Refunds,
    ::testing::Values(
        // Lodging 1,000 and a refund of 400 for repairs in May: the table says 600.
        std::vector<Cost>{{4, 1, 100000}, {4, 5, -40000}},
        // A month of nothing but a refund, beside a small cost.
        std::vector<Cost>{{2, 3, -25000}, {5, 2, 5000}},
        // Two refunds stacked in January; in February a refund far beyond any month's costs.
        std::vector<Cost>{
            {0, 1, 300000}, {0, 2, 20000}, {0, 5, -50000}, {0, 6, -70000}, {1, 1, 100000}, {1, 9, -999999}}));

// The words on the line of a figure, left to right.
std::vector<Word> lineOf(const std::vector<Word>& words, const Word& figure)
{
    std::vector<Word> line;
    for (const Word& w : words)
        if (std::abs(w.top - figure.top) < 1.0)
            line.push_back(w);
    std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.left < b.left; });
    return line;
}

// Ten million dollars and more in a cell: printed whole and clear of its neighbours, and given
// a column wide enough in the window.
struct WideCell {
    qint64 cents;  // in May's Lodging; every other cell of May holds a cent
};
class WideFigures : public OverviewAtAnySize, public ::testing::WithParamInterface<WideCell> {};

TEST_P(WideFigures, PrintWholeAndApart)
{
    report::OverviewData data;
    data.year = 2024;
    data.trips = 1;
    for (auto& kind : data.cents[4])
        kind = 1;
    data.cents[4][1] = GetParam().cents;
    data.travellers = {{QStringLiteral("Pat Lee"), data.total()}};
    const QString pdf = folder.path() + QStringLiteral("/wide.pdf");
    report::writeOverviewPdf(data, pdf);
    const std::vector<Word> words = pdfWords(pdf);
    if (words.empty())
        GTEST_SKIP() << "pdftotext is not installed";
    for (const QString& figure :
         {report::centsText(GetParam().cents, kUs), report::centsText(data.monthTotal(4), kUs)}) {
        SCOPED_TRACE(figure.toStdString());
        auto found = std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == figure; });
        ASSERT_NE(found, words.end()) << "printed whole";
        const std::vector<Word> line = lineOf(words, *found);
        ASSERT_EQ(line.size(), 13u) << "May and its twelve figures";
        // Figures stand right-aligned in cells of one width, padded by a twentieth of it on each
        // side; a figure that reaches into the padding is cut there.
        for (size_t i = 2; i < line.size(); ++i) {
            const double cell = line[i].right - line[i - 1].right;
            EXPECT_GE(line[i].left - line[i - 1].right, 0.09 * cell)
                << qPrintable(line[i].text) << " reaches into the padding beside " << qPrintable(line[i - 1].text);
        }
    }
}

// Under de_DE with a currency in letters the two charts together are wider than a 1366-pixel
// screen holds; the window still fits there, and the charts keep their texts whole and scroll.
TEST_F(OverviewAtAnySize, FitsASmallScreenWithEveryChartWhole)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    folder.exec(QStringLiteral("UPDATE tblConfig SET Currency = 'CHF';"));
    addTrips(QStringLiteral("Bartholomew Featherstonehaugh-Smythe"), 3, 99999.99);
    addTrips(QStringLiteral("Ann Lee"), 2, 1234.56);
    addCost(5, 4, -40'000);
    std::unique_ptr<frmOverview> window = openWindow();
    EXPECT_LE(window->minimumSizeHint().width(), 1000);
    window->resize(1000, 700);
    QApplication::processEvents();
    const auto* row = window->findChild<QScrollArea*>(QStringLiteral("scrCharts"));
    ASSERT_TRUE(row);
    for (const char* name : {"chvMonths", "chvTravellers"}) {
        const auto* view = window->findChild<QChartView*>(QLatin1String(name));
        ASSERT_TRUE(view);
        EXPECT_GE(view->width(), int(view->chart()->minimumSize().width())) << name << " squeezed";
    }
    EXPECT_TRUE(row->horizontalScrollBar()->isVisible());
    EXPECT_GT(row->horizontalScrollBar()->maximum(), 0);
}

TEST_P(WideFigures, ShowWholeInTheWindow)
{
    // Amounts are kept to 99,999.99 a trip, so many trips make up the figure.
    const qint64 perTrip = 9'999'999;
    addTrips(QStringLiteral("Pat Lee"), int((GetParam().cents + perTrip - 1) / perTrip), perTrip / 100.0);
    std::unique_ptr<frmOverview> window = openWindow();
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("tblOverview"));
    ASSERT_TRUE(table);
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            const int needed = QFontMetrics(item->font()).horizontalAdvance(item->text());
            EXPECT_GT(table->columnWidth(c), needed) << qPrintable(item->text()) << " in row " << r << ", column " << c;
        }
    EXPECT_GE(report::LoadOverview(2024).cents[4][1], GetParam().cents);
}

INSTANTIATE_TEST_SUITE_P(Overview, WideFigures,
                         ::testing::Values(WideCell{1'000'000'000}, WideCell{1'234'567'801}, WideCell{9'999'999'999}));

}  // namespace
