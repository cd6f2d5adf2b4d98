// Only one receipt's bytes and at most one decoded picture are held at a time. A picture is
// scaled in the decoder where it can be (JPEG and WebP decode at a fraction of their size, PNG row
// by row), so a 100-megapixel photo costs the pixels it prints with, not the pixels it holds.
#include "receiptdraw.h"

#include "platform/connection.h"
#include "platform/sha256.h"
#include "travel/receipts.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPdfDocument>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace report::receiptdraw {

namespace {

struct Kind {
    QByteArray format;  // Qt's name of the decoder
    QString name;       // as a user knows it
    QString package;    // the Debian package that brings the decoder, when it is not built in
};

const Kind* kindOf(const QString& mediaType)
{
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("image/jpeg"), {"jpeg", QStringLiteral("JPEG"), {}}},
        {QStringLiteral("image/png"), {"png", QStringLiteral("PNG"), {}}},
        {QStringLiteral("image/webp"), {"webp", QStringLiteral("WebP"), QStringLiteral("qt6-image-formats-plugins")}},
        {QStringLiteral("image/tiff"), {"tiff", QStringLiteral("TIFF"), QStringLiteral("qt6-image-formats-plugins")}},
    };
    const auto it = kinds.constFind(mediaType);
    return it == kinds.constEnd() ? nullptr : &*it;
}

// The decoder may take what the largest picture accepted needs, and no more.
void limitDecoding()
{
    QImageReader::setAllocationLimit(int(receipts::kMostPixels * 4 / (1024 * 1024)) + 1);
}

bool turned(QImageReader& reader)
{
    return reader.transformation() & QImageIOHandler::TransformationRotate90;
}

Look lookAtPdf(const QByteArray& bytes)
{
    Look found;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("receipt", bytes.constData(), size_t(bytes.size()));
        found.pdfPages = int(QPDFPageDocumentHelper(pdf).getAllPages().size());
        if (found.pdfPages == 0)
            found.problem = QStringLiteral("its PDF has no pages");
    } catch (const QPDFExc& e) {
        found.problem =
            e.getErrorCode() == qpdf_e_password
                ? QStringLiteral("its PDF is locked with a password")
                : QStringLiteral("its PDF cannot be read (%1)").arg(QString::fromStdString(e.getMessageDetail()));
    } catch (const std::exception& e) {
        found.problem = QStringLiteral("its PDF cannot be read (%1)").arg(QString::fromLocal8Bit(e.what()));
    }
    return found;
}

// A WebP file says in its first chunk whether it was stored without loss.
bool losslessWebP(const QByteArray& bytes)
{
    return bytes.indexOf(QByteArrayView("VP8L")) >= 0 && bytes.indexOf(QByteArrayView("VP8 ")) < 0;
}

}  // namespace

Bytes checkedBytes(platform::Connection& db, const receipts::Receipt& receipt)
{
    auto read = receipts::read(db, receipt.id);
    if (!read)
        return {{}, QStringLiteral("it is no longer in the log")};
    if (QString::fromLatin1(platform::Sha256::hexHash(read->second)).compare(read->first.sha256, Qt::CaseInsensitive))
        return {{}, QStringLiteral("its bytes do not match the SHA-256 stored when it was added")};
    return {std::move(read->second), {}};
}

Look look(const QString& mediaType, const QByteArray& bytes)
{
    if (mediaType == QLatin1String("application/pdf"))
        return lookAtPdf(bytes);
    Look found;
    const Kind* kind = kindOf(mediaType);
    if (!kind) {
        found.problem = QStringLiteral("a receipt of type %1 cannot be printed").arg(mediaType);
        return found;
    }
    if (!QImageReader::supportedImageFormats().contains(kind->format)) {
        found.problem = kind->package.isEmpty()
                            ? QStringLiteral("no decoder for %1 is installed").arg(kind->name)
                            : QStringLiteral("no decoder for %1 is installed (%2)").arg(kind->name, kind->package);
        return found;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, kind->format);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) {
        found.problem = QStringLiteral("its picture size cannot be read (%1)").arg(reader.errorString());
        return found;
    }
    if (qint64(stored.width()) * stored.height() > receipts::kMostPixels) {
        found.problem = QStringLiteral("its picture has %1 by %2 pixels, more than 100 megapixels")
                            .arg(stored.width())
                            .arg(stored.height());
        return found;
    }
    found.size = turned(reader) ? stored.transposed() : stored;
    found.lossless = kind->format == "png" || kind->format == "tiff" || (kind->format == "webp" && losslessWebP(bytes));
    return found;
}

QImage picture(const QByteArray& bytes, const QSize& most, QString* why)
{
    limitDecoding();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const bool sideways = turned(reader);
    const QSize stored = reader.size();
    const QSize shown = sideways ? stored.transposed() : stored;
    if (stored.isValid() && (shown.width() > most.width() || shown.height() > most.height())) {
        // The size is asked of the picture as stored; it is turned after decoding.
        const QSize fitted = shown.scaled(most, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        reader.setScaledSize(sideways ? fitted.transposed() : fitted);
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        if (why)
            *why = QStringLiteral("its picture cannot be decoded (%1)").arg(reader.errorString());
        return {};
    }
    return image;
}

QImage pdfPage(QPdfDocument& pdf, int page, const QSize& most)
{
    const QSizeF points = pdf.pagePointSize(page);
    if (points.isEmpty())
        return {};
    return pdf.render(page, points.scaled(QSizeF(most), Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1)));
}

}  // namespace report::receiptdraw
