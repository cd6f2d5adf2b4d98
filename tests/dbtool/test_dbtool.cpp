// The owner's own key, the check, backups, restore and a new password: what they leave in the
// program folder, and what roadfarer-db says and returns.
#include "common/seed.h"
#include "common/testfolder.h"
#include "common/toolrun.h"
#include "dbcare/backup.h"
#include "dbcare/check.h"
#include "dbcare/initdb.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// GoogleTest looks these overloads up through the argument's own namespace. Qt's string types live
// in the global one, so the overloads stand here and not in the unnamed namespace below, where
// that lookup would miss them.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The entries are joined with " | ", so a failed comparison of check lines shows where one ends
// and the next begins.
void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '[' << texts.join(QStringLiteral(" | ")).toStdString() << ']';
}

void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}

namespace {

// The key the tests expect on a TestFolder's database. As the Password of a new installation's
// travel.ini it is replaced by a random key, see the ShippedPassword case.
const QString kPassword = QStringLiteral("kx7352");

// Gives the permission bits alone, with the file type masked off, or -1 when stat fails. A missing
// file therefore fails a comparison with 0600 instead of passing for some mode.
int modeOf(const QString& file)
{
    // The word struct is needed because the function stat hides the type of the same name.
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike. The
// comparisons below expect content that is not empty, or check for existence separately.
QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Turns the exception of a failed open into false. Any platform::Error counts, not just a wrong
// key, so a false result alone does not tell why the file stayed shut.
bool opensWith(const QString& file, const QString& password)
{
    platform::Connection con;
    con.setConnectionString(QStringLiteral("Data Source=%1;").arg(file));
    con.setPassword(password);
    try {
        con.open();
        con.close();
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

// Returns the first column of the first row as a number. Errors are not caught here: a file that
// does not open with the password ends the test rather than counting as zero.
qlonglong count(const QString& file, const QString& sql, const QString& password = kPassword)
{
    platform::Connection con;
    con.setConnectionString(QStringLiteral("Data Source=%1;").arg(file));
    con.setPassword(password);
    con.open();
    const qlonglong n = con.execute(sql)->value(0, 0).toLongLong();
    con.close();
    return n;
}

// A trip whose totals agree with its parts: 100 miles at 0.5, expenses 12.50 and 7.25.
void addGoodTrip(const TestFolder& folder, const QString& tripId)
{
    // The parts fit together: 1100 - 1000 = 100 miles, 100 * 0.5 = 50, 12.5 + 7.25 = 19.75 and 50
    // + 19.75 = 69.75. The check tests break one of these relations at a time, so a change to a
    // figure here also changes the messages they expect.
    insertTripColumns(folder, {{"UserName", "Ann Lee"},
                               {"TripID", tripId},
                               {"StartDate", "2024-03-01"},
                               {"EndDate", "2024-03-02"},
                               {"OdometerStart", 1000},
                               {"OdometerEnd", 1100},
                               {"TotalMiles", 100},
                               {"MileageRate", 0.5},
                               {"TotalMileage", 50},
                               {"Lodging", 12.5},
                               {"Meals", 7.25},
                               {"TotalExpense", 19.75},
                               {"GrandTotal", 69.75}});
}

QString toolPath()
{
    // The macro must expand to a string literal, since QStringLiteral accepts nothing else.
    return QStringLiteral(ROADFARER_DB_TOOL);
}

// Puts --folder in front of the command so that the tool works on the test's folder. The input is
// what rekey --password-stdin reads its new password from.
ToolRun runTool(const QString& folder, const QStringList& args, const QByteArray& input = {})
{
    return runProcess(toolPath(), QStringList{QStringLiteral("--folder"), folder} + args, input);
}

}  // namespace

// ---- a key of the installation's own ----

struct KeyCase {
    const char* name;
    QByteArray ini;  // empty: no travel.ini
    // True when the password in the ini is the owner's own: the file must then keep its bytes and
    // the database must take that password as its key.
    bool keptAsIs;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class OwnKey : public ::testing::TestWithParam<KeyCase> {};

// Makes two installations from the same ini and compares their keys. One alone could not show that
// the key is random and not a constant that merely looks like one.
TEST_P(OwnKey, NewInstallationsGetARandomKeyAndAnOwnPasswordIsKept)
{
    const KeyCase c = GetParam();
    QString keys[2];
    for (QString& key : keys) {
        TestFolder folder(false);
        // The NoFile case has an empty ini, and writing that would leave an empty travel.ini
        // instead of none.
        if (!c.ini.isEmpty())
            folder.writeFile(QStringLiteral("travel.ini"), c.ini);
        const QString ini = folder.path() + QStringLiteral("/travel.ini");
        QString message;
        ASSERT_EQ(initdb::createProgramDatabase(folder.path(), &message), initdb::Result::Created)
            << message.toStdString();
        // The key is read back through the settings reader, so this also shows that what was
        // written to travel.ini can be read and fits the database file.
        key = platform::readDatabaseSettings(folder.path()).password;
        EXPECT_TRUE(opensWith(folder.databaseFile(), key));
        if (c.keptAsIs) {
            EXPECT_EQ(readAll(ini), c.ini);
        } else {
            // 64 lowercase hex digits stand for 32 bytes, a key of 256 bits.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(key).hasMatch())
                << key.toStdString();
            // The file now holds the key in plain text, so nobody but its owner may read or write
            // it.
            EXPECT_EQ(modeOf(ini), 0600);
            EXPECT_FALSE(opensWith(folder.databaseFile(), kPassword));
        }
    }
    // A generated key must differ between the two folders, while the owner's password must be the
    // same in both.
    if (c.keptAsIs)
        EXPECT_EQ(keys[0], keys[1]);
    else
        EXPECT_NE(keys[0], keys[1]);
}

// An empty password is treated like the shipped one: both give way to a generated key. The case
// names become part of the test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Ini, OwnKey,
    ::testing::Values(KeyCase{"NoFile", {}, false},
                      KeyCase{"ShippedPassword", "[Database]\nPath=/mdb/travel.mdb\nPassword=kx7352\n", false},
                      KeyCase{"EmptyPassword", "[Database]\nPath=/mdb/travel.mdb\nPassword=\n", false},
                      KeyCase{"OwnPassword", "[Database]\nPath=/mdb/travel.mdb\nPassword=my own words\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- backup ----

TEST(Backup, IsAConsistentCopyWhileAnotherConnectionWrites)
{
    // Declared ahead of the writer thread, which uses it, and so destroyed after it. The thread
    // must be joined before the folder goes.
    TestFolder folder;
    // Each transaction adds ten users of one batch; a copy must hold whole batches only.
    std::atomic<bool> stop{false};
    // Raised after a commit, never before, so a count of five means that five whole batches are in
    // the database.
    std::atomic<int> batches{0};
    // The writer opens a connection of its own, so the backup competes with a second connection as
    // it would with a running program.
    std::thread writer([&] {
        auto con = folder.open();
        // The limit of 2000 batches keeps the database from growing without end should the copies
        // take long.
        for (int batch = 0; !stop && batch < 2000; ++batch) {
            con->beginTrans();
            // The IDs do not repeat across batches: batch 3 writes U-30 to U-39. The 200
            // characters of notes make the rows large enough for the file to grow while it is
            // being copied.
            for (int i = 0; i < 10; ++i)
                insertUser(*con, {.userID = QStringLiteral("U-%1").arg(batch * 10 + i),
                                  .notes = QString(200, QLatin1Char('x'))});
            con->commitTrans();
            ++batches;
        }
        con->close();
    });
    // Waits until at least 50 users are committed, so that the first copy cannot be taken from an
    // empty table and still pass the remainder test.
    while (batches < 5)
        std::this_thread::yield();
    const QString out = folder.path() + QStringLiteral("/copy.mdb");
    // All three rounds write to the same name, so the second and third also show that an earlier
    // copy may be replaced.
    for (int round = 0; round < 3; ++round) {
        dbcare::backupDatabase(folder.path(), out);
        EXPECT_EQ(modeOf(out), 0600);
        platform::Connection copy;
        copy.setConnectionString(QStringLiteral("Data Source=%1;").arg(out));
        copy.setPassword(kPassword);
        copy.open();
        EXPECT_EQ(copy.execute(QStringLiteral("PRAGMA integrity_check;"))->value(0, 0).toString(),
                  QStringLiteral("ok"));
        const qlonglong users =
            copy.execute(QStringLiteral("SELECT count(*) FROM tblUsers;"))->value(0, 0).toLongLong();
        copy.close();
        EXPECT_GT(users, 0);
        // A copy that caught a transaction halfway would show it here: 47 users, say, leave a
        // remainder of 7.
        EXPECT_EQ(users % 10, 0) << users;
    }
    // The flag has to be set before the join, or the join would wait for all 2000 batches.
    stop = true;
    writer.join();
}

// The folder backed up need not be the program's own (--folder): its files are guarded all
// the same, by name and through a hard link.
TEST(Backup, RefusesToWriteOverTheDatabaseOrItsSettings)
{
    TestFolder folder;
    folder.writeFile(QStringLiteral("travel.ini"), "[Database]\nPassword=kx7352\n");
    // Only a place for the hard link, outside the folder that is backed up.
    const TestFolder programFolder;
    const QString hardLink = programFolder.path() + QStringLiteral("/copy.mdb");
    // The link gives the database a second name in another folder, so comparing paths does not
    // reveal that both are one file. Hard links cannot cross file systems, hence the assertion
    // that it was made.
    ASSERT_EQ(::link(QFile::encodeName(folder.databaseFile()).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QByteArray before = fileChecksum(folder.databaseFile());
    const QString lock = platform::programLockFile(folder.path());
    // The name has the form of an automatic backup, and a copy made by hand must not take a place
    // among those.
    const QString intoRotation = dbcare::backupFolder(folder.path()) + QStringLiteral("/travel-20990101-000000.mdb");
    // With the folder present, the refusal cannot come merely from a directory that is missing.
    QDir().mkpath(dbcare::backupFolder(folder.path()));
    for (const QString& target :
         {folder.databaseFile(), folder.path() + QStringLiteral("/travel.ini"), hardLink, lock, intoRotation}) {
        EXPECT_THROW(dbcare::backupDatabase(folder.path(), target), platform::Error) << target.toStdString();
    }
    EXPECT_EQ(fileChecksum(folder.databaseFile()), before);
    EXPECT_EQ(readAll(folder.path() + QStringLiteral("/travel.ini")), QByteArray("[Database]\nPassword=kx7352\n"));
    // Neither of these two files existed before, so finding one now would mean that the target was
    // created before it was refused.
    EXPECT_FALSE(QFileInfo::exists(lock));
    EXPECT_FALSE(QFileInfo::exists(intoRotation));
}

// ---- restore ----

struct BadFile {
    const char* name;
    std::function<void(const TestFolder&, const QString&)> make;  // writes the file to restore
    // A part of the tool's error output, not the whole of it.
    const char* said;
};

void PrintTo(const BadFile& c, std::ostream* os)
{
    *os << c.name;
}

// Rebuilds a table of the folder's log with its CREATE statement changed from `from` to `to`,
// its rows and indexes as they were, as a tool that edits databases by hand would leave it.
void rebuildTable(const TestFolder& folder, const QString& table, const QString& from, const QString& to)
{
    // SQLite keeps the text of each CREATE statement in sqlite_master, so the edit starts from the
    // schema as it really is and not from a copy of it in this test.
    QString create =
        folder.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(table)).toString();
    // Without this, a changed schema would make the replacement do nothing and leave a sound table
    // behind. The assertion leaves this function alone; the caller goes on.
    ASSERT_TRUE(create.contains(from)) << create.toStdString();
    create.replace(from, to);
    // The statements are collected before the old table is dropped, because its indexes vanish
    // with it. Indexes that SQLite makes itself for a constraint have no SQL text; they come back
    // with the CREATE statement and are left out.
    QStringList indexes;
    for (auto rs = folder.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = '%1' "
                                               "AND sql IS NOT NULL")
                                    .arg(table));
         !rs->eof(); rs->moveNext())
        indexes << rs->field(QStringLiteral("sql")).toString();
    // Moves the old table aside so that the edited statement can create the new one under the
    // original name.
    folder.exec(QStringLiteral("ALTER TABLE %1 RENAME TO rebuilt;").arg(table));
    folder.exec(create);
    // The rows are copied by position, so both tables need the same number of columns. When the
    // edit takes a column out, the copy would fail; such an edit works only on an empty table, for
    // which this step is skipped.
    if (folder.scalar(QStringLiteral("SELECT count(*) FROM rebuilt;")).toInt() > 0)
        folder.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM rebuilt;").arg(table));
    // The indexes followed the renamed table and still hold their names. Dropping it frees the
    // names for the statements below.
    folder.exec(QStringLiteral("DROP TABLE rebuilt;"));
    for (const QString& index : indexes) {
        // With StartDate removed, for instance, idxTripsStartDate cannot be made again. That is
        // why the TripsLackAColumn case expects both the missing column and the missing index to
        // be reported.
        try {
            folder.exec(index);
        } catch (const platform::Error&) {
            // an index on the column that went goes with it
        }
    }
}

// A backup of a log changed by `change`, written with the installation's key.
std::function<void(const TestFolder&, const QString&)> changedLog(std::function<void(const TestFolder&)> change)
{
    // The change is captured by value because the returned function outlives this call. It is
    // applied to a second folder, so the database that the restore must leave alone is never
    // touched by it.
    return [change](const TestFolder&, const QString& in) {
        TestFolder other;
        change(other);
        dbcare::backupDatabase(other.path(), in);
    };
}

class RestoreRefuses : public ::testing::TestWithParam<BadFile> {};

// A refused restore must leave no trace: the same bytes in the database, and no kept copy or
// half-written file beside it.
TEST_P(RestoreRefuses, LeavingTheDatabaseUnchanged)
{
    const BadFile c = GetParam();
    TestFolder folder;
    addGoodTrip(folder, QStringLiteral("T-1"));
    const QString in = folder.path() + QStringLiteral("/in.mdb");
    // Runs before the checksum is taken, since a case may alter the folder's own database on its
    // way to the bad file, as ForeignTrigger does.
    c.make(folder, in);
    const QByteArray before = fileChecksum(folder.databaseFile());
    const ToolRun run = runTool(folder.path(), {QStringLiteral("restore"), in});
    // The tool returns 2 when a command is refused or fails; 1 is what check returns when it has
    // findings.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QLatin1String(c.said))) << run.err.toStdString();
    EXPECT_EQ(fileChecksum(folder.databaseFile()), before);
    // The file to restore lies one level up, so it does not appear here. A previous database set
    // aside under a before-restore name would.
    EXPECT_EQ(QDir(folder.path() + QStringLiteral("/mdb")).entryList(QDir::Files),
              QStringList{QStringLiteral("travel.mdb")});
}

// The cases go from files that cannot be read at all to logs that open with the right key but
// differ from the program's schema in one point. The latter must be caught by comparing the
// structure, as SQLite itself finds nothing wrong with them.
INSTANTIATE_TEST_SUITE_P(
    Files, RestoreRefuses,
    ::testing::Values(BadFile{"WrongKey",
                              [](const TestFolder&, const QString& in) {
                                  auto con = platform::Connection::createDatabase(in, QStringLiteral("another key"));
                                  con->execute(QStringLiteral("CREATE TABLE tblUsers (ID INTEGER);"));
                                  con->close();
                              },
                              "does not open with this installation's key"},
                      BadFile{"Damaged",
                              [](const TestFolder& folder, const QString& in) {
                                  dbcare::backupDatabase(folder.path(), in);
                                  QFile f(in);
                                  // ReadWrite keeps the content. WriteOnly alone would make QFile
                                  // cut the file to nothing first, and the case would then test an
                                  // empty file.
                                  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                                  f.seek(4096 + 100);  // inside the second page
                                  f.write(QByteArray(64, '\x5a'));
                              },
                              "cannot be restored"},
                      BadFile{"NoTables",
                              [](const TestFolder&, const QString& in) {
                                  // The key is right and one of the tables is there, so the
                                  // message must list exactly the other two.
                                  auto con = platform::Connection::createDatabase(in, kPassword);
                                  con->execute(QStringLiteral("CREATE TABLE tblUsers (ID INTEGER);"));
                                  con->close();
                              },
                              "lacks the table(s) tblTrips, tblConfig"},
                      // Run inside the program's own saves, a trigger could delete every trip.
                      BadFile{"ForeignTrigger",
                              [](const TestFolder& folder, const QString& in) {
                                  // The trigger is made in the folder's own database, goes into
                                  // the copy and is then dropped again, so only the file to
                                  // restore still holds it.
                                  folder.exec(QStringLiteral(
                                      "CREATE TRIGGER wipe AFTER INSERT ON tblTrips BEGIN DELETE FROM tblTrips; END;"));
                                  dbcare::backupDatabase(folder.path(), in);
                                  folder.exec(QStringLiteral("DROP TRIGGER wipe;"));
                              },
                              "it holds trigger wipe, which the program does not make"},
                      // A log whose tables were rebuilt by hand: the reports and saves would fail on it.
                      BadFile{"TripsLackAColumn", changedLog([](const TestFolder& f) {
                                  // The comma and space are taken out along with the column, so
                                  // that the statement still parses.
                                  rebuildTable(f, QStringLiteral("tblTrips"), QStringLiteral("StartDate DATE, "),
                                               QString());
                              }),
                              "the table tblTrips lacks the column StartDate; the index idxTripsStartDate is missing"},
                      BadFile{"TripsLackTheirKey", changedLog([](const TestFolder& f) {
                                  rebuildTable(f, QStringLiteral("tblTrips"),
                                               QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT"),
                                               QStringLiteral("ID INTEGER"));
                              }),
                              "the column tblTrips.ID is not as the program makes it"},
                      BadFile{"UsersCountAnotherWay", changedLog([](const TestFolder& f) {
                                  // The ID stays a primary key here and loses only AUTOINCREMENT.
                                  // Without that, SQLite may give the number of a deleted last row
                                  // to a new one.
                                  rebuildTable(f, QStringLiteral("tblUsers"),
                                               QStringLiteral("PRIMARY KEY AUTOINCREMENT"),
                                               QStringLiteral("PRIMARY KEY"));
                              }),
                              "the table tblUsers lacks its counting key"},
                      BadFile{"AmountStoredAsText", changedLog([](const TestFolder& f) {
                                  // The column keeps its name and changes only its type. SQLite
                                  // would then store the amounts as text.
                                  rebuildTable(f, QStringLiteral("tblTrips"), QStringLiteral("Lodging REAL"),
                                               QStringLiteral("Lodging TEXT"));
                              }),
                              "the column tblTrips.Lodging is not as the program makes it"},
                      BadFile{"ExtraColumn", changedLog([](const TestFolder& f) {
                                  f.exec(QStringLiteral("ALTER TABLE tblUsers ADD COLUMN Secret TEXT;"));
                              }),
                              "the table tblUsers has a column Secret the program does not make"},
                      BadFile{"IndexOnAnotherColumn", changedLog([](const TestFolder& f) {
                                  // The name stays and only the indexed column changes, so a
                                  // comparison of index names alone would let this pass.
                                  f.exec(QStringLiteral("DROP INDEX idxTripsTripID;"));
                                  f.exec(QStringLiteral("CREATE INDEX idxTripsTripID ON tblTrips(UserName);"));
                              }),
                              "the index idxTripsTripID is not as the program makes it"},
                      BadFile{"NoDatabase",
                              [](const TestFolder& folder, const QString& in) {
                                  // 8192 letters are no database in any key. The message is the
                                  // same as for a wrong key, since an encrypted file opened with
                                  // the wrong key looks like meaningless bytes too.
                                  folder.writeFile(QFileInfo(in).fileName(), QByteArray(8192, 'a'));
                              },
                              "does not open with this installation's key"}),
    [](const auto& info) { return std::string(info.param.name); });

// The backup holds T-1 and the database in place holds T-1 and T-2, so the number of trips tells
// which file ended up where.
TEST(Restore, PutsAGoodBackupInPlaceAndKeepsThePreviousDatabase)
{
    TestFolder folder;
    addGoodTrip(folder, QStringLiteral("T-1"));
    const QString backup = folder.path() + QStringLiteral("/good.mdb");
    dbcare::backupDatabase(folder.path(), backup);
    addGoodTrip(folder, QStringLiteral("T-2"));
    const QByteArray previous = fileChecksum(folder.databaseFile());

    const ToolRun run = runTool(folder.path(), {QStringLiteral("restore"), backup});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList kept = QDir(folder.path() + QStringLiteral("/mdb"))
                                 .entryList({QStringLiteral("travel.mdb.before-restore-*")}, QDir::Files);
    // Must end the test on failure, because kept[0] is used from here on.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^travel\\.mdb\\.before-restore-\\d{8}-\\d{6}$")).match(kept[0]).hasMatch());
    // The owner has to learn the name of the kept file from the output in order to go back to it.
    EXPECT_TRUE(run.out.contains(kept[0])) << run.out.toStdString();
    const QString keptFile = folder.path() + QStringLiteral("/mdb/") + kept[0];
    // Equal checksums show that the previous database was kept byte for byte, not exported or
    // rebuilt.
    EXPECT_EQ(fileChecksum(keptFile), previous);
    EXPECT_EQ(count(keptFile, QStringLiteral("SELECT count(*) FROM tblTrips;")), 2);
    EXPECT_EQ(count(folder.databaseFile(), QStringLiteral("SELECT count(*) FROM tblTrips;")), 1);
    EXPECT_EQ(modeOf(folder.databaseFile()), 0600);
}

// ---- check ----

struct Fault {
    const char* name;
    // The SET part of an UPDATE statement. It adjusts the dependent totals as well where needed,
    // so that no fault is reported beyond those in said.
    const char* change;  // applied to the good trip T-2
    // Where one change gives several findings, their lines are separated by a newline and stand in
    // the order in which the check reports them.
    const char* said;    // the line the check prints for it
};

void PrintTo(const Fault& c, std::ostream* os)
{
    *os << c.name;
}

class CheckFinds : public ::testing::TestWithParam<Fault> {};

TEST_P(CheckFinds, OneLineNamingTheTrip)
{
    const Fault c = GetParam();
    TestFolder folder;
    // T-1 stays sound, so a check that wrongly named it would add a line and fail the comparison.
    addGoodTrip(folder, QStringLiteral("T-1"));
    addGoodTrip(folder, QStringLiteral("T-2"));
    folder.exec(QStringLiteral("UPDATE tblTrips SET %1 WHERE TripID = 'T-2';").arg(QLatin1String(c.change)));
    // The whole list is compared, so an extra line, a missing one or another order fails.
    EXPECT_EQ(dbcare::checkDatabase(folder.path()), QString::fromUtf8(c.said).split(QLatin1Char('\n')));
    const ToolRun run = runTool(folder.path(), {QStringLiteral("check")});
    EXPECT_EQ(run.exitCode, 1);
    // The tool must print the same lines as the function returns and nothing around them; trimming
    // removes just the outer white space.
    EXPECT_EQ(run.out.trimmed(), QString::fromUtf8(c.said));
}

// Miles moves its dependents along: 120 * 0.5 = 60 and 60 + 19.75 = 79.75, leaving only the
// odometer in conflict. SubCent keeps the sum at 12.501 + 7.249 = 19.75. For the finer rates, 1000
// * 0.4455 = 445.5 is accepted as stored, while 446.1 matches neither that nor the rate read as
// 0.446, which gives 446. With both rate and mileage empty, the mileage counts as nothing and the
// grand total is held against 19.75.
INSTANTIATE_TEST_SUITE_P(
    Trips, CheckFinds,
    ::testing::Values(
        Fault{"Miles", "TotalMiles = 120, TotalMileage = 60, GrandTotal = 79.75",
              "Trip T-2: total miles 120 differ from the odometer readings 1000 to 1100 (100 miles)."},
        Fault{"Mileage", "TotalMileage = 55, GrandTotal = 74.75",
              "Trip T-2: total mileage 55.00 differs from 100 miles at 0.5 a mile (50.00)."},
        Fault{"Expense", "Meals = 8.25", "Trip T-2: total expense 19.75 differs from the sum of its expenses (20.75)."},
        Fault{"GrandTotal", "GrandTotal = 70",
              "Trip T-2: grand total 70.00 differs from total mileage plus total expense (69.75)."},
        Fault{
            "SubCent", "Lodging = 12.501, Meals = 7.249",
            "Trip T-2: Lodging 12.501 has more than two decimals.\nTrip T-2: Meals 7.249 has more than two decimals."},
        Fault{"NotADate", "EndDate = '2024-02-30'", "Trip T-2: end date '2024-02-30' is not a date."},
        Fault{"NotANumber", "Fuel = 'lots'", "Trip T-2: Fuel 'lots' is not a number."},
        // Older rows: an empty mileage is read as the miles at the rate, so a grand total that
        // counts it is right and the empty mileage is what gets named.
        Fault{"NullMileage", "TotalMileage = NULL",
              "Trip T-2: total mileage is empty while 100 miles at 0.5 a mile are stored; it is taken as 50.00."},
        Fault{"BlankMileage", "TotalMileage = ''",
              "Trip T-2: total mileage is empty while 100 miles at 0.5 a mile are stored; it is taken as 50.00."},
        Fault{"NullRate", "MileageRate = NULL",
              "Trip T-2: rate per mile is empty while a total mileage of 50.00 is stored for 100 miles."},
        // A rate finer than a save keeps: a mileage of the miles at every decimal of it is no
        // further fault; another is held against the rate as read, and quotes that rate.
        Fault{"FinerRateItsMileage",
              "OdometerEnd = 2000, TotalMiles = 1000, MileageRate = 0.4455, TotalMileage = 445.5, GrandTotal = 465.25",
              "Trip T-2: rate per mile 0.4455 has more than three decimals."},
        Fault{"FinerRateOtherMileage",
              "OdometerEnd = 2000, TotalMiles = 1000, MileageRate = 0.4455, TotalMileage = 446.1, GrandTotal = 465.85",
              "Trip T-2: rate per mile 0.4455 has more than three decimals.\n"
              "Trip T-2: total mileage 446.10 differs from 1000 miles at 0.446 a mile (446.00)."},
        Fault{"EmptyOdometerStart", "OdometerStart = NULL",
              "Trip T-2: total miles 100 differ from the odometer readings empty to 1100 (0 miles)."},
        Fault{"EmptyOdometerEnd", "OdometerEnd = NULL",
              "Trip T-2: total miles 100 differ from the odometer readings 1000 to empty (0 miles)."},
        Fault{"NullMileageAndRate", "MileageRate = NULL, TotalMileage = NULL",
              "Trip T-2: grand total 69.75 differs from total mileage plus total expense (19.75)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Check, PassesASoundDatabaseAndNamesMissingPieces)
{
    TestFolder folder;
    addGoodTrip(folder, QStringLiteral("T-1"));
    EXPECT_EQ(dbcare::checkDatabase(folder.path()), QStringList());
    const ToolRun good = runTool(folder.path(), {QStringLiteral("check")});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_TRUE(good.out.startsWith(QStringLiteral("No problems found"))) << good.out.toStdString();

    // Three unrelated faults at once: the check must go on after a missing table and report the
    // rest, in the fixed order expected below.
    folder.exec(QStringLiteral("DELETE FROM tblConfig;"));
    folder.exec(QStringLiteral("DROP TABLE tblUsers;"));
    folder.exec(QStringLiteral("CREATE VIEW everyTrip AS SELECT * FROM tblTrips;"));
    EXPECT_EQ(dbcare::checkDatabase(folder.path()),
              (QStringList{QStringLiteral("The table tblUsers is missing."),
                           QStringLiteral("The database holds the view everyTrip, which the program does not make."),
                           QStringLiteral("The owner row (C-0) is missing from tblConfig.")}));

    // Changes the configured password and not the database, which still has its old key.
    folder.writeFile(QStringLiteral("travel.ini"), "[Database]\nPassword=not-the-key\n");
    const ToolRun wrongKey = runTool(folder.path(), {QStringLiteral("check")});
    // For check, a database that does not open is a finding: exit code 1 and a message on standard
    // output, not the 2 of a failed command.
    EXPECT_EQ(wrongKey.exitCode, 1);
    EXPECT_TRUE(
        wrongKey.out.startsWith(QStringLiteral("The database could not be opened with the configured password.")))
        << wrongKey.out.toStdString();
}

// A wrong key is said alike by every command: what happened, that nothing changed, what to check.
TEST(WrongKey, EveryCommandSaysWhatToCheck)
{
    TestFolder folder;
    const QByteArray before = fileChecksum(folder.databaseFile());
    folder.writeFile(QStringLiteral("travel.ini"), "[Database]\nPassword=not-the-key\n");
    const QString said = QStringLiteral(
                             "The database could not be opened with the configured password. Nothing was "
                             "changed. Check the Password in travel.ini and the database file %1.")
                             .arg(folder.databaseFile());
    const QStringList commands[] = {{QStringLiteral("check")},
                                    {QStringLiteral("backup"), folder.path() + QStringLiteral("/copy.mdb")},
                                    {QStringLiteral("rekey"), QStringLiteral("--password-stdin")}};
    for (const QStringList& command : commands) {
        // The input line is there for rekey, which would otherwise have no new password to work
        // with.
        const ToolRun run = runTool(folder.path(), command, "new words\n");
        // Both outputs are searched together, because check prints the message as its result while
        // a failing command may report it as an error.
        EXPECT_TRUE((run.out + run.err).contains(said))
            << command[0].toStdString() << ": " << (run.out + run.err).toStdString();
    }
    EXPECT_EQ(fileChecksum(folder.databaseFile()), before);
    // The backup must fail before it creates its target, or an unusable copy would be left lying
    // about.
    EXPECT_FALSE(QFileInfo::exists(folder.path() + QStringLiteral("/copy.mdb")));
}

// ---- rekey ----

TEST(Rekey, ChangesTheFileAndTravelIni)
{
    TestFolder folder;
    folder.writeFile(QStringLiteral("travel.ini"), "[Database]\nPath=/mdb/travel.mdb\nPassword=kx7352\n");
    addGoodTrip(folder, QStringLiteral("T-1"));
    // Only the first line is the password. It is taken without its line end but with its inner
    // spaces, and the second line must have no effect.
    const ToolRun run = runTool(folder.path(), {QStringLiteral("rekey"), QStringLiteral("--password-stdin")},
                                "a new secret\nignored second line\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(platform::readDatabaseSettings(folder.path()).password, QStringLiteral("a new secret"));
    // Storing the new password must leave the other settings in travel.ini as they were.
    EXPECT_EQ(platform::readDatabaseSettings(folder.path()).path, QStringLiteral("/mdb/travel.mdb"));
    EXPECT_EQ(modeOf(folder.path() + QStringLiteral("/travel.ini")), 0600);
    // Checked together with the count below: the old password must no longer open the file, and
    // the trip must still be readable with the new one.
    EXPECT_FALSE(opensWith(folder.databaseFile(), kPassword));
    EXPECT_EQ(
        count(folder.databaseFile(), QStringLiteral("SELECT count(*) FROM tblTrips;"), QStringLiteral("a new secret")),
        1);
}

struct RekeyFailure {
    const char* name;
    QByteArray input;
    // Brings about the failure and hands back the function that ends it. That function is empty
    // where nothing needs undoing.
    std::function<std::function<void()>(const TestFolder&)> arrange;  // returns what undoes it
};

void PrintTo(const RekeyFailure& c, std::ostream* os)
{
    *os << c.name;
}

class RekeyFails : public ::testing::TestWithParam<RekeyFailure> {};

// The database key and the password in travel.ini have to change together. If one step fails, both
// must stay at the old value, or the program could no longer open its log.
TEST_P(RekeyFails, LeavesBothAsTheyWere)
{
    const RekeyFailure c = GetParam();
    TestFolder folder;
    folder.writeFile(QStringLiteral("travel.ini"), "[Database]\nPassword=kx7352\n");
    const QString ini = folder.path() + QStringLiteral("/travel.ini");
    const QByteArray database = fileChecksum(folder.databaseFile());
    const QByteArray settings = readAll(ini);
    // Arranged last: reading the file here would drop a lock the arrangement holds on it.
    const std::function<void()> undo = c.arrange(folder);
    const ToolRun run = runTool(folder.path(), {QStringLiteral("rekey"), QStringLiteral("--password-stdin")}, c.input);
    // The lock must go before the database is read and opened below. Calling an empty
    // std::function would throw, hence the test.
    if (undo)
        undo();
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_EQ(fileChecksum(folder.databaseFile()), database);
    // In the SettingsNotAFile case a directory stands here, which has no content to compare.
    if (QFileInfo(ini).isFile()) {
        EXPECT_EQ(readAll(ini), settings);
    }
    // Shows that the file is not only unchanged but still opens with the old password.
    EXPECT_TRUE(opensWith(folder.databaseFile(), kPassword));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RekeyFails,
    ::testing::Values(RekeyFailure{"EmptyPassword", "\n", [](const TestFolder&) { return std::function<void()>(); }},
                      // Another connection in the middle of a write holds the database.
                      RekeyFailure{"DatabaseBusy", "new one\n",
                                   [](const TestFolder& folder) {
                                       // The connection goes into a shared pointer because
                                       // std::function needs a callable that can be copied, which
                                       // a lambda holding a sole owner is not.
                                       auto con = std::shared_ptr<platform::Connection>(folder.open().release());
                                       // Takes the write lock at once, without any change to the
                                       // data, so rekey finds the database busy and the rollback
                                       // leaves it as it was.
                                       con->execute(QStringLiteral("BEGIN EXCLUSIVE;"));
                                       // The captured pointer keeps the connection, and with it
                                       // the lock, alive after this function has returned and
                                       // until undo is run.
                                       return std::function<void()>([con] {
                                           con->execute(QStringLiteral("ROLLBACK;"));
                                           con->close();
                                       });
                                   }},
                      // travel.ini cannot be replaced: something that is no file stands in its place.
                      RekeyFailure{"SettingsNotAFile", "new one\n",
                                   [](const TestFolder& folder) {
                                       // The database itself is free and could be rekeyed; it is
                                       // the settings file that cannot take the new password.
                                       QFile::remove(folder.path() + QStringLiteral("/travel.ini"));
                                       QDir().mkdir(folder.path() + QStringLiteral("/travel.ini"));
                                       return std::function<void()>();
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- automatic backups ----

TEST(AutomaticBackups, KeepTheNewestTenAndTouchNothingElse)
{
    TestFolder folder;
    const QString dir = dbcare::backupFolder(folder.path());
    // Names close to the pattern of an automatic backup that do not match it: another type, no
    // time stamp, and a suffix after a full match. Clearing out old backups by a loose pattern
    // would delete the owner's files.
    const QStringList others = {QStringLiteral("notes.txt"), QStringLiteral("travel-before-trip.mdb"),
                                QStringLiteral("travel-20000101-000000.mdb.keep")};
    for (const QString& other : others)
        folder.writeFile(QStringLiteral("mdb/backups/") + other, "mine");
    const QDateTime start(QDate(2024, 5, 1), QTime(9, 0));
    QStringList written;
    // The time is passed in, so twelve hourly backups need no waiting. They run from 09:00 to
    // 20:00, two more than are kept.
    for (int i = 0; i < 12; ++i)
        written << dbcare::automaticBackup(folder.path(), start.addSecs(i * 3600));
    // Only the owner may enter the folder that holds the copies.
    EXPECT_EQ(modeOf(dir), 0700);

    // Drops the two oldest, those of 09:00 and 10:00. The list is then reversed because
    // automaticBackups names the newest first.
    QStringList newestTen = written.mid(2);
    std::reverse(newestTen.begin(), newestTen.end());
    EXPECT_EQ(dbcare::automaticBackups(folder.path()), newestTen);
    // The last backup is made 11 hours after 09:00, which gives 200000 as the time in its name.
    EXPECT_EQ(QFileInfo(written.last()).fileName(), QStringLiteral("travel-20240501-200000.mdb"));
    for (const QString& file : newestTen) {
        EXPECT_EQ(modeOf(file), 0600);
        EXPECT_TRUE(opensWith(file, kPassword));
    }
    for (const QString& other : others)
        EXPECT_EQ(readAll(dir + QLatin1Char('/') + other), QByteArray("mine")) << other.toStdString();
    // Ten backups and the three other files; a larger number would mean that old copies were not
    // removed.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 13);
}

// ---- the command line ----

TEST(Tool, SaysHowToUseItAndFailsClearly)
{
    TestFolder folder;
    // A missing argument or an unknown option gets the usage text, while a well-formed command
    // that cannot go on gets a message of its own. Both kinds end with exit code 2.
    const struct {
        QStringList args;
        const char* said;
    } cases[] = {
        {{}, "usage: roadfarer-db"},
        {{QStringLiteral("backup")}, "usage: roadfarer-db"},
        {{QStringLiteral("rekey"), QStringLiteral("--echo")}, "usage: roadfarer-db"},
        {{QStringLiteral("restore"), QStringLiteral("/nonexistent/in.mdb")}, "was not found"},
        {{QStringLiteral("rekey")}, "give --password-stdin"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool(folder.path(), c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.said))) << run.err.toStdString();
    }
    // A folder without its travel.ini is named, not taken for an empty installation.
    const ToolRun missing = runTool(folder.path() + QStringLiteral("/nowhere"), {QStringLiteral("check")});
    // Not 1, which would say that a check was made and found problems.
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("travel.ini could not be read"))) << missing.err.toStdString();
}

// While the program is open on the folder, restore and rekey leave the database to it: its
// windows hold what they read, and its next save would land in the swapped file or fail on the
// new key. Backup and check read only and go on.
TEST(Tool, RestoreAndRekeyWaitForTheProgramToClose)
{
    TestFolder folder;
    const QString backup = folder.path() + QStringLiteral("/copy.mdb");
    dbcare::backupDatabase(folder.path(), backup);
    const QString ini = folder.path() + QStringLiteral("/travel.ini");
    const QByteArray database = fileChecksum(folder.databaseFile());
    const QByteArray settings = readAll(ini);
    {
        // Holds the lock the program itself takes while open, so the tool sees the folder as in
        // use without the program being started. A wait of 0 makes tryLock answer at once.
        QLockFile program(platform::programLockFile(folder.path()));
        ASSERT_TRUE(program.tryLock(0));
        for (const QStringList& args : {QStringList{QStringLiteral("restore"), backup},
                                        QStringList{QStringLiteral("rekey"), QStringLiteral("--password-stdin")}}) {
            const ToolRun run = runTool(folder.path(), args, "new one\n");
            EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
            EXPECT_TRUE(run.err.contains(QStringLiteral("close it first"))) << run.err.toStdString();
        }
        // Being refused is not enough: neither the database nor travel.ini may have been touched
        // before the lock was noticed.
        EXPECT_EQ(fileChecksum(folder.databaseFile()), database);
        EXPECT_EQ(readAll(ini), settings);
        EXPECT_EQ(runTool(folder.path(), {QStringLiteral("check")}).exitCode, 0);
        EXPECT_EQ(runTool(folder.path(), {QStringLiteral("backup"), folder.path() + QStringLiteral("/b.mdb")}).exitCode,
                  0);
    }
    // The lock was released when the block above ended. The same restore now succeeds, so it was
    // the lock that held it back and not the backup file.
    const ToolRun restored = runTool(folder.path(), {QStringLiteral("restore"), backup});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
}
