// The overview's drawings: the two charts over a year's figures, and the whole overview
// (charts and table) painted on paper for PDF export. Shared by the window and the tool.
#pragma once

#include "overviewdata.h"

#include <QColor>
#include <QString>

class QChart;
class QPainter;
class QRectF;

namespace report {

// A distinct colour per kind, the same in both charts, the window and the PDF.
QColor kindColour(int kind);

// Costs per month, one stacked segment per kind, with a legend; the value axis in dollars. A
// month's refunds (negative amounts) stack below zero, and the axis spans every month's stacks.
// With `textPixels` every text is that high in the chart's own units (for paper); without, the
// toolkit's faces are kept.
QChart* buildMonthChart(const OverviewData& data, int textPixels = 0);
// The most travellers the traveller chart draws a bar each for; the rest are summed.
constexpr size_t kTravellerBars = 10;
// The year's total per traveller, one bar each with the whole name and the total beside it; the
// travellers beyond kTravellerBars are summed on a line under the chart, outside the bars' scale.
// It asks for the size its texts need (QChart::minimumSize) to show them whole. `textPixels` as
// for the month chart.
QChart* buildTravellerChart(const OverviewData& data, int textPixels = 0);

// The table's texts: row m (0..11 months, 12 the totals) and column k (0..10 kinds, 11 the
// row total). Every total is the sum of the cents shown beside or above it.
QString overviewCell(const OverviewData& data, int row, int column, const QLocale& locale = QLocale());
QStringList overviewColumnHeadings();                                // the kinds and "Total"
QStringList overviewRowHeadings(const QLocale& locale = QLocale());  // month names and "Total"

// What the overview's PDF is named after: "Overview 2026".
QString overviewFileTitle(int year);

// One landscape page on the paper the other reports take (defaultPaper()): heading, the two
// charts side by side with their texts at 8 points, the table beneath. Error 75 when the file
// cannot be written; the file is replaced whole or left as it was.
void writeOverviewPdf(const OverviewData& data, const QString& file);

}  // namespace report
