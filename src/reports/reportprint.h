// Printing a report through the print dialog, and the messages its failures show.
#pragma once

#include "reportengine.h"

#include <QPrinter>
#include <functional>
#include <memory>

namespace platform {
class Error;
}

namespace report {

// Where Print sends its pages: by default the system's default printer (error 484 when no
// printer is installed). Tests install their own; an empty function restores the default.
using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;
PrinterSource setPrinterSource(PrinterSource source);

// Lets the owner choose printer, pages, copies and paper before anything prints; false when
// the owner cancels. By default the system's print dialog over `parent`; tests install their own
// (an empty function restores the default).
using PrintChooser = std::function<bool(QPrinter& printer, int pageCount, QWidget* parent)>;
PrintChooser setPrintChooser(PrintChooser chooser);

// Asks through the print chooser, then prints the pages chosen (all when no range was picked).
// False when the owner cancelled; error 484 without a usable printer, 482 when the job fails.
// The pages are laid out and sent one at a time.
bool printReport(PagedReport& report, QWidget* parent = nullptr);
bool printDocument(const Document& document, QWidget* parent = nullptr);

}  // namespace report

// The report failure box: the two "Printer Error" messages for 482 and 484, otherwise
// "Print Error: " with the number and description; critical icon.
void ShowReportError(const platform::Error& error);
