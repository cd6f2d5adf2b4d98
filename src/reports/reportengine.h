// The report engine: paginates a record set by a definition into pages of positioned texts
// and lines (twips from the paper's top-left corner) and, for receipts, pictures, and paints those pages on any device,
// so the preview, the printer and the PDF show the same thing.
#pragma once

#include "reportdefinition.h"

#include <QDate>
#include <QImage>
#include <QRect>
#include <QLocale>
#include <QPageSize>
#include <QSizeF>
#include <vector>

class QFont;
class QPagedPaintDevice;
class QPainter;

namespace platform {
class Recordset;
}

namespace report {

struct Primitive {
    enum Kind { Text, Line, Image } kind = Text;
    QRect rect;   // a line runs from rect.topLeft() to rect.bottomRight(); one of them is 0 wide
    QString text;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft;
    QColor color = Qt::black;
    bool oneLine = false;  // a figure: printed whole on one line, never wrapped or cut
    bool fits = false;     // the text stays inside its box: drawn without clipping
    QImage image;          // an Image, drawn into rect
};

struct Page {
    std::vector<Primitive> items;
};

struct Document {
    QString name;
    QSize paper;               // twips, in the report's orientation
    QPageSize pageSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<Page> pages;

    QPageLayout pageLayout() const;  // the paper without margins: pages carry their own
};

struct PageSetup {
    QPageSize paper = QPageSize(QPageSize::Letter);
    QDate today = QDate::currentDate();
    QLocale locale;
};

// The paper of the default printer, or the locale's (Letter or A4) when there is none.
QPageSize defaultPaper();
PageSetup defaultSetup();

// Lays out every page. A null or closed record set gives the empty report: its headers and
// footers only. Error 380 when the report is wider than the paper between its margins.
Document paginate(const Definition& definition, platform::Recordset* records, const PageSetup& setup = defaultSetup());

// The font of a layout, sized in twips so that a painter scaled to twips draws it true.
QFont reportFont(const FontSpec& wanted);

// Paints one page on a painter whose coordinates are twips from the paper's corner.
void paintPage(QPainter& painter, const Page& page);

// Writes every page to a PDF file; error 75 when the file cannot be written.
void writePdf(const Document& document, const QString& file);
// Paints the pages on a device that has already begun with the document's layout.
void paintDocument(QPainter& painter, QPagedPaintDevice& device, const Document& document);

}  // namespace report
