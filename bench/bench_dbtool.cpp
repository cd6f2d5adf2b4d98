// Backing up and checking a 100,000-trip database against plain copies of the same file, in one
// run: the backup goes page by page through the database library and the safe writer.
#include "benchdata.h"
#include "dbcare/backup.h"
#include "dbcare/check.h"
#include "dbcare/initdb.h"
#include "platform/appinfo.h"
#include "platform/connection.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kTrips = 100000;

// A program folder whose database holds 100,000 trips whose totals agree with their parts.
struct Folder {
    QTemporaryDir dir;
    QString database;

    Folder()
    {
        platform::setProgramFolder(dir.path());
        createSampleFolder(dir.path());
        database = dir.path() + QStringLiteral("/mdb/travel.mdb");
        platform::Connection con;
        con.setConnectionString(QStringLiteral("Data Source=%1;").arg(database));
        con.setPassword(QStringLiteral("kx7352"));
        con.open();
        con.beginTrans();
        con.execute(QStringLiteral("UPDATE tblConfig SET FullName = 'Jo Roe', OneUse = 1;"));
        insertTrips(con, kTrips, sampleTrip);
        con.commitTrans();
        con.close();
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

// The floor: the file's bytes read and written to a new file, as cp does; with `sync` also
// flushed to the disk, as every backup is.
void plainCopy(const QString& from, const QString& to, bool sync)
{
    QFile in(from);
    in.open(QIODevice::ReadOnly);
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char buffer[1 << 16];
    for (qint64 n; (n = in.read(buffer, sizeof buffer)) > 0;)
        if (::write(fd, buffer, size_t(n)) != n)
            break;
    if (sync)
        ::fsync(fd);
    ::close(fd);
}

void BM_FloorPlainCopy(benchmark::State& state)
{
    const QString out = folder().dir.path() + QStringLiteral("/plain.mdb");
    for (auto _ : state)
        plainCopy(folder().database, out, false);
    state.counters["bytes"] = double(QFile(folder().database).size());
}

void BM_FloorPlainCopySynced(benchmark::State& state)
{
    const QString out = folder().dir.path() + QStringLiteral("/synced.mdb");
    for (auto _ : state)
        plainCopy(folder().database, out, true);
}

void BM_Backup100k(benchmark::State& state)
{
    const QString out = folder().dir.path() + QStringLiteral("/backup.mdb");
    for (auto _ : state)
        dbcare::backupDatabase(folder().dir.path(), out);
}

void BM_Check100k(benchmark::State& state)
{
    for (auto _ : state) {
        const QStringList findings = dbcare::checkDatabase(folder().dir.path());
        if (!findings.isEmpty())
            state.SkipWithError(findings.first().toStdString().c_str());
    }
}

}  // namespace

BENCHMARK(BM_FloorPlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorPlainCopySynced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backup100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Check100k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    folder();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
