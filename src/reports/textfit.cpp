// Measuring and fitting report texts in the report's fonts.
#include "textfit.h"

#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace report {

// Measures report texts and shrinks those that overflow. shrinkToFit() first lets roughlyFits()
// settle the clear cases from single character widths, and only then measures the whole text and
// lowers the point size; heightOf() lays wrapped text out line by line. Both paths draw on fonts
// cached by metricsOf().
QTextOption wrapping(Qt::Alignment align)
{
    QTextOption option(align | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

namespace {

int textHeight(const QFont& font, int width, const QString& text)
{
    QTextLayout layout(text, font);
    layout.setTextOption(wrapping(Qt::AlignLeft));
    double height = 0;
    layout.beginLayout();
    // A line has no height until setLineWidth() has filled it, so the width comes first.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(std::max(height, QFontMetricsF(font).height())));
}

}  // namespace

bool TextFitter::roughlyFits(const FontSpec& font, int width, const QString& text) const
{
    TextMetrics& metrics = metricsOf(font);
    double roughWidth = 0;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r')
            return false;
        roughWidth += metrics.advance(c);
        // False means only "not surely": a text within the margin of the edge still needs
        // measuring.
        if (roughWidth > width - kFitMargin)
            return false;
    }
    return true;
}

int TextFitter::heightOf(const FontSpec& font, int width, const QString& text) const
{
    // The bar keeps width and text apart: without it, width 28 with "5" and width 285 with no text
    // would share a key.
    const QString key = font.family + QString::number(font.points) + QLatin1Char(font.bold ? 'b' : 'r') +
                        QString::number(width) + QLatin1Char('|') + text;
    const auto known = m_heights.constFind(key);
    if (known != m_heights.constEnd())
        return *known;
    const int height = textHeight(metricsOf(font).font, width, text);
    // Once full, the cache keeps what it has, and new texts are measured on each call.
    if (m_heights.size() < 4096)
        m_heights.insert(key, height);
    return height;
}

void TextFitter::fitFigure(Primitive& p) const
{
    // A centred figure needs the inset on both sides, any other on one.
    const int inset = (p.align & Qt::AlignHCenter) ? 2 * kFigureInset : kFigureInset;
    shrinkToFit(p, p.rect.width() - inset);
}

// The type made just small enough for the text to stand within `room`.
void TextFitter::shrinkToFit(Primitive& p, int room) const
{
    if (room <= kFitMargin || roughlyFits(p.font, room, p.text))
        return;
    // At 8.25 points (165 twips), a text needing 1200 in a room of 965 gets 132.69, floored to 132
    // twips or 6.6 points.
    const double needed = metricsOf(p.font).metrics.horizontalAdvance(p.text) + kFitMargin;
    if (needed <= room)
        return;
    // The painted size is whole twips: round down so the smaller figure surely fits.
    p.font.points = std::floor(p.font.points * kTwipsPerPoint * room / needed) / kTwipsPerPoint;
}

void TextFitter::fitPageNumber(Primitive& p) const
{
    if (metricsOf(p.font).metrics.horizontalAdvance(p.text) <= p.rect.width())
        return;
    p.oneLine = true;
    p.fits = false;
    // Taken before shrinkToFit() changes the font, as the drop is the difference between the two
    // ascents.
    const double ascent = metricsOf(p.font).metrics.ascent();
    shrinkToFit(p, p.rect.width());
    // On the line of the words beside it, not raised above them.
    p.rect.translate(0, int(std::lround(ascent - metricsOf(p.font).metrics.ascent())));
}

TextFitter::TextMetrics& TextFitter::metricsOf(const FontSpec& font) const
{
    for (auto& [known, metrics] : m_metrics)
        if (known.family == font.family && known.points == font.points && known.bold == font.bold)
            return metrics;
    // Growing the vector can move its entries, so a returned reference holds only until the next
    // new font.
    return m_metrics.emplace_back(font, TextMetrics(reportFont(font))).second;
}

}  // namespace report
