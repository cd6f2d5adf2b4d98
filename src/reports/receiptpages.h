// The trip report "with receipts": after the report's own pages, every receipt of the trip in the
// order the trip lists them, each under a caption line counting the receipts
// ("T-12 · Lodging · hotel.jpg · 2 of 3"). A picture gets a page of its own, scaled to the
// paper's printable area; a PDF receipt gets a caption page and then its own pages; a receipt
// that cannot be drawn gets a page that names it and says why.
#pragma once

#include "reportengine.h"

#include "travel/receipts.h"

#include <QString>
#include <QStringList>

namespace report {

class ReceiptReport : public PagedReport {
public:
    // Reads and checks each receipt once, one at a time, and keeps none of their bytes. The
    // receipts are read from the log as the report data is, read-only.
    ReceiptReport(Document report, const QString& tripID);
    ~ReceiptReport() override;

    const Document& shell() const override { return m_report; }
    int pageCount() override;
    bool countKnown() const override { return true; }
    // Pages are made as they are asked for; a picture is decoded for its page and let go.
    void pages(int first, int last, const PageSink& sink) override;
    void everyPage(const std::function<void(int count)>& start, const PageSink& sink) override;
    // Pictures drawn at print resolution, and each PDF receipt's own pages (vector, searchable)
    // merged in after its caption page; the file is replaced whole or left as it was.
    void writePdfFile(const QString& file) override;

    int receiptCount() const;
    // One line for each receipt that could not be drawn so far, in order:
    // "hotel.jpg could not be drawn: its bytes do not match the SHA-256 stored when it was added".
    QStringList problems() const;

private:
    struct Slot;
    struct Sheet;
    class Drawer;

    Page sheetPage(Drawer& drawer, size_t sheet, double pictureDpi);
    Page picturePage(Drawer& drawer, Slot& slot, double dpi);
    Page pdfPagePicture(Drawer& drawer, Slot& slot, int page);
    Page captionPage(const Slot& slot, const QString& note) const;
    Page refusedPage(const Slot& slot) const;
    QRect room() const;  // below the caption, inside the margins
    void mergePdf(const QString& drawn, QIODevice& out);

    Document m_report;  // the report's own pages, and the name and paper of the whole
    std::vector<Slot> m_slots;
    std::vector<Sheet> m_sheets;
};

// The document followed by its trip's receipts.
std::unique_ptr<ReceiptReport> withReceipts(Document document, const QString& tripID);

}  // namespace report
