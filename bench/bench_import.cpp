// Importing 100,000 trips from a CSV file (reading it, the preview of every row, the backup and
// the one transaction), against a bare insert of the same rows on one connection in one
// transaction.
#include "benchdata.h"
#include "imports/importstore.h"
#include "platform/appinfo.h"
#include "platform/schema.h"
#include "travel/travellog.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int kRows = 100000;

QDate startOf(int i)
{
    return QDate(2020, 1, 1).addDays(i);  // a day of its own: no trip repeats another's figures
}

// Trip i as the CSV gives it and as the floor stores it.
QByteArray sampleCsv()
{
    QByteArray csv = "Traveller,Destination,Start,End,Odometer Start,Odometer End,Rate,Lodging,Meals,Total Expense\r\n";
    for (int i = 1; i <= kRows; ++i)
        csv += QStringLiteral("Pat Lee,Place %1,%2,%3,1000,1234,0.445,89.50,12.25,101.75\r\n")
                   .arg(i)
                   .arg(startOf(i).toString(Qt::ISODate), startOf(i).addDays(2).toString(Qt::ISODate))
                   .toUtf8();
    return csv;
}

// A fresh log for each run, made while the clock is stopped.
struct FreshLog {
    QTemporaryDir dir;
    QString csv;

    explicit FreshLog(const QByteArray& content) : csv(dir.path() + QStringLiteral("/trips.csv"))
    {
        platform::setProgramFolder(dir.path());
        createSampleFolder(dir.path());
        QFile file(csv);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }
};

void BM_Import100k(benchmark::State& state)
{
    const QByteArray csv = sampleCsv();
    for (auto _ : state) {
        state.PauseTiming();
        auto log = std::make_unique<FreshLog>(csv);
        travelLog().renew();
        state.ResumeTiming();
        const imports::Preview preview = imports::previewFile(log->csv, log->dir.path());
        const imports::Outcome outcome = imports::storeImport(preview, log->dir.path());
        state.counters["trips"] = double(outcome.tripIDs.size());
        state.PauseTiming();
        travelLog().release();
        log.reset();
        state.ResumeTiming();
    }
}

// The same trips as one prepared INSERT bound row by row: what storing them costs at the least.
void insertBare(sqlite3* db)
{
    const QStringList& columns = schema::tripColumns();
    const QByteArray sql = QStringLiteral("INSERT INTO tblTrips (%1) VALUES (%2?);")
                               .arg(columns.join(QLatin1Char(',')), QStringLiteral("?,").repeated(columns.size() - 1))
                               .toUtf8();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr);
    const auto text = [insert](int at, const QByteArray& value) {
        sqlite3_bind_text(insert, at, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    };
    const double expenses[schema::ExpenseCount] = {89.5, 12.25};
    for (int i = 1; i <= kRows; ++i) {
        text(1, "Pat Lee");
        text(2, QStringLiteral("Place %1").arg(i).toUtf8());
        text(3, QStringLiteral("T-%1").arg(i).toUtf8());
        text(4, startOf(i).toString(Qt::ISODate).toUtf8());
        text(5, startOf(i).addDays(2).toString(Qt::ISODate).toUtf8());
        sqlite3_bind_int(insert, 6, 1000);
        sqlite3_bind_int(insert, 7, 1234);
        sqlite3_bind_int(insert, 8, 234);
        sqlite3_bind_double(insert, 9, 0.445);
        sqlite3_bind_double(insert, 10, 104.13);
        for (int k = 0; k < schema::ExpenseCount; ++k) {
            sqlite3_bind_double(insert, 11 + 2 * k, expenses[k]);
            text(12 + 2 * k, "NO");
        }
        sqlite3_bind_double(insert, 31, 101.75);
        sqlite3_bind_double(insert, 32, 205.88);
        text(33, "");
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

void BM_FloorBareInsert100k(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto log = std::make_unique<FreshLog>(QByteArray());
        state.ResumeTiming();
        platform::Connection con;
        con.setConnectionString(QStringLiteral("Data Source=%1/mdb/travel.mdb;").arg(log->dir.path()));
        con.setPassword(QString::fromLatin1(kSamplePassword));
        con.open();
        con.beginTrans();
        insertBare(con.handle());
        con.commitTrans();
        con.close();
        state.PauseTiming();
        log.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_FloorBareInsert100k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Import100k)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
