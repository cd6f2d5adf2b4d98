// The program's own work against the floors of the same work done bare, in one run: saving a
// trip, listing 10,000 trips in the Update Trip window, and start-up to the shown main window
// (the splash's pacing left out). `bench_program --peak-memory N` instead reports the peak
// memory of a process that lists N trips.
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "app/modMain.h"
#include "benchdata.h"
#include "dbcare/initdb.h"
#include "gui/msgbox.h"
#include "platform/appinfo.h"
#include "platform/keycache.h"
#include "travel/travellog.h"
#include "trips/frmUpdateTrip.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

// Must precede sqlite3.h, which checks it when declaring the codec functions.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace {

// A program folder whose database holds `trips` trips and one owner and user.
struct Folder {
    // Declared first and so destroyed last; its destructor removes the folder from the disk.
    QTemporaryDir dir;
    QString database;

    explicit Folder(int trips)
    {
        copyProgramFiles();
        platform::setProgramFolder(dir.path());
        createSampleFolder(dir.path());
        database = dir.path() + QStringLiteral("/mdb/travel.mdb");
        auto con = open();
        // One transaction for the whole filling: 10,000 trips cost one commit instead of one for
        // each statement.
        con->beginTrans();
        con->execute(QStringLiteral("UPDATE tblConfig SET FullName = 'Jo Roe', City = 'Ames', OneUse = 1;"));
        insertUser(*con, {.userID = "U-1", .firstName = "Pat", .lastName = "Lee", .userName = "Pat Lee"});
        insertTrips(*con, trips, sampleTrip);
        con->commitTrans();
        // Closed here so that the measured code works on a committed file with no other connection
        // from this setup open.
        con->close();
    }

    void copyProgramFiles() const { copyProgramFilesInto(dir.path()); }

    // Returns a connection that is already open; the caller owns it.
    std::unique_ptr<platform::Connection> open() const
    {
        auto con = std::make_unique<platform::Connection>();
        con->setConnectionString(QStringLiteral("Data Source=%1;").arg(database));
        con->setPassword(QStringLiteral("kx7352"));
        con->open();
        return con;
    }

    // The raw-key statement the component's connections use, for the bare floors.
    QByteArray keyStatement() const
    {
        // Reads the salt from the head of the database file, so the database has to exist before
        // this is called.
        QFile f(database);
        f.open(QIODevice::ReadOnly);
        const QByteArray salt = f.read(platform::kSaltSize);
        return "PRAGMA key = \"" + platform::rawKeyLiteral(platform::derivedKey(salt, QStringLiteral("kx7352")), salt) +
               "\";";
    }
};

// Bare SQLCipher: open, key, one statement in a transaction, close.
void bareStatement(const Folder& folder, const char* sql, benchmark::State& state)
{
    const QByteArray file = folder.database.toUtf8();
    // The derivation happens once, outside the loop; the iterations measure opening with a raw
    // key.
    const QByteArray key = folder.keyStatement();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, key.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        int rows = 0;
        // The callback counts a row and returns 0, since any other value would make sqlite3_exec
        // stop. An INSERT yields no rows, so the count stays 0 and only the result code tells of a
        // failure.
        if (sqlite3_exec(
                db, sql, [](void* n, int, char**, char**) { return ++*static_cast<int*>(n), 0; }, &rows, nullptr) !=
            SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        benchmark::DoNotOptimize(rows);
    }
}

void BM_FloorBareInsert(benchmark::State& state)
{
    // Starts with no trips; each iteration then commits one more row, so the table grows during
    // the run.
    Folder folder(0);
    bareStatement(
        folder,
        "INSERT INTO tblTrips (UserName, Destination, TripID, StartDate, EndDate, OdometerStart, OdometerEnd, "
        "TotalMiles, MileageRate, Lodging, R0X, Notes) VALUES ('Pat Lee', 'Ames', 'T-1', '2024-03-01', "
        "'2024-03-05', 1000, 1100, 100, 0.445, 89.5, 'YES', '');",
        state);
}

