// The report engine's entry points: a report's paper, stored and streamed reports over the
// paginator, and PDF files written page by page.
#include "reportengine.h"

#include "exportfile.h"
#include "paginator.h"
#include "pdfoutput.h"
#include "platform/error.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <algorithm>

namespace report {

QPageLayout Document::pageLayout() const
{
    return QPageLayout(pageSize, orientation, QMarginsF(0, 0, 0, 0));
}

QPageSize defaultPaper()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (!printer.isNull() && printer.defaultPageSize().isValid())
        return printer.defaultPageSize();
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                      : QPageSize(QPageSize::A4);
}

PageSetup defaultSetup()
{
    PageSetup setup;
    setup.paper = defaultPaper();
    return setup;
}

void StoredPages::pages(int first, int last, const PageSink& sink)
{
    const int end = std::min(last, pageCount() - 1);
    for (int i = std::max(first, 0); i <= end; ++i) {
        Page page = m_document.pages[size_t(i)];
        sink(page, i);
    }
}

void StoredPages::everyPage(const std::function<void(int count)>& start, const PageSink& sink)
{
    start(pageCount());
    pages(0, pageCount() - 1, sink);
}

StreamedReport::StreamedReport(const Definition& definition, std::shared_ptr<RowFeed> feed, const PageSetup& setup)
    : m_paginator(std::make_unique<Paginator>(definition, setup)), m_feed(std::move(feed))
{
}

StreamedReport::~StreamedReport() = default;

const Document& StreamedReport::shell() const
{
    return m_paginator->shell();
}

int StreamedReport::pageCount()
{
    if (!m_paginator->measured()) {
        const std::unique_ptr<RowSource> rows = m_feed->walk();
        m_paginator->measure(rows.get());
    }
    return m_paginator->measured()->pages;
}

bool StreamedReport::countKnown() const
{
    return m_paginator->measured().has_value();
}

void StreamedReport::pages(int first, int last, const PageSink& sink)
{
    const std::unique_ptr<RowSource> rows = m_feed->walk();
    m_paginator->lay(rows.get(), sink, first, last);
}

void StreamedReport::everyPage(const std::function<void(int count)>& start, const PageSink& sink)
{
    // Measured and laid out from one reading of the rows: a save in between would change both.
    struct Snapshot {
        explicit Snapshot(RowFeed& f) : feed(f) { feed.holdSnapshot(); }
        ~Snapshot() { feed.releaseSnapshot(); }
        RowFeed& feed;
    } snapshot(*m_feed);
    const std::unique_ptr<RowSource> measuring = m_feed->walk();
    const int count = m_paginator->measure(measuring.get()).pages;
    start(count);
    pages(0, count - 1, sink);
}

Document collectPages(PagedReport& report)
{
    Document document = report.shell();
    document.pages.clear();  // stored pages come again through the sink
    report.everyPage([&](int count) { document.pages.reserve(size_t(count)); },
                     [&](Page& page, int) { document.pages.push_back(std::move(page)); });
    return document;
}

Document paginate(const Definition& definition, platform::Recordset* records, const PageSetup& setup)
{
    // The set is shared with nobody: the feed only borrows it for this call.
    std::shared_ptr<platform::Recordset> borrowed(records, [](platform::Recordset*) {});
    StreamedReport report(definition, recordsetFeed(borrowed, definition.groupChild), setup);
    return collectPages(report);
}

void writePdf(PagedReport& report, const QString& file)
{
    report.writePdfFile(file);
}

void PagedReport::writePdfFile(const QString& file)
{
    PagedReport& report = *this;
    // Painted page by page into a temporary file beside the target, which replaces the target
    // only once it is complete: the file is written whole or not at all.
    ExportStream out(file);
    PdfOutput pdf(out, report.shell().pdf);
    {
        QPdfWriter writer(&pdf);
        pdf.setUp(writer);
        writer.setResolution(1440);
        writer.setPageLayout(report.shell().pageLayout());
        QPainter painter;
        const auto failed = [&] {
            return platform::Error(platform::err::PathFileAccess, QStringLiteral("%1 could not be written.").arg(file));
        };
        report.everyPage(
            [&](int) {
                if (!painter.begin(&writer))
                    throw failed();
            },
            [&](Page& page, int index) {
                out.throwIfFailed();  // a full disk need not wait for the last page
                paintOnDevice(painter, writer, page, index == 0);
            });
        if (!painter.end())
            throw failed();
    }
    pdf.finish();
    out.commit();
}

void writePdf(const Document& document, const QString& file)
{
    StoredPages pages(document);
    writePdf(pages, file);
}

}  // namespace report
