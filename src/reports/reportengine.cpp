// Pagination and painting. Bands never split unless they are taller than what is left of a
// fresh page; a growing text box pushes down only what it would otherwise overlap.
#include "reportengine.h"

#include "exportfile.h"
#include "pdfoutput.h"
#include "platform/error.h"
#include "platform/money.h"
#include "platform/numbertext.h"
#include "platform/recordset.h"
#include "reportformat.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <optional>

namespace report {

namespace {

constexpr int kTwipsPerPoint = 20;
constexpr double kLineWidth = 10;  // half a point
const QString kPageCode = QStringLiteral("%p");
const QString kPageCountCode = QStringLiteral("%P");

QVariant fieldValue(const Row* row, const QString& column)
{
    return row ? row->field(column) : QVariant();
}

// A total adds the figures as they print above it: each value rounded to the decimals its
// column prints with, added in whole units of the last decimal, so the sum never differs from
// the sum of the printed figures by a cent.
struct Total {
    int count = 0;          // rows, or values of the column
    qint64 units = 0;       // sum of the printed figures
    bool overflow = false;  // a figure too large to add exactly
};

// What a definition totals: a column (lower case; "" counts rows) and the decimals it prints with.
using TotalKey = std::pair<QString, int>;
using Totals = std::map<TotalKey, Total>;

// The decimals the detail band prints a column with; the total's own pattern where no field
// prints it.
int printedDecimals(const Definition& def, const Item& total)
{
    if (const Band* detail = def.find(BandKind::Detail))
        for (const Item& item : detail->items)
            if (item.kind == ItemKind::Field && item.text.compare(total.text, Qt::CaseInsensitive) == 0 &&
                patternDecimals(item.format) >= 0)
                return patternDecimals(item.format);
    return std::max(patternDecimals(total.format), 0);
}

TotalKey totalKey(const Definition& def, const Item& item)
{
    if (item.aggregate == Aggregate::Count)
        return {item.text.toLower(), 0};
    return {item.text.toLower(), printedDecimals(def, item)};
}

std::vector<TotalKey> totalKeys(const Definition& def)
{
    std::vector<TotalKey> keys{{QString(), 0}};
    for (const Band& band : def.bands)
        for (const Item& item : band.items)
            if (item.kind == ItemKind::Total && std::find(keys.begin(), keys.end(), totalKey(def, item)) == keys.end())
                keys.push_back(totalKey(def, item));
    return keys;
}

void addValue(const QVariant& v, int decimals, Total& t)
{
    if (v.isNull())
        return;
    ++t.count;
    double number = 0;
    if (!toNumber(v, &number) || !std::isfinite(number))
        return;  // a text or a value that is no number prints as such and adds nothing
    const std::optional<qint64> units = money::storedUnits(number, decimals);
    if (!units || __builtin_add_overflow(t.units, *units, &t.units))
        t.overflow = true;
}

// Adds rows one at a time to the totals, finding the totalled columns once for each kind of row.
class TotalAdder {
public:
    explicit TotalAdder(const std::vector<TotalKey>& keys) : m_keys(keys) {}

