// Filtering and sorting a list by row numbers only: the rows themselves are never copied.
#include "listfinder.h"

#include "collation.h"

#include <QCollator>
#include <QDateTime>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>
#include <algorithm>
#include <optional>

namespace platform {

namespace {

// Decides between plain lower-casing and the costlier readingKey. An empty text counts as ASCII.
bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// A sort key's kind: the values of one column are dates, numbers or texts; empty cells first.
int rank(const QVariant& v)
{
    // Rank 0 puts empty cells first in ascending order and last in descending order.
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: return 1;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong: return 2;
    // Any type not listed above is sorted by its text.
    default: return 3;
    }
}

}  // namespace

// The typed filter and the cells must be folded alike, or a match would be missed. buildHaystack
// repeats the ASCII branch in place, so a change here must be made there too.
QString foldForSearch(const QString& text)
{
    return isAscii(text) ? text.toLower() : readingKey(text);
}

// Rows pass through two stages: sortBy fills m_ordered with every stored row number, then show
// filters those into m_shown and hands them to the list. The first reload does this at once.
ListFinder::ListFinder(RecordListModel* list, std::vector<int> searched, QObject* parent)
    : QObject(parent), m_list(list), m_searched(std::move(searched))
{
    connect(list, &RecordListModel::storedRowsChanged, this, &ListFinder::reload);
    reload();
}

void ListFinder::reload()
{
    // The haystack is indexed by stored row number, so it is stale once the rows change. It must
    // be dropped before sortBy, which ends in show and would otherwise filter with the old texts.
    m_haystack.clear();
    m_haystackReady = false;
    // A reloaded list keeps the owner's filter and order.
    sortBy(m_sortColumn, m_order);
}

// Makes one folded string per stored row from the searched columns, so that filtering is a plain
// substring test.
void ListFinder::buildHaystack()
{
    const int count = m_list->storedRowCount();
    m_haystack.assign(size_t(count), QString());
    // Dates, names and places repeat from trip to trip: each is shown and folded once.
    QHash<qint64, QString> days;
    QHash<QString, QString> folded;
    QString joined;
    for (int r = 0; r < count; ++r) {
        joined.clear();
        for (int column : m_searched) {
            const QVariant value = m_list->storedValue(r, column);
            // Keyed by day alone: a day met in a second date column reuses the text shown for the
            // first.
            if (value.typeId() == QMetaType::QDate) {
                auto day = days.find(value.toDate().toJulianDay());
                if (day == days.end())
                    day = days.insert(value.toDate().toJulianDay(), foldForSearch(m_list->storedText(r, column)));
                joined += *day;
            } else {
                const QString text = m_list->storedText(r, column);
                // Lower-casing costs little, so only texts that need readingKey go through the
                // cache.
                if (isAscii(text)) {
                    joined += text.toLower();
                } else {
                    auto known = folded.find(text);
                    if (known == folded.end())
                        known = folded.insert(text, foldForSearch(text));
                    joined += *known;
                }
            }
            // Cells "ab" and "cd" are joined with the mark between them, so typing "bc" does not
            // find the row.
            joined += QChar(0x1F);  // a typed text never runs from one cell into the next
        }
        m_haystack[size_t(r)] = joined;
    }
    m_haystackReady = true;
}

void ListFinder::prepare()
{
    if (!m_haystackReady && m_list)
        buildHaystack();
}

void ListFinder::setFilterText(const QString& text)
{
    const QString folded = foldForSearch(text.trimmed());
    // A change of case or of outer blanks alone leaves the rows as they are.
    if (folded == m_folded) {
        m_text = text;
        return;
    }
    // Typing on only narrows what is shown already; only the shown rows need looking at.
    const bool narrowing = !m_folded.isEmpty() && folded.contains(m_folded) && m_haystackReady;
    m_text = text;
    m_folded = folded;
    // Going from "par" to "pari" narrows, as any row holding "pari" also holds "par". Deleting a
    // letter can bring rows back, so show starts again from m_ordered.
    if (!narrowing) {
        show();
        return;
    }
    // Walking m_shown in sequence keeps the current sort order.
    std::vector<int> kept;
    kept.reserve(m_shown.size());
    for (int r : m_shown)
        if (m_haystack[size_t(r)].contains(m_folded))
            kept.push_back(r);
    m_shown.swap(kept);
    m_list->setShownRows(m_shown);
}

