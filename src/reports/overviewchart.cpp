// Charts and the printed overview.
#include "overviewchart.h"
#include "exportfile.h"
#include "exportfolder.h"
#include "pdfoutput.h"

#include "platform/appinfo.h"
#include "platform/error.h"
#include "reportengine.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHorizontalBarSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QStackedBarSeries>
#include <QTextDocument>
#include <cmath>
#include <limits>

namespace report {

namespace {

// Dollars, for the chart axes: the bars are drawn from cents.
double dollars(qint64 cents)
{
    return double(cents) / 100.0;
}

// The span of a dollar axis: from a round number at or below `lowest` to one at or above
// `highest`, ticked every 1, 2, 2.5 or 5 times a power of ten dollars, zero among the ticks, with
// three to `ticks` of them. Of those the tightest, so the longest bar spans most of the axis.
struct AxisSpan {
    double low = 0, high = 100, step = 50;
};
AxisSpan niceSpan(double lowest, double highest, int ticks)
{
    lowest = std::min(lowest, 0.0);
    highest = std::max(highest, 0.0);
    if (lowest == highest)
        highest = 100;
    AxisSpan best;
    double bestWidth = std::numeric_limits<double>::max();
    for (double power = 1; power <= 1e13; power *= 10) {
        for (double multiple : {1.0, 2.0, 2.5, 5.0}) {
            const double step = multiple * power;
            if (step < 10 && multiple == 2.5)
                continue;  // whole dollars only
            // A multiple of the step, the amount itself when it is one however it was rounded.
            auto multipleOf = [step](double amount, double (*round)(double)) {
                const double steps = amount / step;
                return (std::abs(steps - std::round(steps)) < 1e-9 ? std::round(steps) : round(steps)) * step;
            };
            const double low = multipleOf(lowest, std::floor);
            const double high = multipleOf(highest, std::ceil);
            const double width = high - low;
            const double count = width / step + 1;
            if (count < 2.5 || count > ticks + 0.5 || width >= bestWidth)
                continue;
            bestWidth = width;
            best = {low, high, step};
        }
    }
    return best;
}

// A money axis over the amounts from `lowest` to `highest`, ticked at round numbers. Its labels
// are written out here in the owner's currency ("$50,000", "50.000 €"): the axis's own label
// format has no thousands separator and no currency.
QCategoryAxis* moneyAxis(double lowest, double highest, int ticks, const QString& currency)
{
    const AxisSpan nice = niceSpan(lowest, highest, ticks);
    auto* axis = new QCategoryAxis;
    axis->setRange(nice.low, nice.high);
    axis->setStartValue(nice.low);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const int count = int(std::lround((nice.high - nice.low) / nice.step)) + 1;
    const double step = nice.step;
    for (int i = 0; i < count; ++i) {
        const double value = nice.low + i * step;
        axis->append(currencyText(qRound64(value) * 100, currency, true), value);
    }
    return axis;
}

// The faces a chart writes in. On paper every text is given its height in the units of the
// scene the chart is laid out in, the title a little larger; on screen the toolkit's faces stay,
// the title in 11 points.
struct Faces {
    int pixels = 0;  // 0 on screen

