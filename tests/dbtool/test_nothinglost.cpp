// Faults injected into the steps that change the owner's files (a file size limit, a full disk,
// a read-only folder, a reader holding the file, kill -9 at each step, a symbolic link, two
// processes at once): afterwards travel.ini's key opens the database with every committed trip,
// and what the tool said and returned is what happened.
#include "common/seed.h"
#include "common/testfolder.h"
#include "common/toolrun.h"
#include "dbcare/backup.h"
#include "dbcare/initdb.h"
#include "dbcare/keyedfile.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

// Seeds a data folder, records a digest of its rows and often the raw bytes of travel.ini, sets up
// a fault, then starts the tool as a process of its own and compares the state afterwards with the
// record. Faults that need a resource held, such as a mount or a reading process, are objects
// whose destructor or deleter lifts them, so they must outlive the run and are declared after the
// folder they act on. Where the machine refuses a mount, the test skips instead of failing. The
// parameterised suites run one body for each fault or kill point, and the parameter decides which
// state is expected. The password below has to match the one in the seeded travel.ini.
const QString kPassword = QStringLiteral("kx7352");

QString toolPath()
{
    return QStringLiteral(ROADFARER_DB_TOOL);
}

// The tool on `folder`, through `sh -c` so that a test can set limits first (`prefix`), and with
// ROADFARER_KILL_AT set to `killAt` when it is given.
ToolRun runTool(const QString& folder, const QStringList& args, const QByteArray& input = {},
                const QString& prefix = {}, const QString& killAt = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!killAt.isEmpty())
        env.insert(QStringLiteral("ROADFARER_KILL_AT"), killAt);
    // With `sh -c`, the word after the script becomes $0 and the rest become $@, so the tool's
    // path and arguments need no quoting of their own. The exec puts the tool in the shell's
    // place: limits set by the prefix still apply, and a kill -9 reaches the caller as a killed
    // process. A shell that waited for the tool would turn it into an ordinary exit status of 137
    // (128 + 9).
    const QStringList shArgs{QStringLiteral("-c"), prefix + QStringLiteral(" exec \"$0\" \"$@\""), toolPath(),
                             QStringLiteral("--folder"), folder};
    return runProcess(QStringLiteral("/bin/sh"), shArgs + args, input, env);
}

QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString iniOf(const QString& folder)
{
    return folder + QStringLiteral("/travel.ini");
}

// Every row of every table, as the key in travel.ini reads them; empty when it does not open.
QByteArray digestWithIni(const QString& folder)
{
    try {
        // Both the password and the database come from the folder itself, so a digest proves that
        // travel.ini and the file agree. Opening with a fixed password would miss a file rekeyed
        // without its settings.
        const QString password = platform::readDatabaseSettings(folder).password;
        dbcare::KeyedFile db(platform::databaseFile(folder), password, dbcare::KeyedFile::Access::ReadOnly);
        return dbcare::contentDigest(db);
    } catch (const platform::Error&) {
        return {};
    }
}

// Reads one file with a given password and leaves travel.ini out of it, for backups and kept
// copies that lie outside the place the settings name. Like digestWithIni it turns a failed open
// into an empty digest, so two files that both fail to open compare equal.
QByteArray digestOf(const QString& file, const QString& password = kPassword)
{
    try {
        dbcare::KeyedFile db(file, password, dbcare::KeyedFile::Access::ReadOnly);
        return dbcare::contentDigest(db);
    } catch (const platform::Error&) {
        return {};
    }
}

