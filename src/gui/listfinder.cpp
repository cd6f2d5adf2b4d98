// Filtering and sorting a list by row numbers only: the rows themselves are never copied.
#include "listfinder.h"

#include "platform/collation.h"

#include <QCollator>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <optional>

namespace gui {

namespace {

bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

}  // namespace

QString foldForSearch(const QString& text)
{
    return isAscii(text) ? text.toLower() : platform::readingKey(text);
}

void FoldedTexts::clear()
{
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_begin.clear();
    m_size.clear();
    m_setCount = 0;
}

void FoldedTexts::resize(size_t rows)
{
    m_begin.resize(rows, 0);
    m_size.resize(rows, 0);
}

void FoldedTexts::set(size_t row, std::string_view utf8)
{
    // The first rows tell what all of them will take. Reserved once, the texts are not copied
    // to grow, which held a long list's texts twice at once.
    constexpr size_t kSample = 1024;
    if (++m_setCount == kSample && m_begin.size() > kSample)
        m_bytes.reserve(m_bytes.size() / kSample * m_begin.size() / 8 * 9);
    m_begin[row] = m_bytes.size();
    m_size[row] = quint32(utf8.size());
    m_bytes.append(utf8);
}

bool FoldedTexts::contains(size_t row, std::string_view needle) const
{
    return std::string_view(m_bytes).substr(m_begin[row], m_size[row]).find(needle) != std::string_view::npos;
}

ListFinder::ListFinder(RecordListModel* list, std::vector<int> searched, QObject* parent)
    : QObject(parent), m_list(list), m_searched(std::move(searched))
{
    m_names.setCaseSensitivity(Qt::CaseInsensitive);
    m_names.setNumericMode(true);
    connect(list, &RecordListModel::storedRowsChanged, this, &ListFinder::reload);
    connect(list, &RecordListModel::storedRowPut, this, &ListFinder::followRow);
    connect(list, &RecordListModel::storedRowRemoved, this, &ListFinder::followRow);
    m_preparing = new QTimer(this);
    m_preparing->setInterval(0);
    connect(m_preparing, &QTimer::timeout, this, &ListFinder::prepareSlice);
    reload();
}

void ListFinder::reload()
{
    m_haystack.clear();
    m_haystackReady = false;
    m_prepared = 0;
    m_cache = {};
    m_preparing->start();
    // A reloaded list keeps the owner's filter and order.
    sortBy(m_sortColumn, m_order);
}

namespace {

void appendUtf8(std::string& to, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    to.append(utf8.constData(), size_t(utf8.size()));
}

// An ASCII text folds to its lower case, byte for byte.
void appendAsciiFolded(std::string& to, const QString& text)
{
    for (const QChar c : text) {
        const char byte = char(c.unicode());
        to.push_back(byte >= 'A' && byte <= 'Z' ? char(byte - 'A' + 'a') : byte);
    }
}

bool repeats(ListRows::Kind kind)
{
    return kind == ListRows::Null || kind == ListRows::Whole || kind == ListRows::Real || kind == ListRows::Day;
}

}  // namespace

void ListFinder::makeHaystack(int r, TextCache* cache, std::string& haystack) const
{
    haystack.clear();
    for (int column : m_searched) {
        const ListRows::StoredCell cell = m_list->storedCell(r, column);
        if (cache && repeats(cell.kind)) {
            const std::pair<int, qint64> key{column * 8 + int(cell.kind), cell.bits};
            auto known = cache->shown.find(key);
            if (known == cache->shown.end()) {
                std::string folded;
                appendUtf8(folded, foldForSearch(m_list->storedText(r, column)));
                known = cache->shown.insert(key, std::move(folded));
            }
            haystack += *known;
        } else {
            const QString text = m_list->storedText(r, column);
            if (isAscii(text)) {
                appendAsciiFolded(haystack, text);
            } else if (cache) {
                auto known = cache->folded.find(text);
                if (known == cache->folded.end()) {
                    std::string folded;
                    appendUtf8(folded, foldForSearch(text));
                    known = cache->folded.insert(text, std::move(folded));
                }
                haystack += *known;
            } else {
                appendUtf8(haystack, foldForSearch(text));
            }
        }
        haystack += '\x1F';  // a typed text never runs from one cell into the next
    }
}

void ListFinder::prepareSlice()
{
    constexpr qint64 kSliceMs = 8;  // short enough that typing meanwhile is not held up
    if (!m_list || m_haystackReady) {
        m_preparing->stop();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const int count = m_list->storedRowCount();
    m_haystack.resize(size_t(count));
    std::string haystack;
    for (; m_prepared < count && clock.elapsed() < kSliceMs; ++m_prepared)
        if (m_list->rows()->isLive(m_prepared)) {
            makeHaystack(m_prepared, &m_cache, haystack);
            m_haystack.set(size_t(m_prepared), haystack);
        }
    if (m_prepared >= count) {
        m_haystackReady = true;
        m_cache = {};
        m_preparing->stop();
    }
}

void ListFinder::buildHaystack()
{
    while (m_list && !m_haystackReady) {
        m_preparing->start();  // made ready by the slices below, which stop it
        prepareSlice();
    }
}

void ListFinder::prepare()
{
    if (!m_haystackReady && m_list)
        buildHaystack();
}

void ListFinder::setFilterText(const QString& text)
{
    const QString folded = foldForSearch(text.trimmed());
    if (folded == m_folded) {
        m_text = text;
        return;
    }
    // Typing on only narrows what is shown already; only the shown rows need looking at.
    const bool narrowing = !m_folded.isEmpty() && folded.contains(m_folded) && m_haystackReady;
    m_text = text;
    m_folded = folded;
    m_foldedUtf8 = folded.toUtf8();
    if (!narrowing) {
        show();
        return;
    }
    std::vector<int> kept;
    kept.reserve(m_shown.size());
    for (int r : m_shown)
        if (holdsFilterText(r))
            kept.push_back(r);
    m_shown.swap(kept);
    m_list->setShownRows(m_shown);
}

bool ListFinder::passes(int r) const
{
    return m_folded.isEmpty() || holdsFilterText(r);
}

bool ListFinder::holdsFilterText(int r) const
{
    return m_haystack.contains(size_t(r), std::string_view(m_foldedUtf8.constData(), size_t(m_foldedUtf8.size())));
}

void ListFinder::show()
{
    if (m_folded.isEmpty() && m_sortColumn < 0) {
        m_shown = m_ordered;
        m_list->setShownRows(std::nullopt);
        return;
    }
    if (!m_folded.isEmpty() && !m_haystackReady)
        buildHaystack();
    m_shown.clear();
    for (int r : m_ordered)
        if (passes(r))
            m_shown.push_back(r);
    m_list->setShownRows(m_shown);
}

// Whether stored row a sorts before b by the sort column in ascending order, ties aside.
bool ListFinder::keyLess(int a, int b) const
{
    const ListRows::SortKey& x = m_keys[size_t(a)];
    const ListRows::SortKey& y = m_keys[size_t(b)];
    if (x.rank != y.rank)
        return x.rank < y.rank;
    if (x.rank == 3)  // through the keys the whole sort compares, which agree with themselves
        return m_names.sortKey(m_list->storedValue(a, m_sortColumn).toString())
                   .compare(m_names.sortKey(m_list->storedValue(b, m_sortColumn).toString())) < 0;
    return x.number < y.number;
}

void ListFinder::sortBy(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_order = order;
    m_keys.clear();
    m_ordered = m_list ? m_list->loadedOrder() : std::vector<int>();
    if (column >= 0 && !m_ordered.empty()) {
        // Keys once per row, not once per comparison: dates and numbers as numbers, texts as
        // the collator's keys.
        const int count = m_list->storedRowCount();
        m_keys.resize(size_t(count));
        std::vector<std::optional<QCollatorSortKey>> textKeys(static_cast<size_t>(count));
        for (int r : m_ordered) {
            m_keys[size_t(r)] = m_list->storedSortKey(r, column);
            if (m_keys[size_t(r)].rank == 3)
                textKeys[size_t(r)] = m_names.sortKey(m_list->storedValue(r, column).toString());
        }
        auto less = [&](int a, int b) {
            const ListRows::SortKey& x = m_keys[size_t(a)];
            const ListRows::SortKey& y = m_keys[size_t(b)];
            if (x.rank != y.rank)
                return x.rank < y.rank;
            if (x.rank == 3)
                return textKeys[size_t(a)]->compare(*textKeys[size_t(b)]) < 0;
            return x.number < y.number;
        };
        if (order == Qt::AscendingOrder)
            std::stable_sort(m_ordered.begin(), m_ordered.end(), less);
        else
            std::stable_sort(m_ordered.begin(), m_ordered.end(), [&](int a, int b) { return less(b, a); });
    }
    show();
}

void ListFinder::followRow(int r)
{
    if (!m_list)
        return;
    const bool live = m_list->rows()->isLive(r);
    // A row not yet prepared gets its texts with the rest.
    if (m_haystackReady || r < m_prepared) {
        m_haystack.resize(size_t(m_list->storedRowCount()));
        std::string haystack;
        if (live)
            makeHaystack(r, nullptr, haystack);
        m_haystack.set(size_t(r), haystack);
    }
    placeRow(r, live);
    // Left alone the list follows the loaded order by itself.
    if (m_folded.isEmpty() && m_sortColumn < 0)
        return;
    const std::vector<int> before = std::move(m_shown);
    std::vector<char> shown(size_t(m_list->storedRowCount()), 0);
    for (int s : before)
        shown[size_t(s)] = 1;
    m_shown.clear();
    m_shown.reserve(before.size() + 1);
    for (int s : m_ordered)
        if (s == r ? passes(r) : shown[size_t(s)])
            m_shown.push_back(s);
    m_list->showRowsAfterChange(m_shown, r);
}

// The row's place in the chosen order: among rows of equal keys, the loaded order's.
void ListFinder::placeRow(int r, bool live)
{
    if (m_sortColumn < 0) {
        m_ordered = m_list->loadedOrder();
        return;
    }
    m_ordered.erase(std::remove(m_ordered.begin(), m_ordered.end(), r), m_ordered.end());
    if (!live)
        return;
    m_keys.resize(size_t(m_list->storedRowCount()));
    m_keys[size_t(r)] = m_list->storedSortKey(r, m_sortColumn);
    std::vector<int> loaded(size_t(m_list->storedRowCount()), 0);
    int place = 0;
    for (int s : m_list->loadedOrder())
        loaded[size_t(s)] = place++;
    const bool ascending = m_order == Qt::AscendingOrder;
    const auto before = [&](int a, int b) {
        if (ascending ? keyLess(a, b) : keyLess(b, a))
            return true;
        if (ascending ? keyLess(b, a) : keyLess(a, b))
            return false;
        return loaded[size_t(a)] < loaded[size_t(b)];
    };
    m_ordered.insert(std::lower_bound(m_ordered.begin(), m_ordered.end(), r, before), r);
}

namespace {

// The owner entering the box (a click, Tab, Ctrl+F) prepares the finder, so that the first
// letter typed costs no more than the next. A window that opens with the focus in the box does
// not: opening a long list costs no searching that may never come.
class PrepareOnFocus : public QObject {
public:
    PrepareOnFocus(ListFinder* finder, QObject* parent) : QObject(parent), m_finder(finder) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && m_finder) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                reason == Qt::ShortcutFocusReason)
                m_finder->prepare();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<ListFinder> m_finder;
};

}  // namespace

ListFinder* attachFinder(QTreeView* view, RecordListModel* list, QLineEdit* box, std::vector<int> searched)
{
    auto* finder = new ListFinder(list, std::move(searched), view);
    box->installEventFilter(new PrepareOnFocus(finder, box));
    box->setObjectName(QStringLiteral("txtFilter"));
    box->setClearButtonEnabled(true);
    QObject::connect(box, &QLineEdit::textChanged, finder, &ListFinder::setFilterText);
    QHeaderView* header = view->header();
    header->setSectionsClickable(true);
    QObject::connect(header, &QHeaderView::sectionClicked, finder, [finder, header](int column) {
        const Qt::SortOrder order = finder->sortColumn() == column && finder->sortOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        finder->sortBy(column, order);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
    });
    return finder;
}

}  // namespace gui
