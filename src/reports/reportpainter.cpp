// Painting a laid-out page: texts in the report's fonts, rules and pictures, all in twips.
#include "reportpainter.h"

#include "platform/error.h"
#include "textfit.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextOption>
#include <algorithm>

namespace report {

namespace {

constexpr double kLineWidth = 10;  // half a point

}  // namespace

QFont reportFont(const FontSpec& wanted)
{
    QFont font;
    if (wanted.family == QLatin1String("Arial Black")) {
        // No metric-compatible Arial Black is free; DejaVu Sans Bold is the widest, heaviest
        // sans installed and keeps the titles' weight.
        font.setFamilies({wanted.family, QStringLiteral("DejaVu Sans")});
        font.setWeight(QFont::Black);
    } else {
        font.setFamilies({wanted.family});
        font.setWeight(wanted.bold ? QFont::Bold : QFont::Normal);
    }
    font.setPixelSize(qRound(wanted.points * kTwipsPerPoint));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void paintPage(QPainter& painter, const Page& page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = painter.transform().m11();
    // Consecutive texts mostly share a font; it is set up once for each run of them.
    const FontSpec* current = nullptr;
    double lineHeight = 0;
    QTextOption oneLine;
    oneLine.setWrapMode(QTextOption::NoWrap);
    for (const Primitive& p : page.items) {
        if (p.kind == Primitive::Line) {
            QPen pen(p.color);
            if (kLineWidth * scale < 1.0) {
                pen.setCosmetic(true);
                pen.setWidth(1);
            } else {
                pen.setWidthF(kLineWidth);
            }
            painter.setPen(pen);
            painter.drawLine(p.rect.topLeft(), QPoint(p.rect.left() + p.rect.width(), p.rect.top() + p.rect.height()));
            continue;
        }
        if (p.kind == Primitive::Image) {
            painter.setRenderHint(QPainter::LosslessImageRendering, p.lossless);
            painter.drawImage(QRectF(p.rect), p.image);
            continue;
        }
        if (p.text.isEmpty())
            continue;
        if (!current || current->family != p.font.family || current->points != p.font.points ||
            current->bold != p.font.bold) {
            const QFont font = reportFont(p.font);
            painter.setFont(font);
            lineHeight = QFontMetricsF(font).height();
            current = &p.font;
        }
        painter.setPen(p.color);
        QRectF box(p.rect);
        // A box lower than one line still shows its line whole.
        box.setHeight(std::max(box.height(), lineHeight));
        if (p.oneLine || p.fits) {
            // Nothing runs out of the box: the pagination made it wide (or high) enough.
            oneLine.setAlignment(p.align | Qt::AlignTop);
            painter.drawText(box, p.text, p.oneLine ? oneLine : wrapping(p.align));
            continue;
        }
        painter.save();
        painter.setClipRect(box.adjusted(-20, 0, 20, 0), Qt::IntersectClip);
        painter.drawText(box, p.text, wrapping(p.align));
        painter.restore();
    }
    painter.restore();
}

void paintOnDevice(QPainter& painter, QPagedPaintDevice& device, const Page& page, bool first)
{
    if (!first && !device.newPage())
        throw platform::Error(platform::err::PrinterError);
    painter.resetTransform();
    painter.scale(device.logicalDpiX() / 1440.0, device.logicalDpiY() / 1440.0);
    paintPage(painter, page);
}

}  // namespace report