    void add(const Row& row, Totals& totals)
    {
        if (row.columns != m_columnsOf) {
            m_columnsOf = row.columns;
            m_columns.clear();
            for (size_t k = 0; k < m_keys.size(); ++k) {
                if (m_keys[k].first.isEmpty())
                    continue;
                const QStringList& names = row.columns->names();
                for (int c = 0; c < names.size(); ++c)
                    if (names[c].compare(m_keys[k].first, Qt::CaseInsensitive) == 0)
                        m_columns.emplace_back(k, c);
            }
        }
        totals[{QString(), 0}].count += 1;
        for (const auto& [k, c] : m_columns)
            addValue(row.values[size_t(c)], m_keys[k].second, totals[m_keys[k]]);
    }

private:
    const std::vector<TotalKey>& m_keys;
    std::shared_ptr<const RowColumns> m_columnsOf;
    std::vector<std::pair<size_t, int>> m_columns;  // key, column
};

QString totalText(const Definition& def, const Item& item, const Totals& totals, const QLocale& locale)
{
    const TotalKey key = totalKey(def, item);
    const auto it = totals.find(key);
    const Total t = it == totals.end() ? Total{} : it->second;
    if (item.aggregate == Aggregate::Count)
        return formatValue(QVariant(t.count), item.format, locale);
    if (t.overflow)
        return kNotANumber;
    if (patternDecimals(item.format) == key.second)
        return formatUnits(t.units, item.format, locale);
    return formatValue(QVariant(double(t.units) / std::pow(10.0, key.second)), item.format, locale);
}

// Fields printed by a number pattern, and totals, are figures.
bool isFigure(const Item& item)
{
    return item.kind == ItemKind::Total || (item.kind == ItemKind::Field && patternDecimals(item.format) >= 0);
}

bool isBox(const Item& item)
{
    return item.kind == ItemKind::Text || item.kind == ItemKind::Field || item.kind == ItemKind::Total;
}

// Words wrap at blanks; a word wider than its box breaks where it must rather than running
// out of the box.
QTextOption wrapping(Qt::Alignment align)
{
    QTextOption option(align | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

int textHeight(const QFont& font, int width, const QString& text)
{
    QTextLayout layout(text, font);
    layout.setTextOption(wrapping(Qt::AlignLeft));
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(std::max(height, QFontMetricsF(font).height())));
}

// A band with its values filled in and its boxes grown, positioned from the band's top.
struct LaidBand {
    std::vector<Primitive> items;
    int height = 0;
};

}  // namespace

// What a measuring walk learns: the page count and the totals as they stand at the end, the
// report's and each group's, so that a band printed before its rows shows the whole total.
struct Measure {
    int pages = 0;
    Totals report;
    std::vector<Totals> groups;
};

// The definition with its money patterns in the currency of the setup.
Definition inCurrency(Definition def, const PageSetup& setup)
{
    const QString symbol = setup.currency.isEmpty() ? money::regionalCurrency(setup.locale) : setup.currency;
    const QString pattern = currencyPattern(symbol, setup.locale);
    for (Band& band : def.bands)
        for (Item& item : band.items)
            if (item.format == kCurrency)
                item.format = pattern;
    return def;
}

class Paginator {
public:
    Paginator(const Definition& def, const PageSetup& setup) : m_def(inCurrency(def, setup)), m_setup(setup)
    {
        m_doc.name = def.name;
        m_doc.pdf = setup.pdf;
        m_doc.pageSize = setup.paper;
        m_doc.orientation = def.orientation;
        const QSizeF points = setup.paper.size(QPageSize::Point);
        QSize twips(qRound(points.width() * kTwipsPerPoint), qRound(points.height() * kTwipsPerPoint));
        if ((def.orientation == QPageLayout::Landscape) != (twips.width() > twips.height()))
            twips.transpose();
        m_doc.paper = twips;
        if (def.margins.left() + def.width + def.margins.right() > twips.width())
            throw platform::Error(platform::err::InvalidPropertyValue,
                                  QStringLiteral("The report width is larger than the paper width."));
        m_left = int(def.margins.left());
        m_top = int(def.margins.top());
        m_bottom = twips.height() - int(def.margins.bottom());
        if (const Band* footer = def.find(BandKind::PageFooter))
            m_bodyBottom = m_bottom - footer->height;
        else
            m_bodyBottom = m_bottom;
    }

    const Document& shell() const { return m_doc; }
    const std::optional<Measure>& measured() const { return m_measured; }

    // A walk that keeps nothing: the page count and the final totals.
    const Measure& measure(RowSource* rows)
    {
        m_measured.reset();
        Measure found;
        m_measure = &found;
        walk(rows, nullptr, -1, -1);
        m_measure = nullptr;
        found.pages = m_pageIndex + 1;
        m_measured = std::move(found);
        return *m_measured;
    }

