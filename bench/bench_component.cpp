// One component query call against two floors measured in the same run: the same open, select
// and close on an unencrypted copy, and on the encrypted file opened with the passphrase.
#include "benchdata.h"
#include "dbcare/initdb.h"
#include "platform/appinfo.h"
#include "platform/keycache.h"
#include "travel/travel.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Has to come before sqlite3.h, which declares the codec functions only when this is defined.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace {

struct Fixture {
    QTemporaryDir dir;
    QString encrypted;
    QString plain;

    Fixture()
    {
        // Travel is given no path below, so the program folder is set and its database created
        // before the first AddUser.
        platform::setProgramFolder(dir.path());
        createSampleFolder(dir.path());
        encrypted = dir.path() + QStringLiteral("/mdb/travel.mdb");
        plain = dir.path() + QStringLiteral("/plain.db");
        Travel travel;
        sqlite3* db = nullptr;
        sqlite3_open(plain.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE tblUsers (ID INTEGER PRIMARY KEY AUTOINCREMENT, UserID TEXT);", nullptr, nullptr,
                     nullptr);
        // Both databases get the same identifiers, U-1 to U-20. The row checks in openSelectClose
        // and ComponentVerifyFiles compare against 20, so the three numbers change together.
        for (int i = 1; i <= 20; ++i) {
            std::vector<QString> user(10, QStringLiteral("x"));
            user[9] = QStringLiteral("U-%1").arg(i);
            travel.AddUser(user);
            const QByteArray sql = QStringLiteral("INSERT INTO tblUsers (UserID) VALUES ('U-%1');").arg(i).toUtf8();
            sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    }
};

Fixture& fixture()
{
    // Built on the first call and kept until the process ends, when QTemporaryDir deletes the
    // folder. The benchmarks call it before their timed loops, so the setup is not measured.
    static Fixture f;
    return f;
}

// open, key (when given), begin, select every identifier, commit, close: what a component call does.
void openSelectClose(const QByteArray& file, const char* keyStatement, benchmark::State& state)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error here instead of a new empty database.
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        state.SkipWithError("open failed");
    // The key has to be given before the first statement that reads the file, or SQLCipher cannot
    // decrypt its pages.
    if (keyStatement)
        sqlite3_exec(db, keyStatement, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    int rows = 0;
    sqlite3_exec(
        db, "SELECT UserID FROM tblUsers;",
        [](void* n, int, char**, char**) {
            ++*static_cast<int*>(n);
            return 0;
        },
        &rows, nullptr);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The results of the statements above are not read. A wrong key or a missing table leaves rows
    // at 0, and this check is what reports it.
    if (rows != 20)
        state.SkipWithError("wrong row count");
}

void FloorUnencrypted(benchmark::State& state)
{
    const QByteArray file = fixture().plain.toUtf8();
    for (auto _ : state)
        openSelectClose(file, nullptr, state);
}

void FloorPassphrase(benchmark::State& state)
{
    const QByteArray file = fixture().encrypted.toUtf8();
    // Given a passphrase, SQLCipher derives the key anew for each opened connection, so every
    // iteration pays for the derivation.
    for (auto _ : state)
        openSelectClose(file, "PRAGMA key = 'kx7352';", state);
}

// The same with the raw key the component derives once: the cost of the encryption itself.
void FloorRawKey(benchmark::State& state)
{
    const QByteArray file = fixture().encrypted.toUtf8();
    QFile f(fixture().encrypted);
    f.open(QIODevice::ReadOnly);
    // SQLCipher keeps the salt unencrypted at the start of the file, so it can be read without a
    // key.
    const QByteArray salt = f.read(platform::kSaltSize);
    // Derived once, before the loop: the timed part opens with a finished key. The array outlives
    // the loop that uses its constData pointer.
    const QByteArray key =
        "PRAGMA key = \"" + platform::rawKeyLiteral(platform::derivedKey(salt, QStringLiteral("kx7352")), salt) + "\";";
    for (auto _ : state)
        openSelectClose(file, key.constData(), state);
}

void ComponentVerifyFiles(benchmark::State& state)
{
    // Called only for its effect: the program folder must be in place before Travel is used.
    fixture();
    Travel travel;
    for (auto _ : state) {
        auto rs = travel.VerifyFiles(0);
        if (!rs || rs->recordCount() != 20)
            state.SkipWithError("VerifyFiles failed");
        benchmark::DoNotOptimize(rs);
    }
}

}  // namespace

BENCHMARK(FloorUnencrypted)->Unit(benchmark::kMicrosecond);
BENCHMARK(FloorPassphrase)->Unit(benchmark::kMicrosecond);
BENCHMARK(FloorRawKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(ComponentVerifyFiles)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
