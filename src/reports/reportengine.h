// The report engine: paginates rows by a definition into pages of positioned texts
// and lines (twips from the paper's top-left corner) and, for receipts, pictures, and paints those pages on any device,
// so the preview, the printer and the PDF show the same thing. This is what callers use; the
// work is done by reporttotals, textfit, paginator, reportfeed and reportpainter.
#pragma once

#include "pdfoutput.h"
#include "reportdefinition.h"
#include "reportfeed.h"
#include "reportpainter.h"

#include <QDate>
#include <QLocale>
#include <QPageSize>
#include <QSize>
#include <QSizeF>
#include <functional>
#include <memory>
#include <vector>

namespace report {

struct Document {
    QString name;
    PdfInfo pdf;  // the Title and Author of a PDF written from it
    QSize paper;  // twips, in the report's orientation
    QPageSize pageSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<Page> pages;

    QPageLayout pageLayout() const;  // the paper without margins: pages carry their own
};

struct PageSetup {
    QPageSize paper = QPageSize(QPageSize::Letter);
    QDate today = QDate::currentDate();
    QLocale locale;
    // The symbol kCurrency amounts print with, placed as the locale writes money; empty: the
    // locale's own (money::regionalCurrency).
    QString currency;
    PdfInfo pdf;
};

// The paper of the default printer, or the locale's (Letter or A4) when there is none.
QPageSize defaultPaper();
PageSetup defaultSetup();

// Takes each page once, in order, numbered from 0, as soon as it is laid out.
using PageSink = std::function<void(Page& page, int index)>;

// A report whose pages are made when they are asked for.
class PagedReport {
public:
    virtual ~PagedReport() = default;
    // The report's name and paper, without pages.
    virtual const Document& shell() const = 0;
    // The number of pages; a streamed report measures it on first use.
    virtual int pageCount() = 0;
    virtual bool countKnown() const = 0;
    // Pages first to last (0-based, last included), laid out again as needed. Before the count
    // is known, "Page x of y" shows an ellipsis for y.
    virtual void pages(int first, int last, const PageSink& sink) = 0;
    // Every page from one reading of the rows: `start` learns the count before the first page.
    virtual void everyPage(const std::function<void(int count)>& start, const PageSink& sink) = 0;
    // Writes every page to a PDF file as writePdf() describes; a report that carries pages from
    // elsewhere (a receipt's own PDF) merges them in here.
    virtual void writePdfFile(const QString& file);
};

// Pages laid out whole beforehand (the trip report with its receipt pictures).
class StoredPages : public PagedReport {
public:
    explicit StoredPages(Document document) : m_document(std::move(document)) {}
    const Document& shell() const override { return m_document; }
    int pageCount() override { return int(m_document.pages.size()); }
    bool countKnown() const override { return true; }
    void pages(int first, int last, const PageSink& sink) override;
    void everyPage(const std::function<void(int count)>& start, const PageSink& sink) override;

private:
    Document m_document;
};

class Paginator;

// A report laid out from its rows page by page: a first walk measures (page count and totals,
// with the same decisions but nothing drawn or kept), a later one hands on the pages one at a
// time. Only the page in hand and the running totals stay in memory.
class StreamedReport : public PagedReport {
public:
    // Error 380 when the report is wider than the paper between its margins.
    StreamedReport(const Definition& definition, std::shared_ptr<RowFeed> feed,
                   const PageSetup& setup = defaultSetup());
    ~StreamedReport() override;
    const Document& shell() const override;
    int pageCount() override;
    bool countKnown() const override;
    void pages(int first, int last, const PageSink& sink) override;
    void everyPage(const std::function<void(int count)>& start, const PageSink& sink) override;

private:
    std::unique_ptr<Paginator> m_paginator;
    std::shared_ptr<RowFeed> m_feed;
};

// Every page of a report, kept: small reports and tests. A null or closed record set gives the
// empty report: its headers and footers only. Error 380 as StreamedReport.
Document paginate(const Definition& definition, platform::Recordset* records, const PageSetup& setup = defaultSetup());
Document collectPages(PagedReport& report);

// Writes every page to a PDF file through the safe writer, page by page; error 75 when the file
// cannot be written, leaving an earlier file as it was.
void writePdf(PagedReport& report, const QString& file);
void writePdf(const Document& document, const QString& file);

}  // namespace report
