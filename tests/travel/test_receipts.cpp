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

// A photo-like JPEG: noise, so that its coded data runs to many kilobytes.
QByteArray photo(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPEG", 90));
    return bytes;
}

// A JPEG as a phone writes it: an EXIF segment (APP1) right after the start marker holds a small
// JPEG of its own, the thumbnail, with its own end marker.
QByteArray withExifThumbnail(const QByteArray& jpeg)
{
    const QByteArray thumbnail = picture("JPEG", QSize(32, 24));
    const auto le = [](qint64 v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char(v >> (8 * i));
        return out;
    };
    const auto le16 = [&](int v) { return le(v, 2); };
    const auto le32 = [&](qint64 v) { return le(v, 4); };
    // A TIFF header, an empty first directory, and a second one that points at the thumbnail.
    QByteArray tiff = QByteArray("II*\0", 4) + le32(8) + le16(0) + le32(14) + le16(2);
    tiff += le16(0x0201) + le16(4) + le32(1) + le32(44);  // where the thumbnail starts
    tiff += le16(0x0202) + le16(4) + le32(1) + le32(thumbnail.size());
    tiff += le32(0) + thumbnail;
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    const QByteArray app1 = QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xff) + payload;
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// The share of a picture's pixels that are not near white.
double darkShare(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 200;
    return double(dark) / std::max(1, int(image.width() * image.height()));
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
        {"hotel.jpg", picture("JPEG"), "image/jpeg", 1},
        {"scan.png", picture("PNG"), "image/png", 1},
        {"photo.webp", picture("WEBP"), "image/webp", 1},
        {"fax.tiff", picture("TIFF"), "image/tiff", 1},
        {"invoice.pdf", pdf(3), "application/pdf", 3},
        {"named-wrong.txt", picture("PNG"), "image/png", 1},
        {"phone.jpg", withExifThumbnail(photo(QSize(300, 200))), "image/jpeg", 1},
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
    // A phone photo cut in half still holds its thumbnail's end marker; cut where the picture's
    // own data runs, with an end marker put back after the cut, it is still cut off.
    const QByteArray phone = withExifThumbnail(photo(QSize(600, 400)));
    const QByteArray halfPhone = phone.left(phone.size() / 2);
    const std::pair<QByteArray, const char*> cases[] = {
        {QByteArray("MZ\x90\0 this is a program, renamed .jpg"), "not a JPEG, PNG, WebP, TIFF or PDF"},
        {truncated, "cut off"},
        {halfPhone, "cut off before its end"},
        {halfPhone + QByteArray("\xFF\xD9", 2), "its picture stops part way"},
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

// A white page's thumbnail is white, and so are a PNG's see-through parts: they are drawn on
// white before the thumbnail is made a JPEG.
TEST_F(Receipts, ThumbnailsAreDrawnOnWhite)
{
    QImage clear(200, 120, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    clear.save(&buffer, "PNG");
    for (const auto& [name, bytes] : {std::pair{"blank.pdf", pdf(1)}, std::pair{"clear.png", png}}) {
        const qint64 id = receipts::add(*db, QStringLiteral("T-1"), 0, QString::fromLatin1(name), bytes);
        const QImage thumbnail = QImage::fromData(
            folder.scalar(QStringLiteral("SELECT Thumbnail FROM tblReceipts WHERE ID = ?;"), {id}).toByteArray());
        ASSERT_FALSE(thumbnail.isNull()) << name;
        EXPECT_LT(darkShare(thumbnail), 0.02) << name;
        EXPECT_GT(qGray(thumbnail.pixel(thumbnail.width() - 1, thumbnail.height() - 1)), 240) << name;
    }
}

// A name is kept on one line and as valid UTF-8, whatever bytes the file system gave it; lists
// show it so too.
TEST_F(Receipts, NamesAreKeptOnOneLineAsValidText)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"/scans/two\nlines.jpg", QStringLiteral("two\\x0Alines.jpg")},
        {"tab\there.jpg", QStringLiteral("tab\\x09here.jpg")},
        {"/scans/caf\xE9.jpg", QStringLiteral("caf\\xE9.jpg")},  // Latin-1, not UTF-8
        {"/scans/Caf\xC3\xA9 \xE2\x82\xAC.jpg", QStringLiteral("Caf\u00e9 \u20ac.jpg")},
        {"half\xE2\x82.jpg", QStringLiteral("half\\xE2\\x82.jpg")},
    };
    for (const auto& [path, shown] : cases) {
        EXPECT_EQ(receipts::storedFileName(path), shown) << path.toStdString();
        receipts::add(*db, QStringLiteral("T-1"), 0, receipts::storedFileName(path), picture("PNG"));
    }
    receipts::add(*db, QStringLiteral("T-1"), 0, QStringLiteral("/scans/cr\rlf\n.png"), picture("PNG"));
    std::vector<QString> names;
    for (const receipts::Receipt& r : receipts::list(*db, QStringLiteral("T-1")))
        names.push_back(r.fileName);
    EXPECT_EQ(names, stored());
    EXPECT_EQ(names.back(), QStringLiteral("cr\\x0Dlf\\x0A.png"));
}

// Bytes that no longer match their SHA-256 are not handed out as the receipt.
TEST_F(Receipts, ACheckedReadRefusesDamagedBytes)
{
    const QByteArray png = picture("PNG");
    const qint64 id = receipts::add(*db, QStringLiteral("T-1"), 0, QStringLiteral("fuel.png"), png);
    ASSERT_TRUE(receipts::readChecked(*db, id));
    EXPECT_EQ(receipts::readChecked(*db, id)->second, png);
    EXPECT_FALSE(receipts::readChecked(*db, id + 1));

    folder.exec(QStringLiteral("UPDATE tblReceipts SET Bytes = substr(Bytes, 1, 20) WHERE ID = ?;"), {id});
    try {
        receipts::readChecked(*db, id);
        ADD_FAILURE() << "damaged bytes handed out";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.description(),
                  QStringLiteral("Receipt %1 (fuel.png) is damaged: its bytes do not match the SHA-256 stored when it "
                                 "was added")
                      .arg(id));
    }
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
