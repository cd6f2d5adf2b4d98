// Receipts kept in the log: what is accepted and refused by content, what is stored, and that a
// trip's receipts go with it.
#include "common/responder.h"
#include "common/seed.h"
#include "common/testfolder.h"
#include "platform/connection.h"
#include "platform/error.h"
#include "travel/receipts.h"
#include "travel/travel.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

QByteArray picture(const char* format, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

QByteArray pdf(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Receipt page %1").arg(i + 1));
    }
    painter.end();
    return bytes;
}

quint32 crc32(QByteArrayView bytes)
{
    quint32 crc = 0xffffffffu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A sound PNG header that says 20,000 by 20,000 pixels: decoded, it would take 1.6 GB.
QByteArray hugePng()
{
    QByteArray bytes = picture("PNG", QSize(2, 2));
    const uchar size[] = {0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20};  // 20000, 20000
    bytes.replace(16, 8, reinterpret_cast<const char*>(size), 8);
    const quint32 crc = crc32(QByteArrayView(bytes).sliced(12, 17));  // "IHDR" and its 13 bytes
    const char sum[] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
    bytes.replace(29, 4, sum, 4);
    return bytes;
}

class Receipts : public ::testing::Test {
protected:
    void SetUp() override
    {
        insertTrip(folder, TripRow{});
        db = folder.open();
    }

    std::vector<QString> stored() const
    {
        std::vector<QString> names;
        auto rs = folder.query(QStringLiteral("SELECT FileName FROM tblReceipts ORDER BY ID;"));
        for (; !rs->eof(); rs->moveNext())
            names.push_back(rs->field(QStringLiteral("FileName")).toString());
        return names;
    }

    TestFolder folder;
    std::unique_ptr<platform::Connection> db;
};

// Each accepted kind, recognised by content whatever its name, is stored with its trip, expense,
// hash, media type, page count and a thumbnail; read back, the bytes are the file's.
TEST_F(Receipts, AcceptedKindsAreStoredWithTheirFacts)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* mediaType;
        int pages;
    };
    const Case cases[] = {
        {"hotel.jpg", picture("JPEG"), "image/jpeg", 1},  {"scan.png", picture("PNG"), "image/png", 1},
        {"photo.webp", picture("WEBP"), "image/webp", 1}, {"fax.tiff", picture("TIFF"), "image/tiff", 1},
        {"invoice.pdf", pdf(3), "application/pdf", 3},    {"named-wrong.txt", picture("PNG"), "image/png", 1},
    };
    for (const Case& c : cases) {
        const qint64 id = receipts::add(*db, QStringLiteral("T-1"), 2, QString::fromLatin1(c.name), c.bytes);
        const auto read = receipts::read(*db, id);
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->second, c.bytes) << c.name;
        const receipts::Receipt& r = read->first;
        EXPECT_EQ(r.tripID, QStringLiteral("T-1"));
        EXPECT_EQ(r.expense, receipts::Expense(2));
        EXPECT_EQ(r.mediaType, QLatin1String(c.mediaType)) << c.name;
        EXPECT_EQ(r.pages, c.pages) << c.name;
        EXPECT_EQ(r.size, c.bytes.size());
        EXPECT_EQ(r.sha256, QString::fromLatin1(QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha256).toHex()));
        const QImage thumbnail = QImage::fromData(
            folder.scalar(QStringLiteral("SELECT Thumbnail FROM tblReceipts WHERE ID = ?;"), {id}).toByteArray());
        EXPECT_FALSE(thumbnail.isNull()) << c.name;
        EXPECT_LE(std::max(thumbnail.width(), thumbnail.height()), receipts::kThumbnailSide);
    }
    EXPECT_EQ(receipts::list(*db, QStringLiteral("T-1")).size(), std::size(cases));
}