    // A walk that hands pages first to last to `sink` and stops after the last.
    void lay(RowSource* rows, const PageSink& sink, int first, int last) { walk(rows, &sink, first, last); }

private:
    void walk(RowSource* rows, const PageSink* sink, int first, int last)
    {
        m_sink = sink;
        m_first = first;
        m_last = last;
        m_pageIndex = -1;
        m_stopped = false;
        m_openGroup = nullptr;
        m_lastRow = nullptr;
        m_groupIndex = -1;
        m_pageBreakPending = false;
        m_reportTotals = m_measured ? m_measured->report : Totals{};
        startPage();
        place(BandKind::ReportHeader, nullptr);
        for (RowSource::Step step; rows && !m_stopped && (step = rows->next()) != RowSource::Step::End;) {
            if (step == RowSource::Step::Group) {
                closeGroup();
                openGroup(rows->row());
            } else {
                detail(rows->row());
            }
        }
        if (m_stopped)
            return;
        closeGroup();
        m_lastRow = nullptr;  // past the last row: fields in the page bands print empty
        place(BandKind::ReportFooter, nullptr);
        finishPage();
        if (m_measure)
            m_measure->report = m_reportTotals;
    }

    void openGroup(const Row& row)
    {
        m_group = row;
        ++m_groupIndex;
        const bool known = m_measured && size_t(m_groupIndex) < m_measured->groups.size();
        m_groupTotals = known ? m_measured->groups[size_t(m_groupIndex)] : Totals{};
        place(BandKind::GroupHeader, &m_group);
        m_openGroup = &m_group;
    }

    void closeGroup()
    {
        if (!m_openGroup)
            return;
        place(BandKind::GroupFooter, &m_group);
        m_openGroup = nullptr;
        if (m_measure)
            m_measure->groups.push_back(m_groupTotals);
    }

    void detail(const Row& row)
    {
        if (!m_measured) {  // running totals; a measured report prints its final ones
            m_adder.add(row, m_reportTotals);
            if (m_openGroup)
                m_adder.add(row, m_groupTotals);
        }
        place(BandKind::Detail, &row);
    }

    const Totals& totalsFor(BandKind kind) const
    {
        return kind == BandKind::GroupHeader || kind == BandKind::GroupFooter ? m_groupTotals : m_reportTotals;
    }

    QString pageCountText() const { return m_measured ? QString::number(m_measured->pages) : QStringLiteral("\u2026"); }

    QString itemText(const Band& band, const Item& item, const Row* row, bool repeated) const
    {
        switch (item.kind) {
        case ItemKind::Text: {
            QString text = item.text;
            if (!text.contains(QLatin1Char('%')))
                return text;
            text.replace(QStringLiteral("%D"), m_setup.locale.toString(m_setup.today, QLocale::LongFormat));
            text.replace(QStringLiteral("%d"), m_setup.locale.toString(m_setup.today, QLocale::ShortFormat));
            text.replace(kPageCode, QString::number(m_pageIndex + 1));
            return text;  // %P waits until the page is finished
        }
        case ItemKind::Field: {
            const QString text = formatValue(fieldValue(row, item.text), item.format, m_setup.locale);
            return repeated ? text + item.continued : text;
        }
        case ItemKind::Total:
            return totalText(m_def, item, totalsFor(band.kind), m_setup.locale);
        default:
            return {};
        }
    }

    FontSpec fontOf(const Band& band, const Item& item) const
    {
        if (item.hasFont)
            return item.font;
        return band.hasFont ? band.font : m_def.font;
    }

    LaidBand layBand(const Band& band, const Row* row, bool repeated = false) const
    {
        LaidBand out;
        out.height = band.height;
        std::vector<Item> items = band.items;
        // Grow top to bottom, so a box pushed down by an earlier one grows from its new place.
        std::vector<size_t> order(items.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return items[a].top < items[b].top; });
        std::vector<QString> texts(items.size());
        for (size_t i : order) {
            Item& item = items[i];
            // Measuring, only a growing box's text can change what the band takes.
            if (isBox(item) && (!m_measure || item.grows))
                texts[i] = itemText(band, item, row, repeated);
            if (!item.grows || !isBox(item))
                continue;
            if (roughlyFits(fontOf(band, item), item.width, texts[i]))
                continue;
            const int needed = heightOf(fontOf(band, item), item.width, texts[i]);
            if (needed <= item.height)
                continue;
            out.height += pushDown(items, i, item.top + needed);
            item.height = needed;
        }
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            Primitive p;
            p.rect = QRect(m_left + item.left, item.top, item.width, item.height);
            if (isBox(item)) {
                p.kind = Primitive::Text;
                p.text = texts[i];
                p.font = fontOf(band, item);
                p.align = item.align;
                p.color = item.color;
                p.oneLine = isFigure(item);
                // How a text is drawn inside its box changes nothing around it: measuring skips it.
                if (!m_measure && p.oneLine)
                    fitFigure(p);
                else if (!m_measure)
                    p.fits = item.grows || roughlyFits(p.font, item.width, p.text);
                if (!m_measure && item.kind == ItemKind::Text && item.text == kPageCode)
                    fitPageNumber(p);
            } else {
                p.kind = Primitive::Line;
                p.rect = item.kind == ItemKind::HRule ? QRect(m_left + item.left, item.top, item.width, 0)
                                                      : QRect(m_left + item.left, item.top, 0, item.height);
                p.color = item.color;
            }
            out.items.push_back(p);
        }
        return out;
    }

