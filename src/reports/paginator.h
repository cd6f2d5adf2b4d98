// Band layout and pagination: fills a definition's bands with a row's values, grows their text
// boxes, and places them on pages (keep-together, page breaks, repeated group headers, running
// and final totals, page x of y), handing each finished page to a sink.
#pragma once

#include "reportdefinition.h"
#include "reportengine.h"
#include "reporttotals.h"
#include "textfit.h"

#include <optional>
#include <vector>

namespace report {

// What a measuring walk learns: the page count and the totals as they stand at the end, the
// report's and each group's, so that a band printed before its rows shows the whole total.
struct Measure {
    int pages = 0;
    Totals report;
    std::vector<Totals> groups;
};

// Bands never split unless they are taller than what is left of a fresh page; a growing text
// box pushes down only what it would otherwise overlap.
class Paginator {
public:
    // Error 380 when the report is wider than the paper between its margins.
    Paginator(const Definition& def, const PageSetup& setup);

    const Document& shell() const { return m_doc; }
    const std::optional<Measure>& measured() const { return m_measured; }

    // A walk that keeps nothing: the page count and the final totals.
    const Measure& measure(RowSource* rows);
    // A walk that hands pages first to last to `sink` and stops after the last.
    void lay(RowSource* rows, const PageSink& sink, int first, int last) { walk(rows, &sink, first, last); }

private:
    // A band with its values filled in and its boxes grown, positioned from the band's top.
    struct LaidBand {
        std::vector<Primitive> items;
        int height = 0;
    };

    void walk(RowSource* rows, const PageSink* sink, int first, int last);
    void openGroup(const Row& row);
    void closeGroup();
    void detail(const Row& row);

    const Totals& totalsFor(BandKind kind) const;
    QString pageCountText() const;
    QString itemText(const Band& band, const Item& item, const Row* row, bool repeated) const;
    FontSpec fontOf(const Band& band, const Item& item) const;
    LaidBand layBand(const Band& band, const Row* row, bool repeated = false) const;
    static int pushDown(std::vector<Item>& items, size_t grown, int newBottom);

    bool keepingPage() const;
    void put(const LaidBand& band, int top);
    void startPage();
    void finishPage();
    bool pageHasBody() const;
    void newPage();
    void place(BandKind kind, const Row* row);
    void placeLaid(const LaidBand& laid, bool keepTogether);

    const Definition m_def;
    const std::vector<TotalKey> m_totalKeys = totalKeys(m_def);
    TextFitter m_fit;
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

}  // namespace report
