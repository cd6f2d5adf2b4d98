// Laying out a report's bands and breaking them into pages.
#include "paginator.h"

#include "platform/error.h"
#include "platform/numbertext.h"
#include "reportformat.h"

#include <QSizeF>
#include <algorithm>
#include <climits>

namespace report {

namespace {

// The page number is known when a text is laid, so itemText puts it in at once; the page count is
// put in by finishPage.
const QString kPageCode = QStringLiteral("%p");
const QString kPageCountCode = QStringLiteral("%P");

// Without a row, as in a page header before the first one, the value is an invalid QVariant rather
// than an error.
QVariant fieldValue(const Row* row, const QString& column)
{
    return row ? row->field(column) : QVariant();
}

// Fields printed by a number pattern, and totals, are figures.
bool isFigure(const Item& item)
{
    return item.kind == ItemKind::Total || (item.kind == ItemKind::Field && patternDecimals(item.format) >= 0);
}

// The kinds that carry text. layBand draws every other kind as a rule.
bool isBox(const Item& item)
{
    return item.kind == ItemKind::Text || item.kind == ItemKind::Field || item.kind == ItemKind::Total;
}

// The definition with its money patterns in the currency of the setup.
Definition inCurrency(Definition def, const PageSetup& setup)
{
    // def is a copy, so the caller's definition keeps its kCurrency marks and can be laid out
    // again in another currency or locale.
    const QString symbol = setup.currency.isEmpty() ? money::regionalCurrency(setup.locale) : setup.currency;
    const QString pattern = currencyPattern(symbol, setup.locale);
    for (Band& band : def.bands)
        for (Item& item : band.items)
            if (item.format == kCurrency)
                item.format = pattern;
    return def;
}

}  // namespace

// m_def must hold the currency patterns before anything else is set up: m_totalKeys is built from
// m_def and m_adder from m_totalKeys, in the order the class declares them.
Paginator::Paginator(const Definition& def, const PageSetup& setup) : m_def(inCurrency(def, setup)), m_setup(setup)
{
    m_doc.name = def.name;
    m_doc.pdf = setup.pdf;
    m_doc.pageSize = setup.paper;
    m_doc.orientation = def.orientation;
    const QSizeF points = setup.paper.size(QPageSize::Point);
    QSize twips(qRound(points.width() * kTwipsPerPoint), qRound(points.height() * kTwipsPerPoint));
    // Turns the paper only when its shape disagrees with the orientation. Letter paper is 12240 by
    // 15840 twips, so a landscape report swaps the sides and a portrait one keeps them.
    if ((def.orientation == QPageLayout::Landscape) != (twips.width() > twips.height()))
        twips.transpose();
    m_doc.paper = twips;
    if (def.margins.left() + def.width + def.margins.right() > twips.width())
        throw platform::Error(platform::err::InvalidPropertyValue,
                              QStringLiteral("The report width is larger than the paper width."));
    m_left = int(def.margins.left());
    m_top = int(def.margins.top());
    m_bottom = twips.height() - int(def.margins.bottom());
    // The footer's place is taken off every page by its defined height, so body bands end at the
    // same depth throughout.
    if (const Band* footer = def.find(BandKind::PageFooter))
        m_bodyBottom = m_bottom - footer->height;
    else
        m_bodyBottom = m_bottom;
}

const Measure& Paginator::measure(RowSource* rows)
{
    // Old results go first: while m_measured is set, walk would start from its totals and detail
    // would add no rows to them.
    m_measured.reset();
    Measure found;
    m_measure = &found;
    walk(rows, nullptr, -1, -1);
    m_measure = nullptr;
    // Without a sink finishPage never stops the walk, so the index is that of the report's true
    // last page, counted from 0.
    found.pages = m_pageIndex + 1;
    // Stored only now, since walk and openGroup read m_measured as finished totals. The reference
    // returned holds until the next measure.
    m_measured = std::move(found);
    return *m_measured;
}

// The one path for measuring and laying, so both break pages by the same rules. All walking state
// is reset here, which lets one paginator walk several times; rows is read onward from where it
// stands, and may be null, which leaves the report header and footer.
void Paginator::walk(RowSource* rows, const PageSink* sink, int first, int last)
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
    // After a measure even the report header can print the final totals; otherwise they start
    // empty and run along with the rows.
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
    // The last page wanted has already gone to the sink, so no group or report footer is due.
    if (m_stopped)
        return;
    closeGroup();
    m_lastRow = nullptr;  // past the last row: fields in the page bands print empty
    place(BandKind::ReportFooter, nullptr);
    finishPage();
    if (m_measure)
        m_measure->report = m_reportTotals;
}

