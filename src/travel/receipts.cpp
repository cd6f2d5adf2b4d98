// Receipts are recognised by what they hold, never by their names: a PDF by its header and a
// document the PDF library opens, an image by the decoder Qt picks from its first bytes. The
// image's size is read from its header before anything is decoded, so a small file that would
// unpack into gigabytes is refused unread.
#include "travel/receipts.h"

#include "platform/connection.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/schema.h"
#include "platform/settings.h"
#include "platform/sha256.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPdfDocument>

namespace receipts {

namespace {

using platform::Error;

constexpr int kWholeTrip = schema::ExpenseCount;  // the counts' last slot

[[noreturn]] void refuse(const QString& reason)
{
    throw Error(13, reason);
}

QByteArray thumbnailOf(const QImage& image)
{
    const QImage small = image.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    small.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 80);
    return jpeg;
}

Examined examinePdf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument pdf;
    pdf.load(&buffer);
    if (pdf.status() != QPdfDocument::Status::Ready || pdf.pageCount() < 1)
        refuse(QStringLiteral("it is not a readable PDF document"));
    Examined examined{QStringLiteral("application/pdf"), pdf.pageCount(), {}};
    const QSizeF page = pdf.pagePointSize(0);
    const qreal scale = kThumbnailSide / std::max<qreal>({page.width(), page.height(), 1.0});
    const QImage first = pdf.render(0, (page * scale).toSize().expandedTo(QSize(1, 1)));
    if (!first.isNull())
        examined.thumbnail = thumbnailOf(first);
    return examined;
}

// A JPEG that stops before its end marker is cut off: the decoder would fill the rest grey.
bool endsWhole(const QByteArray& format, const QByteArray& bytes)
{
    if (format == "jpeg")
        return bytes.lastIndexOf(QByteArrayView("\xFF\xD9", 2)) > 2;
    if (format == "png")
        return bytes.lastIndexOf(QByteArrayView("IEND")) > 8;
    return true;
}

Examined examineImage(const QByteArray& bytes)
{
    static const QHash<QByteArray, QString> accepted = {{"jpeg", QStringLiteral("image/jpeg")},
                                                        {"png", QStringLiteral("image/png")},
                                                        {"webp", QStringLiteral("image/webp")},
                                                        {"tiff", QStringLiteral("image/tiff")}};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (!accepted.contains(format))
        refuse(QStringLiteral("it is not a JPEG, PNG, WebP, TIFF or PDF file"));
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        refuse(QStringLiteral("its picture size cannot be read; the file is damaged"));
    if (qint64(size.width()) * size.height() > kMostPixels)
        refuse(QStringLiteral("its picture has %1 by %2 pixels, more than 100 megapixels")
                   .arg(size.width())
                   .arg(size.height()));
    if (!endsWhole(format, bytes))
        refuse(QStringLiteral("the file is cut off before its end"));
    // The decoder allocates no more than the largest picture accepted needs.
    QImageReader::setAllocationLimit(int(kMostPixels * 4 / (1024 * 1024)) + 1);
    const int pages = std::max(1, reader.imageCount());
    // Read through to the end at the size the thumbnail needs: a JPEG decoder then skips most of
    // the work, and a file the decoder cannot read is still refused.
    reader.setScaledSize(
        size.scaled(2 * kThumbnailSide, 2 * kThumbnailSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        refuse(QStringLiteral("the picture cannot be read: %1").arg(reader.errorString()));
    return {accepted.value(format), pages, thumbnailOf(image)};
}

QString checkedTripID(const QString& tripID)
{
    const QString id = tripID.trimmed();
    if (id.isEmpty() || id.size() > 20)
        throw Error(platform::err::InvalidProcedureCall, QStringLiteral("\"%1\" is no trip number").arg(tripID));
    return id;
}

Receipt receiptFrom(const platform::Recordset& rs)
{
    Receipt r;
    r.id = rs.field(QStringLiteral("ID")).toLongLong();
    r.tripID = rs.field(QStringLiteral("TripID")).toString();
    const QVariant expense = rs.field(QStringLiteral("Expense"));
    if (!expense.isNull())
        r.expense = expense.toInt();
    r.fileName = rs.field(QStringLiteral("FileName")).toString();
    r.mediaType = rs.field(QStringLiteral("MediaType")).toString();
    r.size = rs.field(QStringLiteral("Size")).toLongLong();
    r.sha256 = rs.field(QStringLiteral("Sha256")).toString();
    r.pages = rs.field(QStringLiteral("Pages")).toInt();
    r.added = rs.field(QStringLiteral("Added")).toString();
    r.thumbnail = rs.field(QStringLiteral("Thumbnail")).toByteArray();
    return r;
}

// Whether there is such a receipt, without reading its bytes.
bool exists(platform::Connection& db, qint64 id)
{
    return db.execute(QStringLiteral("SELECT count(*) AS n FROM tblReceipts WHERE ID = ?;"), {id})
               ->field(QStringLiteral("n"))
               .toInt() > 0;
}

const QString kColumns = QStringLiteral(
    "ID, TripID, Expense, FileName, MediaType, length(Bytes) AS Size, Sha256, "
    "Pages, Added, Thumbnail");

}  // namespace

const QStringList& expenseNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (QLatin1StringView label : schema::expenseLabels)
            list << QString(label);
        return list;
    }();
    return names;
}

