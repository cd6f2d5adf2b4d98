// Printing. No printer, or one the system cannot describe, is error 484; a job the printer
// refuses or that fails on the way is error 482. The owner chooses printer, pages, copies and
// paper in the print dialog first.
#include "reportprint.h"

#include "gui/msgbox.h"
#include "platform/error.h"

#include <QPageRanges>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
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

// Whether the owner picked the page (from 1) in the dialog ("1-3,5" and the like); every page
// when none were picked.
bool chosenPage(const QPrinter& printer, int page)
{
    const QPageRanges ranges = printer.pageRanges();
    return printer.printRange() != QPrinter::PageRange || ranges.isEmpty() || ranges.contains(page);
}

// Without any printer installed the print dialog still opens, on printing to a PDF file, so the
// owner still chooses pages, copies and paper, and where the file goes.
std::unique_ptr<QPrinter> defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull())
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    auto toFile = std::make_unique<QPrinter>(QPrinter::HighResolution);
    toFile->setOutputFormat(QPrinter::PdfFormat);
    return toFile;
}

// Chosen in the dialog: a printer of the system, or a file to print to.
bool hasDestination(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return !printer.printerName().isEmpty();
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

bool printReport(PagedReport& report, QWidget* parent)
{
    std::unique_ptr<QPrinter> printer = printerSource() ? printerSource()() : defaultPrinter();
    if (!printer || !printer->isValid())
        throw platform::Error(platform::err::PrinterInfoMissing);
    printer->setFullPage(true);
    printer->setPageLayout(report.shell().pageLayout());
    printer->setDocName(report.shell().name);
    const int pageCount = report.pageCount();
    const bool chosen =
        printChooser() ? printChooser()(*printer, pageCount, parent) : showPrintDialog(*printer, pageCount, parent);
    if (!chosen)
        return false;
    if (!hasDestination(*printer))
        throw platform::Error(platform::err::PrinterInfoMissing);
    QPainter painter;
    bool first = true;
    report.everyPage(
        [&](int) {
            if (!painter.begin(printer.get()))
                throw platform::Error(platform::err::PrinterError);
        },
        [&](Page& page, int index) {
            if (!chosenPage(*printer, index + 1))
                return;
            paintOnDevice(painter, *printer, page, first);
            first = false;
        });
    if (!painter.end() || printer->printerState() == QPrinter::Error)
        throw platform::Error(platform::err::PrinterError);
    return true;
}

bool printDocument(const Document& document, QWidget* parent)
{
    StoredPages pages(document);
    return printReport(pages, parent);
}

}  // namespace report

void ShowReportError(const platform::Error& error)
{
    const QString printerTitle = QStringLiteral("Printer Error");
    switch (error.number()) {
    case platform::err::PrinterError:
        gui::MsgBox(QStringLiteral("Make sure your printer is ON and has paper! "), QMessageBox::Critical,
                    QMessageBox::Ok, QMessageBox::NoButton, printerTitle);
        break;
    case platform::err::PrinterInfoMissing:
        gui::MsgBox(
            QStringLiteral("Printer Driver not found or WIN.INI printer information is missing or insufficient! "),
            QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, printerTitle);
        break;
    default:
        gui::MsgBox(QStringLiteral("Print Error: %1 - %2").arg(error.number()).arg(error.description()),
                    QMessageBox::Critical);
        break;
    }
}
