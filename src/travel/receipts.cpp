// Receipts are recognised by what they hold, never by their names: a PDF by its header and a
// document the PDF library opens, an image by the decoder Qt picks from its first bytes. The
// image's size is read from its header before anything is decoded, so a small file that would
// unpack into gigabytes is refused unread. The thumbnail is made here, once, when the receipt is
// added; lists show it and never decode the receipt again.
#include "travel/receipts.h"

#include "platform/connection.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/schema.h"
#include "platform/settings.h"
#include "platform/sha256.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>
#include <QPdfDocument>
#include <QScopeGuard>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace receipts {

namespace {

using platform::Error;

constexpr int kWholeTrip = schema::ExpenseCount;  // the counts' last slot

[[noreturn]] void refuse(const QString& reason)
{
    throw Error(13, reason);
}

// A picture on white paper: a PDF page is drawn on a transparent ground, and a PNG may have
// see-through parts; a JPEG has no transparency and would show them black.
QImage onWhite(const QImage& image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

QByteArray thumbnailOf(const QImage& image)
{
    const QImage small = image.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    (small.hasAlphaChannel() ? onWhite(small) : small.convertToFormat(QImage::Format_RGB32)).save(&buffer, "JPEG", 80);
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

enum class JpegEnd { Whole, CutOff, Damaged };

// Walks a JPEG from its start marker through its segments and the data of its scans to the end
// marker of the main picture. An EXIF thumbnail inside its APP1 segment is stepped over by the
// segment's length, so a file cut off after it does not pass for whole by the thumbnail's end
// marker. Bytes after the end marker (a phone's motion clip) are left alone.
JpegEnd walkJpeg(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    const auto at = [&](qsizetype i) { return quint8(bytes[i]); };
    // The next 0xFF from i: stray bytes between segments are passed over, as the decoder does.
    const auto nextFF = [&](qsizetype i) -> qsizetype {
        const void* found = i < n ? std::memchr(bytes.data() + i, 0xFF, size_t(n - i)) : nullptr;
        return found ? static_cast<const char*>(found) - bytes.data() : n;
    };
    if (n < 4 || at(0) != 0xFF || at(1) != 0xD8)
        return JpegEnd::Damaged;
    bool frame = false;
    bool scan = false;
    qsizetype i = 2;
    for (;;) {
        i = nextFF(i);
        while (i < n && at(i) == 0xFF)  // fill bytes before a marker
            ++i;
        if (i >= n)
            return JpegEnd::CutOff;
        const quint8 marker = at(i++);
        if (marker == 0xD9)
            return frame && scan ? JpegEnd::Whole : JpegEnd::Damaged;
        if (marker == 0x00 || marker == 0xD8)
            return JpegEnd::Damaged;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)  // no length of their own
            continue;
        if (i + 2 > n)
            return JpegEnd::CutOff;
        const int length = at(i) << 8 | at(i + 1);
        if (length < 2)
            return JpegEnd::Damaged;
        if (i + length > n)
            return JpegEnd::CutOff;
        i += length;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            frame = true;
        if (marker != 0xDA)
            continue;
        if (!frame)
            return JpegEnd::Damaged;
        scan = true;
        // The scan's coded data runs to the first marker other than a stuffed 0xFF 0x00 or a
        // restart marker.
        for (;;) {
            i = nextFF(i);
            if (i + 1 >= n)
                return JpegEnd::CutOff;
            const quint8 next = at(i + 1);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                i += 2;
            else if (next == 0xFF)
                ++i;
            else
                break;
        }
    }
}

// The JPEG decoder reads past damage and tells of it only as a warning, which Qt's reader hands
// to the message log under this category. While a JPEG is decoded here, the category's warnings
// from this thread are kept instead, to decide on; others go on to the handler there was.
constexpr char kJpegCategory[] = "qt.gui.imageio.jpeg";

class JpegWarnings {
public:
    JpegWarnings()
    {
        const std::lock_guard lock(s_mutex);
        if (s_users++ == 0) {
            s_previousHandler = qInstallMessageHandler(keep);
            s_previousFilter = QLoggingCategory::installFilter(enableJpegWarnings);
        }
        s_kept = &m_warnings;
    }
    ~JpegWarnings()
    {
        s_kept = nullptr;
        const std::lock_guard lock(s_mutex);
        if (--s_users == 0) {
            QLoggingCategory::installFilter(s_previousFilter);
            qInstallMessageHandler(s_previousHandler);
        }
    }
    JpegWarnings(const JpegWarnings&) = delete;
    JpegWarnings& operator=(const JpegWarnings&) = delete;

    const QStringList& warnings() const { return m_warnings; }

private:
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (s_kept && type == QtWarningMsg && context.category && std::strcmp(context.category, kJpegCategory) == 0) {
            s_kept->append(message);
            return;
        }
        if (const QtMessageHandler previous = s_previousHandler)
            previous(type, context, message);
    }
    // Warnings of the decoder count even where the log's rules leave them out.
    static void enableJpegWarnings(QLoggingCategory* category)
    {
        if (const QLoggingCategory::CategoryFilter previous = s_previousFilter)
            previous(category);
        if (std::strcmp(category->categoryName(), kJpegCategory) == 0)
            category->setEnabled(QtWarningMsg, true);
    }

    QStringList m_warnings;
    static inline std::mutex s_mutex;
    static inline int s_users = 0;
    static inline std::atomic<QtMessageHandler> s_previousHandler = nullptr;
    static inline std::atomic<QLoggingCategory::CategoryFilter> s_previousFilter = nullptr;
    static inline thread_local QStringList* s_kept = nullptr;
};

// Whether the bytes begin as a WebP or a TIFF file does, for a reason when Qt has no decoder.
QByteArray kindByMagic(const QByteArray& bytes)
{
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "webp";
    if (bytes.startsWith(QByteArrayView("II*\0", 4)) || bytes.startsWith(QByteArrayView("MM\0*", 4)) ||
        bytes.startsWith(QByteArrayView("II+\0", 4)) || bytes.startsWith(QByteArrayView("MM\0+", 4)))
        return "tiff";
    return {};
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
    if (!accepted.contains(format)) {
        const QByteArray kind = kindByMagic(bytes);
        if (!kind.isEmpty() && !QImageReader::supportedImageFormats().contains(kind))
            refuse(QStringLiteral("it is a %1 file, and no decoder for %1 is installed (qt6-image-formats-plugins)")
                       .arg(kind == "webp" ? QStringLiteral("WebP") : QStringLiteral("TIFF")));
        refuse(QStringLiteral("it is not a JPEG, PNG, WebP, TIFF or PDF file"));
    }
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        refuse(QStringLiteral("its picture size cannot be read; the file is damaged"));
    if (qint64(size.width()) * size.height() > kMostPixels)
        refuse(QStringLiteral("its picture has %1 by %2 pixels, more than 100 megapixels")
                   .arg(size.width())
                   .arg(size.height()));
    if (format == "jpeg") {
        switch (walkJpeg(bytes)) {
        case JpegEnd::Whole:
            break;
        case JpegEnd::CutOff:
            refuse(QStringLiteral("the file is cut off before its end"));
        case JpegEnd::Damaged:
            refuse(QStringLiteral("its JPEG structure is damaged"));
        }
    } else if (format == "png" && bytes.lastIndexOf(QByteArrayView("IEND")) <= 8) {
        refuse(QStringLiteral("the file is cut off before its end"));
    }
    // The decoder allocates no more than the largest picture accepted needs.
    QImageReader::setAllocationLimit(int(kMostPixels * 4 / (1024 * 1024)) + 1);
    const int pages = std::max(1, reader.imageCount());
    // Read through to the end at the size the thumbnail needs: a JPEG decoder then skips most of
    // the work but still reads every byte of the picture's data, so one that stops short is
    // found out by the decoder's warning.
    reader.setScaledSize(
        size.scaled(2 * kThumbnailSide, 2 * kThumbnailSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image;
    QStringList warnings;
    {
        std::optional<JpegWarnings> watch;
        if (format == "jpeg")
            watch.emplace();
        const bool read = reader.read(&image);
        if (watch)
            warnings = watch->warnings();
        if (!read || image.isNull())
            refuse(QStringLiteral("the picture cannot be read: %1").arg(reader.errorString()));
    }
    for (const QString& warning : warnings) {
        if (warning.contains(QLatin1String("premature end"), Qt::CaseInsensitive))
            refuse(QStringLiteral("the file is cut off before its end: its picture stops part way"));
        // Stray bytes between segments lose nothing of the picture; notes on the JFIF header
        // (its revision, its thumbnail's size) neither.
        if (warning.startsWith(QLatin1String("Corrupt JPEG data")) &&
            !warning.contains(QLatin1String("extraneous bytes")))
            refuse(QStringLiteral("its picture data is damaged (%1)").arg(warning.trimmed()));
    }
    return {accepted.value(format), pages, thumbnailOf(image)};
}

// One code point of UTF-8 from `i`, or -1 when the bytes there are no valid UTF-8 (an overlong
// form, a surrogate, past U+10FFFF or cut short).
char32_t utf8At(const QByteArray& bytes, qsizetype& i)
{
    const auto at = [&](qsizetype k) { return quint8(bytes[k]); };
    const quint8 lead = at(i);
    int more = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return char32_t(-1);
    }
    if (i + more >= bytes.size())
        return char32_t(-1);
    for (int k = 1; k <= more; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return char32_t(-1);
        code = code << 6 | (at(i + k) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return char32_t(-1);
    i += 1 + more;
    return code;
}

QString escaped(char prefix, uint code, int digits)
{
    return QStringLiteral("\\%1%2")
        .arg(QLatin1Char(prefix))
        .arg(QString::number(code, 16).toUpper().rightJustified(digits, u'0'));
}

// Text as a name or a path is shown: valid UTF-8 on one line. A byte that is no UTF-8 is written
// \xE9, a control character \x0A, a line or paragraph separator \u2028.
QString oneLine(const QByteArray& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const char32_t code = utf8At(text, i);
        if (code == char32_t(-1))
            shown += escaped('x', quint8(text[i++]), 2);
        else if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            shown += escaped('x', code, 2);
        else if (code == 0x2028 || code == 0x2029)
            shown += escaped('u', code, 4);
        else
            shown += QString::fromUcs4(&code, 1);
    }
    return shown;
}

[[noreturn]] void cannotRead(const QByteArray& path, int error)
{
    throw Error(
        platform::err::FileNotFound,
        QStringLiteral("%1 cannot be read: %2").arg(shownPath(path), QString::fromLocal8Bit(std::strerror(error))));
}

// What a file that is not a regular one is, for the reason it is refused.
QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("no regular file");
}

void refuseUnlessRegular(const QByteArray& path, const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        throw Error(13, QStringLiteral("%1 is not a file but %2; only a file can be kept as a receipt")
                            .arg(shownPath(path), kindOf(st.st_mode)));
}

[[noreturn]] void refuseTooLarge(const QByteArray& path)
{
    throw Error(13, QStringLiteral("%1 holds more than 25 MB").arg(shownPath(path)));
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
    r.fileName = storedFileName(rs.field(QStringLiteral("FileName")).toString());  // also as older versions kept it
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

QByteArray readReceiptFile(const QString& path)
{
    return readReceiptFile(QFile::encodeName(path));
}

QByteArray readReceiptFile(const QByteArray& path)
{
    // Asked first, so that a device or a pipe is not even opened; asked again of what was opened,
    // in case the name was given to another file in between.
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        cannotRead(path, errno);
    refuseUnlessRegular(path, st);
    if (st.st_size > kMostBytes)
        refuseTooLarge(path);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        cannotRead(path, errno);
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    if (::fstat(fd, &st) != 0)
        cannotRead(path, errno);
    refuseUnlessRegular(path, st);
    // At most one byte past the limit is read, however large the file says it is or grows.
    QByteArray bytes(qsizetype(std::clamp<off_t>(st.st_size, 0, kMostBytes)) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > kMostBytes)
                refuseTooLarge(path);
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, kMostBytes + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            cannotRead(path, errno);
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > kMostBytes)
        refuseTooLarge(path);
    bytes.truncate(filled);
    return bytes;
}

QString storedFileName(const QByteArray& path)
{
    return oneLine(path.mid(path.lastIndexOf('/') + 1));
}

QString storedFileName(const QString& path)
{
    return storedFileName(path.toUtf8());
}

QString shownPath(const QByteArray& path)
{
    return oneLine(path);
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
    QString name = storedFileName(fileName).left(255);
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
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

std::optional<std::pair<Receipt, QByteArray>> readChecked(platform::Connection& db, qint64 id)
{
    auto found = read(db, id);
    if (found && QString::fromLatin1(platform::Sha256::hexHash(found->second)) != found->first.sha256.toLower())
        throw Error(13, QStringLiteral("Receipt %1 (%2) is damaged: its bytes do not match the SHA-256 stored when it "
                                       "was added")
                            .arg(id)
                            .arg(found->first.fileName));
    return found;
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

QString tripOf(platform::Connection& db, qint64 id)
{
    auto rs = db.execute(QStringLiteral("SELECT TripID FROM tblReceipts WHERE ID = ?;"), {id});
    return rs->eof() ? QString() : rs->field(QStringLiteral("TripID")).toString();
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
