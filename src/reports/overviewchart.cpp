// Charts and the printed overview.
#include "overviewchart.h"
#include "exportfile.h"

#include "platform/appinfo.h"
#include "platform/error.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QStackedBarSeries>
#include <QTextDocument>
#include <QValueAxis>

namespace report {

namespace {

// Dollars, for the chart axes: the bars are drawn from cents.
double dollars(qint64 cents)
{
    return double(cents) / 100.0;
}

// A dollar axis from 0 past the largest amount, ticked at round numbers. Its labels are written
// out here ("$50,000"): the axis's own label format has no thousands separator.
QCategoryAxis* dollarAxis(double largest, int ticks)
{
    QValueAxis nice;
    nice.setRange(0, largest > 0 ? largest * 1.08 : 100);
    nice.setTickCount(ticks);
    nice.applyNiceNumbers();
    auto* axis = new QCategoryAxis;
    axis->setRange(nice.min(), nice.max());
    axis->setStartValue(nice.min());
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const int count = nice.tickCount();
    const double step = (nice.max() - nice.min()) / std::max(1, count - 1);
    for (int i = 0; i < count; ++i) {
        const double value = nice.min() + i * step;
        axis->append(QStringLiteral("$") + QLocale().toString(qRound64(value)), value);
    }
    return axis;
}

QChart* newChart(const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    QFont font = chart->titleFont();
    font.setBold(true);
    font.setPointSizeF(11);
    chart->setTitleFont(font);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// A name in lines of at most `width` characters, broken between words where it can be; a word
// longer than a line is cut across lines. Every character of the name is kept.
QStringList wrapName(const QString& name, int width)
{
    QStringList wrapped;
    QString line;
    for (QString word : name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        while (!word.isEmpty()) {
            const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (joined.size() <= width) {
                line = joined;
                word.clear();
            } else if (!line.isEmpty()) {
                wrapped << line;
                line.clear();
            } else {
                wrapped << word.left(width);
                word.remove(0, width);
            }
        }
    }
    if (!line.isEmpty())
        wrapped << line;
    return wrapped;
}

// A traveller's label: the whole name on as many short lines as it needs, and the total to the
// cent in bold, ending the last line when there is room so that most labels take one line.
// Left to itself the chart shortens a long label to the width of its axis, total and all.
QString travellerLabel(const QString& name, qint64 cents)
{
    const int width = 24;
    const QString total = QStringLiteral("$") + centsText(cents);
    QStringList lines = wrapName(name, width);
    const bool besideName = !lines.isEmpty() && lines.last().size() + 1 + total.size() <= width;
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    const QString bold = QStringLiteral("<b>%1</b>").arg(total);
    if (besideName)
        lines.last() += QLatin1Char(' ') + bold;
    else
        lines << bold;
    return lines.join(QStringLiteral("<br>"));
}

// The size of a label as Qt Charts lays it out: rich text with a small document margin.
QSizeF labelSize(const QString& html, const QFont& font)
{
    QTextDocument text;
    text.setDefaultFont(font);
    text.setDocumentMargin(4);
    text.setHtml(html);
    return text.size();
}

// What lies around a chart's plot and axes: its margins and its layout's, with a little to spare.
QMarginsF chartFrame(QChart* chart)
{
    qreal left = 0, top = 0, right = 0, bottom = 0;
    chart->layout()->getContentsMargins(&left, &top, &right, &bottom);
    return chart->margins() + QMarginsF(left + 8, top + 8, right + 8, bottom + 8);
}

// The widest of an axis's labels.
qreal widestLabel(const QStringList& labels, const QFont& font)
{
    qreal widest = 0;
    for (const QString& label : labels)
        widest = std::max(widest, labelSize(label, font).width());
    return widest;
}

// The twelve months share the plot's width as the bars do; the chart asks for enough of it to
// write every month's name whole beside the amounts and the legend.
qreal monthChartWidth(QChart* chart, QBarCategoryAxis* months, QCategoryAxis* amounts)
{
    const qreal padding = 4;
    const qreal legendMarker = 24;
    const qreal plot = kMonths * (widestLabel(months->categories(), months->labelsFont()) + 2 * padding + 2);
    const qreal axis = widestLabel(amounts->categoriesLabels(), amounts->labelsFont()) + 2 * padding;
    const qreal legend = widestLabel(overviewKinds(), chart->legend()->font()) + legendMarker;
    const QMarginsF frame = chartFrame(chart);
    return plot + axis + legend + frame.left() + frame.right();
}

// Qt Charts gives every bar an equal share of the plot's height and every amount an equal share
// of the axis's width, and shortens a text that exceeds its share ("$1,0…", or a name as "…").
// So the chart asks for the room its texts need: the window scrolls, the page draws it smaller.
QSizeF travellerChartRoom(QChart* chart, QBarCategoryAxis* names, QCategoryAxis* amounts)
{
    const qreal padding = 4;  // Qt Charts' own, around each axis label
    QSizeF widestName;
    for (const QString& label : names->categories())
        widestName = widestName.expandedTo(labelSize(label, names->labelsFont()));
    QSizeF widestAmount;
    for (const QString& label : amounts->categoriesLabels())
        widestAmount = widestAmount.expandedTo(labelSize(label, amounts->labelsFont()));
    const QSizeF title = labelSize(chart->title(), chart->titleFont());
    const QMarginsF frame = chartFrame(chart);
    const qreal bars = std::max<qsizetype>(1, names->count());
    const qreal ticks = amounts->count() + 1;  // the chart lays out one more slot than it has labels
    // The plot is kept wider than the names, whose axis the chart would narrow otherwise.
    const qreal plotWidth = std::max(ticks * (widestAmount.width() + 2 * padding + 4), 1.5 * widestName.width());
    const qreal width = std::max(widestName.width() + padding + plotWidth, title.width());
    const qreal height =
        title.height() + bars * (widestName.height() + 2 * padding + 2) + widestAmount.height() + padding;
    return QSizeF(width + frame.left() + frame.right(), height + frame.top() + frame.bottom());
}

}  // namespace

QColor kindColour(int kind)
{
    static const QColor colours[kOverviewKinds] = {QColor(31, 119, 180),  QColor(255, 127, 14),  QColor(44, 160, 44),
                                                   QColor(214, 39, 40),   QColor(148, 103, 189), QColor(140, 86, 75),
                                                   QColor(227, 119, 194), QColor(127, 127, 127), QColor(188, 189, 34),
                                                   QColor(23, 190, 207),  QColor(0, 0, 128)};
    return colours[kind % kOverviewKinds];
}

QChart* buildMonthChart(const OverviewData& data)
{
    auto* series = new QStackedBarSeries;
    for (int k = 0; k < kOverviewKinds; ++k) {
        auto* set = new QBarSet(overviewKinds()[k]);
        set->setColor(kindColour(k));
        set->setBorderColor(kindColour(k).darker(130));
        for (int m = 0; m < kMonths; ++m)
            *set << dollars(data.cents[size_t(m)][size_t(k)]);
        series->append(set);
    }
    series->setBarWidth(0.7);
    QChart* chart = newChart(QStringLiteral("Costs per month, %1").arg(data.year));
    chart->addSeries(series);
    auto* months = new QBarCategoryAxis;
    const QLocale locale;
    for (int m = 1; m <= kMonths; ++m)
        months->append(locale.monthName(m, QLocale::ShortFormat));
    // Twelve names share the width; a smaller face keeps every one whole.
    QFont small = months->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    months->setLabelsFont(small);
    chart->addAxis(months, Qt::AlignBottom);
    series->attachAxis(months);
    qint64 largest = 0;
    for (int m = 0; m < kMonths; ++m)
        largest = std::max(largest, data.monthTotal(m));
    QCategoryAxis* values = dollarAxis(dollars(largest), 5);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMinimumSize(monthChartWidth(chart, months, values), 0);
    return chart;
}

QString travellerChartTitle(const OverviewData& data, const TravellerBars& bars)
{
    QString title = QStringLiteral("Costs per traveller, %1").arg(data.year);
    if (bars.others > 0)
        title += QStringLiteral("<br><small>The largest %1 of %2 travellers; the other %3 as one bar</small>")
                     .arg(bars.named.size())
                     .arg(data.travellers.size())
                     .arg(bars.others);
    return title;
}

QChart* buildTravellerChart(const OverviewData& data)
{
    const TravellerBars bars = travellerBars(data, kTravellerBars);
    auto* set = new QBarSet(QStringLiteral("Total costs"));
    set->setColor(kindColour(0));
    auto* names = new QBarCategoryAxis;
    qint64 largest = 0;
    auto addBar = [&](const QString& name, qint64 cents) {
        *set << dollars(cents);
        names->append(travellerLabel(name, cents));
        largest = std::max(largest, cents);
    };
    // A horizontal chart draws its first category at the bottom: the summed rest goes first so
    // that it stands last, and the names are added reversed so that they read A to Z.
    if (bars.others > 0)
        addBar(QStringLiteral("Others (%1 travellers)").arg(bars.others), bars.othersCents);
    for (auto it = bars.named.rbegin(); it != bars.named.rend(); ++it)
        addBar(it->name, it->cents);
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    QChart* chart = newChart(travellerChartTitle(data, bars));
    chart->addSeries(series);
    chart->addAxis(names, Qt::AlignLeft);
    series->attachAxis(names);
    QCategoryAxis* values = dollarAxis(dollars(largest), 4);
    chart->addAxis(values, Qt::AlignBottom);
    // The last amount is centred on the plot's right edge; half of it lies beyond.
    chart->setMargins(
        chart->margins() +
        QMargins(0, 0, QFontMetrics(values->labelsFont()).horizontalAdvance(values->categoriesLabels().constLast()) / 2,
                 0));
    series->attachAxis(values);
    chart->legend()->hide();
    chart->setMinimumSize(travellerChartRoom(chart, names, values));
    return chart;
}

QStringList overviewColumnHeadings()
{
    return overviewKinds() + QStringList{QStringLiteral("Total")};
}

QStringList overviewRowHeadings(const QLocale& locale)
{
    QStringList rows;
    for (int m = 1; m <= kMonths; ++m)
        rows << locale.monthName(m, QLocale::LongFormat);
    rows << QStringLiteral("Total");
    return rows;
}

QString overviewCell(const OverviewData& data, int row, int column, const QLocale& locale)
{
    qint64 cents = 0;
    if (row < kMonths && column < kOverviewKinds)
        cents = data.cents[size_t(row)][size_t(column)];
    else if (row < kMonths)
        cents = data.monthTotal(row);
    else if (column < kOverviewKinds)
        cents = data.kindTotal(column);
    else
        cents = data.total();
    return centsText(cents, locale);
}

namespace {

// The table's face: at most `pixels` high, and small enough that the widest figure, in bold as
// the totals are, fits the width of a cell. One face for every cell keeps the columns even.
QFont tableFont(const OverviewData& data, double pixels, double cellWidth)
{
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    bold.setPixelSize(std::max(1, int(pixels)));
    const QFontMetricsF metrics(bold);
    double widest = 0;
    for (int r = 0; r <= kMonths; ++r)
        for (int c = 0; c <= kOverviewKinds; ++c)
            widest = std::max(widest, metrics.horizontalAdvance(overviewCell(data, r, c)));
    for (const QString& heading : overviewColumnHeadings())
        widest = std::max(widest, metrics.horizontalAdvance(heading));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(widest > cellWidth ? std::max(1, int(pixels * cellWidth / widest)) : std::max(1, int(pixels)));
    return font;
}

// The table in a rectangle of the page, in device pixels of the PDF writer.
void paintTable(QPainter& painter, const OverviewData& data, const QRectF& area)
{
    const QStringList columns = overviewColumnHeadings();
    const QStringList rows = overviewRowHeadings();
    const int rowCount = rows.size() + 1;
    const double rowHeight = area.height() / rowCount;
    const double firstWidth = area.width() * 0.11;
    const double cellWidth = (area.width() - firstWidth) / columns.size();
    const double pad = cellWidth * 0.05;
    QFont font = tableFont(data, rowHeight * 0.55, cellWidth - 2 * pad);
    QFont bold = font;
    bold.setBold(true);
    auto cell = [&](int r, int c) {
        const double left = c == 0 ? area.left() : area.left() + firstWidth + (c - 1) * cellWidth;
        return QRectF(left, area.top() + r * rowHeight, c == 0 ? firstWidth : cellWidth, rowHeight);
    };
    painter.setPen(QPen(Qt::black, 0));
    for (int c = 0; c <= columns.size(); ++c) {
        painter.setFont(bold);
        if (c > 0)
            painter.drawText(cell(0, c).adjusted(pad, 0, -pad, 0), Qt::AlignRight | Qt::AlignVCenter, columns[c - 1]);
        for (int r = 1; r < rowCount; ++r) {
            const bool total = r == rowCount - 1 || c == columns.size();
            painter.setFont(total || c == 0 ? bold : font);
            const QString text = c == 0 ? rows[r - 1] : overviewCell(data, r - 1, c - 1);
            painter.drawText(cell(r, c).adjusted(pad, 0, -pad, 0),
                             (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, text);
        }
    }
    const QPen thin(QColor(160, 160, 160), 0);
    for (int r = 1; r <= rowCount; ++r) {
        painter.setPen(r == 1 || r == rowCount - 1 || r == rowCount ? QPen(Qt::black, 0) : thin);
        painter.drawLine(QPointF(area.left(), area.top() + r * rowHeight),
                         QPointF(area.right(), area.top() + r * rowHeight));
    }
    painter.setPen(QPen(Qt::black, 0));
    const double totalLeft = area.left() + firstWidth + (columns.size() - 1) * cellWidth;
    painter.drawLine(QPointF(totalLeft, area.top()), QPointF(totalLeft, area.top() + rowCount * rowHeight));
}

// Draws a chart into the target through a scene of its own, laid out at `scale` times the
// target's size, so its texts are legible whatever the device's resolution.
void paintChart(QPainter& painter, QChart* chart, const QRectF& target, double scale)
{
    QGraphicsScene scene;
    scene.addItem(chart);  // the scene owns the chart from here on
    // A chart that needs more room than the page gives is laid out larger and drawn smaller,
    // keeping its proportions, rather than have its texts shortened.
    const QSizeF needed = chart->minimumSize();
    scale = std::max({scale, needed.width() / target.width(), needed.height() / target.height()});
    const QSizeF size = target.size() * scale;
    chart->resize(size);
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, target, scene.sceneRect());
}

}  // namespace

void writeOverviewPdf(const OverviewData& data, const QString& file)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                         QMarginsF(36, 36, 36, 36), QPageLayout::Point));
        writer.setResolution(600);
        writer.setTitle(QStringLiteral("Overview %1").arg(data.year));
        writer.setCreator(platform::appTitle());
        QPainter painter(&writer);
        const QRectF page = writer.pageLayout()
                                .paintRectPixels(writer.resolution())
                                .translated(-writer.pageLayout().paintRectPixels(writer.resolution()).topLeft());
        const double pointsPerPixel = 72.0 / writer.resolution();
        QFont heading(QStringLiteral("Arial"));
        heading.setBold(true);
        heading.setPixelSize(int(16 / pointsPerPixel));
        painter.setFont(heading);
        const double headingHeight = 26 / pointsPerPixel;
        painter.drawText(QRectF(page.left(), page.top(), page.width(), headingHeight), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("TRAVEL  OVERVIEW  %1").arg(data.year));
        QFont small(QStringLiteral("Arial"));
        small.setPixelSize(int(8 / pointsPerPixel));
        painter.setFont(small);
        painter.drawText(
            QRectF(page.left(), page.top(), page.width(), headingHeight), Qt::AlignRight | Qt::AlignTop,
            QStringLiteral("%1 trips   %2 %3").arg(data.trips).arg(platform::appTitle(), platform::appVersion()));
        const double chartsHeight = page.height() * 0.55;
        const QRectF charts(page.left(), page.top() + headingHeight, page.width(), chartsHeight);
        // The charts are laid out as on a screen (96 dots an inch), then drawn to the paper's
        // size, so their texts keep the proportions the window shows.
        const double screenPixelsPerPixel = 96.0 / writer.resolution();
        paintChart(painter, buildMonthChart(data),
                   QRectF(charts.left(), charts.top(), charts.width() * 0.62, charts.height()), screenPixelsPerPixel);
        paintChart(painter, buildTravellerChart(data),
                   QRectF(charts.left() + charts.width() * 0.63, charts.top(), charts.width() * 0.37, charts.height()),
                   screenPixelsPerPixel);
        const double gap = 10 / pointsPerPixel;
        paintTable(painter, data,
                   QRectF(page.left(), charts.bottom() + gap, page.width(), page.bottom() - charts.bottom() - gap));
        if (!painter.end())
            throw platform::Error(platform::err::PathFileAccess, QStringLiteral("%1 could not be written.").arg(file));
    }
    writeExport(file, buffer.data());
}

}  // namespace report
