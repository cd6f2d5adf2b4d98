// The shared read-only list model and the list view set-up.
#include "recordlistmodel.h"

#include "platform/error.h"

#include <QHeaderView>
#include <algorithm>
#include <QTreeView>
#include <algorithm>

namespace platform {

namespace {
// Serves a stored record set to Qt views as a flat table that cannot be edited. Loading maps each
// model column to a column of the set and each key to a stored row. A shown row number then passes
// through storedRow(), so an optional list of stored row numbers filters or sorts without touching
// the data. Views read cells through data(), which folds the result of text() into one line.
// Loading and clearing drop that list and then emit storedRowsChanged(), so a filter has to be set
// again after either.
bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029);
}
}  // namespace

// Scanned by hand: it runs for every painted cell.
QString oneLine(const QString& text)
{
    // Text without a break goes back as the same shared QString, so the usual cell costs a scan
    // and no allocation.
    if (std::none_of(text.begin(), text.end(), isLineBreak))
        return text;
    QString shown;
    shown.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) {
            shown.append(text[i]);
            continue;
        }
        // The length test must come before the look ahead, since a CR may be the last character.
        // "a\r\nb" gets one mark, "a\n\rb" gets two.
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;  // CR LF is one break
        shown.append(QStringLiteral(" \u23CE "));
    }
    return shown;
}