// Adds the trips in one transaction and closes the connection, so no lock of this process is left
// when the tool starts. The prefix keeps a second batch apart from the first, as with T- and U-.
// The 120-character notes give the file its bulk: 300 trips hold 36,000 characters of notes alone,
// more than the file size limit and the free space that the rekey faults leave.
void addTrips(const TestFolder& folder, int count, const QString& prefix = QStringLiteral("T-"))
{
    auto con = folder.open();
    con->beginTrans();
    insertTrips(*con, count, [&](int i) {
        return Columns{{"UserName", "Ann Lee"},
                       {"TripID", prefix + QString::number(i)},
                       {"Destination", "Oslo"},
                       {"StartDate", "2026-03-01"},
                       {"EndDate", "2026-03-02"},
                       {"Lodging", 12.5},
                       {"TotalExpense", 12.5},
                       {"GrandTotal", 12.5},
                       {"Notes", QString(120, QLatin1Char('n'))}};
    });
    con->commitTrans();
    con->close();
}

// Leftovers of the steps: hidden temporary files and a rekey still waiting.
QStringList leftovers(const QString& folder)
{
    // QDir leaves out names that begin with a dot unless Hidden is asked for, and the temporary
    // files have such names. Only the data folder and its mdb folder are searched, not folders
    // below them.
    QStringList found;
    for (const QString& dir : {folder, folder + QStringLiteral("/mdb")})
        for (const QString& entry : QDir(dir).entryList(QDir::Files | QDir::Hidden))
            if (entry.startsWith(QLatin1Char('.')) || entry.endsWith(QLatin1String(".rekey")))
                found << entry;
    return found;
}

