// roadfarer-receipt as scripts use it, what the check says of receipts, and an older log that
// gains the receipts table.
#include "common/seed.h"
#include "common/testfolder.h"
#include "common/toolrun.h"
#include "dbcare/backup.h"
#include "dbcare/check.h"
#include "dbcare/initdb.h"
#include "dbcare/schemaupgrade.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

ToolRun receipt(const TestFolder& folder, const QStringList& args)
{
    return runProcess(QStringLiteral(ROADFARER_RECEIPT_TOOL),
                      QStringList{QStringLiteral("--folder"), folder.path()} + args);
}

QString writePicture(const QString& file, const char* format)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(file, format));
    return file;
}

QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ReceiptTool : public ::testing::Test {
protected:
    void SetUp() override { insertTrip(folder, TripRow{}); }

    int receiptCount() const { return folder.scalar(QStringLiteral("SELECT count(*) FROM tblReceipts;")).toInt(); }

    TestFolder folder;
    const QString hotel = writePicture(folder.path() + QStringLiteral("/hotel.jpg"), "JPEG");
    const QString fuel = writePicture(folder.path() + QStringLiteral("/fuel.png"), "PNG");
};

// add, list, save and remove, with the exit status each gives when there is nothing to do.
TEST_F(ReceiptTool, AddListSaveRemoveAndTheirExitCodes)
{
    const ToolRun added = receipt(folder, {"add", "T-1", "lodging", hotel, fuel});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_EQ(added.out, QStringLiteral("1\thotel.jpg\n2\tfuel.png\n"));

    const ToolRun listed = receipt(folder, {"list", "T-1"});
    EXPECT_EQ(listed.exitCode, 0);
    const QStringList lines = listed.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1\tLodging\thotel.jpg\timage/jpeg\t"))) << lines[0].toStdString();

    const QString out = folder.path() + QStringLiteral("/out.png");
    EXPECT_EQ(receipt(folder, {"save", "2", out}).exitCode, 0);
    EXPECT_EQ(contents(out), contents(fuel));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(receipt(folder, {"remove", "1"}).exitCode, 0);
    EXPECT_EQ(receipt(folder, {"remove", "1"}).exitCode, 1) << "no such receipt any more";
    EXPECT_EQ(receipt(folder, {"save", "1", out}).exitCode, 1);
    EXPECT_EQ(receipt(folder, {"list", "T-2"}).exitCode, 1) << "nothing to list";
    EXPECT_EQ(receiptCount(), 1);
}

// A refused file stores none of the files given with it; a bad kind, trip or command is a failure.
TEST_F(ReceiptTool, RefusalsStoreNothingAndNameTheFile)
{
    const QString fake = folder.path() + QStringLiteral("/fake.jpg");
    folder.writeFile(QStringLiteral("fake.jpg"), "#!/bin/sh\necho not a picture\n");
    const ToolRun refused = receipt(folder, {"add", "T-1", "Meals", hotel, fake});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(fake)) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("not a JPEG, PNG, WebP, TIFF or PDF")))
        << refused.err.toStdString();

    EXPECT_EQ(receipt(folder, {"add", "T-1", "Breakfast", hotel}).exitCode, 2);
    EXPECT_EQ(receipt(folder, {"add", "T-9", "Meals", hotel}).exitCode, 2);
    EXPECT_EQ(receipt(folder, {"frobnicate"}).exitCode, 2);
    EXPECT_EQ(receiptCount(), 0);
}

// A log made before receipts gains the table at the first use, after a backup that still holds
// the log as it was; its trips stay.
TEST_F(ReceiptTool, AnOlderLogGainsReceiptsAfterABackup)
{
    folder.exec(QStringLiteral("DROP TABLE tblReceipts;"));
    folder.exec(QStringLiteral("DROP INDEX idxTripsStartDay;"));
    folder.exec(QStringLiteral("PRAGMA user_version = 0;"));
    ASSERT_EQ(dbcare::schemaVersion(folder.path()), 0);

    const ToolRun added = receipt(folder, {"add", "T-1", "trip", hotel});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_TRUE(added.err.contains(QStringLiteral("brought up to date for this version"))) << added.err.toStdString();
    EXPECT_EQ(dbcare::schemaVersion(folder.path()), initdb::kSchemaVersion);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(), 1);
    EXPECT_TRUE(dbcare::checkDatabase(folder.path()).isEmpty())
        << dbcare::checkDatabase(folder.path()).join('\n').toStdString();

    const QStringList backups = dbcare::automaticBackups(folder.path());
    ASSERT_EQ(backups.size(), 1);
    TestFolder before;
    dbcare::restoreDatabase(before.path(), backups.first());
    EXPECT_EQ(dbcare::schemaVersion(before.path()), 0) << "the backup is the log as it was";
    EXPECT_EQ(before.scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(), 1);

    EXPECT_TRUE(dbcare::upgradeSchema(folder.path()).isEmpty()) << "a current log is left alone";
}

// Killed between its backup and its change, the upgrade leaves the log as it was, every trip in
// it; the next run upgrades it.
TEST_F(ReceiptTool, AnUpgradeKilledAfterItsBackupLeavesTheLogAsItWas)
{
    folder.exec(QStringLiteral("DROP TABLE tblReceipts;"));
    folder.exec(QStringLiteral("PRAGMA user_version = 0;"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ROADFARER_KILL_AT"), QStringLiteral("upgrade:backed-up"));
    const ToolRun killed =
        runProcess(QStringLiteral(ROADFARER_RECEIPT_TOOL),
                   {QStringLiteral("--folder"), folder.path(), QStringLiteral("list"), QStringLiteral("T-1")}, {}, env);
    EXPECT_EQ(killed.exitCode, -1) << "ended by the kill";
    EXPECT_EQ(dbcare::schemaVersion(folder.path()), 0);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(), 1);
    EXPECT_EQ(dbcare::automaticBackups(folder.path()).size(), 1);
    EXPECT_TRUE(dbcare::checkDatabase(folder.path()).isEmpty());

    EXPECT_EQ(receipt(folder, {"list", "T-1"}).exitCode, 1) << "upgraded, and nothing to list";
    EXPECT_EQ(dbcare::schemaVersion(folder.path()), initdb::kSchemaVersion);
}

// The check names a receipt whose bytes changed and one whose trip is gone; a backup restored
// into another folder carries the receipts.
TEST_F(ReceiptTool, TheCheckVerifiesReceiptsAndBackupsCarryThem)
{
    ASSERT_EQ(receipt(folder, {"add", "T-1", "Lodging", hotel, fuel}).exitCode, 0);
    const QString copy = folder.path() + QStringLiteral("/copy.mdb");
    dbcare::backupDatabase(folder.path(), copy);
    TestFolder other;
    dbcare::restoreDatabase(other.path(), copy);
    EXPECT_EQ(receipt(other, {"list", "T-1"}).out, receipt(folder, {"list", "T-1"}).out);

    folder.exec(QStringLiteral("UPDATE tblReceipts SET Bytes = zeroblob(10) WHERE ID = 1;"));
    folder.exec(QStringLiteral("UPDATE tblReceipts SET TripID = 'T-77' WHERE ID = 2;"));
    EXPECT_EQ(dbcare::checkDatabase(folder.path()),
              (QStringList{QStringLiteral(
                               "Receipt 1 (hotel.jpg): its bytes do not match their SHA-256; the receipt is damaged."),
                           QStringLiteral("Receipt 2 (fuel.png): its trip T-77 does not exist.")}));
}

}  // namespace
