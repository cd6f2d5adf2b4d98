// Printing a report on the default printer, and the messages its failures show.
#pragma once

#include "reportengine.h"

#include <QPrinter>
#include <functional>
#include <memory>

namespace platform {
class Error;
}

namespace report {

// Where Print sends its pages: by default the system's default printer (error 484 when none
// is configured). Tests install their own; an empty function restores the default.
using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;
PrinterSource setPrinterSource(PrinterSource source);

// Prints every page; error 484 without a usable printer, 482 when the job fails.
void printDocument(const Document& document);

}  // namespace report

// The report failure box: the two "Printer Error" messages for 482 and 484, otherwise
// "Print Error: " with the number and description; critical icon.
void ShowReportError(const platform::Error& error);
