// Receipt pages are planned from one reading of the receipts (their bytes checked, a picture's
// size and a PDF's page count found) and made only when asked for. A PDF written by the report
// takes each PDF receipt's own pages, copied by qpdf after the rest is drawn with Qt, so their
// text stays text; only the screen and printers get them as pictures, one page at a time.
#include "receiptpages.h"

#include "exportfile.h"
#include "pdfoutput.h"
#include "platform/connection.h"
#include "platform/error.h"
#include "receiptdraw.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace report {

namespace {

constexpr int kMargin = 720;         // half an inch
constexpr int kCaptionHeight = 360;  // the caption line and a little room under it
constexpr int kTwipsPerInch = 1440;
// A picture in a PDF file is kept at print resolution. On the screen and on a printer it is drawn
// at less, as are a PDF receipt's pages there: the preview holds a few pages either side of the
// one it shows.
constexpr double kPdfPictureDpi = 300.0;
constexpr double kShownPictureDpi = 200.0;
constexpr double kShownPdfPageDpi = 150.0;

// Rounds up, so the picture never falls below the resolution asked for: 10800 twips at 150 dpi are
// 1125 pixels, at 300 dpi 2250. The floor of one pixel keeps a very thin strip from becoming an
// empty size.
QSize pixelsFor(const QSize& twips, double dpi)
{
    return QSize(qCeil(twips.width() * dpi / kTwipsPerInch), qCeil(twips.height() * dpi / kTwipsPerInch))
        .expandedTo(QSize(1, 1));
}

Primitive textItem(const QRect& rect, const QString& text, double points, bool oneLine)
{
    Primitive item;
    item.rect = rect;
    item.text = text;
    item.font = arial(points);
    item.oneLine = oneLine;
    return item;
}

// qpdf's output, handed to the program's safe writer.
class ToExport : public Pipeline {
public:
    // No next pipeline: this is the end of qpdf's chain.
    explicit ToExport(QIODevice& out) : Pipeline("report", nullptr), m_out(out) {}
    void write(unsigned char const* data, size_t length) override
    {
        m_out.write(reinterpret_cast<const char*>(data), qint64(length));
    }
    // Nothing to do when qpdf is done, since writePdfFile() commits the output itself after the
    // merge.
    void finish() override {}

private:
    QIODevice& m_out;
};

}  // namespace

// One receipt of the trip, without its bytes: these are read and checked again each time a page
// needs them. A failure at that point is noted in problem too, so it can be filled long after
// planning.
struct ReceiptReport::Slot {
    receipts::Receipt receipt;
    QString caption;
    QString problem;  // why it cannot be drawn; empty while it can
    receiptdraw::Look look;
};

// One planned page. The plan stays as the constructor made it: if a receipt fails later, its sheet
// yields a refusal page in the same place, so page numbers and the count hold. For a PdfPage, page
// counts from 0.
struct ReceiptReport::Sheet {
    enum Kind { Report, Picture, PdfCaption, PdfPage, Refused } kind;
    size_t index;  // the report's page, or the receipt's slot
    int page = 0;  // a PDF receipt's page
};

// What making pages needs for a while: the log, open, and the PDF receipt whose pages are being
// drawn, loaded once for its run of pages.
class ReceiptReport::Drawer {
public:
    // The document reads from m_buffer as long as it lives, so it has to go first.
    ~Drawer() { m_pdf.reset(); }

    // Opened at the first receipt that needs it; a run of the report's own pages does not open the
    // log.
    platform::Connection& db()
    {
        if (!m_db)
            m_db = receipts::openLog(true);
        return *m_db;
    }

