// Opening SQLCipher files: keys, refusals, bound values and what comes back.
#include "common/seed.h"
#include "common/testfolder.h"
#include "dbcare/initdb.h"
#include "platform/connection.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>

using platform::Connection;

namespace {
// Gives 0 when the file opens and closes again, otherwise the number of the platform::Error thrown
// on the way. Each call has a Connection of its own, so a refused attempt leaves nothing behind
// for the next one.
int openError(const QString& file, const QString& password = QStringLiteral("kx7352"),
              Connection::Mode mode = Connection::Mode::ReadWrite)
{
    Connection con;
    con.setConnectionString(QStringLiteral("Provider=SQLCipher;Data Source=%1;Persist Security Info=False;").arg(file));
    con.setPassword(password);
    con.setMode(mode);
    try {
        con.open();
        con.close();
    } catch (const platform::Error& e) {
        return e.number();
    }
    return 0;
}
}  // namespace

TEST(Connection, OpensOnlyExistingDatabasesWithTheRightPassword)
{
    TestFolder folder;
    const QString db = folder.databaseFile();
    // Three kinds of damage: 4096 bytes of junk, a six-byte file and an empty one. The long one is
    // refused with the same number as a wrong password, since an encrypted page that does not
    // decrypt looks the same either way; the other two share a different number.
    folder.writeFile(QStringLiteral("junk.mdb"), QByteArray(4096, 'j'));
    folder.writeFile(QStringLiteral("short.mdb"), QByteArray("SQLite"));
    folder.writeFile(QStringLiteral("empty.mdb"), QByteArray());
    // Taken before the first attempt, so the comparison further down covers the successful opening
    // as well as the refused ones: neither may change the file.
    const QByteArray before = fileChecksum(db);

    EXPECT_EQ(openError(db), 0);
    EXPECT_EQ(openError(db, QString(), Connection::Mode::ReadOnly), 23) << "empty password refused";
    EXPECT_EQ(openError(db, QStringLiteral("wrong")), 26);
    EXPECT_EQ(openError(folder.path() + QStringLiteral("/junk.mdb")), 26);
    EXPECT_EQ(openError(folder.path() + QStringLiteral("/short.mdb")), 11);
    EXPECT_EQ(openError(folder.path() + QStringLiteral("/empty.mdb")), 11);
    EXPECT_EQ(openError(folder.path() + QStringLiteral("/mdb")), 14) << "a folder is no database";
    EXPECT_EQ(openError(folder.path() + QStringLiteral("/missing.mdb")), 14);
    // SQLite can create a missing file on opening, so a refusal alone is not enough: the attempt
    // must not leave a new file either.
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/missing.mdb")));
    EXPECT_EQ(fileChecksum(db), before);
    // SQLite takes a file of no bytes for a new database and would fill it on the first write, so
    // the size is checked too.
    EXPECT_EQ(QFile(folder.path() + QStringLiteral("/empty.mdb")).size(), 0);
}

TEST(Connection, FileIsEncryptedOnDisk)
{
    TestFolder folder;
    insertUser(folder, {.userID = "U-1", .firstName = "Findable"});
    QFile f(folder.databaseFile());
    // Has to stop the test: with no bytes read, the three checks below would pass without having
    // looked at anything.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // A plain SQLite file begins with this text and keeps its CREATE TABLE statements readable, so
    // the header, a stored value and a table name are each looked for.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("Findable"));
    EXPECT_FALSE(bytes.contains("tblUsers"));
}

TEST(Connection, ReadOnlyModeRefusesWrites)
{
    TestFolder folder;
    Connection con;
    con.setConnectionString(QStringLiteral("Data Source=%1;").arg(folder.databaseFile()));
    con.setPassword(QStringLiteral("kx7352"));
    con.setMode(Connection::Mode::ReadOnly);
    con.open();
    EXPECT_THROW(con.execute(QStringLiteral("DELETE FROM tblConfig;")), platform::Error);
    con.close();
    // Counted through the folder after the read-only connection is closed: the one row of
    // tblConfig must have outlived the refused DELETE.
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblConfig;")).toInt(), 1);
}