    // Moves everything below the growing box down by as much as its new bottom overlaps the
    // first item under it; rules that run past its old bottom lengthen. Returns the shift.
    static int pushDown(std::vector<Item>& items, size_t grown, int newBottom)
    {
        const Item& g = items[grown];
        const int oldBottom = g.top + g.height;
        int obstacle = INT_MAX;
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& it = items[i];
            if (i == grown || it.top < oldBottom)
                continue;
            const int right = it.left + std::max(it.width, 1);
            if (it.left < g.left + g.width && right > g.left)
                obstacle = std::min(obstacle, it.top);
        }
        if (obstacle == INT_MAX || newBottom <= obstacle)
            return 0;
        const int shift = newBottom - obstacle;
        for (size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            if (i == grown)
                continue;
            if (it.top >= oldBottom)
                it.top += shift;
            else if (it.kind == ItemKind::VRule && it.top + it.height > oldBottom)
                it.height += shift;
        }
        return shift;
    }

    bool keepingPage() const { return m_sink && !m_stopped && m_pageIndex >= m_first; }

    void put(const LaidBand& band, int top)
    {
        if (!keepingPage())
            return;
        std::vector<Primitive>& items = m_page.items;
        items.reserve(items.size() + band.items.size());
        for (const Primitive& p : band.items) {
            items.push_back(p);
            items.back().rect.translate(0, m_top + top);
        }
    }

    void startPage()
    {
        ++m_pageIndex;
        m_page.items.clear();
        m_y = 0;
        m_pageBreakPending = false;
        if (const Band* header = m_def.find(BandKind::PageHeader)) {
            put(layBand(*header, m_lastRow), 0);
            m_y = header->height;
        }
        // A page that continues a group says whose it is and what its columns are.
        const Band* groupHeader = m_def.find(BandKind::GroupHeader);
        if (m_openGroup && groupHeader && groupHeader->repeatOnNewPage) {
            const LaidBand laid = layBand(*groupHeader, m_openGroup, true);
            put(laid, m_y);
            m_y += laid.height;
        }
    }

    // The page is complete: its count filled in, it goes to the sink, and the walk stops after
    // the last page wanted.
    void finishPage()
    {
        if (const Band* footer = m_def.find(BandKind::PageFooter))
            put(layBand(*footer, m_lastRow), m_bodyBottom - m_top);
        if (!keepingPage())
            return;
        const QString count = pageCountText();
        for (Primitive& p : m_page.items) {
            if (p.kind != Primitive::Text || !p.text.contains(kPageCountCode))
                continue;
            const bool alone = p.text == kPageCountCode;
            p.text.replace(kPageCountCode, count);
            if (alone)
                fitPageNumber(p);
        }
        (*m_sink)(m_page, m_pageIndex);
        if (m_last >= 0 && m_pageIndex >= m_last)
            m_stopped = true;
    }

    bool pageHasBody() const
    {
        const Band* header = m_def.find(BandKind::PageHeader);
        return m_y > (header ? header->height : 0);
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    void place(BandKind kind, const Row* row)
    {
        const Band* band = m_def.find(kind);
        if (!band || m_stopped)
            return;
        if (row)
            m_lastRow = row;
        if (m_pageBreakPending && band->height > 0)
            newPage();
        const LaidBand laid = layBand(*band, row);
        if (laid.height > 0)
            placeLaid(laid, band->keepTogether);
        if (band->pageBreakAfter)
            m_pageBreakPending = true;
    }

    void placeLaid(const LaidBand& laid, bool keepTogether)
    {
        const int room = m_bodyBottom - m_top - m_y;
        if (laid.height <= room) {
            put(laid, m_y);
            m_y += laid.height;
            return;
        }
        if (pageHasBody() && (keepTogether || room <= 0)) {
            newPage();
            placeLaid(laid, keepTogether);
            return;
        }
        if (room <= 0) {  // the page header leaves no room at all: nothing better can be done
            put(laid, m_y);
            m_y += laid.height;
            return;
        }
        // Taller than a whole page, or free to split: what fits stays, the rest continues
        // on the next page.
        LaidBand first, rest;
        for (const Primitive& p : laid.items) {
            if (p.rect.top() < room)
                first.items.push_back(p);
            else
                rest.items.push_back(p);
        }
        put(first, m_y);
        rest.height = laid.height - room;
        for (Primitive& p : rest.items)
            p.rect.translate(0, -room);
        if (rest.items.empty() && rest.height <= 0)
            return;
        newPage();
        placeLaid(rest, false);
    }

    // A figure stays inside its cell, clear of the rules that usually stand on the cell's
    // edges: one that would not fit is printed in a smaller size, never over a rule or a
    // neighbour. Most figures fit by far, which the widths of their characters tell without shaping.
    void fitFigure(Primitive& p) const
    {
        const int inset = (p.align & Qt::AlignHCenter) ? 2 * kFigureInset : kFigureInset;
        shrinkToFit(p, p.rect.width() - inset);
    }

    // The type made just small enough for the text to stand within `room`.
    void shrinkToFit(Primitive& p, int room) const
    {
        if (room <= kFitMargin || roughlyFits(p.font, room, p.text))
            return;
        const double needed = metricsOf(p.font).metrics.horizontalAdvance(p.text) + kFitMargin;
        if (needed <= room)
            return;
        // The painted size is whole twips: round down so the smaller figure surely fits.
        p.font.points = std::floor(p.font.points * kTwipsPerPoint * room / needed) / kTwipsPerPoint;
    }

    // A page number that outgrows its box (page 1,000 where three digits were planned) prints
    // as a figure does, whole on one line in smaller type, not broken over two lines. No rule
    // runs beside it, so it may fill its box.
    void fitPageNumber(Primitive& p) const
    {
        if (metricsOf(p.font).metrics.horizontalAdvance(p.text) <= p.rect.width())
            return;
        p.oneLine = true;
        p.fits = false;
        const double ascent = metricsOf(p.font).metrics.ascent();
        shrinkToFit(p, p.rect.width());
        // On the line of the words beside it, not raised above them.
        p.rect.translate(0, int(std::lround(ascent - metricsOf(p.font).metrics.ascent())));
    }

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

    TextMetrics& metricsOf(const FontSpec& font) const
    {
        for (auto& [known, metrics] : m_metrics)
            if (known.family == font.family && known.points == font.points && known.bold == font.bold)
                return metrics;
        return m_metrics.emplace_back(font, TextMetrics(reportFont(font))).second;
    }

    static constexpr int kFitMargin = 20;    // kerning never moves a text by more
    static constexpr int kFigureInset = 40;  // between a figure and a rule on its cell's edge

    // Whether a text stands on one line inside a width by the widths of its characters, which
    // most texts do by far; shaping is left for the few near the edge.
    bool roughlyFits(const FontSpec& font, int width, const QString& text) const
    {
        TextMetrics& metrics = metricsOf(font);
        double roughWidth = 0;
        for (const QChar c : text) {
            if (c == u'\n' || c == u'\r')
                return false;
            roughWidth += metrics.advance(c);
            if (roughWidth > width - kFitMargin)
                return false;
        }
        return true;
    }

    // The height a wrapping text needs; lists repeat their texts, so each is laid out once.
    int heightOf(const FontSpec& font, int width, const QString& text) const
    {
        const QString key = font.family + QString::number(font.points) + QLatin1Char(font.bold ? 'b' : 'r') +
                            QString::number(width) + QLatin1Char('|') + text;
        const auto known = m_heights.constFind(key);
        if (known != m_heights.constEnd())
            return *known;
        const int height = textHeight(metricsOf(font).font, width, text);
        if (m_heights.size() < 4096)
            m_heights.insert(key, height);
        return height;
    }

    const Definition m_def;
    const std::vector<TotalKey> m_totalKeys = totalKeys(m_def);
    mutable std::vector<std::pair<FontSpec, TextMetrics>> m_metrics;
    mutable QHash<QString, int> m_heights;
    TotalAdder m_adder{m_totalKeys};
    PageSetup m_setup;
    Document m_doc;  // name and paper; the pages go to the sink
    std::optional<Measure> m_measured;
    Measure* m_measure = nullptr;  // while measuring
    const PageSink* m_sink = nullptr;
    int m_first = 0, m_last = -1;  // the pages handed on; -1: to the end
    Page m_page;
    int m_pageIndex = -1;
    bool m_stopped = false;
    Totals m_reportTotals;
    Totals m_groupTotals;
    Row m_group;
    int m_groupIndex = -1;
    const Row* m_lastRow = nullptr;
    const Row* m_openGroup = nullptr;  // the group whose details are being placed
    int m_left = 0, m_top = 0, m_bottom = 0, m_bodyBottom = 0;
    int m_y = 0;  // from the top margin
    bool m_pageBreakPending = false;
};