    QFont text(QFont font) const
    {
        if (pixels > 0) {
            font.setFamily(QStringLiteral("Arial"));  // as the page's heading and table
            font.setPixelSize(pixels);
        }
        return font;
    }
    QFont title(QFont font) const
    {
        font.setBold(true);
        if (pixels > 0) {
            font.setFamily(QStringLiteral("Arial"));
            font.setPixelSize(qRound(pixels * 1.25));
        } else
            font.setPointSizeF(11);
        return font;
    }
    // The characters of a traveller's label lines. A page has less height than a window, which
    // scrolls, so on paper a name takes fewer, longer lines.
    int labelWidth() const { return pixels > 0 ? 36 : 24; }
    // A second line of a title, in the texts' size rather than the title's.
    QString subtitle(const QString& html) const
    {
        return pixels > 0 ? QStringLiteral("<br><span style=\"font-size:%1px; font-weight:normal\">%2</span>")
                                .arg(pixels)
                                .arg(html)
                          : QStringLiteral("<br><small>%1</small>").arg(html);
    }
};

QChart* newChart(const QString& title, const Faces& faces)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(faces.title(chart->titleFont()));
    chart->legend()->setFont(faces.text(chart->legend()->font()));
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
QString travellerLabel(const QString& name, qint64 cents, const QString& currency, int width = 24)
{
    const QString total = currencyText(cents, currency);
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

QChart* buildMonthChart(const OverviewData& data, int textPixels)
{
    const Faces faces{textPixels};
    // A refund is a negative amount: the series stacks a month's negative parts downwards from
    // zero, each in its kind's colour, so the bar's parts net to the month's total in the table.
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
    QChart* chart = newChart(QStringLiteral("Costs per month, %1").arg(data.year), faces);
    chart->addSeries(series);
    auto* months = new QBarCategoryAxis;
    const QLocale locale;
    for (int m = 1; m <= kMonths; ++m)
        months->append(locale.monthName(m, QLocale::ShortFormat));
    // Twelve names share the width; on screen a smaller face keeps every one whole.
    QFont small = months->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    months->setLabelsFont(textPixels > 0 ? faces.text(small) : small);
    chart->addAxis(months, Qt::AlignBottom);
    series->attachAxis(months);
    // The axis reaches from the deepest stack of refunds to the highest stack of costs.
    qint64 highest = 0;
    qint64 lowest = 0;
    for (int m = 0; m < kMonths; ++m) {
        qint64 above = 0;
        qint64 below = 0;
        for (qint64 cents : data.cents[size_t(m)])
            (cents > 0 ? above : below) += cents;
        highest = std::max(highest, above);
        lowest = std::min(lowest, below);
    }
    QCategoryAxis* values = moneyAxis(dollars(lowest), dollars(highest), 6, data.currency);
    values->setLabelsFont(faces.text(values->labelsFont()));
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMinimumSize(monthChartWidth(chart, months, values), 0);
    return chart;
}

namespace {

QString travellerChartTitle(const OverviewData& data, const TravellerBars& bars, const Faces& faces)
{
    QString title = QStringLiteral("Costs per traveller, %1").arg(data.year);
    if (bars.others > 0)
        title += faces.subtitle(QStringLiteral("The largest %1 of %2 travellers; the other %3 below")
                                    .arg(bars.named.size())
                                    .arg(data.travellers.size())
                                    .arg(bars.others));
    return title;
}

// A line of text under a chart's axis, in the chart's bottom margin, which grows to hold it. It
// keeps its place as the chart is resized. Returns the line's width.
qreal addFootnote(QChart* chart, const QString& html, const QFont& font, const QColor& colour)
{
    auto* note = new QGraphicsTextItem(chart);
    note->setFont(font);
    note->setDefaultTextColor(colour);
    note->setHtml(html);
    const qreal height = note->boundingRect().height();
    chart->setMargins(chart->margins() + QMargins(0, 0, 0, int(std::ceil(height))));
    auto place = [chart, note, height] {
        qreal left = 0, top = 0, right = 0, bottom = 0;
        chart->layout()->getContentsMargins(&left, &top, &right, &bottom);
        note->setPos(left + chart->margins().left(), chart->size().height() - bottom - height - 2);
    };
    QObject::connect(chart, &QGraphicsWidget::geometryChanged, note, place);
    place();
    return note->boundingRect().width();
}

}  // namespace

QChart* buildTravellerChart(const OverviewData& data, int textPixels)
{
    const Faces faces{textPixels};
    const TravellerBars bars = travellerBars(data, kTravellerBars);
    auto* set = new QBarSet(QStringLiteral("Total costs"));
    set->setColor(kindColour(0));
    auto* names = new QBarCategoryAxis;
    names->setLabelsFont(faces.text(names->labelsFont()));
    qint64 largest = 0;
    // A horizontal chart draws its first category at the bottom: the names are added reversed
    // so that they read A to Z.
    for (auto it = bars.named.rbegin(); it != bars.named.rend(); ++it) {
        *set << dollars(it->cents);
        names->append(travellerLabel(it->name, it->cents, data.currency, faces.labelWidth()));
        largest = std::max(largest, it->cents);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    QChart* chart = newChart(travellerChartTitle(data, bars, faces), faces);
    chart->addSeries(series);
    chart->addAxis(names, Qt::AlignLeft);
    series->attachAxis(names);
    // The axis is scaled to the named travellers alone: the rest together would often outweigh
    // any one of them and squeeze their bars to slivers, so their sum is written under the chart.
    QCategoryAxis* values = moneyAxis(0, dollars(largest), 4, data.currency);
    values->setLabelsFont(faces.text(values->labelsFont()));
    chart->addAxis(values, Qt::AlignBottom);
    // The last amount is centred on the plot's right edge; half of it lies beyond.
    chart->setMargins(
        chart->margins() +
        QMargins(0, 0, QFontMetrics(values->labelsFont()).horizontalAdvance(values->categoriesLabels().constLast()) / 2,
                 0));
    series->attachAxis(values);
    chart->legend()->hide();
    qreal footnote = 0;
    if (bars.others > 0)
        footnote = addFootnote(chart,
                               travellerLabel(QStringLiteral("Others (%1 travellers)").arg(bars.others),
                                              bars.othersCents, data.currency, 80),
                               names->labelsFont(), names->labelsBrush().color());
    QSizeF room = travellerChartRoom(chart, names, values);
    const QMarginsF frame = chartFrame(chart);
    room.setWidth(std::max(room.width(), footnote + frame.left() + frame.right()));
    chart->setMinimumSize(room);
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

// The table's texts take this share of a row's height, and want 8 points.
constexpr double kTableTextShare = 0.6;
constexpr double kTableTextPoints = 8;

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
    QFont font = tableFont(data, rowHeight * kTableTextShare, cellWidth - 2 * pad);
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

// The charts' texts on paper, in points, and the month chart's share of the page's width.
constexpr double kChartTextPoints = 8;

// Draws a chart into the target through a scene of its own, laid out at `scale` times the
// target's size: the chart's texts are sized in the scene's units, so as printed.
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

QString overviewFileTitle(int year)
{
    return QStringLiteral("Overview %1").arg(year);
}

void writeOverviewPdf(const OverviewData& data, const QString& file)
{
    ExportStream out(file);
    PdfOutput pdf(out, {datedTitle(overviewFileTitle(data.year)), data.owner});
    {
        QPdfWriter writer(&pdf);
        pdf.setUp(writer);
        writer.setPageLayout(
            QPageLayout(defaultPaper(), QPageLayout::Landscape, QMarginsF(36, 36, 36, 36), QPageLayout::Point));
        writer.setResolution(600);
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
        // The charts are laid out at the paper's size, in quarter points, their texts sized in
        // those units: printed, they are as large as they were asked to be, not drawn smaller.
        const double unitsPerPoint = 4;
        const int textPixels = qRound(kChartTextPoints * unitsPerPoint);
        const double unitsPerPixel = unitsPerPoint * pointsPerPixel;
        QChart* months = buildMonthChart(data, textPixels);
        QChart* travellers = buildTravellerChart(data, textPixels);
        // The charts take 58% of the page, but on shorter paper (A4 across) leave the table's
        // fourteen rows the height of their 8-point texts.
        const double gap = 10 / pointsPerPixel;
        // (a pixel more, as the face is sized in whole pixels).
        const double rowLeast = std::ceil(kTableTextPoints / pointsPerPixel + 1) / kTableTextShare;
        const double tableLeast = (kMonths + 2) * rowLeast;
        const double chartsHeight = std::min(page.height() * 0.58, page.height() - headingHeight - gap - tableLeast);
        const QRectF charts(page.left(), page.top() + headingHeight, page.width(), chartsHeight);
        // Each chart is given the width it needs and the month chart about half of the page when
        // there is room; when the two need more than the page has, each gives up its share.
        const double between = 8 / pointsPerPixel;
        const double monthsNeed = months->minimumSize().width() / unitsPerPixel;
        const double travellersNeed = travellers->minimumSize().width() / unitsPerPixel;
        const double room = charts.width() - between;
        const double split = monthsNeed + travellersNeed > room
                                 ? room * monthsNeed / (monthsNeed + travellersNeed)
                                 : std::clamp(0.55 * room, monthsNeed, room - travellersNeed);
        paintChart(painter, months, QRectF(charts.left(), charts.top(), split, charts.height()), unitsPerPixel);
        paintChart(painter, travellers,
                   QRectF(charts.left() + split + between, charts.top(), room - split, charts.height()), unitsPerPixel);
        paintTable(painter, data,
                   QRectF(page.left(), charts.bottom() + gap, page.width(), page.bottom() - charts.bottom() - gap));
        if (!painter.end())
            throw platform::Error(platform::err::PathFileAccess, QStringLiteral("%1 could not be written.").arg(file));
    }
    pdf.finish();
    out.commit();
}

}  // namespace report