RecordListModel::RecordListModel(std::vector<ListColumn> columns, QString keyField, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_keyField(std::move(keyField))
{
}

RecordListModel::~RecordListModel() = default;

void RecordListModel::setRecordset(std::unique_ptr<Recordset> rs)
{
    // Both errors are thrown before beginResetModel(), so a refused set leaves the old rows in
    // place and no reset half done.
    if (!rs)
        throw Error(err::ObjectNotSet);
    const int count = rs->recordCount();  // 3704 for a closed set
    beginResetModel();
    m_rs = std::move(rs);
    m_rowCount = count;
    m_source.clear();
    // A field the set lacks is kept as -1, which value() and storedValue() turn into a null value.
    for (const ListColumn& column : m_columns)
        m_source.push_back(m_rs->columnIndex(column.field));
    m_keySource = m_rs->columnIndex(m_keyField);
    m_keyRows.clear();
    if (m_keySource >= 0) {
        m_keyRows.reserve(count);
        // QHash::insert() replaces an equal key: with keys A, B, A the entry for row 2 is
        // overwritten by row 0.
        for (int row = count - 1; row >= 0; --row)  // backwards, so the first of equal keys wins
            m_keyRows.insert(m_rs->value(row, m_keySource).toString(), row);
    }
    // The shown list holds row numbers of the old set, so it must go before endResetModel() lets
    // the views read again.
    m_shown.reset();
    endResetModel();
    // Emitted after the reset has ended, because a receiver may call setShownRows(), which starts
    // a reset of its own.
    emit storedRowsChanged();
}

void RecordListModel::setRows(std::vector<std::vector<QVariant>> rows)
{
    QStringList fields;
    for (const ListColumn& column : m_columns)
        fields << column.field;
    // Short rows are filled with null values and long ones cut, since Recordset::value() throws
    // for a cell that is not there.
    for (auto& row : rows)
        row.resize(m_columns.size());
    setRecordset(std::make_unique<Recordset>(fields, std::move(rows)));
}

void RecordListModel::clear()
{
    beginResetModel();
    // From here m_rs is null. The zero row count and the empty m_source keep the readers below
    // from reaching it.
    m_rs.reset();
    m_rowCount = 0;
    m_source.clear();
    m_keySource = -1;
    m_keyRows.clear();
    m_shown.reset();
    endResetModel();
    emit storedRowsChanged();
}

// The hash gives the stored row, and a linear search then finds its place in the list: with stored
// rows 4, 2, 7 shown, the key of stored row 2 gives 1. A filtered-out row gives -1.
int RecordListModel::rowOfKey(const QString& key) const
{
    const int stored = m_keyRows.value(key, -1);
    if (!m_shown || stored < 0)
        return stored;
    const auto at = std::find(m_shown->begin(), m_shown->end(), stored);
    return at == m_shown->end() ? -1 : static_cast<int>(at - m_shown->begin());
}

const QVariant& RecordListModel::value(int row, int sourceColumn) const
{
    // The result is a reference, so the null value for a missing cell has to outlive the call.
    static const QVariant none;
    const int stored = storedRow(row);
    if (stored < 0 || stored >= m_rowCount || sourceColumn < 0)
        return none;
    return m_rs->value(stored, sourceColumn);
}

QString RecordListModel::key(int row) const
{
    return value(row, m_keySource).toString();
}

QString RecordListModel::text(int row, int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    // m_source is empty until a set is loaded, although the columns already exist.
    const QVariant& v = value(row, m_source.empty() ? -1 : m_source[static_cast<size_t>(column)]);
    const ListColumn& c = m_columns[static_cast<size_t>(column)];
    // The formatter also gets null values, for missing fields and rows, and must cope with them.
    if (c.format)
        return c.format(v);
    return v.toString();
}

QVariant RecordListModel::field(int row, const QString& name) const
{
    return m_rs ? value(row, m_rs->columnIndex(name)) : QVariant();
}

// A full reset, so views lose their selection. The numbers are not checked here; value() reads one
// outside the set as null. storedRowsChanged() is not emitted, as the stored rows stay the same.
void RecordListModel::setShownRows(std::optional<std::vector<int>> rows)
{
    beginResetModel();
    m_shown = std::move(rows);
    endResetModel();
}

// With 5, 2 shown, row 1 gives 2 and row 2 gives -1. Without a list the number comes back
// unchecked, so value() tests the range itself.
int RecordListModel::storedRow(int row) const
{
    if (!m_shown)
        return row;
    return row >= 0 && row < static_cast<int>(m_shown->size()) ? (*m_shown)[static_cast<size_t>(row)] : -1;
}

// Takes stored row numbers and ignores the shown list, so a filter or sort can also examine hidden
// rows.
QVariant RecordListModel::storedValue(int storedRow, int column) const
{
    if (column < 0 || column >= columnCount() || storedRow < 0 || storedRow >= m_rowCount || m_source.empty())
        return {};
    const int sourceColumn = m_source[static_cast<size_t>(column)];
    return sourceColumn < 0 ? QVariant() : m_rs->value(storedRow, sourceColumn);
}

QString RecordListModel::storedText(int storedRow, int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    const QVariant v = storedValue(storedRow, column);
    const ListColumn& c = m_columns[static_cast<size_t>(column)];
    return c.format ? c.format(v) : v.toString();
}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children; a count here would make a tree view find the whole table again under
    // every row.
    if (parent.isValid())
        return 0;
    return m_shown ? static_cast<int>(m_shown->size()) : m_rowCount;
}

int RecordListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return oneLine(text(index.row(), index.column()));
    if (role == Qt::ToolTipRole) {
        // The whole text where the cell had to shorten it to one line; other cells keep the
        // list's own tooltip.
        const QString full = text(index.row(), index.column());
        if (oneLine(full) != full)
            return full;
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(m_columns[static_cast<size_t>(index.column())].alignment | Qt::AlignVCenter);
    return {};
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const ListColumn& c = m_columns[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole)
        return c.heading;
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(c.alignment | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void setupListView(QTreeView* view, RecordListModel* model)
{
    // The model comes first, because the header has no sections to resize until it is set.
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    // Equal row heights let the view lay out a very long list without measuring every row.
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAllColumnsShowFocus(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView* header = view->header();
    // A stretched last section would override the width set for the last column below.
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    const auto& columns = model->listColumns();
    for (size_t i = 0; i < columns.size(); ++i)
        header->resizeSection(static_cast<int>(i), twipsToPixels(columns[i].widthTwips));
}

}  // namespace platform
