// Text fitting: how tall a wrapping text grows in its box, whether a text stands on one line,
// and figures and page numbers set in smaller type rather than breaking out of their cells.
#pragma once

#include "reportdefinition.h"
#include "reportpainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QTextOption>
#include <array>
#include <utility>
#include <vector>

namespace report {

// Words wrap at blanks; a word wider than its box breaks where it must rather than running
// out of the box.
QTextOption wrapping(Qt::Alignment align);

// Measures texts in the report's fonts, keeping each font's metrics and each wrapped text's
// height, since a report sets the same few fonts and repeats its texts.
class TextFitter {
public:
    // Whether a text stands on one line inside a width by the widths of its characters, which
    // most texts do by far; shaping is left for the few near the edge.
    bool roughlyFits(const FontSpec& font, int width, const QString& text) const;
    // The height a wrapping text needs; lists repeat their texts, so each is laid out once.
    int heightOf(const FontSpec& font, int width, const QString& text) const;
    // A figure stays inside its cell, clear of the rules that usually stand on the cell's
    // edges: one that would not fit is printed in a smaller size, never over a rule or a
    // neighbour. Most figures fit by far, which the widths of their characters tell without shaping.
    void fitFigure(Primitive& p) const;
    // A page number that outgrows its box (page 1,000 where three digits were planned) prints
    // as a figure does, whole on one line in smaller type, not broken over two lines. No rule
    // runs beside it, so it may fill its box.
    void fitPageNumber(Primitive& p) const;

private:
    struct TextMetrics {
        explicit TextMetrics(const QFont& f) : font(f), metrics(f) { ascii.fill(-1); }
        double advance(QChar c)
        {
            if (c.unicode() >= ascii.size())
                return metrics.horizontalAdvance(c);
            double& width = ascii[c.unicode()];
            if (width < 0)
                width = metrics.horizontalAdvance(c);
            return width;
        }
        QFont font;
        QFontMetricsF metrics;
        std::array<double, 128> ascii;
    };

    TextMetrics& metricsOf(const FontSpec& font) const;
    void shrinkToFit(Primitive& p, int room) const;

    static constexpr int kFitMargin = 20;    // kerning never moves a text by more
    static constexpr int kFigureInset = 40;  // between a figure and a rule on its cell's edge

    mutable std::vector<std::pair<FontSpec, TextMetrics>> m_metrics;
    mutable QHash<QString, int> m_heights;
};

}  // namespace report