// A file system of its own of `kilobytes`, mounted for the test's lifetime; unavailable where
// the test may not mount.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes)
    {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    // The destructor's body runs before m_dir is destroyed, so the mount is gone by the time the
    // temporary folder is removed. MNT_DETACH takes the mount out of the tree even while something
    // still has a file open on it.
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// A copy of a test folder's data (travel.ini and the database) in `to`.
void copyData(const TestFolder& from, const QString& to)
{
    // QFile::copy does not create missing folders, so mdb has to exist first. It also refuses to
    // overwrite, so `to` should hold no data yet. The caller notices a copy that failed when the
    // digest it takes next is empty.
    QDir().mkpath(to + QStringLiteral("/mdb"));
    QFile::copy(iniOf(from.path()), iniOf(to));
    QFile::copy(from.databaseFile(), to + QStringLiteral("/mdb/travel.mdb"));
}

// Fills the file system of `folder` until about `leave` bytes are free.
void fill(const QString& folder, qint64 leave)
{
    QFile filler(folder + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    for (;;) {
        // QStorageInfo keeps the figures it read when it was made, so a new one is needed in each
        // round. The flush below hands each 4096-byte block to the file system, so that the next
        // reading counts it. With `leave` at 16 * 1024, the loop stops with about four blocks
        // free, or earlier when a write fails.
        QStorageInfo disk(folder);
        if (disk.bytesAvailable() <= leave || filler.write(block) != block.size() || !filler.flush())
            break;
    }
}

// `folder` read-only for everyone, root included, for the object's lifetime.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : m_folder(QFile::encodeName(folder))
    {
        // Two mounts are needed because Linux ignores the read-only flag on the call that creates
        // a bind mount; only the remount applies it. Permission bits would not do, since root
        // passes over them.
        m_mounted = ::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) == 0;
        m_readOnly = m_mounted &&
                     ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder()
    {
        // Tests m_mounted, not m_readOnly: when the bind worked but the remount was refused, there
        // is still a mount to take away.
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool readOnly() const { return m_readOnly; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    bool m_readOnly = false;
};

}  // namespace

// ---- rekey: a step that fails leaves the old key everywhere ----

struct Arranged {
    QString folder;                 // the data folder the tool works on
    QString prefix;                 // shell commands before the tool (limits)
    std::shared_ptr<void> holding;  // what keeps the fault in place while it lives
};

// One way to make a rekey fail. `arrange` runs inside the test body, because it needs the seeded
// folder, and `name` becomes part of the test's name, for which GoogleTest takes only letters,
// digits and underscores.
struct RekeyFault {
    const char* name;
    std::function<Arranged(const TestFolder&)> arrange;  // empty folder: not possible here
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter; without
// it, a failure would print the struct's raw bytes.
void PrintTo(const RekeyFault& c, std::ostream* os)
{
    *os << c.name;
}

class RekeyUnderFault : public ::testing::TestWithParam<RekeyFault> {};

TEST_P(RekeyUnderFault, KeepsTheOldKeyInTheFileAndInTravelIni)
{
    TestFolder base;
    addTrips(base, 300);
    // Declared after `base` and so destroyed before it: the mount or the reader is gone before the
    // seeded folder is. The fault therefore stays in place for the checks below too, not just for
    // the tool's run.
    const Arranged at = GetParam().arrange(base);
    if (at.folder.isEmpty())
        GTEST_SKIP() << "this machine does not allow the fault to be set up";
    const QByteArray before = digestWithIni(at.folder);
    const QByteArray settings = readAll(iniOf(at.folder));
    // An unreadable database also gives an empty digest, so without this line a broken setup would
    // match a broken result and the comparison at the end would pass.
    ASSERT_FALSE(before.isEmpty());

    const ToolRun run =
        runTool(at.folder, {QStringLiteral("rekey"), QStringLiteral("--password-stdin")}, "brand new\n", at.prefix);

    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String("keeps its old password"))) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QLatin1String("new password")));
    // The settings are compared as raw bytes, so even a rewrite with the same meaning would fail.
    // The digest then shows that the unchanged password still opens the file and finds the same
    // rows.
    EXPECT_EQ(readAll(iniOf(at.folder)), settings);
    EXPECT_EQ(digestWithIni(at.folder), before);
    EXPECT_EQ(leftovers(at.folder), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RekeyUnderFault,
    ::testing::Values(RekeyFault{"FileSizeLimit",
                                 [](const TestFolder& f) {
                                     // POSIX sh counts this limit in blocks of 512 bytes, so 64
                                     // blocks are 32 KiB, less than the seeded database takes.
                                     // Writing past it raises SIGXFSZ, which ends a process by
                                     // default, while the test asks for an ordinary exit with
                                     // status 2 and a message.
                                     return Arranged{f.path(), QStringLiteral("ulimit -f 64;"), {}};
                                 }},
                      RekeyFault{"FullDisk",
                                 [](const TestFolder& f) {
                                     auto disk = std::make_shared<SmallDisk>(1024);
                                     if (!disk->mounted())
                                         return Arranged{};
                                     copyData(f, disk->path());
                                     fill(disk->path(), 16 * 1024);
                                     // The disk travels along in `holding`. If only its path were
                                     // returned, the last shared_ptr would go with this lambda and
                                     // the file system would be unmounted before the tool ran.
                                     return Arranged{disk->path(), {}, disk};
                                 }},
                      RekeyFault{"DatabaseFolderReadOnly",
                                 [](const TestFolder& f) {
                                     // Only mdb becomes read-only. The folder with travel.ini can
                                     // still be written, so this case would catch a rekey that
                                     // changes the settings although the database could not be
                                     // changed.
                                     auto folder = std::make_shared<ReadOnlyFolder>(f.path() + QStringLiteral("/mdb"));
                                     return folder->readOnly() ? Arranged{f.path(), {}, folder} : Arranged{};
                                 }},
                      // A reader (a backup, a report) keeps its read open longer than the tool waits.
                      RekeyFault{"ReaderHoldsTheFile",
                                 [](const TestFolder& f) {
                                     auto reader = std::make_shared<QProcess>();
                                     reader->start(QStringLiteral("sqlcipher"), {f.databaseFile()});
                                     // In SQLite a plain BEGIN takes no lock. The SELECT takes the
                                     // shared lock, and the open transaction keeps it until the
                                     // ROLLBACK. The key is spelled out for the shell and has to
                                     // stay equal to kPassword.
                                     reader->write("PRAGMA key = 'kx7352';\nBEGIN;\nSELECT count(*) FROM tblTrips;\n");
                                     reader->waitForReadyRead(10000);
                                     // The pointer serves only as a handle; the deleter's captured
                                     // copy of `reader` is what keeps the process object alive.
                                     // When the last owner of `holding` goes, the deleter ends the
                                     // transaction and waits for the shell to quit, so the lock is
                                     // released before the test folder is torn down.
                                     return Arranged{
                                         f.path(),
                                         {},
                                         std::shared_ptr<void>(static_cast<void*>(reader.get()), [reader](void*) {
                                             reader->write("ROLLBACK;\n.quit\n");
                                             reader->waitForFinished(10000);
                                         })};
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- rekey and restore killed at each step ----

class RekeyKilled : public ::testing::TestWithParam<const char*> {};

// Kills a rekey at one of its steps and lets a plain `check` come next. The state is examined only
// after that second run, because the run is what has to settle an interrupted rekey and clear away
// its pending file.
TEST_P(RekeyKilled, TheNextRunLeavesTravelIniWithTheKeyThatOpensTheFile)
{
    TestFolder folder;
    addTrips(folder, 50);
    const QByteArray before = digestWithIni(folder.path());
    const ToolRun killed = runTool(folder.path(), {QStringLiteral("rekey"), QStringLiteral("--password-stdin")},
                                   "brand new\n", {}, QString::fromLatin1(GetParam()));
    // Makes sure the kill point was reached. If a step were renamed in the tool alone, the rekey
    // would run to its end and the checks below would say nothing about a kill.
    ASSERT_EQ(killed.exitCode, -1) << "the tool was not killed: " << killed.err.toStdString();

    const ToolRun check = runTool(folder.path(), {QStringLiteral("check")});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    EXPECT_EQ(digestWithIni(folder.path()), before);
    EXPECT_EQ(leftovers(folder.path()), QStringList());
    // The outcome turns on whether the database already had its new key. Killed at
    // rekey:pending-written it still has the old one, so travel.ini must keep kPassword; at the
    // two later steps the file opens only with "brand new", so the settings must end up with that.
    // The QByteArray makes this a comparison of text, not of pointers.
    const bool rekeyed = QByteArray(GetParam()) != "rekey:pending-written";
    EXPECT_EQ(platform::readDatabaseSettings(folder.path()).password,
              rekeyed ? QStringLiteral("brand new") : kPassword);
}

INSTANTIATE_TEST_SUITE_P(Steps, RekeyKilled,
                         ::testing::Values("rekey:pending-written", "rekey:database-rekeyed", "rekey:settings-written"),
                         [](const auto& info) {
                             // Turns a step into a name GoogleTest accepts:
                             // "rekey:pending-written" gives "pending-written" after the colon,
                             // then "pendingwritten" without the hyphen.
                             QString name = QString::fromLatin1(info.param).section(QLatin1Char(':'), 1);
                             return name.remove(QLatin1Char('-')).toStdString();
                         });

class RestoreKilled : public ::testing::TestWithParam<const char*> {};

TEST_P(RestoreKilled, LeavesEitherDatabaseWholeAndThePreviousOneKept)
{
    TestFolder folder;
    addTrips(folder, 10);
    const QString backup = folder.path() + QStringLiteral("/backup.mdb");
    dbcare::backupDatabase(folder.path(), backup);
    const QByteArray restored = digestOf(backup);
    // Makes the two states differ: the backup holds 10 trips and the live database 15, so the
    // digest tells which of them is in place after the kill.
    addTrips(folder, 5, QStringLiteral("U-"));
    const QByteArray previous = digestWithIni(folder.path());

    const ToolRun killed =
        runTool(folder.path(), {QStringLiteral("restore"), backup}, {}, {}, QString::fromLatin1(GetParam()));
    ASSERT_EQ(killed.exitCode, -1);

    // Taken before any other run of the tool, unlike in the rekey test: a killed restore has to
    // leave a database that opens as it stands, with no later run to complete it.
    const QByteArray now = digestWithIni(folder.path());
    const bool swapped = QByteArray(GetParam()) == "restore:swapped";
    EXPECT_EQ(now, swapped ? restored : previous);
    if (swapped) {
        const QStringList kept =
            QDir(folder.path() + QStringLiteral("/mdb")).entryList({QStringLiteral("travel.mdb.before-restore-*")});
        // An ASSERT, because kept[0] is read next and an empty list has no first entry.
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(digestOf(folder.path() + QStringLiteral("/mdb/") + kept[0]), previous);
    }
    EXPECT_EQ(runTool(folder.path(), {QStringLiteral("check")}).exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, RestoreKilled,
                         ::testing::Values("restore:copy-written", "restore:previous-kept", "restore:swapped"),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param).section(QLatin1Char(':'), 1);
                             return name.remove(QLatin1Char('-')).toStdString();
                         });

// ---- a save cut off at its commit ----

TEST(UnfinishedSave, IsRolledBackByCheckAndBackupAndTheRecordsAreWhole)
{
    TestFolder folder;
    addTrips(folder, 400);
    const QByteArray before = digestWithIni(folder.path());
    leaveUnfinishedSave(folder);

    const ToolRun check = runTool(folder.path(), {QStringLiteral("check")});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.databaseFile() + QStringLiteral("-journal")));
    EXPECT_EQ(digestWithIni(folder.path()), before);

    // Set up afresh before each program, since the one before has already rolled the save back.
    // Check, backup and report thus each meet the unfinished save themselves.
    leaveUnfinishedSave(folder);
    const QString out = folder.path() + QStringLiteral("/copy.mdb");
    const ToolRun backup = runTool(folder.path(), {QStringLiteral("backup"), out});
    EXPECT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    EXPECT_EQ(digestOf(out), before);

    leaveUnfinishedSave(folder);
    QProcess report;
    report.start(
        QStringLiteral(ROADFARER_REPORT_TOOL),
        {QStringLiteral("--folder"), folder.path(), QStringLiteral("csv"), folder.path() + QStringLiteral("/t.csv")});
    ASSERT_TRUE(report.waitForFinished(60000));
    EXPECT_EQ(report.exitCode(), 0) << report.readAllStandardError().toStdString();
    // Each seeded trip has Oslo as its destination and in no other field, so 400 matches mean 400
    // trips in the report.
    EXPECT_EQ(readAll(folder.path() + QStringLiteral("/t.csv")).count("Oslo"), 400);
    EXPECT_EQ(digestWithIni(folder.path()), before);
}

// Rolling back a cut-off save means writing to the database, which a read-only mdb folder
// prevents. The tool has to give that as the reason; output that speaks of the key would send the
// owner looking for a wrong password. The save is left unfinished before the mount is made, as
// that step needs to write there itself.
TEST(UnfinishedSave, InAFolderThatCannotBeWrittenIsNamedAsSuch)
{
    TestFolder folder;
    addTrips(folder, 400);
    leaveUnfinishedSave(folder);
    ReadOnlyFolder readOnly(folder.path() + QStringLiteral("/mdb"));
    if (!readOnly.readOnly())
        GTEST_SKIP() << "this machine does not allow a read-only mount";
    const ToolRun check = runTool(folder.path(), {QStringLiteral("check")});
    EXPECT_EQ(check.exitCode, 2);
    EXPECT_TRUE(check.err.contains(QLatin1String("cut off"))) << check.err.toStdString();
    EXPECT_TRUE(check.err.contains(QLatin1String("writable"))) << check.err.toStdString();
    EXPECT_FALSE(check.out.contains(QLatin1String("key"))) << check.out.toStdString();
}

// ---- restore over a symbolic link ----

TEST(Restore, ThroughASymbolicLinkRestoresItsFileAndKeepsTheOldOneApart)
{
    TestFolder folder;
    addTrips(folder, 10);
    const QString backup = folder.path() + QStringLiteral("/backup.mdb");
    dbcare::backupDatabase(folder.path(), backup);
    addTrips(folder, 5, QStringLiteral("U-"));
    const QByteArray previous = digestWithIni(folder.path());
    const QString real = folder.path() + QStringLiteral("/elsewhere/real.mdb");
    QDir().mkpath(QFileInfo(real).absolutePath());
    ASSERT_TRUE(QFile::rename(folder.databaseFile(), real));
    ASSERT_TRUE(QFile::link(real, folder.databaseFile()));

    const ToolRun run = runTool(folder.path(), {QStringLiteral("restore"), backup});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Renaming a new file onto the database's path would replace the link itself and leave
    // real.mdb with the old data. This line and the next rule that out.
    EXPECT_TRUE(QFileInfo(folder.databaseFile()).isSymLink());
    EXPECT_EQ(digestOf(real), digestOf(backup));
    // The path is captured up to the full stop that ends the line: \S+ first takes that stop as
    // well, then gives it back so that the rest of the pattern can match. A path with a space in
    // it would not be matched whole.
    const QRegularExpressionMatch kept = QRegularExpression(QStringLiteral("kept as (\\S+)\\.\\n")).match(run.out);
    ASSERT_TRUE(kept.hasMatch()) << run.out.toStdString();
    // A kept link would still lead to real.mdb, which now holds the restored data, and the
    // previous trips would be lost. The kept copy has to be a file with contents of its own.
    EXPECT_FALSE(QFileInfo(kept.captured(1)).isSymLink());
    EXPECT_EQ(digestOf(kept.captured(1)), previous);
}

// ---- backups ----

TEST(AutomaticBackups, BackupsDatedInTheFutureNeverPushOutTheNewOne)
{
    TestFolder folder;
    QStringList future;
    for (int i = 0; i < 10; ++i) {
        future << dbcare::automaticBackup(folder.path(), QDateTime(QDate(2099, 1, 1), QTime(0, 0, i)));
        // The modification time is moved to 2099 along with the date passed in, so the new backup
        // looks oldest whichever of the two the pruning sorts by. The seconds 0 to 9 keep the ten
        // apart.
        const utimbuf times{4070908800 + i, 4070908800 + i};  // 2099
        ::utime(QFile::encodeName(future.last()).constData(), &times);
    }
    const QString written = dbcare::automaticBackup(folder.path());
    EXPECT_TRUE(QFileInfo::exists(written));
    const QStringList kept = dbcare::automaticBackups(folder.path());
    // Eleven backups have been made by now, so an exact match requires kKeptBackups to be no more
    // than 11; a larger limit needs more rounds in the loop above.
    EXPECT_EQ(kept.size(), dbcare::kKeptBackups);
    EXPECT_TRUE(kept.contains(written));
}

TEST(Backup, OfADatabaseInWriteAheadLogModeHoldsEveryCommittedTrip)
{
    TestFolder folder;
    addTrips(folder, 100);
    auto writer = folder.open();
    // Turning off automatic checkpoints keeps the new rows in the -wal file. A backup that copied
    // only the main file would then lack the three W- trips.
    writer->exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
    writer->beginTrans();
    insertTrips(*writer, 3, [](int i) { return Columns{{"TripID", QStringLiteral("W-%1").arg(i)}}; });
    writer->commitTrans();
    // The writer stays open: its rows are only in the log beside the file.
    const QString out = folder.path() + QStringLiteral("/copy.mdb");
    const ToolRun backup = runTool(folder.path(), {QStringLiteral("backup"), out});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    // Read while the writer is still open, because closing the last connection normally moves the
    // log into the main file and deletes it. The expected digest thus comes from the same state
    // the backup saw.
    const QByteArray current = digestOf(folder.databaseFile());
    writer->close();
    EXPECT_EQ(digestOf(out), current);
    dbcare::KeyedFile copy(out, kPassword, dbcare::KeyedFile::Access::ReadOnly);
    EXPECT_EQ(copy.column("SELECT count(*) FROM tblTrips;"), QStringList{QStringLiteral("103")});
    // The copy must stand alone. If it were still marked as write-ahead, opening it would call for
    // log files beside it again. The count above is the 100 seeded trips plus the 3 from the log.
    EXPECT_EQ(copy.column("PRAGMA journal_mode;"), QStringList{QStringLiteral("delete")});
}

// ---- creating the database ----

TEST(Initdb, TwoAtOnceOnAFreshFolderMakeOneDatabaseThatTheKeyOpens)
{
    // Which process gets ahead varies from run to run, so the race is repeated on a new folder
    // each time. Both are started before either is waited for, and one must return 0 and the other
    // 1; two successes would mean that both believed they had made the database.
    for (int round = 0; round < 20; ++round) {
        TestFolder folder(false);
        QProcess first, second;
        for (QProcess* p : {&first, &second})
            p->start(QStringLiteral(ROADFARER_INITDB_TOOL), {folder.path()});
        for (QProcess* p : {&first, &second})
            ASSERT_TRUE(p->waitForFinished(60000));
        const QList<int> codes{first.exitCode(), second.exitCode()};
        EXPECT_TRUE(codes.contains(0) && codes.contains(1))
            << "round " << round << ": " << codes[0] << ", " << codes[1];
        EXPECT_FALSE(digestWithIni(folder.path()).isEmpty()) << "round " << round;
        EXPECT_EQ(leftovers(folder.path()), QStringList()) << "round " << round;
    }
}

TEST(Initdb, ReplacesTheEmptyFileOfAKilledFirstStartAndNothingElse)
{
    TestFolder folder(false);
    folder.writeFile(QStringLiteral("mdb/travel.mdb"), {});
    QString message;
    EXPECT_EQ(initdb::createProgramDatabase(folder.path(), &message), initdb::Result::Created) << message.toStdString();
    EXPECT_FALSE(digestWithIni(folder.path()).isEmpty());
    // Raw bytes are a stricter measure than the digest: a second call that recreated or rewrote
    // the file would show here even if the rows came out the same.
    const QByteArray made = readAll(folder.databaseFile());
    EXPECT_EQ(initdb::createProgramDatabase(folder.path(), &message), initdb::Result::Exists);
    EXPECT_EQ(readAll(folder.databaseFile()), made);
}

// ---- locks, odd files, leftovers ----

TEST(Lock, FromAnotherMachineIsNamedAndRemovedOnlyWhenTheOwnerSaysSo)
{
    TestFolder folder;
    const QString backup = folder.path() + QStringLiteral("/backup.mdb");
    dbcare::backupDatabase(folder.path(), backup);
    const QString lock = platform::programLockFile(folder.path());
    // The third line names the machine that holds the lock, and the refusal has to repeat it. A
    // process number from another machine cannot be looked up on this one, so the tool cannot find
    // out for itself whether the holder still runs.
    folder.writeFile(QFileInfo(lock).fileName(), "4242\nroadfarer\nthe-laptop\n");

    const ToolRun refused = runTool(folder.path(), {QStringLiteral("restore"), backup});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QLatin1String("the-laptop"))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QLatin1String("roadfarer-db unlock"))) << refused.err.toStdString();

    // Without --force the command must fail and leave the lock file where it is. The restore that
    // was refused at first is repeated at the end, to show that the lock was all that stood in its
    // way.
    const ToolRun unasked = runTool(folder.path(), {QStringLiteral("unlock")});
    EXPECT_EQ(unasked.exitCode, 2);
    EXPECT_TRUE(QFileInfo::exists(lock));
    const ToolRun forced = runTool(folder.path(), {QStringLiteral("unlock"), QStringLiteral("--force")});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(lock));
    EXPECT_EQ(runTool(folder.path(), {QStringLiteral("restore"), backup}).exitCode, 0);
}

