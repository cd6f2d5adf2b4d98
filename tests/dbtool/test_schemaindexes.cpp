// The indexes that keep a long log's reads in step with their answers: a log made before them
// gains them after a backup, and the queries that need them use them.
#include "common/seed.h"
#include "common/testfolder.h"
#include "dbcare/backup.h"
#include "dbcare/check.h"
#include "dbcare/initdb.h"
#include "dbcare/schemaupgrade.h"

#include "platform/error.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QString queryPlan(const TestFolder& folder, const QString& sql, const QVariantList& params)
{
    QStringList steps;
    for (auto rs = folder.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params); !rs->eof(); rs->moveNext())
        steps << rs->field(QStringLiteral("detail")).toString();
    return steps.join(QLatin1Char('\n'));
}

TEST(SchemaIndexes, ALogWithoutTheTravellerAndStartDateIndexesGainsThemAfterABackup)
{
    TestFolder folder;
    insertTrip(folder, TripRow{});
    folder.exec(QStringLiteral("DROP INDEX idxTripsUserName;"));
    folder.exec(QStringLiteral("DROP INDEX idxTripsStartDate;"));
    folder.exec(QStringLiteral("PRAGMA user_version = 1;"));
    ASSERT_EQ(dbcare::schemaVersion(folder.path()), 1);

    EXPECT_FALSE(dbcare::upgradeSchema(folder.path()).isEmpty()) << "the backup written first";
    EXPECT_EQ(dbcare::schemaVersion(folder.path()), initdb::kSchemaVersion);
    EXPECT_EQ(folder
                  .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN "
                                         "('idxTripsUserName', 'idxTripsStartDate');"))
                  .toInt(),
              2);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(), 1);
    EXPECT_TRUE(dbcare::checkDatabase(folder.path()).isEmpty()) << "the new indexes are the program's own";
    ASSERT_EQ(dbcare::automaticBackups(folder.path()).size(), 1);
}

// The owner table as a log made before the currency has it.
void remakeOwnerTableWithoutCurrency(const TestFolder& folder)
{
    QString sql = folder.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'tblConfig';")).toString();
    const QString currency = QStringLiteral(", Currency TEXT NOT NULL DEFAULT '' CHECK(length(Currency) <= 8)");
    ASSERT_TRUE(sql.contains(currency)) << sql.toStdString();
    sql.remove(currency);
    folder.exec(QStringLiteral("ALTER TABLE tblConfig RENAME TO tblOwnerBefore;"));
    folder.exec(sql);
    QStringList columns;
    for (auto rs = folder.query(QStringLiteral("PRAGMA table_info(tblConfig);")); !rs->eof(); rs->moveNext())
        columns << rs->field(QStringLiteral("name")).toString();
    folder.exec(QStringLiteral("INSERT INTO tblConfig SELECT %1 FROM tblOwnerBefore;").arg(columns.join(u',')));
    folder.exec(QStringLiteral("DROP TABLE tblOwnerBefore;"));
}

// A log made before the owner chose a currency gains the column, empty, with the owner kept; a
// file that has it already (upgraded by other means) is brought up to date all the same.
TEST(SchemaIndexes, AnOwnerMadeBeforeTheCurrencyGainsItEmptyAndKeepsTheRest)
{
    for (const bool hasColumn : {false, true}) {
        SCOPED_TRACE(hasColumn ? "column there" : "column missing");
        TestFolder folder;
        folder.exec(QStringLiteral("UPDATE tblConfig SET FullName = 'Jo Roe', OneUse = 4;"));
        if (!hasColumn)
            remakeOwnerTableWithoutCurrency(folder);
        folder.exec(QStringLiteral("PRAGMA user_version = 3;"));

        EXPECT_FALSE(dbcare::upgradeSchema(folder.path()).isEmpty());
        EXPECT_EQ(dbcare::schemaVersion(folder.path()), initdb::kSchemaVersion);
        EXPECT_EQ(folder
                      .scalar(QStringLiteral("SELECT FullName || '|' || OneUse || '|' || quote(Currency) "
                                             "FROM tblConfig;"))
                      .toString(),
                  QStringLiteral("Jo Roe|4|''"));
        EXPECT_TRUE(dbcare::checkDatabase(folder.path()).isEmpty());
    }
}

