// Rendering reports to PDF through the engine (pagination, formatting, painting), against the
// floor of drawing the same texts and lines with a bare QPainter on a QPdfWriter: trip reports,
// and the two summaries of 10,000 trips.
// The ratio of the two is the engine's overhead: run with --benchmark_counters_tabular=true.
#include "platform/recordset.h"
#include "reports/reportengine.h"
#include "reports/rptTripReport.h"
#include "reports/rptTrips.h"
#include "reports/rptUserTrips.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// N copies of one full trip, with every column the layout reads.
std::unique_ptr<platform::Recordset> trips(int n)
{
    // The order here is the order of the values in each row below: 10 leading values, 20 from the
    // loop of amount and R flag pairs, and 3 closing ones make the 33 columns. A column added here
    // needs its value at the same place in the row.
    const QStringList columns = {
        "TripID",     "UserName",    "Destination",  "StartDate",  "EndDate", "OdometerStart", "OdometerEnd",
        "TotalMiles", "MileageRate", "TotalMileage", "Lodging",    "R0X",     "Meals",         "R1X",
        "Fuel",       "R2X",         "Phone",        "R3X",        "Repairs", "R4X",           "Towing",
        "R5X",        "Tips",        "R6X",          "Parking",    "R7X",     "Misc",          "R8X",
        "Rental",     "R9X",         "TotalExpense", "GrandTotal", "Notes"};
    std::vector<std::vector<QVariant>> rows;
    for (int i = 0; i < n; ++i) {
        // The start date steps back one day a trip and returns to 4 March 2024 at every 3000th,
        // since -i % 3000 is zero or negative: i = 1 gives 3 March. The other figures are fixed
        // and agree: 13234 - 12000 = 1234 miles, and 1234 * 0.445 = 549.13.
        std::vector<QVariant> row = {
            QStringLiteral("T-%1").arg(i + 1),
            QStringLiteral("Pat Traveler"),
            QStringLiteral("Springfield, by way of Shelbyville, Capital City and the long road along the lake"),
            QDate(2024, 3, 4).addDays(-i % 3000),
            QDate(2024, 3, 8),
            12000,
            13234,
            1234,
            0.445,
            549.13};
        // Ten pairs of amount and flag, from 10.5 with YES at k = 0 to 105 with NO at k = 9.
        for (int k = 0; k < 10; ++k) {
            row.push_back(10.5 * (k + 1));
            row.push_back(k % 2 ? QStringLiteral("NO") : QStringLiteral("YES"));
        }
        // The sum of the ten amounts, 10.5 * 55; the grand total after it adds the mileage, 577.5
        // + 549.13 = 1126.63.
        row.push_back(577.5);
        row.push_back(1126.63);
        row.push_back(QStringLiteral("Client visit; receipts attached. Parking at the airport for four days."));
        rows.push_back(std::move(row));
    }
    return std::make_unique<platform::Recordset>(columns, std::move(rows));
}

// The same trips grouped as the summary by user reads them: one parent row per user, each
// with its trips as the child set cmdUserTrips.
std::unique_ptr<platform::Recordset> tripsByUser(int n, int users)
{
    auto all = trips(n);
    std::vector<std::vector<QVariant>> parents;
    std::vector<std::vector<std::vector<QVariant>>> children(static_cast<size_t>(users));
    for (int u = 0; u < users; ++u)
        parents.push_back({QStringLiteral("User %1").arg(u, 3, 10, QLatin1Char('0'))});
    // Trips are dealt out in turn, so 10,000 trips over 200 users give 50 each, and user 0 gets
    // rows 0, 200, 400 and so on. The remainder needs users above zero; summaryRecords sends zero
    // to trips() instead.
    for (int r = 0; r < all->recordCount(); ++r) {
        std::vector<QVariant> row;
        for (int c = 0; c < all->columns().size(); ++c)
            row.push_back(all->value(r, c));
        children[size_t(r % users)].push_back(std::move(row));
    }
    auto grouped = std::make_unique<platform::Recordset>(QStringList{QStringLiteral("UserName")}, std::move(parents));
    for (int u = 0; u < users; ++u)
        grouped->setChild(u, QStringLiteral("cmdUserTrips"),
                          std::make_unique<platform::Recordset>(all->columns(), std::move(children[size_t(u)])));
    return grouped;
}

// The folder is made at the first call and removed when the program ends. Every caller gets the
// same path, so each pass writes over the PDF of the pass before.
QString outputFile()
{
    static QTemporaryDir dir;
    return dir.path() + QStringLiteral("/bench.pdf");
}