TEST(Settings, APathNamingAPipeIsRefusedAtOnce)
{
    TestFolder folder;
    // mkfifo fails when the name is already taken, so the seeded database has to go first. Opening
    // a pipe for reading normally blocks until someone opens it for writing, so the tool has to
    // look at the kind of file before it opens it, or it would hang here.
    QFile::remove(folder.databaseFile());
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.databaseFile()).constData(), 0600), 0);
    for (const QStringList& args : {QStringList{QStringLiteral("check")},
                                    QStringList{QStringLiteral("backup"), folder.path() + QStringLiteral("/b.mdb")}}) {
        const ToolRun run = runTool(folder.path(), args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String("named pipe"))) << run.err.toStdString();
    }
}

TEST(Leftovers, OldTemporaryFilesOfOursGoAndNothingElse)
{
    TestFolder folder;
    const QStringList old = {QStringLiteral(".travel.ini.Ab12Cd"), QStringLiteral("mdb/.travel.mdb.Zz99Yy"),
                             QStringLiteral("mdb/backups/.travel-20260101-000000.mdb.Qq11Ww")};
    // Each name stays for a reason of its own: the first has the right form but is new, the second
    // ends in five characters where the temporary names have six, and the third belongs to no file
    // of the program.
    const QStringList stay = {QStringLiteral("mdb/.travel.mdb.Fr3sh1"), QStringLiteral(".travel.ini.notes"),
                              QStringLiteral(".other.Ab12Cd")};
    for (const QString& name : old + stay)
        folder.writeFile(name, "x");
    const utimbuf twoDaysAgo{time(nullptr) - 2 * 86400, time(nullptr) - 2 * 86400};
    // mid(1) leaves out the fresh file, which keeps its present time. The other two are aged like
    // the old ones, so only their names can save them.
    for (const QString& name : old + stay.mid(1))
        ::utime(QFile::encodeName(folder.path() + QLatin1Char('/') + name).constData(), &twoDaysAgo);

    EXPECT_EQ(runTool(folder.path(), {QStringLiteral("check")}).exitCode, 0);
    for (const QString& name : old)
        EXPECT_FALSE(QFileInfo::exists(folder.path() + QLatin1Char('/') + name)) << name.toStdString();
    for (const QString& name : stay)
        EXPECT_TRUE(QFileInfo::exists(folder.path() + QLatin1Char('/') + name)) << name.toStdString();
}