namespace {

// A record set walked row by row: its rows, or each parent row followed by its child set's rows.
class RecordsetRows : public RowSource {
public:
    RecordsetRows(platform::Recordset* records, const QString& groupChild)
        : m_records(records && records->isOpen() ? records : nullptr), m_groupChild(groupChild)
    {
    }

    Step next() override
    {
        if (!m_records)
            return Step::End;
        if (m_groupChild.isEmpty())
            return nextOf(*m_records, m_detail) ? Step::Detail : Step::End;
        if (m_child && nextOf(*m_child, m_detail))
            return Step::Detail;
        if (++m_parent >= m_records->recordCount())
            return Step::End;
        // The parent's position tells which child set is its own.
        if (m_parent == 0)
            m_records->moveFirst();
        else
            m_records->moveNext();
        read(*m_records, m_parent, m_group);
        m_child = m_records->child(m_groupChild);
        if (m_child && !m_child->isOpen())
            m_child = nullptr;
        m_detail = -1;
        m_inGroup = true;
        return Step::Group;
    }

    const Row& row() const override { return m_inGroup ? m_group : m_row; }

private:
    bool nextOf(const platform::Recordset& set, int& index)
    {
        if (++index >= set.recordCount())
            return false;
        read(set, index, m_row);
        m_inGroup = false;
        return true;
    }