// A disk that fills during a save: the error the caller passes on is the full disk, not the
// "no transaction is active" of a rollback SQLite has already done itself; nothing is kept.
TEST(Connection, AFullDiskKeepsItsOwnCause)
{
    TestFolder folder;
    const QString small = folder.path() + QStringLiteral("/small");
    ASSERT_TRUE(QDir().mkpath(small));
    // Mounting needs rights that an ordinary user lacks, so the test is skipped there and not
    // failed.
    if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here";
    const QString file = small + QStringLiteral("/travel.mdb");
    ASSERT_TRUE(QFile::copy(folder.databaseFile(), file));
    QString said;
    {
        Connection con;
        con.setConnectionString(QStringLiteral("Data Source=%1;").arg(file));
        con.setPassword(QStringLiteral("kx7352"));
        con.open();
        try {
            con.beginTrans();
            // Written before the disk fills and in the same transaction, so a count of 0
            // afterwards shows that the earlier work went too, not just the statement that failed.
            con.execute(QStringLiteral("INSERT INTO tblTrips (UserName) VALUES ('Kept?');"));
            // 1000 rows of 1000 random bytes come to about 1 MB, far beyond the 256 KB of the file
            // system.
            con.execute(
                QStringLiteral("CREATE TABLE filler AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                               "FROM n WHERE i < 1000) SELECT randomblob(1000) AS b FROM n;"));
            con.commitTrans();
        } catch (const platform::Error& e) {
            said = e.description();
            try {
                con.rollbackTrans();
            } catch (const platform::Error& second) {
                said += QStringLiteral(" | rollback: ") + second.description();
            }
        }
        con.close();
    }
    // A new connection reads what the file itself holds, and must be closed before the file system
    // is unmounted.
    Connection after;
    after.setConnectionString(QStringLiteral("Data Source=%1;").arg(file));
    after.setPassword(QStringLiteral("kx7352"));
    after.open();
    const int trips = after.execute(QStringLiteral("SELECT count(*) FROM tblTrips;"))->value(0, 0).toInt();
    after.close();
    ::umount(QFile::encodeName(small).constData());
    // An exact match: it also fails when nothing was thrown, as the text is then empty, or when
    // the rollback added an error of its own.
    EXPECT_EQ(said, QStringLiteral("database or disk is full"));
    EXPECT_EQ(trips, 0);
}

TEST(Connection, BindsValuesAndReadsThemBackTyped)
{
    TestFolder folder;
    // German writes a decimal comma, so a number turned into text by the default locale on its way
    // to the database would show up as 0,445.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto con = folder.open();
    insertTripColumns(*con, {{"UserName", QStringLiteral("Al O'Neil")},
                             {"Destination", QStringLiteral("x'); DROP TABLE tblTrips; --")},
                             {"StartDate", QDate(2012, 3, 15)},
                             {"OdometerStart", qint32(-7)},
                             {"MileageRate", 0.445f},
                             {"Lodging", 1234.56f}});
    auto rs =
        con->execute(QStringLiteral("SELECT UserName, Destination, StartDate, OdometerStart, MileageRate, "
                                    "Lodging, typeof(StartDate) AS t, CAST(MileageRate AS TEXT) AS r "
                                    "FROM tblTrips;"));
    con->close();
    // Put back before the first ASSERT, which leaves the test on failure and would pass the German
    // locale on to later tests. The record set is read after its connection has closed, so it must
    // hold its rows itself.
    QLocale::setDefault(QLocale::c());
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->field(QStringLiteral("UserName")).toString(), QStringLiteral("Al O'Neil"));
    EXPECT_EQ(rs->field(QStringLiteral("Destination")).toString(), QStringLiteral("x'); DROP TABLE tblTrips; --"));
    EXPECT_EQ(rs->field(QStringLiteral("StartDate")), QVariant(QDate(2012, 3, 15)));
    EXPECT_EQ(rs->field(QStringLiteral("t")).toString(), QStringLiteral("text"));
    EXPECT_EQ(rs->field(QStringLiteral("OdometerStart")).toLongLong(), -7);
    // The float nearest to 0.445 is about 0.44499999, so this text shows that the short decimal
    // value was stored and not the widened float.
    EXPECT_EQ(rs->field(QStringLiteral("r")).toString(), QStringLiteral("0.445"));
    EXPECT_FLOAT_EQ(rs->field(QStringLiteral("Lodging")).toFloat(), 1234.56f);
}

TEST(Connection, SchemaRefusesOverlongTextAndWideNumbers)
{
    TestFolder folder;
    auto con = folder.open();
    // Each value is just past what must be refused: 36 letters where 35 are accepted below, and
    // 2147483648, one more than a signed 32-bit number holds. The inserts are kept as functions so
    // that the loop runs each in its own try and names the one that got through.
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"a first name of 36 letters", [&] { insertUser(*con, {.userID = "U-1", .firstName = QString(36, 'x')}); }},
        {"notes of 256 letters",
         [&] {
             insertTripColumns(*con, {{"TripID", "T-1"}, {"Notes", QString(256, 'x')}});
         }},
        {"an odometer of 2147483648",
         [&] {
             insertTripColumns(*con, {{"TripID", "T-1"}, {"OdometerEnd", 2147483648LL}});
         }},
    };
    for (const auto& [what, store] : refused) {
        try {
            store();
            ADD_FAILURE() << "accepted: " << what;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number(), 19) << what;  // constraint failed
        }
    }
    // The longest first name allowed goes in on the same connection, so the refusals have not left
    // it unusable; the counts below then find this user alone.
    insertUser(*con, {.userID = "U-1", .firstName = QString(35, 'x'), .userName = QString(71, 'y')});
    con->close();
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblUsers;")).toInt(), 1);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(), 0);
}

TEST(InitDb, CreatesOwnerRowAndNeverOverwrites)
{
    TestFolder folder;
    auto rs = folder.query(QStringLiteral("SELECT * FROM tblConfig;"));
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->field(QStringLiteral("ConfigID")).toString(), QStringLiteral("C-0"));
    EXPECT_EQ(rs->field(QStringLiteral("OneUse")).toInt(), 0);
    // A null and an empty QString compare equal, so this holds whether the column is NULL or empty
    // text.
    EXPECT_EQ(rs->field(QStringLiteral("FullName")).toString(), QString());

    // Gives the file something to lose before creation is tried again on the same folder.
    insertUser(folder, {.userID = "U-1"});
    const QByteArray before = fileChecksum(folder.databaseFile());
    QString message;
    EXPECT_EQ(initdb::createProgramDatabase(folder.path(), &message), initdb::Result::Exists);
    EXPECT_TRUE(message.contains(folder.databaseFile()));
    EXPECT_EQ(fileChecksum(folder.databaseFile()), before);
}

// Without a key of its own to fall back on, an empty password is refused.
TEST(InitDb, RefusesAnEmptyPassword)
{
    TestFolder folder(false);
    folder.writeFile(QStringLiteral("travel.ini"), "[Database]\nPassword=\n");
    EXPECT_EQ(initdb::createProgramDatabase(folder.path(), nullptr, initdb::Key::AsConfigured), initdb::Result::Failed);
    // The refusal must leave no database file behind, which is why the folder has to start without
    // one.
    EXPECT_FALSE(QFile::exists(folder.databaseFile()));
}