    // Returns null when the receipt cannot be loaded. Only the latest receipt is kept, so going
    // back and forth between two PDFs loads them anew each time.
    QPdfDocument* pdf(const Slot& slot, QString* why)
    {
        // Also true after a failed load: further pages of that receipt get null at once, with why
        // left as it was.
        if (m_pdfId == slot.receipt.id)
            return m_pdf.get();
        // The old document is dropped before the buffer under it closes, and the buffer must be
        // closed because QBuffer refuses new data while open.
        m_pdf.reset();
        m_buffer.close();
        // Noted before the reading, so that a receipt that fails is not read and checked again for
        // each of its pages.
        m_pdfId = slot.receipt.id;
        receiptdraw::Bytes read = receiptdraw::checkedBytes(db(), slot.receipt);
        if (!read.problem.isEmpty()) {
            *why = read.problem;
            return nullptr;
        }
        m_buffer.setData(read.bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_pdf = std::make_unique<QPdfDocument>();
        m_pdf->load(&m_buffer);
        if (m_pdf->status() != QPdfDocument::Status::Ready) {
            m_pdf.reset();
            *why = QStringLiteral("its PDF cannot be drawn on the screen or a printer");
        }
        return m_pdf.get();
    }

private:
    std::unique_ptr<platform::Connection> m_db;
    qint64 m_pdfId = -1;
    // Declared before m_pdf so that it is destroyed after it.
    QBuffer m_buffer;
    std::unique_ptr<QPdfDocument> m_pdf;
};

// Plans the pages: the report's own first, then the receipts in the order the log lists them.
// Three report pages, a photo and a PDF of two pages give seven sheets: 3 Report, Picture,
// PdfCaption and 2 PdfPage.
ReceiptReport::ReceiptReport(Document report, const QString& tripID) : m_report(std::move(report))
{
    for (size_t i = 0; i < m_report.pages.size(); ++i)
        m_sheets.push_back({Sheet::Report, i});
    auto db = receipts::openLog(true);
    // The report then consists of its own pages alone.
    if (!receipts::available(*db))
        return;
    for (receipts::Receipt& receipt : receipts::list(*db, tripID)) {
        Slot slot;
        slot.receipt = std::move(receipt);
        // Slots live as long as the report, and neither the captions nor the drawing use the
        // thumbnail.
        slot.receipt.thumbnail.clear();
        // Goes out of scope with each turn of the loop, so the receipts' bytes do not pile up.
        const receiptdraw::Bytes read = receiptdraw::checkedBytes(*db, slot.receipt);
        slot.problem = read.problem;
        if (slot.problem.isEmpty()) {
            slot.look = receiptdraw::look(slot.receipt.mediaType, read.bytes);
            slot.problem = slot.look.problem;
        }
        m_slots.push_back(std::move(slot));
    }
    // Captions say "2 of 5", so they need a second pass once the number of receipts is known.
    // Receipts that cannot be drawn are counted and captioned like the others.
    const int count = int(m_slots.size());
    for (size_t k = 0; k < m_slots.size(); ++k) {
        Slot& slot = m_slots[k];
        const receipts::Receipt& r = slot.receipt;
        slot.caption = QStringLiteral("%1 · %2 · %3 · %4 of %5")
                           .arg(r.tripID, receipts::expenseName(r.expense), r.fileName)
                           .arg(k + 1)
                           .arg(count);
        if (!slot.problem.isEmpty()) {
            m_sheets.push_back({Sheet::Refused, k});
        } else if (slot.look.pdfPages > 0) {
            m_sheets.push_back({Sheet::PdfCaption, k});
            for (int p = 0; p < slot.look.pdfPages; ++p)
                m_sheets.push_back({Sheet::PdfPage, k, p});
        } else {
            m_sheets.push_back({Sheet::Picture, k});
        }
    }
}

// Defined here because destroying the lists needs Slot and Sheet complete, and they are defined
// only in this file.
ReceiptReport::~ReceiptReport() = default;

int ReceiptReport::pageCount()
{
    return int(m_sheets.size());
}

int ReceiptReport::receiptCount() const
{
    return int(m_slots.size());
}

// Holds what planning found and what drawing has found since, so it can be longer after the pages
// were made. A receipt gives one line however many of its pages failed.
QStringList ReceiptReport::problems() const
{
    QStringList lines;
    for (const Slot& slot : m_slots)
        if (!slot.problem.isEmpty())
            lines << QStringLiteral("%1 could not be drawn: %2").arg(slot.receipt.fileName, slot.problem);
    return lines;
}

// The space under the caption, in twips. Paper of 12240 by 15840 leaves 10800 by 14040, starting
// 1080 from the top.
QRect ReceiptReport::room() const
{
    const QSize paper = m_report.paper;
    return QRect(kMargin, kMargin + kCaptionHeight, paper.width() - 2 * kMargin,
                 paper.height() - 2 * kMargin - kCaptionHeight);
}

// The caption alone is the base of a picture's page; with a note under it, it serves as the page
// before a PDF's pages or as a refusal.
Page ReceiptReport::captionPage(const Slot& slot, const QString& note) const
{
    Page page;
    page.items.push_back(
        textItem(QRect(kMargin, kMargin, m_report.paper.width() - 2 * kMargin, kCaptionHeight), slot.caption, 9, true));
    if (!note.isEmpty()) {
        const QRect below = room();
        page.items.push_back(textItem(QRect(below.left(), below.top(), below.width(), 1440), note, 11, false));
    }
    return page;
}

Page ReceiptReport::refusedPage(const Slot& slot) const
{
    return captionPage(slot, QStringLiteral("%1 could not be drawn: %2").arg(slot.receipt.fileName, slot.problem));
}

// Reads the receipt again, as it may have been changed or removed since planning. Any failure is
// put in the slot and the refusal page takes the picture's place.
Page ReceiptReport::picturePage(Drawer& drawer, Slot& slot, double dpi)
{
    const receiptdraw::Bytes read = receiptdraw::checkedBytes(drawer.db(), slot.receipt);
    if (!read.problem.isEmpty()) {
        slot.problem = read.problem;
        return refusedPage(slot);
    }
    const QRect area = room();
    // Only the proportions of the pixel size matter here, and small pictures are enlarged: 600 by
    // 400 pixels in a room of 10800 by 14040 twips print at 10800 by 7200. At 300 dpi that allows
    // 2250 by 1500 pixels, but the decoder still gives 600 by 400.
    const QSize fitted = slot.look.size.scaled(area.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    Primitive image;
    image.kind = Primitive::Image;
    image.image = receiptdraw::picture(read.bytes, pixelsFor(fitted, dpi), &slot.problem);
    if (image.image.isNull())
        return refusedPage(slot);
    image.lossless = slot.look.lossless;
    // Centred across the page, and directly under the caption instead of centred in height.
    image.rect = QRect(area.left() + (area.width() - fitted.width()) / 2, area.top(), fitted.width(), fitted.height());
    Page page = captionPage(slot, {});
    page.items.push_back(std::move(image));
    return page;
}

// These pages carry no caption, as the PdfCaption sheet before them does, so they take the whole
// area inside the margins.
Page ReceiptReport::pdfPagePicture(Drawer& drawer, Slot& slot, int number)
{
    QString why;
    QPdfDocument* pdf = drawer.pdf(slot, &why);
    const QRect area(kMargin, kMargin, m_report.paper.width() - 2 * kMargin, m_report.paper.height() - 2 * kMargin);
    Primitive image;
    image.kind = Primitive::Image;
    if (pdf)
        image.image = receiptdraw::pdfPage(*pdf, number, pixelsFor(area.size(), kShownPdfPageDpi));
    if (image.image.isNull()) {
        // An empty why means the document did not report a reason of its own, so the page is
        // named, counted from 1 for the reader.
        slot.problem = why.isEmpty() ? QStringLiteral("its page %1 cannot be drawn").arg(number + 1) : why;
        return refusedPage(slot);
    }
    const QSize fitted = image.image.size().scaled(area.size(), Qt::KeepAspectRatio);
    image.rect = QRect(area.left() + (area.width() - fitted.width()) / 2, area.top(), fitted.width(), fitted.height());
    Page page;
    page.items.push_back(std::move(image));
    return page;
}

// Makes any sheet's page, for the screen, a printer or the drawn part of a file. The resolution
// given affects Picture sheets only; PDF pages have their own fixed one.
Page ReceiptReport::sheetPage(Drawer& drawer, size_t index, double pictureDpi)
{
    const Sheet& sheet = m_sheets[index];
    if (sheet.kind == Sheet::Report)
        return m_report.pages[sheet.index];
    Slot& slot = m_slots[sheet.index];
    switch (sheet.kind) {
    case Sheet::Picture:
        return picturePage(drawer, slot, pictureDpi);
    case Sheet::PdfCaption:
        return captionPage(
            slot, slot.look.pdfPages == 1
                      ? QStringLiteral("%1: its page follows, as the receipt holds it.").arg(slot.receipt.fileName)
                      : QStringLiteral("%1: its %2 pages follow, as the receipt holds them.")
                            .arg(slot.receipt.fileName)
                            .arg(slot.look.pdfPages));
    case Sheet::PdfPage:
        return pdfPagePicture(drawer, slot, sheet.page);
    // Refused sheets come here with the reason found while planning; Report was dealt with above.
    default:
        return refusedPage(slot);
    }
}

// Both ends are included and clamped to the pages there are: 0 to 99 of seven pages gives 0 to 6,
// and a range outside them calls the sink not at all. One Drawer serves the whole call, so a PDF's
// consecutive pages share one loading.
void ReceiptReport::pages(int first, int last, const PageSink& sink)
{
    Drawer drawer;
    const int end = std::min(last, pageCount() - 1);
    for (int i = std::max(first, 0); i <= end; ++i) {
        Page page = sheetPage(drawer, size_t(i), kShownPictureDpi);
        sink(page, i);
    }
}

void ReceiptReport::everyPage(const std::function<void(int count)>& start, const PageSink& sink)
{
    start(pageCount());
    pages(0, pageCount() - 1, sink);
}

// Draws every sheet except the PDF receipts' own pages. Without such pages the drawing goes
// straight to the output; with them it goes to a temporary file that mergePdf() interleaves with
// the receipts. The output is committed last, after everything that can throw.
void ReceiptReport::writePdfFile(const QString& file)
{
    // Only builds the error, for the caller to throw; why brings its own leading punctuation or is
    // empty.
    const auto failed = [&](const QString& why) {
        return platform::Error(platform::err::PathFileAccess,
                               QStringLiteral("%1 could not be written%2.").arg(file, why));
    };
    ExportStream out(file);
    const bool merging =
        std::any_of(m_sheets.begin(), m_sheets.end(), [](const Sheet& s) { return s.kind == Sheet::PdfPage; });
    // With PDF receipts the drawn pages go to a file of their own first, for qpdf to read.
    QTemporaryFile drawn(QDir::tempPath() + QStringLiteral("/roadfarer-report-XXXXXX.pdf"));
    if (merging && !drawn.open())
        throw failed(QStringLiteral(": no temporary file (%1)").arg(drawn.errorString()));
    // The file joined with the receipts takes the drawn pages' document information, Author and all.
    PdfOutput pdf(merging ? static_cast<QIODevice&>(drawn) : out, m_report.pdf);
    {
        QPdfWriter writer(&pdf);
        // Before the painter begins, because the document information that carries the title
        // stands at the beginning of the file.
        pdf.setUp(writer);
        // One device unit is then one twip, the unit the pages are laid out in.
        writer.setResolution(kTwipsPerInch);
        writer.setPageLayout(m_report.pageLayout());
        QPainter painter;
        if (!painter.begin(&writer))
            throw failed({});
        Drawer drawer;
        bool first = true;
        for (size_t i = 0; i < m_sheets.size(); ++i) {
            // The drawn file thus has one page for each other sheet, in sheet order, and
            // mergePdf() counts on that.
            if (m_sheets[i].kind == Sheet::PdfPage)
                continue;
            out.throwIfFailed();  // a full disk need not wait for the last page
            const Page page = sheetPage(drawer, i, kPdfPictureDpi);
            paintOnDevice(painter, writer, page, first);
            first = false;
        }
        // Ending the painter completes the PDF, trailer included, which finish() below needs to
        // find.
        if (!painter.end())
            throw failed({});
    }
    pdf.finish();
    if (merging) {
        // qpdf opens the file by its name and would miss bytes still in this object's buffer.
        if (!drawn.flush())
            throw failed(QStringLiteral(": %1").arg(drawn.errorString()));
        mergePdf(drawn.fileName(), out);
    }
    out.commit();
}

// Walks the sheets in order and takes each page from the drawn file or from its receipt. With
// sheets Report, PdfCaption, PdfPage, PdfPage, Picture, the drawn file's pages 0, 1 and 2 become
// pages 0, 1 and 4 of the result.
void ReceiptReport::mergePdf(const QString& drawnFile, QIODevice& out)
{
    try {
        QPDF drawn;
        drawn.setSuppressWarnings(true);
        drawn.processFile(QFile::encodeName(drawnFile).constData());
        const std::vector<QPDFPageObjectHelper> drawnPages = QPDFPageDocumentHelper(drawn).getAllPages();
        QPDF merged;
        merged.emptyPDF();
        QPDFPageDocumentHelper mergedPages(merged);
        // A receipt's pages are copied from its file as the merged file is written, so each file,
        // and the QPDF reading it, stays until then; its bytes are not held in memory.
        QTemporaryDir folder;
        if (!folder.isValid())
            throw platform::Error(platform::err::PathFileAccess,
                                  QStringLiteral("No temporary folder for the receipts: %1").arg(folder.errorString()));
        // Held by pointer so that each QPDF keeps its address as the list grows. Declared after
        // the folder, so the files are closed before the folder is removed.
        std::vector<std::unique_ptr<QPDF>> sources;
        std::vector<QPDFPageObjectHelper> sourcePages;
        // Matches no slot, so the first PDF page met loads its receipt. A receipt's pages stand
        // together in the plan, so each one is loaded once.
        size_t current = m_slots.size();
        size_t nextDrawn = 0;
        Drawer drawer;
        for (const Sheet& sheet : m_sheets) {
            if (sheet.kind != Sheet::PdfPage) {
                // The false appends the page at the end. Should the drawn file have fewer pages
                // than planned, at() throws and the merge fails instead of shifting pages.
                mergedPages.addPage(drawnPages.at(nextDrawn++), false);
                continue;
            }
            if (sheet.index != current) {
                current = sheet.index;
                const Slot& slot = m_slots[current];
                const receiptdraw::Bytes read = receiptdraw::checkedBytes(drawer.db(), slot.receipt);
                // No refusal page is possible at this stage: the caption page announcing the
                // receipt's pages is already drawn, so the whole file fails.
                if (!read.problem.isEmpty())
                    throw platform::Error(platform::err::PathFileAccess,
                                          QStringLiteral("%1 changed while the report was made: %2")
                                              .arg(slot.receipt.fileName, read.problem));
                // Named by the receipt's id, as two receipts may share a file name.
                QFile copy(folder.filePath(QString::number(slot.receipt.id) + QStringLiteral(".pdf")));
                // Flushing is part of the check, so a full disk is noticed here and not as a
                // damaged PDF when qpdf reads the copy.
                if (!copy.open(QIODevice::WriteOnly) || copy.write(read.bytes) != read.bytes.size() || !copy.flush())
                    throw platform::Error(platform::err::PathFileAccess,
                                          QStringLiteral("%1 could not be copied for the report: %2")
                                              .arg(slot.receipt.fileName, copy.errorString()));
                copy.close();
                sources.push_back(std::make_unique<QPDF>());
                sources.back()->setSuppressWarnings(true);
                sources.back()->processFile(QFile::encodeName(copy.fileName()).constData());
                // Replaces the previous receipt's pages; those already added remain valid because
                // their QPDF stays in sources.
                sourcePages = QPDFPageDocumentHelper(*sources.back()).getAllPages();
            }
            mergedPages.addPage(sourcePages.at(size_t(sheet.page)), false);
        }
        // Carries over the title and the Author that finish() appended to the drawn file. qpdf
        // copies only indirect objects from another file, hence the check.
        const QPDFObjectHandle info = drawn.getTrailer().getKey("/Info");
        if (info.isIndirect())
            merged.getTrailer().replaceKey("/Info", merged.copyForeignObject(info));
        ToExport pipe(out);
        QPDFWriter writer(merged);
        writer.setOutputPipeline(&pipe);
        // Streams are copied as they are: a picture is neither decoded nor compressed again.
        writer.setDecodeLevel(qpdf_dl_none);
        // The receipts' streams are read only now, so the drawn file, the copies and their QPDFs
        // must all still exist.
        writer.write();
    } catch (const platform::Error&) {
        // These already say which receipt or folder failed, so they pass unchanged; everything
        // else is wrapped below.
        throw;
    } catch (const std::exception& e) {
        throw platform::Error(platform::err::PathFileAccess,
                              QStringLiteral("The receipts' PDF pages could not be joined to the report: %1")
                                  .arg(QString::fromLocal8Bit(e.what())));
    }
}

// Reads and checks all of the trip's receipts before it returns, so it takes time and can throw;
// their pages are drawn later, on request.
std::unique_ptr<ReceiptReport> withReceipts(Document document, const QString& tripID)
{
    return std::make_unique<ReceiptReport>(std::move(document), tripID);
}

}  // namespace report