    static void read(const platform::Recordset& set, int index, Row& into)
    {
        if (!into.columns || into.columns->names() != set.columns())
            into.columns = std::make_shared<RowColumns>(set.columns());
        into.values.clear();
        for (int c = 0; c < set.columns().size(); ++c)
            into.values.push_back(set.value(index, c));
    }

    platform::Recordset* m_records;
    QString m_groupChild;
    platform::Recordset* m_child = nullptr;
    int m_parent = -1;
    int m_detail = -1;
    bool m_inGroup = false;
    Row m_row;
    Row m_group;
};

class RecordsetFeed : public RowFeed {
public:
    RecordsetFeed(std::shared_ptr<platform::Recordset> records, const QString& groupChild)
        : m_records(std::move(records)), m_groupChild(groupChild)
    {
    }
    std::unique_ptr<RowSource> walk() override
    {
        return std::make_unique<RecordsetRows>(m_records.get(), m_groupChild);
    }

private:
    std::shared_ptr<platform::Recordset> m_records;
    QString m_groupChild;
};

}  // namespace

QPageLayout Document::pageLayout() const
{
    return QPageLayout(pageSize, orientation, QMarginsF(0, 0, 0, 0));
}

QPageSize defaultPaper()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (!printer.isNull() && printer.defaultPageSize().isValid())
        return printer.defaultPageSize();
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                      : QPageSize(QPageSize::A4);
}

PageSetup defaultSetup()
{
    PageSetup setup;
    setup.paper = defaultPaper();
    return setup;
}

RowColumns::RowColumns(QStringList names) : m_names(std::move(names))
{
    for (int c = m_names.size() - 1; c >= 0; --c)  // the first of two alike names wins
        m_index.insert(m_names[c].toLower(), c);
}

int RowColumns::find(const QString& column) const
{
    return m_index.value(column.toLower(), -1);
}