std::optional<Expense> expenseFromName(const QString& name)
{
    const QString wanted = name.simplified();
    if (wanted.compare(QLatin1String("trip"), Qt::CaseInsensitive) == 0)
        return std::optional<Expense>(std::in_place);  // the trip itself: no expense
    for (int k = 0; k < schema::ExpenseCount; ++k)
        if (wanted.compare(expenseNames()[k], Qt::CaseInsensitive) == 0 ||
            wanted.compare(schema::expenseColumns()[size_t(k)], Qt::CaseInsensitive) == 0)
            return Expense{k};
    return std::nullopt;
}

QString expenseName(Expense expense)
{
    return expense ? expenseNames().value(*expense) : QStringLiteral("Trip");
}

Examined examine(const QByteArray& bytes)
{
    if (bytes.size() > kMostBytes)
        refuse(QStringLiteral("it holds %1 MB, more than 25 MB").arg(double(bytes.size()) / (1024 * 1024), 0, 'f', 1));
    if (bytes.isEmpty())
        refuse(QStringLiteral("it is empty"));
    if (bytes.startsWith("%PDF-"))
        return examinePdf(bytes);
    return examineImage(bytes);
}

bool available(platform::Connection& db)
{
    return db.execute(
                 QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'tblReceipts';"))
               ->field(QStringLiteral("count(*)"))
               .toInt() > 0;
}

qint64 add(platform::Connection& db, const QString& tripID, Expense expense, const QString& fileName,
           const QByteArray& bytes, const QDateTime& now)
{
    const QString trip = checkedTripID(tripID);
    if (expense && (*expense < 0 || *expense >= schema::ExpenseCount))
        throw Error(platform::err::InvalidProcedureCall, QStringLiteral("there is no expense %1").arg(*expense));
    const Examined examined = examine(bytes);
    if (db.execute(QStringLiteral("SELECT count(*) AS n FROM tblTrips WHERE TripID = ?;"), {trip})
            ->field(QStringLiteral("n"))
            .toInt() == 0)
        throw Error(platform::err::InvalidProcedureCall, QStringLiteral("there is no trip %1").arg(trip));
    const QString name = QFileInfo(fileName).fileName().left(255);
    const QString sha = QString::fromLatin1(platform::Sha256::hexHash(bytes));
    // Room for the whole file in the page cache: no page is written out, and the journal synced
    // for it, before the commit.
    db.exec(QByteArray("PRAGMA cache_size = -" + QByteArray::number(2048 + bytes.size() / 512) + ";").constData());
    db.execute(
        QStringLiteral("INSERT INTO tblReceipts (TripID, Expense, FileName, MediaType, Bytes, Sha256, Thumbnail, "
                       "Pages, Added) VALUES (?,?,?,?,?,?,?,?,?);"),
        {trip, expense ? QVariant(*expense) : QVariant(), name, examined.mediaType, bytes, sha, examined.thumbnail,
         examined.pages, now.toString(Qt::ISODate)});
    return db.execute(QStringLiteral("SELECT last_insert_rowid() AS id;"))->field(QStringLiteral("id")).toLongLong();
}

std::vector<Receipt> list(platform::Connection& db, const QString& tripID)
{
    auto rs = db.execute(
        QStringLiteral("SELECT %1 FROM tblReceipts WHERE TripID = ? ORDER BY coalesce(Expense, 10), ID;").arg(kColumns),
        {checkedTripID(tripID)});
    std::vector<Receipt> found;
    for (; !rs->eof(); rs->moveNext())
        found.push_back(receiptFrom(*rs));
    return found;
}

std::optional<std::pair<Receipt, QByteArray>> read(platform::Connection& db, qint64 id)
{
    auto rs = db.execute(QStringLiteral("SELECT %1, Bytes FROM tblReceipts WHERE ID = ?;").arg(kColumns), {id});
    if (rs->eof())
        return std::nullopt;
    return std::make_pair(receiptFrom(*rs), rs->field(QStringLiteral("Bytes")).toByteArray());
}

std::vector<QImage> pictures(const QString& mediaType, const QByteArray& bytes, double pdfDpi)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    std::vector<QImage> pages;
    if (mediaType == QLatin1String("application/pdf")) {
        QPdfDocument pdf;
        pdf.load(&buffer);
        for (int i = 0; i < pdf.pageCount(); ++i)
            pages.push_back(pdf.render(i, (pdf.pagePointSize(i) * (pdfDpi / 72.0)).toSize()));
        return pages;
    }
    QImageReader::setAllocationLimit(int(kMostPixels * 4 / (1024 * 1024)) + 1);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    pages.push_back(reader.read());
    return pages;
}