void Paginator::openGroup(const Row& row)
{
    // A copy, because the header may be repeated on later pages after the source has moved on to
    // other rows.
    m_group = row;
    ++m_groupIndex;
    // Groups are matched by their order alone, so the rows laid must come in the same order as the
    // rows measured.
    const bool known = m_measured && size_t(m_groupIndex) < m_measured->groups.size();
    m_groupTotals = known ? m_measured->groups[size_t(m_groupIndex)] : Totals{};
    place(BandKind::GroupHeader, &m_group);
    // Set only after the header is placed. If the header itself moves to a new page, startPage
    // would otherwise repeat it there and it would print twice.
    m_openGroup = &m_group;
}

void Paginator::closeGroup()
{
    if (!m_openGroup)
        return;
    // The group is still open here, so a footer that falls on a new page gets the repeated group
    // header above it.
    place(BandKind::GroupFooter, &m_group);
    m_openGroup = nullptr;
    if (m_measure)
        m_measure->groups.push_back(m_groupTotals);
}

void Paginator::detail(const Row& row)
{
    if (!m_measured) {  // running totals; a measured report prints its final ones
        // Added before the band is placed, so a running total printed in the detail band includes
        // its own row.
        m_adder.add(row, m_reportTotals);
        if (m_openGroup)
            m_adder.add(row, m_groupTotals);
    }
    place(BandKind::Detail, &row);
}

const Totals& Paginator::totalsFor(BandKind kind) const
{
    // Only the group's own bands show group totals; a total in a detail or page band is the
    // report's.
    return kind == BandKind::GroupHeader || kind == BandKind::GroupFooter ? m_groupTotals : m_reportTotals;
}

QString Paginator::pageCountText() const
{
    // An unmeasured report cannot know its page count, so an ellipsis stands in for it.
    return m_measured ? QString::number(m_measured->pages) : QStringLiteral("\u2026");
}

QString Paginator::itemText(const Band& band, const Item& item, const Row* row, bool repeated) const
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

FontSpec Paginator::fontOf(const Band& band, const Item& item) const
{
    // The nearest font wins: the item's, then the band's, then the report's.
    if (item.hasFont)
        return item.font;
    return band.hasFont ? band.font : m_def.font;
}

// Works on a copy of the items in two passes: first the boxes grow and push others down, then each
// item becomes a primitive at its final place. Tops count from the band's top, since put adds the
// position on the page.
Paginator::LaidBand Paginator::layBand(const Band& band, const Row* row, bool repeated) const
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
        if (m_fit.roughlyFits(fontOf(band, item), item.width, texts[i]))
            continue;
        const int needed = m_fit.heightOf(fontOf(band, item), item.width, texts[i]);
        if (needed <= item.height)
            continue;
        // pushDown works out the old bottom from the box's stored height, so the new height may be
        // stored only after the call.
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
                m_fit.fitFigure(p);
            else if (!m_measure)
                p.fits = item.grows || m_fit.roughlyFits(p.font, item.width, p.text);
            // Tests the item's own text, because p.text already holds the number. A lone page
            // count is fitted in finishPage, once it is filled in.
            if (!m_measure && item.kind == ItemKind::Text && item.text == kPageCode)
                m_fit.fitPageNumber(p);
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
int Paginator::pushDown(std::vector<Item>& items, size_t grown, int newBottom)
{
    // For example, a box at 0, 300 high, grows to 700 above an item at 350: the shift is 350, that
    // item moves to 700, and a vertical rule from 0 to 500 now ends at 850.
    const Item& g = items[grown];
    const int oldBottom = g.top + g.height;
    int obstacle = INT_MAX;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        // What starts above the old bottom stands beside the box, not under it, and is no
        // obstacle.
        if (i == grown || it.top < oldBottom)
            continue;
        // A vertical rule may have no width; counting it as 1 lets it still be an obstacle.
        const int right = it.left + std::max(it.width, 1);
        if (it.left < g.left + g.width && right > g.left)
            obstacle = std::min(obstacle, it.top);
    }
    // The box grows into free space, so nothing has to move.
    if (obstacle == INT_MAX || newBottom <= obstacle)
        return 0;
    const int shift = newBottom - obstacle;
    for (size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        if (i == grown)
            continue;
        // Everything lower moves, also in columns the box does not touch, so items on one line
        // stay on one line.
        if (it.top >= oldBottom)
            it.top += shift;
        else if (it.kind == ItemKind::VRule && it.top + it.height > oldBottom)
            it.height += shift;
    }
    return shift;
}

