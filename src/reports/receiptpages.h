// The trip report "with receipts": after the report's own page, one page per receipt picture and
// per page of a PDF receipt, each scaled to fit the paper's printable area under a caption line
// ("T-12 · Lodging · hotel.jpg · 2 of 3").
#pragma once

#include "reportengine.h"

#include <QString>

namespace report {

// The receipt pages of a trip, in the order the trip's receipts list them, on the document's
// paper. None when the trip holds no receipts or the log has no receipts table.
std::vector<Page> receiptPages(const QString& tripID, const Document& onPaperOf);

// The document followed by its trip's receipt pages.
Document withReceipts(Document document, const QString& tripID);

}  // namespace report