std::unique_ptr<platform::Connection> openLog(bool readOnly)
{
    const QString folder = platform::dataFolder();
    const platform::DatabaseSettings settings = platform::readDatabaseSettings(folder);
    auto db = std::make_unique<platform::Connection>();
    db->setDatabaseFile(platform::databaseFile(folder));
    db->setPassword(settings.password);
    db->setMode(readOnly ? platform::Connection::Mode::ReadOnly : platform::Connection::Mode::ReadWrite);
    db->open();
    return db;
}

bool move(platform::Connection& db, qint64 id, Expense expense)
{
    if (expense && (*expense < 0 || *expense >= schema::ExpenseCount))
        throw Error(platform::err::InvalidProcedureCall, QStringLiteral("there is no expense %1").arg(*expense));
    if (!exists(db, id))
        return false;
    db.execute(QStringLiteral("UPDATE tblReceipts SET Expense = ? WHERE ID = ?;"),
               {expense ? QVariant(*expense) : QVariant(), id});
    return true;
}

bool remove(platform::Connection& db, qint64 id)
{
    if (!exists(db, id))
        return false;
    db.execute(QStringLiteral("DELETE FROM tblReceipts WHERE ID = ?;"), {id});
    return true;
}

QHash<QString, int> countsByTrip(platform::Connection& db)
{
    QHash<QString, int> counts;
    auto rs = db.execute(QStringLiteral("SELECT TripID, count(*) AS n FROM tblReceipts GROUP BY TripID;"));
    for (; !rs->eof(); rs->moveNext())
        counts.insert(rs->field(QStringLiteral("TripID")).toString(), rs->field(QStringLiteral("n")).toInt());
    return counts;
}

std::vector<int> countsByExpense(platform::Connection& db, const QString& tripID)
{
    std::vector<int> counts(kWholeTrip + 1, 0);
    auto rs = db.execute(
        QStringLiteral(
            "SELECT coalesce(Expense, 10) AS k, count(*) AS n FROM tblReceipts WHERE TripID = ? GROUP BY k;"),
        {checkedTripID(tripID)});
    for (; !rs->eof(); rs->moveNext())
        counts[size_t(std::clamp(rs->field(QStringLiteral("k")).toInt(), 0, kWholeTrip))] =
            rs->field(QStringLiteral("n")).toInt();
    return counts;
}

}  // namespace receipts