// ---- the new password, byte for byte ----

TEST(Rekey, KeepsThePasswordByteForByteAndEveryOtherLineOfTravelIni)
{
    TestFolder folder;
    // The note, the CRLF line ends and the [Printing] section are there to be preserved. A rekey
    // that parsed the settings and wrote them out anew could lose any of them.
    const QByteArray ini =
        "; my notes\r\n[Database]\r\nPath=/mdb/travel.mdb\r\nPassword=kx7352\r\n[Printing]\r\nCopies=2\r\n";
    folder.writeFile(QStringLiteral("travel.ini"), ini);
    // The password starts with the three bytes of a UTF-8 byte order mark and holds a two-byte
    // letter and a space. Code that strips the mark, trims or converts the text would store
    // something else than what keys the file.
    const QByteArray password = "\xEF\xBB\xBFp\xC3\xA4ss word";
    const ToolRun run =
        runTool(folder.path(), {QStringLiteral("rekey"), QStringLiteral("--password-stdin")}, password + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QByteArray expected = ini;
    expected.replace("Password=kx7352", "Password=" + password);
    EXPECT_EQ(readAll(iniOf(folder.path())), expected);
    EXPECT_FALSE(digestWithIni(folder.path()).isEmpty());

    const QByteArray now = readAll(iniOf(folder.path()));
    // The bytes 0xFF and 0xFE never occur in UTF-8, so this input must be refused before anything
    // changes. The literal is split because the letters a and b are hex digits and would otherwise
    // be read as part of the \xFE escape.
    const ToolRun notText = runTool(folder.path(), {QStringLiteral("rekey"), QStringLiteral("--password-stdin")},
                                    "\xFF\xFE"
                                    "ab\n");
    EXPECT_EQ(notText.exitCode, 2);
    EXPECT_TRUE(notText.err.contains(QLatin1String("not UTF-8"))) << notText.err.toStdString();
    EXPECT_EQ(readAll(iniOf(folder.path())), now);
}