QVariant Row::field(const QString& column) const
{
    const int c = columns ? columns->find(column) : -1;
    return c < 0 || size_t(c) >= values.size() ? QVariant() : values[size_t(c)];
}

std::shared_ptr<RowFeed> recordsetFeed(std::shared_ptr<platform::Recordset> records, const QString& groupChild)
{
    return std::make_shared<RecordsetFeed>(std::move(records), groupChild);
}

void StoredPages::pages(int first, int last, const PageSink& sink)
{
    const int end = std::min(last, pageCount() - 1);
    for (int i = std::max(first, 0); i <= end; ++i) {
        Page page = m_document.pages[size_t(i)];
        sink(page, i);
    }
}

void StoredPages::everyPage(const std::function<void(int count)>& start, const PageSink& sink)
{
    start(pageCount());
    pages(0, pageCount() - 1, sink);
}

StreamedReport::StreamedReport(const Definition& definition, std::shared_ptr<RowFeed> feed, const PageSetup& setup)
    : m_paginator(std::make_unique<Paginator>(definition, setup)), m_feed(std::move(feed))
{
}

StreamedReport::~StreamedReport() = default;

const Document& StreamedReport::shell() const
{
    return m_paginator->shell();
}

int StreamedReport::pageCount()
{
    if (!m_paginator->measured()) {
        const std::unique_ptr<RowSource> rows = m_feed->walk();
        m_paginator->measure(rows.get());
    }
    return m_paginator->measured()->pages;
}

bool StreamedReport::countKnown() const
{
    return m_paginator->measured().has_value();
}

void StreamedReport::pages(int first, int last, const PageSink& sink)
{
    const std::unique_ptr<RowSource> rows = m_feed->walk();
    m_paginator->lay(rows.get(), sink, first, last);
}

void StreamedReport::everyPage(const std::function<void(int count)>& start, const PageSink& sink)
{
    // Measured and laid out from one reading of the rows: a save in between would change both.
    struct Snapshot {
        explicit Snapshot(RowFeed& f) : feed(f) { feed.holdSnapshot(); }
        ~Snapshot() { feed.releaseSnapshot(); }
        RowFeed& feed;
    } snapshot(*m_feed);
    const std::unique_ptr<RowSource> measuring = m_feed->walk();
    const int count = m_paginator->measure(measuring.get()).pages;
    start(count);
    pages(0, count - 1, sink);
}

Document collectPages(PagedReport& report)
{
    Document document = report.shell();
    document.pages.clear();  // stored pages come again through the sink
    report.everyPage([&](int count) { document.pages.reserve(size_t(count)); },
                     [&](Page& page, int) { document.pages.push_back(std::move(page)); });
    return document;
}

Document paginate(const Definition& definition, platform::Recordset* records, const PageSetup& setup)
{
    // The set is shared with nobody: the feed only borrows it for this call.
    std::shared_ptr<platform::Recordset> borrowed(records, [](platform::Recordset*) {});
    StreamedReport report(definition, recordsetFeed(borrowed, definition.groupChild), setup);
    return collectPages(report);
}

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

void writePdf(PagedReport& report, const QString& file)
{
    report.writePdfFile(file);
}

void PagedReport::writePdfFile(const QString& file)
{
    PagedReport& report = *this;
    // Painted page by page into a temporary file beside the target, which replaces the target
    // only once it is complete: the file is written whole or not at all.
    ExportStream out(file);
    PdfOutput pdf(out, report.shell().pdf);
    {
        QPdfWriter writer(&pdf);
        pdf.setUp(writer);
        writer.setResolution(1440);
        writer.setPageLayout(report.shell().pageLayout());
        QPainter painter;
        const auto failed = [&] {
            return platform::Error(platform::err::PathFileAccess, QStringLiteral("%1 could not be written.").arg(file));
        };
        report.everyPage(
            [&](int) {
                if (!painter.begin(&writer))
                    throw failed();
            },
            [&](Page& page, int index) {
                out.throwIfFailed();  // a full disk need not wait for the last page
                paintOnDevice(painter, writer, page, index == 0);
            });
        if (!painter.end())
            throw failed();
    }
    pdf.finish();
    out.commit();
}

void writePdf(const Document& document, const QString& file)
{
    StoredPages pages(document);
    writePdf(pages, file);
}

}  // namespace report
