// Receipts in a log that holds 5,000 of 200 KB each (1 GB): the trip list and the backup against
// the same log without them and a plain copy, the receipts panel of a trip with 20, adding a
// 5 MB picture, and a trip report with 20 receipt pages against a bare QPainter drawing the same
// pictures into a PDF.
#include "benchdata.h"
#include "dbcare/backup.h"
#include "platform/appinfo.h"
#include "platform/connection.h"
#include "platform/sha256.h"
#include "reports/receiptpages.h"
#include "travel/receipts.h"
#include "travel/travel.h"
#include "trips/frmReceipts.h"
#include "trips/receiptbasket.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTrips = 1000;
constexpr int kPerTrip = 20;  // the receipts of T-1, the trip the panel and the report show

int receiptCount()
{
    const int wanted = qEnvironmentVariableIntValue("ROADFARER_BENCH_RECEIPTS");
    return wanted > 0 ? wanted : 5000;
}

// A photo-like JPEG of about `bytes`: noise does not compress.
QByteArray noiseJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return jpeg;
}

const QByteArray& receiptPicture()
{
    static const QByteArray picture = noiseJpeg(490, 370);  // about 200 KB
    return picture;
}

// A program folder with the sample trips and, with receipts, that many rows of the same picture
// (stored as the program stores them: bytes, hash and thumbnail).
struct Log {
    QTemporaryDir dir;
    QString database;

    explicit Log(int receipts)
    {
        createSampleFolder(dir.path());
        database = dir.path() + QStringLiteral("/mdb/travel.mdb");
        platform::Connection con;
        con.setDatabaseFile(database);
        con.setPassword(QString::fromLatin1(kSamplePassword));
        con.open();
        con.beginTrans();
        insertTrips(con, kTrips, sampleTrip);
        const QByteArray& bytes = receiptPicture();
        const receipts::Examined examined = receipts::examine(bytes);
        const QString sha = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        for (int i = 0; i < receipts; ++i)
            con.execute(
                QStringLiteral("INSERT INTO tblReceipts (TripID, Expense, FileName, MediaType, Bytes, Sha256, "
                               "Thumbnail, Pages, Added) VALUES (?,?,?,?,?,?,?,1,'2026-12-16');"),
                {i < kPerTrip ? QStringLiteral("T-1") : QStringLiteral("T-%1").arg(2 + i % (kTrips - 1)), i % 10,
                 QStringLiteral("receipt-%1.jpg").arg(i), examined.mediaType, bytes, sha, examined.thumbnail});
        con.commitTrans();
        con.close();
    }
    void use() const { platform::setProgramFolder(dir.path()); }
};

const Log& withReceipts()
{
    static const Log log(receiptCount());
    return log;
}

const Log& withoutReceipts()
{
    static const Log log(0);
    return log;
}

void BM_LoadTrips(benchmark::State& state)
{
    (state.range(0) ? withReceipts() : withoutReceipts()).use();
    Travel travel;
    for (auto _ : state)
        benchmark::DoNotOptimize(travel.LoadTrips());
}

void BM_ReceiptsPanelOpen20(benchmark::State& state)
{
    withReceipts().use();
    ReceiptBasket basket;
    basket.showTrip(QStringLiteral("T-1"));
    for (auto _ : state) {
        frmReceipts panel(&basket, 0, nullptr);
        benchmark::DoNotOptimize(panel.isVisible());
    }
}

// As the trip window and roadfarer-receipt add a photo: the file read, examined, stored.
void BM_AddReceipt5MB(benchmark::State& state)
{
    withReceipts().use();
    static const QByteArray big = noiseJpeg(2700, 2040);  // about 5 MB
    const QString file = withReceipts().dir.path() + QStringLiteral("/big.jpg");
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(big);
    }
    state.counters["bytes"] = double(big.size());
    for (auto _ : state) {
        auto db = receipts::openLog();
        const qint64 id =
            receipts::add(*db, QStringLiteral("T-2"), 3, QStringLiteral("big.jpg"), receipts::readReceiptFile(file));
        state.PauseTiming();
        receipts::remove(*db, id);
        state.ResumeTiming();
    }
}

// The part of adding that happens before the log is touched: recognising and measuring the
// picture, its thumbnail and its hash.
void BM_Examine5MB(benchmark::State& state)
{
    static const QByteArray big = noiseJpeg(2700, 2040);
    for (auto _ : state) {
        benchmark::DoNotOptimize(receipts::examine(big));
        benchmark::DoNotOptimize(platform::Sha256::hash(big));
    }
}

void BM_FloorPlainCopyWithReceipts(benchmark::State& state)
{
    const QString out = withReceipts().dir.path() + QStringLiteral("/plain.mdb");
    for (auto _ : state) {
        QFile::remove(out);
        QFile::copy(withReceipts().database, out);
    }
    state.counters["bytes"] = double(QFile(withReceipts().database).size());
}

void BM_BackupWithReceipts(benchmark::State& state)
{
    const QString out = withReceipts().dir.path() + QStringLiteral("/backup.mdb");
    for (auto _ : state)
        dbcare::backupDatabase(withReceipts().dir.path(), out);
}

report::Document letterPaper()
{
    report::Document document;
    document.name = QStringLiteral("receipts");
    document.pageSize = QPageSize(QPageSize::Letter);
    document.paper = QSize(12240, 15840);
    return document;
}

// The trip report with its receipts, whether it comes as a document or as a report object.
template <typename Report>
void writeReport(Report&& made, const QString& out)
{
    if constexpr (requires { *made; })
        report::writePdf(*made, out);
    else
        report::writePdf(made, out);
}

void BM_TripReceiptsToPdf20(benchmark::State& state)
{
    withReceipts().use();
    const QString out = withReceipts().dir.path() + QStringLiteral("/receipts.pdf");
    for (auto _ : state)
        writeReport(report::withReceipts(letterPaper(), QStringLiteral("T-1")), out);
}

void BM_FloorBarePainterPictures20(benchmark::State& state)
{
    const QString out = withReceipts().dir.path() + QStringLiteral("/bare.pdf");
    for (auto _ : state) {
        QPdfWriter writer(out);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        for (int i = 0; i < kPerTrip; ++i) {
            if (i > 0)
                writer.newPage();
            const QImage picture = QImage::fromData(receiptPicture());
            const QRect room = painter.viewport().adjusted(600, 900, -600, -600);
            painter.drawImage(QRect(room.topLeft(), picture.size().scaled(room.size(), Qt::KeepAspectRatio)), picture);
        }
    }
}

}  // namespace

BENCHMARK(BM_LoadTrips)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiptsPanelOpen20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddReceipt5MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Examine5MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorPlainCopyWithReceipts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BackupWithReceipts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TripReceiptsToPdf20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorBarePainterPictures20)->Unit(benchmark::kMillisecond);
