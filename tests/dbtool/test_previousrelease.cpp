// A log written by the previous release (tests/data/previous-release) opens with its password,
// passes the check and takes a new password; and every file the program keys, the log and each
// copy of it, keeps SQLCipher 3's format whatever the linked library's own defaults are.
#include "common/testfolder.h"
#include "common/toolrun.h"
#include "dbcare/backup.h"
#include "dbcare/check.h"
#include "dbcare/initdb.h"
#include "dbcare/rekey.h"
#include "platform/error.h"
#include "platform/keycache.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QString kPassword = QStringLiteral("Fixture-Password-2026");
const QString kNewPassword = QStringLiteral("Fresh-Password-2027");

// The previous release's log and travel.ini, copied into a program folder of the test's own.
class PreviousRelease : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString data = QStringLiteral(ROADFARER_PREVIOUS_RELEASE);
        QFile ini(data + QStringLiteral("/travel.ini"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        m_folder.writeFile(QStringLiteral("travel.ini"), ini.readAll());
        ASSERT_TRUE(QDir().mkpath(m_folder.path() + QStringLiteral("/mdb")));
        ASSERT_TRUE(QFile::copy(data + QStringLiteral("/mdb/travel.mdb"), m_folder.databaseFile()));
        QFile::setPermissions(m_folder.databaseFile(), QFile::ReadOwner | QFile::WriteOwner);
    }

    QString folder() const { return m_folder.path(); }
    QString log() const { return m_folder.databaseFile(); }

    TestFolder m_folder{false};
};

// Travellers, trips and receipts in the file, as the program reads them; -1 when it does not open.
QList<qlonglong> recordsIn(const QString& file, const QString& password)
{
    try {
        platform::Connection con;
        con.setDatabaseFile(file);
        con.setPassword(password);
        con.setMode(platform::Connection::Mode::ReadOnly);
        con.open();
        QList<qlonglong> counts;
        for (const char* table : {"tblUsers", "tblTrips", "tblReceipts"})
            counts << con.execute(QStringLiteral("SELECT count(*) FROM %1;").arg(QLatin1String(table)))
                          ->value(0, 0)
                          .toLongLong();
        con.close();
        return counts;
    } catch (const platform::Error&) {
        return {-1};
    }
}

const QList<qlonglong> kFixtureRecords = {2, 3, 1};

ToolRun runDbTool(const QString& folder, const QStringList& args, const QByteArray& input = {})
{
    return runProcess(QStringLiteral(ROADFARER_DB_TOOL), QStringList{QStringLiteral("--folder"), folder} + args, input);
}

TEST_F(PreviousRelease, OpensWithItsPasswordAndPassesTheCheck)
{
    EXPECT_EQ(recordsIn(log(), kPassword), kFixtureRecords);
    const ToolRun check = runDbTool(folder(), {QStringLiteral("check")});
    EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
    EXPECT_TRUE(check.out.startsWith(QStringLiteral("No problems found"))) << check.out.toStdString();
}

TEST_F(PreviousRelease, TakesANewPasswordAndOpensWithItOnly)
{
    const ToolRun rekey = runDbTool(folder(), {QStringLiteral("rekey"), QStringLiteral("--password-stdin")},
                                    kNewPassword.toUtf8() + '\n');
    ASSERT_EQ(rekey.exitCode, 0) << rekey.err.toStdString();
    EXPECT_EQ(platform::readDatabaseSettings(folder()).password, kNewPassword);
    EXPECT_EQ(recordsIn(log(), kNewPassword), kFixtureRecords);
    EXPECT_EQ(recordsIn(log(), kPassword), QList<qlonglong>{-1});
    EXPECT_EQ(runDbTool(folder(), {QStringLiteral("check")}).exitCode, 0);
}

// SQLCipher's defaults for the connections a process opens after these, as another build of the
// library (SQLCipher 4's larger pages, more rounds) would have them; SQLCipher 3's on leaving.
class OtherLibraryDefaults {
public:
    OtherLibraryDefaults() { setDefaults("4096", "256000", "OFF"); }
    ~OtherLibraryDefaults() { setDefaults("1024", "64000", "ON"); }

private:
    static void setDefaults(const char* pageSize, const char* rounds, const char* hmac)
    {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        const QByteArray sql = QByteArray("PRAGMA cipher_default_page_size = ") + pageSize +
                               ";PRAGMA cipher_default_kdf_iter = " + rounds +
                               ";PRAGMA cipher_default_use_hmac = " + hmac + ";";
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
};

// The trips in `file` as the sqlcipher shell counts them, keyed with the raw key and SQLCipher
// 3's settings: what the README tells an owner to type. Empty when it does not open.
QString tripsInShell(const QString& file, const QString& password)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray salt = f.read(platform::kSaltSize);
    const QByteArray key = platform::rawKeyLiteral(platform::derivedKey(salt, password), salt);
    const ToolRun shell = runProcess(QStringLiteral("sqlcipher"), {file},
                                     "PRAGMA key = \"" + key +
                                         "\";\nPRAGMA cipher_page_size = 1024;\nPRAGMA kdf_iter = 64000;\n"
                                         "PRAGMA fast_kdf_iter = 2;\nPRAGMA cipher_use_hmac = ON;\n"
                                         "SELECT count(*) FROM tblTrips;\n");
    return shell.out.trimmed();
}

TEST_F(PreviousRelease, EveryFileKeepsItsFormatWhateverTheLibraryDefaults)
{
    const QString backup = folder() + QStringLiteral("/copy.mdb");
    TestFolder fresh(false);
    {
        const OtherLibraryDefaults defaults;
        ASSERT_EQ(recordsIn(log(), kPassword), kFixtureRecords);
        EXPECT_EQ(dbcare::checkDatabase(folder()), QStringList());
        dbcare::backupDatabase(folder(), backup);
        dbcare::restoreDatabase(folder(), backup);
        dbcare::rekeyDatabase(folder(), kNewPassword);
        fresh.writeFile(QStringLiteral("travel.ini"), "[Database]\nPassword=" + kPassword.toUtf8() + "\n");
        QString said;
        ASSERT_EQ(initdb::createProgramDatabase(fresh.path(), &said), initdb::Result::Created) << said.toStdString();
    }
    struct Case {
        const char* name;
        QString file;
        QString password;
        QString trips;
    };
    const Case cases[] = {{"the backup", backup, kPassword, QStringLiteral("3")},
                          {"the restored log, rekeyed", log(), kNewPassword, QStringLiteral("3")},
                          {"a new log", fresh.databaseFile(), kPassword, QStringLiteral("0")}};
    for (const Case& c : cases)
        EXPECT_EQ(tripsInShell(c.file, c.password).toStdString(), c.trips.toStdString()) << c.name;
}

}  // namespace
