// Printing. No printer, or one the system cannot describe, is error 484; a job the printer
// refuses or that fails on the way is error 482.
#include "reportprint.h"

#include "platform/error.h"
#include "platform/msgbox.h"

#include <QPainter>
#include <QPrinterInfo>

namespace report {

namespace {

PrinterSource& printerSource()
{
    static PrinterSource source;
    return source;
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

void printDocument(const Document& document)
{
    std::unique_ptr<QPrinter> printer = printerSource() ? printerSource()() : defaultPrinter();
    if (!printer || !printer->isValid())
        throw platform::Error(platform::err::PrinterInfoMissing);
    printer->setFullPage(true);
    printer->setPageLayout(document.pageLayout());
    printer->setDocName(document.name);
    QPainter painter;
    if (!painter.begin(printer.get()))
        throw platform::Error(platform::err::PrinterError);
    paintDocument(painter, *printer, document);
    if (!painter.end() || printer->printerState() == QPrinter::Error)
        throw platform::Error(platform::err::PrinterError);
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
