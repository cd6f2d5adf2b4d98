// A laid-out page, a list of texts, lines and pictures positioned in twips from the paper's
// top-left corner, and how it is painted on a painter or a paged device.
#pragma once

#include "reportdefinition.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

class QFont;
class QPagedPaintDevice;
class QPainter;

namespace report {

inline constexpr int kTwipsPerPoint = 20;

struct Primitive {
    enum Kind { Text, Line, Image } kind = Text;
    QRect rect;  // a line runs from rect.topLeft() to rect.bottomRight(); one of them is 0 wide
    QString text;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft;
    QColor color = Qt::black;
    bool oneLine = false;   // a figure: printed whole on one line, never wrapped or cut
    bool fits = false;      // the text stays inside its box: drawn without clipping
    QImage image;           // an Image, drawn into rect
    bool lossless = false;  // an Image kept exact in a PDF (a PNG stays a PNG, never a JPEG)
};

struct Page {
    std::vector<Primitive> items;
};

// The font of a layout, sized in twips so that a painter scaled to twips draws it true.
QFont reportFont(const FontSpec& wanted);

// Paints one page on a painter whose coordinates are twips from the paper's corner.
void paintPage(QPainter& painter, const Page& page);

// Paints one page on a device that has already begun with the document's layout; every page
// after the first starts on a new sheet. Error 482 when the device refuses a new page.
void paintOnDevice(QPainter& painter, QPagedPaintDevice& device, const Page& page, bool first);

}  // namespace report