void BM_EngineTripReportsToPdf(benchmark::State& state)
{
    // Layout, records and page setup are built before the loop, so the time covers pagination and
    // PDF writing alone.
    const report::Definition layout = rptTripReportLayout();
    auto records = trips(int(state.range(0)));
    report::PageSetup setup;
    for (auto _ : state) {
        const report::Document doc = report::paginate(layout, records.get(), setup);
        report::writePdf(doc, outputFile());
    }
    // Counts one page a trip; the summaries take their count from the paginated document instead.
    state.counters["pages"] = double(state.range(0));
}

// The floor: the engine's primitives, computed once, drawn with a bare painter.
void drawBare(const report::Document& doc)
{
    QPdfWriter writer(outputFile());
    // Rectangles go to the painter unscaled, so this resolution fixes their unit at 1/1440 inch,
    // 20 to the point.
    writer.setResolution(1440);
    // Set before the painter begins, because a later change would miss the first page.
    writer.setPageLayout(doc.pageLayout());
    QPainter painter(&writer);
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        // The writer starts with a page already open; a call before the first one would leave a
        // blank page in front.
        if (i > 0)
            writer.newPage();
        for (const report::Primitive& p : doc.pages[i].items) {
            if (p.kind == report::Primitive::Line) {
                // Ten units are half a point at this resolution.
                painter.setPen(QPen(p.color, 10));
                // Width and height serve as the offset from start to end, so a height of zero
                // draws a horizontal line.
                painter.drawLine(p.rect.topLeft(), p.rect.topLeft() + QPoint(p.rect.width(), p.rect.height()));
            } else {
                painter.setFont(report::reportFont(p.font));
                painter.setPen(p.color);
                // Qt still wraps and aligns the text inside the rectangle here, so that work is
                // part of the floor.
                painter.drawText(p.rect, int(p.align) | Qt::TextWordWrap, p.text);
            }
        }
    }
}

void BM_FloorBarePainterToPdf(benchmark::State& state)
{
    auto records = trips(int(state.range(0)));
    // Paginated once outside the loop, which leaves only painting and PDF writing in the measured
    // time.
    const report::Document doc = report::paginate(rptTripReportLayout(), records.get(), report::PageSetup());
    for (auto _ : state)
        drawBare(doc);
    state.counters["pages"] = double(state.range(0));
}

// The summaries: 10,000 trips on one line each, and the same trips over 200 users.
report::Definition summaryLayout(int users)
{
    // Zero users picks the ungrouped layout. summaryRecords must branch on the same value, because
    // the records have to have the shape the layout reads.
    return users == 0 ? rptTripsLayout() : rptUserTripsLayout();
}

std::unique_ptr<platform::Recordset> summaryRecords(int n, int users)
{
    return users == 0 ? trips(n) : tripsByUser(n, users);
}

void BM_EngineSummaryToPdf(benchmark::State& state)
{
    const int users = int(state.range(1));
    const report::Definition layout = summaryLayout(users);
    auto records = summaryRecords(int(state.range(0)), users);
    report::PageSetup setup;
    // Kept outside the loop because each document is gone at the end of its pass, while the
    // counter is set after the last one.
    size_t pages = 0;
    for (auto _ : state) {
        const report::Document doc = report::paginate(layout, records.get(), setup);
        report::writePdf(doc, outputFile());
        pages = doc.pages.size();
    }
    state.counters["pages"] = double(pages);
}

void BM_FloorSummaryBarePainterToPdf(benchmark::State& state)
{
    const int users = int(state.range(1));
    auto records = summaryRecords(int(state.range(0)), users);
    const report::Document doc = report::paginate(summaryLayout(users), records.get(), report::PageSetup());
    for (auto _ : state)
        drawBare(doc);
    state.counters["pages"] = double(doc.pages.size());
}

// The floor below takes the same arguments, so each engine row has a floor row to be divided by.
BENCHMARK(BM_EngineTripReportsToPdf)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorBarePainterToPdf)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
// Args: trips, users (0: the trips summary).
BENCHMARK(BM_EngineSummaryToPdf)->Args({10000, 0})->Args({10000, 200})->Unit(benchmark::kMillisecond);
// These pairs must stay equal to those of the engine's summary, or the ratio would compare
// different reports.
BENCHMARK(BM_FloorSummaryBarePainterToPdf)->Args({10000, 0})->Args({10000, 200})->Unit(benchmark::kMillisecond);

}  // namespace