// What is refused stores nothing, and the message names the reason.
TEST_F(Receipts, RefusedFilesStoreNothingAndSayWhy)
{
    QByteArray truncated = picture("JPEG", QSize(300, 200));
    truncated.chop(truncated.size() / 2);
    const std::pair<QByteArray, const char*> cases[] = {
        {QByteArray("MZ\x90\0 this is a program, renamed .jpg"), "not a JPEG, PNG, WebP, TIFF or PDF"},
        {truncated, "cut off"},
        {QByteArray(int(receipts::kMostBytes) + 1, 'x'), "more than 25 MB"},
        {hugePng(), "more than 100 megapixels"},
        {QByteArray("%PDF-1.4\nthis is no document\n"), "not a readable PDF"},
        {QByteArray(), "empty"},
    };
    for (const auto& [bytes, reason] : cases) {
        try {
            receipts::add(*db, QStringLiteral("T-1"), 0, QStringLiteral("receipt.jpg"), bytes);
            ADD_FAILURE() << "accepted: " << reason;
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.description().contains(QLatin1String(reason)))
                << reason << ": " << e.description().toStdString();
        }
    }
    EXPECT_THROW(receipts::add(*db, QStringLiteral("T-404"), 0, QStringLiteral("a.png"), picture("PNG")),
                 platform::Error)
        << "a receipt needs its trip";
    EXPECT_TRUE(stored().empty());
}

// The database file is encrypted: a stored picture's bytes cannot be found in it.
TEST_F(Receipts, TheDatabaseFileDoesNotHoldThePictureInTheClear)
{
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    receipts::add(*db, QStringLiteral("T-1"), std::nullopt, QStringLiteral("meter.png"), png);
    db->close();
    QFile file(folder.databaseFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    EXPECT_EQ(raw.indexOf(png.mid(png.size() / 2, 32)), -1);
    EXPECT_EQ(raw.indexOf("meter.png"), -1);
}

// Deleting a trip takes its receipts in the same transaction; the other trip's stay. When the
// receipts cannot go, the trip stays too.
TEST_F(Receipts, DeletingATripTakesItsReceiptsOrNothing)
{
    TripRow other;
    other.tripID = QStringLiteral("T-2");
    insertTrip(folder, other);
    receipts::add(*db, QStringLiteral("T-1"), 0, QStringLiteral("a.png"), picture("PNG"));
    receipts::add(*db, QStringLiteral("T-1"), 1, QStringLiteral("b.png"), picture("PNG"));
    receipts::add(*db, QStringLiteral("T-2"), 1, QStringLiteral("c.png"), picture("PNG"));
    db->close();
    Responder responder;
    Travel travel;
    responder.answer(QMessageBox::Yes);
    QString id = QStringLiteral("T-1");
    ASSERT_TRUE(travel.DeleteTrip(id));
    EXPECT_EQ(stored(), std::vector<QString>{QStringLiteral("c.png")});

    // A trigger of the test's own makes deleting receipts fail: the trip stays with them.
    folder.exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON tblReceipts BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    responder.answer(QMessageBox::Yes);
    id = QStringLiteral("T-2");
    EXPECT_FALSE(travel.DeleteTrip(id));
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips WHERE TripID = 'T-2';")).toInt(), 1);
    EXPECT_EQ(stored(), std::vector<QString>{QStringLiteral("c.png")});
}

TEST(ReceiptKinds, ExpensesAreNamedAsTheTripWindowNamesThem)
{
    EXPECT_EQ(receipts::expenseFromName(QStringLiteral("lodging")), receipts::Expense(0));
    EXPECT_EQ(receipts::expenseFromName(QStringLiteral("Rental  Car")), receipts::Expense(9));
    EXPECT_EQ(receipts::expenseFromName(QStringLiteral("Fuel")), receipts::Expense(2)) << "the column's name too";
    const auto trip = receipts::expenseFromName(QStringLiteral("trip"));
    ASSERT_TRUE(trip.has_value());
    EXPECT_FALSE(trip->has_value()) << "the whole trip";
    EXPECT_FALSE(receipts::expenseFromName(QStringLiteral("Breakfast")).has_value());
    EXPECT_EQ(receipts::expenseName(6), QStringLiteral("Gratuties"));
    EXPECT_EQ(receipts::expenseName(std::nullopt), QStringLiteral("Trip"));
}

}  // namespace