void BM_AddTrip(benchmark::State& state)
{
    Folder folder(0);
    Travel travel;
    // Entries 4 to 14 keep NO; the first four are replaced below.
    std::vector<QString> text(15, QStringLiteral("NO"));
    text[0] = QStringLiteral("Pat Lee");
    text[1] = QStringLiteral("Ames");
    text[2] = QString();
    text[3] = QStringLiteral("T-1");
    std::vector<float> costs(15, 12.5f);
    // The third date is left null, which QDate reports as invalid.
    std::vector<QDate> dates = {QDate(2024, 3, 1), QDate(2024, 3, 5), QDate()};
    // The third figure is the distance between the first two: 1100 - 1000 = 100.
    std::vector<qint32> miles = {1000, 1100, 100, 0};
    for (auto _ : state)
        if (!travel.AddTrip(text, costs, dates, miles))
            state.SkipWithError("AddTrip failed");
}

void BM_FloorBareSelect10k(benchmark::State& state)
{
    Folder folder(10000);
    // sqlite3_exec turns every column of every row into text for the callback, so this floor
    // includes reading the full rows, not only finding them.
    bareStatement(folder, "SELECT * FROM tblTrips ORDER BY EndDate,UserName;", state);
}

void BM_LoadTripList10k(benchmark::State& state)
{
    // Declared before the window, so the window is destroyed while the folder still exists.
    Folder folder(10000);
    frmUpdateTrip window;
    // Shown before the loop, so the first showing of the window is not part of the measurement.
    window.show();
    auto* list = window.findChild<QTreeView*>(QStringLiteral("lvTrips"));
    for (auto _ : state) {
        window.LoadTripList();
        // Runs the events that loading has queued, so their cost falls inside the iteration that
        // caused them.
        QCoreApplication::processEvents();
        // findChild gives null when no child has that name and type, so the pointer is tested
        // before its model is used.
        if (!list || list->model()->rowCount() != 10000)
            state.SkipWithError("the list does not hold 10,000 trips");
    }
}

void BM_FloorBareWindowShown(benchmark::State& state)
{
    for (auto _ : state) {
        auto* window = new QMainWindow;
        window->resize(800, 600);
        window->show();
        QCoreApplication::processEvents();
        // Deleting is timed too, as it is in BM_StartupToMainWindow, which keeps the two
        // comparable.
        delete window;
    }
}

void BM_StartupToMainWindow(benchmark::State& state)
{
    Folder folder(10);
    // Replaced before the first Main call; this pace function returns true at once and waits for
    // nothing.
    frmSplash::setPace([](qint16) { return true; });
    for (auto _ : state) {
        Main();
        frmMain* main = frmMain::instance();
        if (!main || !main->isVisible())
            state.SkipWithError("the main window was not shown");
        QCoreApplication::processEvents();
        // The window goes first and the log is released after it, so the next Main call starts
        // with neither left over from this iteration.
        delete main;
        travelLog().release();
    }
}

long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. It is a high-water mark for the whole process and never falls.
    return usage.ru_maxrss;
}

int peakMemory(int trips)
{
    Folder folder(trips);
    // Taken after the folder is built, so it includes the peak of inserting the trips. If that
    // reached 90,000 KiB and the list needs only 80,000, both printed figures are 90,000.
    const long before = peakMemoryKiB();
    frmUpdateTrip window;
    window.show();
    QCoreApplication::processEvents();
    std::printf("peak memory listing %d trips: %ld KiB (%ld KiB before the list)\n", trips, peakMemoryKiB(), before);
    return 0;
}

}  // namespace

BENCHMARK(BM_FloorBareInsert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorBareSelect10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTripList10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorBareWindowShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToMainWindow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, because that is when Qt chooses its platform plugin.
    // A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Message boxes would stop a measurement; any that appears is a failure to see in the log.
    gui::setMessageResponder([](const gui::MessageRequest& r) {
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return QMessageBox::Ok;
    });
    // QApplication has by now removed the options it knows from argc, so exactly the flag and its
    // number must remain. A number atoi cannot read becomes 0 and lists no trips.
    if (argc == 3 && std::strcmp(argv[1], "--peak-memory") == 0)
        return peakMemory(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