void ListFinder::show()
{
    // With neither filter nor sort, the list gets no row selection at all instead of a full one.
    if (m_folded.isEmpty() && m_sortColumn < 0) {
        m_shown = m_ordered;
        m_list->setShownRows(std::nullopt);
        return;
    }
    if (m_folded.isEmpty()) {
        m_shown = m_ordered;
    } else {
        if (!m_haystackReady)
            buildHaystack();
        m_shown.clear();
        for (int r : m_ordered)
            if (m_haystack[size_t(r)].contains(m_folded))
                m_shown.push_back(r);
    }
    m_list->setShownRows(m_shown);
}

// A negative column means stored order. The filter stays in force, because show applies it to the
// new order.
void ListFinder::sortBy(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_order = order;
    const int count = m_list ? m_list->storedRowCount() : 0;
    // Starts from stored order each time, so equal rows do not keep the order of an earlier sort.
    m_ordered.resize(size_t(count));
    for (int r = 0; r < count; ++r)
        m_ordered[size_t(r)] = r;
    if (column >= 0 && count > 0) {
        QCollator names;
        names.setCaseSensitivity(Qt::CaseInsensitive);
        // Numeric mode puts "Route 2" before "Route 10".
        names.setNumericMode(true);
        // Keys once per row, not once per comparison.
        std::vector<QVariant> keys(static_cast<size_t>(count));
        std::vector<std::optional<QCollatorSortKey>> textKeys(static_cast<size_t>(count));
        for (int r = 0; r < count; ++r) {
            keys[size_t(r)] = m_list->storedValue(r, column);
            if (rank(keys[size_t(r)]) == 3)
                textKeys[size_t(r)] = names.sortKey(keys[size_t(r)].toString());
        }
        // Ranks are compared first, so values are only compared within one kind, and a text key is
        // read only where rank 3 has filled it.
        auto less = [&](int a, int b) {
            const QVariant& x = keys[size_t(a)];
            const QVariant& y = keys[size_t(b)];
            const int rx = rank(x), ry = rank(y);
            if (rx != ry)
                return rx < ry;
            switch (rx) {
            case 1: return x.toDateTime() < y.toDateTime();
            case 2: return x.toDouble() < y.toDouble();
            case 3: return textKeys[size_t(a)]->compare(*textKeys[size_t(b)]) < 0;
            default: return false;
            }
        };
        // Descending order swaps the arguments instead of reversing the result, so equal rows stay
        // in stored order both ways.
        if (order == Qt::AscendingOrder)
            std::stable_sort(m_ordered.begin(), m_ordered.end(), less);
        else
            std::stable_sort(m_ordered.begin(), m_ordered.end(), [&](int a, int b) { return less(b, a); });
    }
    show();
}

namespace {

// Entering the box prepares the finder, so that the first letter typed costs no more than the next.
class PrepareOnFocus : public QObject {
public:
    PrepareOnFocus(ListFinder* finder, QObject* parent) : QObject(parent), m_finder(finder) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && m_finder)
            m_finder->prepare();
        // The event is passed on, so the box still takes the focus as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    // The box owns this filter while the view owns the finder, so the finder may be destroyed
    // first; the pointer then turns null.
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
    // A first click on a column sorts ascending, a second descending, a third ascending again;
    // another column starts ascending. The finder is the connection's context, so clicks stop
    // reaching the lambda once it is gone.
    QObject::connect(header, &QHeaderView::sectionClicked, finder, [finder, header](int column) {
        const Qt::SortOrder order =
            finder->sortColumn() == column && finder->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        finder->sortBy(column, order);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
    });
    return finder;
}

}  // namespace platform
