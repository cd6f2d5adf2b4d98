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
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A photo as a phone writes it (an EXIF thumbnail with its own end marker after the start
// marker), cut in half.
QByteArray cutPhoneJpeg()
{
    QImage image(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    QByteArray thumbnail;
    QBuffer small(&thumbnail);
    small.open(QIODevice::WriteOnly);
    image.scaled(32, 24).save(&small, "JPEG");
    const QByteArray payload = QByteArray("Exif\0\0", 6) + thumbnail;
    const int length = int(payload.size()) + 2;
    const QByteArray phone =
        jpeg.left(2) + QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xff) + payload + jpeg.mid(2);
    return phone.left(phone.size() / 2);
}

// A copy of the tool that finds Qt's plugins in a folder of the test's own, without the WebP and
// TIFF decoders, as on a system without qt6-image-formats-plugins.
QString toolWithoutImagePlugins(const QString& dir)
{
    const QString tool = dir + QStringLiteral("/roadfarer-receipt");
    EXPECT_TRUE(QFile::copy(QStringLiteral(ROADFARER_RECEIPT_TOOL), tool));
    QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    QDir(dir).mkpath(QStringLiteral("plugins/imageformats"));
    for (const QString& kind : plugins.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (kind != QLatin1String("imageformats"))
            QFile::link(plugins.filePath(kind), dir + QStringLiteral("/plugins/") + kind);
    for (const QFileInfo& plugin : QDir(plugins.filePath(QStringLiteral("imageformats"))).entryInfoList(QDir::Files))
        if (!plugin.fileName().contains(QLatin1String("webp")) && !plugin.fileName().contains(QLatin1String("tiff")))
            QFile::link(plugin.filePath(), dir + QStringLiteral("/plugins/imageformats/") + plugin.fileName());
    QFile conf(dir + QStringLiteral("/qt.conf"));
    EXPECT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[Paths]\nPlugins = " + QFile::encodeName(dir) + "/plugins\n");
    return tool;
}

// What the tool said last, whatever Qt said before it about the session it runs in.
std::string lastLine(const QString& text)
{
    return text.trimmed().split(QLatin1Char('\n')).last().toStdString();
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

// The tip expense by each name it goes by, in any case: spelt right, as the log stores it, and
// as its column; the usage spells it right. Anything else is no expense and stores nothing.
TEST_F(ReceiptTool, TheTipExpenseIsTakenByEachOfItsSpellings)
{
    const struct {
        const char* kind;
        bool taken;
    } cases[] = {{"Gratuities", true}, {"gratuities", true}, {" GRATUITIES ", true}, {"Gratuties", true},
                 {"gratuties", true},  {"Tips", true},       {"tips", true},         {"Gratuity", false},
                 {"Gratuitie", false}, {"Tip", false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A picture of its own each time: the same file is not attached twice.
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(QColor(++n * 20, 0, 0));
        const QString file = folder.path() + QStringLiteral("/tip-%1.png").arg(n);
        ASSERT_TRUE(image.save(file, "PNG"));
        const int before = receiptCount();
        const ToolRun added = receipt(folder, {"add", "T-1", QLatin1String(c.kind), file});
        EXPECT_EQ(added.exitCode, c.taken ? 0 : 2) << added.err.toStdString();
        EXPECT_EQ(receiptCount(), before + (c.taken ? 1 : 0));
        if (c.taken)
            EXPECT_EQ(
                folder.scalar(QStringLiteral("SELECT Expense FROM tblReceipts ORDER BY ID DESC LIMIT 1;")).toInt(), 6);
        else
            EXPECT_TRUE(added.err.contains(QStringLiteral("is no expense"))) << added.err.toStdString();
    }
    const ToolRun usage = receipt(folder, {"add"});
    EXPECT_TRUE(usage.err.contains(QStringLiteral("Towing, Gratuities, "))) << usage.err.toStdString();
    EXPECT_FALSE(usage.err.contains(QStringLiteral("Gratuties")));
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

// What is no picture to keep is refused at once, with the file named and why; a file given with
// it is not stored either.
TEST_F(ReceiptTool, FilesThatCannotBeKeptAreRefusedAtOnce)
{
    const QString dir = folder.path();
    const QString pipe = dir + QStringLiteral("/pipe.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = dir + QStringLiteral("/zero.jpg");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString huge = dir + QStringLiteral("/huge.jpg");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(26LL * 1024 * 1024));  // sparse: nothing is written
    }
    const QString cut = dir + QStringLiteral("/cut.jpg");
    folder.writeFile(QStringLiteral("cut.jpg"), cutPhoneJpeg());
    const QString webp = dir + QStringLiteral("/photo.webp");
    {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(webp, "WEBP"));
    }
    QDir(dir).mkdir(QStringLiteral("bare"));
    const QString bare = toolWithoutImagePlugins(dir + QStringLiteral("/bare"));

    struct Case {
        QString program;
        QString file;
        QString says;
    };
    const QString tool = QStringLiteral(ROADFARER_RECEIPT_TOOL);
    const Case cases[] = {
        {tool, pipe, pipe + QStringLiteral(" is not a file but a named pipe; only a file can be kept as a receipt")},
        {tool, zero, zero + QStringLiteral(" is not a file but a device; only a file can be kept as a receipt")},
        {tool, huge, huge + QStringLiteral(" holds more than 25 MB")},
        {tool, cut, cut + QStringLiteral(" was refused: the file is cut off before its end")},
        {bare, webp,
         webp + QStringLiteral(" was refused: it is a WebP file, and no decoder for WebP is installed "
                               "(qt6-image-formats-plugins)")},
    };
    for (const Case& c : cases) {
        QElapsedTimer clock;
        clock.start();
        const ToolRun run = runProcess(c.program, {"--folder", dir, "add", "T-1", "Meals", hotel, c.file});
        EXPECT_EQ(run.exitCode, 2) << c.file.toStdString();
        EXPECT_EQ(lastLine(run.err), c.says.toStdString());
        EXPECT_EQ(run.out, QString()) << "no id is printed for what was not kept";
        EXPECT_LT(clock.elapsed(), 20000) << c.file.toStdString();
    }
    EXPECT_EQ(receiptCount(), 0);
    const ToolRun png = runProcess(bare, {"--folder", dir, "add", "T-1", "Meals", fuel});
    EXPECT_EQ(png.exitCode, 0) << "the copy without those decoders keeps the other kinds: " << png.err.toStdString();
}

// A receipt whose stored bytes no longer match their SHA-256 is not saved: nothing is written,
// the tool says so and exits 1.
TEST_F(ReceiptTool, ADamagedReceiptIsNotSaved)
{
    ASSERT_EQ(receipt(folder, {"add", "T-1", "Lodging", hotel}).exitCode, 0);
    folder.exec(QStringLiteral("UPDATE tblReceipts SET Bytes = substr(Bytes, 1, length(Bytes) / 2) WHERE ID = 1;"));
    const QString out = folder.path() + QStringLiteral("/out.jpg");
    const ToolRun saved = receipt(folder, {"save", "1", out});
    EXPECT_EQ(saved.exitCode, 1);
    EXPECT_EQ(lastLine(saved.err), std::string("Receipt 1 (hotel.jpg) is damaged: its bytes do not match the "
                                               "SHA-256 stored when it was added; nothing was written."));
    EXPECT_FALSE(QFile::exists(out));
}

// A name with a newline and a Latin-1 name (bytes that are no UTF-8) are read by the bytes the file
// system has, kept as one line of valid text each, and listed one line a receipt.
TEST_F(ReceiptTool, OddFileNamesAreReadAndListedOnOneLine)
{
    const QByteArray dir = QFile::encodeName(folder.path());
    const QByteArray picture = contents(hotel);
    for (const QByteArray& name : {QByteArray("two\nlines.jpg"), QByteArray("caf\xE9.jpg")}) {
        FILE* file = std::fopen((dir + '/' + name).constData(), "wb");
        ASSERT_TRUE(file);
        std::fwrite(picture.constData(), 1, size_t(picture.size()), file);
        std::fclose(file);
    }
    // Through the shell, as the bytes cannot be spelled in Qt's text.
    const ToolRun added = runProcess(
        QStringLiteral("/bin/sh"),
        {"-c",
         QStringLiteral("exec \"$0\" --folder \"$1\" add T-1 trip \"$1/two\nlines.jpg\" \"$(printf '%s/caf\\351.jpg' "
                        "\"$1\")\""),
         QStringLiteral(ROADFARER_RECEIPT_TOOL), folder.path()});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_EQ(added.out, QStringLiteral("1\ttwo\\x0Alines.jpg\n2\tcaf\\xE9.jpg\n"));

    const QStringList lines = receipt(folder, {"list", "T-1"}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1\tTrip\ttwo\\x0Alines.jpg\timage/jpeg\t")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2\tTrip\tcaf\\xE9.jpg\timage/jpeg\t"))) << lines[1].toStdString();
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblReceipts WHERE Bytes = ?;"), {picture}).toInt(), 2)
        << "both files were read";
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
