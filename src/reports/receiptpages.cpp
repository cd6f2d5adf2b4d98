// Receipt pages read the receipts from the log as the report data does, read-only, and decode
// each picture only when its page is made.
#include "receiptpages.h"

#include "platform/connection.h"
#include "travel/receipts.h"

#include <QImage>

namespace report {

namespace {

constexpr int kMargin = 720;         // half an inch
constexpr int kCaptionHeight = 360;  // the caption line and a little room under it
constexpr double kPdfDpi = 150.0;    // a PDF receipt's pages as pictures, sharp on paper

Page receiptPage(const QString& caption, const QImage& picture, const QSize& paper)
{
    Page page;
    Primitive text;
    text.rect = QRect(kMargin, kMargin, paper.width() - 2 * kMargin, kCaptionHeight);
    text.text = caption;
    text.font = arial(9);
    text.oneLine = true;
    page.items.push_back(text);
    const QRect room(kMargin, kMargin + kCaptionHeight, paper.width() - 2 * kMargin,
                     paper.height() - 2 * kMargin - kCaptionHeight);
    Primitive image;
    image.kind = Primitive::Image;
    image.image = picture;
    QSize fitted = picture.size().scaled(room.size(), Qt::KeepAspectRatio);
    image.rect = QRect(room.left() + (room.width() - fitted.width()) / 2, room.top(), fitted.width(), fitted.height());
    page.items.push_back(image);
    return page;
}

}  // namespace

std::vector<Page> receiptPages(const QString& tripID, const Document& onPaperOf)
{
    auto db = receipts::openLog(true);
    if (!receipts::available(*db))
        return {};
    std::vector<std::pair<QString, QImage>> pictures;  // caption without its count, picture
    for (const receipts::Receipt& receipt : receipts::list(*db, tripID)) {
        const auto read = receipts::read(*db, receipt.id);
        if (!read)
            continue;
        const QString caption = QStringLiteral("%1 · %2 · %3")
                                    .arg(receipt.tripID, receipts::expenseName(receipt.expense), receipt.fileName);
        for (QImage& picture : receipts::pictures(receipt.mediaType, read->second, kPdfDpi))
            if (!picture.isNull())
                pictures.emplace_back(caption, std::move(picture));
    }
    std::vector<Page> pages;
    for (size_t i = 0; i < pictures.size(); ++i)
        pages.push_back(
            receiptPage(QStringLiteral("%1 · %2 of %3").arg(pictures[i].first).arg(i + 1).arg(pictures.size()),
                        pictures[i].second, onPaperOf.paper));
    return pages;
}

Document withReceipts(Document document, const QString& tripID)
{
    std::vector<Page> extra = receiptPages(tripID, document);
    document.pages.insert(document.pages.end(), std::make_move_iterator(extra.begin()),
                          std::make_move_iterator(extra.end()));
    return document;
}

}  // namespace report