// An upgrade that keeps failing (here a table of someone else's stands where an index goes) is
// tried at every start: the copy made before the first attempt serves every later one, so ten
// attempts leave the earlier history of ten different states as the first attempt left it.
TEST(SchemaIndexes, AnUpgradeThatKeepsFailingKeepsTheBackupHistory)
{
    TestFolder folder;
    const QDateTime day(QDate(2026, 3, 1), QTime(9, 0));
    for (int i = 0; i < dbcare::kKeptBackups; ++i) {
        insertTrip(folder, TripRow{.tripID = QStringLiteral("T-%1").arg(i + 1)});
        dbcare::automaticBackup(folder.path(), day.addSecs(60 * i));
    }
    insertTrip(folder, TripRow{.tripID = QStringLiteral("T-new")});
    folder.exec(QStringLiteral("DROP INDEX idxTripsStartDate;"));
    folder.exec(QStringLiteral("CREATE TABLE idxTripsStartDate (x);"));
    folder.exec(QStringLiteral("PRAGMA user_version = 3;"));

    QStringList afterFirst;
    for (int attempt = 0; attempt < 10; ++attempt) {
        EXPECT_THROW(dbcare::upgradeSchema(folder.path(), day.addDays(1).addSecs(60 * attempt)), platform::Error);
        if (attempt == 0)
            afterFirst = dbcare::automaticBackups(folder.path());
    }
    EXPECT_EQ(dbcare::automaticBackups(folder.path()), afterFirst);
    ASSERT_EQ(afterFirst.size(), dbcare::kKeptBackups);
    EXPECT_EQ(dbcare::schemaVersion(folder.path()), 3) << "the failed upgrade changed nothing";
}

// Backups dated in the future (a clock that was wrong) never push out the newest real one.
TEST(SchemaIndexes, BackupsDatedInTheFutureLeaveTheNewestRealOne)
{
    TestFolder folder;
    const QDateTime day(QDate(2026, 3, 1), QTime(9, 0));
    for (int i = 0; i < dbcare::kKeptBackups; ++i) {
        QFile future(dbcare::automaticBackup(folder.path(), day.addSecs(60 * (i + 1))));
        ASSERT_TRUE(future.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            future.setFileTime(QDateTime::currentDateTime().addYears(1).addSecs(i), QFileDevice::FileModificationTime));
    }
    const QString next = dbcare::automaticBackup(folder.path(), day.addDays(1));
    const QString after = dbcare::automaticBackup(folder.path(), day.addDays(2));
    const QStringList kept = dbcare::automaticBackups(folder.path());
    EXPECT_TRUE(kept.contains(after));
    EXPECT_TRUE(kept.contains(next)) << "the newest real backup before the one just written stays";
}

TEST(SchemaIndexes, OneTravellersTripsAndOnePeriodAreFoundThroughIndexes)
{
    TestFolder folder;
    EXPECT_TRUE(queryPlan(folder, QStringLiteral("SELECT * FROM tblTrips WHERE UserName = ? ORDER BY StartDate;"),
                          {QStringLiteral("Ann Lee")})
                    .contains(QLatin1String("idxTripsUserName")));
    EXPECT_TRUE(queryPlan(folder,
                          QStringLiteral("SELECT * FROM tblTrips WHERE substr(StartDate, 1, 10) >= ? AND "
                                         "substr(StartDate, 1, 10) <= ?;"),
                          {QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31")})
                    .contains(QLatin1String("idxTripsStartDay")));
}

}  // namespace
