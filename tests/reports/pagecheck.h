// Reading paginated pages in tests: items by text, in twips from the band they stand in.
#pragma once

#include "reports/reportengine.h"

#include <QString>
#include <vector>

// The text items of a page whose text equals `text`, in page order.
std::vector<const report::Primitive*> itemsWithText(const report::Page& page, const QString& text);
// The first such item, or nullptr.
const report::Primitive* itemWithText(const report::Page& page, const QString& text);
// All texts of a page, in page order.
QStringList pageTexts(const report::Page& page);
// The text right of a label on the same line (a total beside its label), or "<no label>".
QString besides(const report::Page& page, const QString& label);
// US Letter in English, printed on a fixed day, so that dates and page texts are known.
report::PageSetup usLetter();
