// Finding and choosing trips: the trip list's filter per keystroke against a bare scan of the
// same strings, the overview of 100,000 trips against the bare SQL aggregation of its figures,
// and a one-year trips summary whose cost follows that year's trips, not the table's.
#include "benchdata.h"
#include "dbcare/initdb.h"
#include "gui/listfinder.h"
#include "platform/appinfo.h"
#include "platform/connection.h"
#include "platform/recordset.h"
#include "reports/dataReport.h"
#include "reports/frmOverview.h"
#include "reports/overviewdata.h"
#include "reports/reportobjects.h"
#include "trips/triplist.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

const char* const kPlaces[] = {"Springfield",      "Shelbyville", "Capital City", "Ogdenville",
                               "North Haverbrook", "Zürich",      "Brockway",     "Cypress Creek"};
const char* const kPeople[] = {"Pat Lee", "Bo Ray", "Ann Müller", "Zed Young", "Kim Ode"};

// A program folder with `trips` trips spread over `years` years ending with 2024, made the
// current directory as start-up makes it.
struct Folder {
    QTemporaryDir dir;

    Folder(int trips, int years)
    {
        platform::setProgramFolder(dir.path());
        createSampleFolder(dir.path());
        platform::Connection con;
        con.setConnectionString(QStringLiteral("Data Source=%1/mdb/travel.mdb;").arg(dir.path()));
        con.setPassword(QStringLiteral("kx7352"));
        con.open();
        con.beginTrans();
        const int days = 365 * years;
        insertTrips(con, trips, [days](int n) {
            const int i = n - 1;
            const QDate start = QDate(2024, 12, 31).addDays(-(i * 7919 % days));
            return Columns{{"UserName", QString::fromUtf8(kPeople[i % 5])},
                           {"Destination", QString::fromUtf8(kPlaces[i % 8]) + QStringLiteral(" office")},
                           {"TripID", QStringLiteral("T-%1").arg(n)},
                           {"StartDate", start},
                           {"EndDate", start.addDays(2)},
                           {"TotalMiles", 234},
                           {"MileageRate", 0.445},
                           {"TotalMileage", 104.13},
                           {"Lodging", 89.5},
                           {"Meals", 42.25},
                           {"Fuel", 30.1},
                           {"Phone", 5},
                           {"Repairs", 0},
                           {"Towing", 0},
                           {"Tips", 3},
                           {"Parking", 12},
                           {"Misc", 1.5},
                           {"Rental", 0},
                           {"TotalExpense", 183.35},
                           {"GrandTotal", 287.48},
                           {"Notes", QStringLiteral("Client visit number %1").arg(i % 977)}};
        });
        con.commitTrans();
        con.close();
        QDir::setCurrent(dir.path());
    }
};

// Every folder is built once per process: building 100,000 trips is not what is measured.
Folder& folder(int trips, int years)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Folder>> folders;
    auto& slot = folders[{trips, years}];
    if (!slot)
        slot = std::make_unique<Folder>(trips, years);
    platform::setProgramFolder(slot->dir.path());
    QDir::setCurrent(slot->dir.path());
    return *slot;
}

// 100,000 listed trips in the trip list's own model, as LoadTrips gives them.
gui::RecordListModel& listedTrips()
{
    static gui::RecordListModel* model = [] {
        folder(100000, 10);
        ReportDataSource source;
        auto* m = new gui::RecordListModel(trips::TripListColumns(), QStringLiteral("TripID"));
        m->setRecordset(source.run(QStringLiteral("SELECT * FROM tblTrips ORDER BY EndDate, UserName")));
        return m;
    }();
    return *model;
}

const std::vector<int> kSearched = {trips::col::TripID,  trips::col::UserName,    trips::col::StartDate,
                                    trips::col::EndDate, trips::col::Destination, trips::col::Notes};

// A keystroke that does not narrow the last text (a changed or deleted letter): every row is
// looked at again, the worst case after the first.
void BM_FilterKeystroke100k(benchmark::State& state)
{
    gui::RecordListModel& model = listedTrips();
    gui::ListFinder finder(&model, kSearched);
    finder.prepare();  // as entering the box does
    const QString texts[] = {QStringLiteral("zurich"), QStringLiteral("visit number 12")};
    int i = 0;
    for (auto _ : state)
        finder.setFilterText(texts[i++ % 2]);
    state.counters["shown"] = model.rowCount();
}

// Entering the filter box: the searched texts are read and folded once, before any keystroke.
void BM_FilterPrepare100k(benchmark::State& state)
{
    gui::RecordListModel& model = listedTrips();
    for (auto _ : state) {
        gui::ListFinder finder(&model, kSearched);
        finder.prepare();
    }
}

// The floor: the same folded strings scanned for the same texts, nothing else.
void BM_FloorBareScan100k(benchmark::State& state)
{
    gui::RecordListModel& model = listedTrips();
    std::vector<QString> strings;
    for (int r = 0; r < model.storedRowCount(); ++r) {
        QString joined;
        for (int c : kSearched)
            joined += model.storedText(r, c) + QChar(0x1F);
        strings.push_back(gui::foldForSearch(joined));
    }
    const QString texts[] = {QStringLiteral("zurich"), QStringLiteral("visit number 12")};
    int i = 0;
    for (auto _ : state) {
        const QString& text = texts[i++ % 2];
        std::vector<int> hits;
        for (size_t r = 0; r < strings.size(); ++r)
            if (strings[r].contains(text))
                hits.push_back(int(r));
        benchmark::DoNotOptimize(hits.data());
    }
}

// From the command to the shown window: the year's figures, both charts and the table.
void BM_OverviewShown100k(benchmark::State& state)
{
    folder(100000, 10);
    for (auto _ : state) {
        std::unique_ptr<frmOverview> window(frmOverview::Open());
        window->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->data().total());
    }
}

// The floor: one bare aggregation of the same figures over the same encrypted file.
void BM_FloorOverviewSql100k(benchmark::State& state)
{
    folder(100000, 10);
    ReportDataSource source;
    for (auto _ : state) {
        auto rows =
            source.run(QStringLiteral("SELECT substr(StartDate, 6, 2), SUM(TotalMileage), SUM(Lodging), SUM(Meals), "
                                      "SUM(Fuel), SUM(Phone), SUM(Repairs), SUM(Towing), SUM(Tips), SUM(Parking), "
                                      "SUM(Misc), SUM(Rental) FROM tblTrips WHERE StartDate >= '2024-01-01' AND "
                                      "StartDate < '2025-01-01' GROUP BY 1"));
        benchmark::DoNotOptimize(rows->recordCount());
    }
}

// A trips summary of 2024 (read and paginated) from a table of `range(0)` trips over
// `range(1)` years: with 1,000 trips a year, 10,000 trips over ten years should cost about what
// 1,000 trips in one year cost.
void BM_YearSummary(benchmark::State& state)
{
    folder(int(state.range(0)), int(state.range(1)));
    const report::TripFilter year{QDate(2024, 1, 1), QDate(2024, 12, 31), {}};
    int printed = 0;
    for (auto _ : state) {
        executeCommand(ReportId::Trips, QString(), year);
        const report::Document doc = reportObject(ReportId::Trips).render();
        printed = boundRecords(ReportId::Trips)->recordCount();
        benchmark::DoNotOptimize(doc.pages.size());
    }
    state.counters["trips"] = printed;
}

}  // namespace

BENCHMARK(BM_FloorBareScan100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterKeystroke100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPrepare100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorOverviewSql100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewShown100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearSummary)->Args({1000, 1})->Args({10000, 10})->Unit(benchmark::kMillisecond);
