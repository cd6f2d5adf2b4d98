// Printing. No printer, or one the system cannot describe, is error 484; a job the printer
// refuses or that fails on the way is error 482. The owner chooses printer, pages, copies and
// paper in the print dialog first.
#include "reportprint.h"

#include "platform/error.h"
#include "platform/msgbox.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPageRanges>
#include <algorithm>

namespace report {

namespace {

PrinterSource& printerSource()
{
    static PrinterSource source;
    return source;
}

PrintChooser& printChooser()
{
    static PrintChooser chooser;
    return chooser;
}

bool showPrintDialog(QPrinter& printer, int pageCount, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setMinMax(1, std::max(1, pageCount));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

// The pages the owner picked in the dialog ("1-3,5" and the like); all of them when none were.
Document chosenPages(const Document& document, const QPrinter& printer)
{
    const QPageRanges ranges = printer.pageRanges();
    if (printer.printRange() != QPrinter::PageRange || ranges.isEmpty())
        return document;
    Document chosen = document;
    chosen.pages.clear();
    for (size_t i = 0; i < document.pages.size(); ++i)
        if (ranges.contains(int(i) + 1))
            chosen.pages.push_back(document.pages[i]);
    return chosen;
}

std::unique_ptr<QPrinter> defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw platform::Error(platform::err::PrinterInfoMissing);
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

}  // namespace

PrinterSource setPrinterSource(PrinterSource source)
{
    PrinterSource previous = std::move(printerSource());
    printerSource() = std::move(source);
    return previous;
}

PrintChooser setPrintChooser(PrintChooser chooser)
{
    PrintChooser previous = std::move(printChooser());
    printChooser() = std::move(chooser);
    return previous;
}

bool printDocument(const Document& document, QWidget* parent)
{
    std::unique_ptr<QPrinter> printer = printerSource() ? printerSource()() : defaultPrinter();
    if (!printer || !printer->isValid())
        throw platform::Error(platform::err::PrinterInfoMissing);
    printer->setFullPage(true);
    printer->setPageLayout(document.pageLayout());
    printer->setDocName(document.name);
    const int pageCount = int(document.pages.size());
    const bool chosen = printChooser() ? printChooser()(*printer, pageCount, parent)
                                       : showPrintDialog(*printer, pageCount, parent);
    if (!chosen)
        return false;
    QPainter painter;
    if (!painter.begin(printer.get()))
        throw platform::Error(platform::err::PrinterError);
    paintDocument(painter, *printer, chosenPages(document, *printer));
    if (!painter.end() || printer->printerState() == QPrinter::Error)
        throw platform::Error(platform::err::PrinterError);
    return true;
}

}  // namespace report

void ShowReportError(const platform::Error& error)
{
    const QString printerTitle = QStringLiteral("Printer Error");
    switch (error.number()) {
    case platform::err::PrinterError:
        platform::MsgBox(QStringLiteral("Make sure your printer is ON and has paper! "), QMessageBox::Critical,
                         QMessageBox::Ok, QMessageBox::NoButton, printerTitle);
        break;
    case platform::err::PrinterInfoMissing:
        platform::MsgBox(
            QStringLiteral("Printer Driver not found or WIN.INI printer information is missing or insufficient! "),
            QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, printerTitle);
        break;
    default:
        platform::MsgBox(QStringLiteral("Print Error: %1 - %2").arg(error.number()).arg(error.description()),
                         QMessageBox::Critical);
        break;
    }
}