bool Paginator::keepingPage() const
{
    // False while measuring, before the first page wanted and once stopped; bands are then laid
    // and counted but not kept.
    return m_sink && !m_stopped && m_pageIndex >= m_first;
}

void Paginator::put(const LaidBand& band, int top)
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

void Paginator::startPage()
{
    ++m_pageIndex;
    m_page.items.clear();
    m_y = 0;
    // Any new page satisfies a waiting break, so a page that filled up by itself is not followed
    // by a second break.
    m_pageBreakPending = false;
    if (const Band* header = m_def.find(BandKind::PageHeader)) {
        put(layBand(*header, m_lastRow), 0);
        m_y = header->height;
    }
    // A page that continues a group says whose it is and what its columns are.
    const Band* groupHeader = m_def.find(BandKind::GroupHeader);
    // m_openGroup is null between groups and while a group's first header is being placed, so only
    // a real continuation repeats it.
    if (m_openGroup && groupHeader && groupHeader->repeatOnNewPage) {
        const LaidBand laid = layBand(*groupHeader, m_openGroup, true);
        put(laid, m_y);
        m_y += laid.height;
    }
}

// The page is complete: its count filled in, it goes to the sink, and the walk stops after
// the last page wanted.
void Paginator::finishPage()
{
    // m_bodyBottom counts from the paper's edge and put adds the top margin, hence the
    // subtraction.
    if (const Band* footer = m_def.find(BandKind::PageFooter))
        put(layBand(*footer, m_lastRow), m_bodyBottom - m_top);
    if (!keepingPage())
        return;
    const QString count = pageCountText();
    for (Primitive& p : m_page.items) {
        if (p.kind != Primitive::Text || !p.text.contains(kPageCountCode))
            continue;
        // Must be asked before the replacement, which removes the code. "Page 2 of %P" is only
        // filled in; a bare "%P" is also fitted to its box.
        const bool alone = p.text == kPageCountCode;
        p.text.replace(kPageCountCode, count);
        if (alone)
            m_fit.fitPageNumber(p);
    }
    (*m_sink)(m_page, m_pageIndex);
    // Pages count from 0, so a last of 2 stops after the third page; a negative last runs to the
    // end.
    if (m_last >= 0 && m_pageIndex >= m_last)
        m_stopped = true;
}

bool Paginator::pageHasBody() const
{
    const Band* header = m_def.find(BandKind::PageHeader);
    return m_y > (header ? header->height : 0);
}

void Paginator::newPage()
{
    // If this finish ends the walk, startPage still runs, but put then drops what it lays.
    finishPage();
    startPage();
}

void Paginator::place(BandKind kind, const Row* row)
{
    const Band* band = m_def.find(kind);
    if (!band || m_stopped)
        return;
    if (row)
        m_lastRow = row;
    // The break waits for a band that takes up space, so one asked for after the last such band
    // leaves no blank page.
    if (m_pageBreakPending && band->height > 0)
        newPage();
    const LaidBand laid = layBand(*band, row);
    if (laid.height > 0)
        placeLaid(laid, band->keepTogether);
    // Applies to a band of no height too, which can therefore serve purely as a page break.
    if (band->pageBreakAfter)
        m_pageBreakPending = true;
}

void Paginator::placeLaid(const LaidBand& laid, bool keepTogether)
{
    // The room is measured from m_y, which starts at the top margin: with a body bottom of 14400,
    // a margin of 720 and m_y at 13000, 680 twips are left.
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
    // An item's top alone decides its page; no item is cut in two.
    for (const Primitive& p : laid.items) {
        if (p.rect.top() < room)
            first.items.push_back(p);
        else
            rest.items.push_back(p);
    }
    put(first, m_y);
    // With a height of 1000 and room for 600, the rest is 400 high and an item at 700 moves to
    // 100.
    rest.height = laid.height - room;
    for (Primitive& p : rest.items)
        p.rect.translate(0, -room);
    if (rest.items.empty() && rest.height <= 0)
        return;
    newPage();
    // The remainder may split again, so a very tall band runs over as many pages as it needs.
    placeLaid(rest, false);
}

}  // namespace report
