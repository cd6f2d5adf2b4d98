// Rendering trip reports to PDF through the engine (pagination, formatting, painting), against
// the floor of drawing the same texts and lines with a bare QPainter on a QPdfWriter.
// The ratio of the two is the engine's overhead: run with --benchmark_counters_tabular=true.
#include "platform/recordset.h"
#include "reports/reportengine.h"
#include "reports/rptTripReport.h"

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
    const QStringList columns = {"TripID", "UserName", "Destination", "StartDate", "EndDate", "OdometerStart", "OdometerEnd",
                                 "TotalMiles", "MileageRate", "TotalMileage", "Lodging", "R0X", "Meals", "R1X", "Fuel", "R2X",
                                 "Phone", "R3X", "Repairs", "R4X", "Towing", "R5X", "Tips", "R6X", "Parking", "R7X", "Misc",
                                 "R8X", "Rental", "R9X", "TotalExpense", "GrandTotal", "Notes"};
    std::vector<std::vector<QVariant>> rows;
    for (int i = 0; i < n; ++i) {
        std::vector<QVariant> row = {QStringLiteral("T-%1").arg(i + 1), QStringLiteral("Pat Traveler"),
                                     QStringLiteral("Springfield, by way of Shelbyville, Capital City and the long road along the lake"),
                                     QDate(2024, 3, 4), QDate(2024, 3, 8), 12000, 13234, 1234, 0.445, 549.13};
        for (int k = 0; k < 10; ++k) {
            row.push_back(10.5 * (k + 1));
            row.push_back(k % 2 ? QStringLiteral("NO") : QStringLiteral("YES"));
        }
        row.push_back(577.5);
        row.push_back(1126.63);
        row.push_back(QStringLiteral("Client visit; receipts attached. Parking at the airport for four days."));
        rows.push_back(std::move(row));
    }
    return std::make_unique<platform::Recordset>(columns, std::move(rows));
}

QString outputFile()
{
    static QTemporaryDir dir;
    return dir.path() + QStringLiteral("/bench.pdf");
}

void BM_EngineTripReportsToPdf(benchmark::State& state)
{
    const report::Definition layout = rptTripReportLayout();
    auto records = trips(int(state.range(0)));
    report::PageSetup setup;
    for (auto _ : state) {
        const report::Document doc = report::paginate(layout, records.get(), setup);
        report::writePdf(doc, outputFile());
    }
    state.counters["pages"] = double(state.range(0));
}

void BM_FloorBarePainterToPdf(benchmark::State& state)
{
    // The primitives come from the engine once; the floor only draws them.
    auto records = trips(int(state.range(0)));
    const report::Document doc = report::paginate(rptTripReportLayout(), records.get(), report::PageSetup());
    for (auto _ : state) {
        QPdfWriter writer(outputFile());
        writer.setResolution(1440);
        writer.setPageLayout(doc.pageLayout());
        QPainter painter(&writer);
        for (size_t i = 0; i < doc.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            for (const report::Primitive& p : doc.pages[i].items) {
                if (p.kind == report::Primitive::Line) {
                    painter.setPen(QPen(p.color, 10));
                    painter.drawLine(p.rect.topLeft(), p.rect.topLeft() + QPoint(p.rect.width(), p.rect.height()));
                } else {
                    painter.setFont(report::reportFont(p.font));
                    painter.setPen(p.color);
                    painter.drawText(p.rect, int(p.align) | Qt::TextWordWrap, p.text);
                }
            }
        }
    }
    state.counters["pages"] = double(state.range(0));
}

BENCHMARK(BM_EngineTripReportsToPdf)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorBarePainterToPdf)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
