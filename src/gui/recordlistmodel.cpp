// The shared read-only list model and the list view set-up.
#include "recordlistmodel.h"

#include "platform/error.h"

#include <QDateTime>
#include <QHeaderView>
#include <QTreeView>
#include <algorithm>
#include <cstring>

namespace gui {

namespace {
bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029);
}
}  // namespace

// Scanned by hand: it runs for every painted cell.
QString oneLine(const QString& text)
{
    // A text without a break goes back as it came, sharing its data, so such a cell costs a scan
    // and no new string.
    if (std::none_of(text.begin(), text.end(), isLineBreak))
        return text;
    QString shown;
    shown.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) {
            shown.append(text[i]);
            continue;
        }
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;  // CR LF is one break
        shown.append(QStringLiteral(" \u23CE "));
    }
    return shown;
}

// ---- ListRows ----

// Equal texts of a column kept once while a set is loaded; a column whose texts hardly
// repeat (numbers, notes) soon keeps each as it comes, without looking it up.
class ListRows::Interner {
public:
    explicit Interner(size_t columns) : m_seen(columns), m_looked(columns, 0), m_given(columns, false) {}
    // Hands out the column's table of known texts, or nullptr once the column has been given up.
    // That is decided from the 1024th look-up on, when more than half of the look-ups brought a
    // new text: with 513 known texts at that point the column is given up, with 512 it goes on.
    QHash<QString, qint64>* seen(int field)
    {
        const size_t f = size_t(field);
        if (m_given[f])
            return nullptr;
        if (++m_looked[f] >= 1024 && m_seen[f].size() > m_looked[f] / 2) {
            m_given[f] = true;
            // Frees the table only. The texts stay in the column, where the cells already stored
            // point to them by position.
            m_seen[f] = {};
            return nullptr;
        }
        return &m_seen[f];
    }

private:
    std::vector<QHash<QString, qint64>> m_seen;
    std::vector<qint64> m_looked;
    std::vector<bool> m_given;
};

ListRows::ListRows(QString keyField, QObject* parent) : QObject(parent), m_keyFieldName(std::move(keyField))
{
}

ListRows::~ListRows() = default;

int ListRows::fieldIndex(const QString& name) const
{
    return m_fieldIndex.value(name.toLower(), -1);
}

void ListRows::load(const platform::Recordset& rs)
{
    const int count = rs.recordCount();  // 3704 for a closed set
    int r = 0;
    const int fields = int(rs.columns().size());
    load(
        rs.columns(),
        [&](std::vector<QVariant>& row) {
            if (r >= count)
                return false;
            row.resize(size_t(fields));
            for (int f = 0; f < fields; ++f)
                row[size_t(f)] = rs.value(r, f);
            ++r;
            return true;
        },
        count);
}

// Turns whole rows into cells. The row buffer lives across calls, so the reader finds the previous
// row in it and has to overwrite it. Values beyond the fields are dropped, and fields beyond the
// values stay null, as the slot was prepared.
void ListRows::load(const QStringList& fields, const RowReader& nextRow, int expectedRows)
{
    std::vector<QVariant> row;
    const auto cells = [&](RowCells& cells) {
        if (!nextRow(row))
            return false;
        for (int f = 0; f < int(row.size()) && f < fields.size(); ++f)
            cells.setValue(f, row[size_t(f)]);
        return true;
    };
    loadCells(fields, cells, expectedRows);
}

// Replaces every row or none: the old rows are set aside, the new ones are built from empty, and
// an exception puts the old ones back before it travels on. The expected count only sizes the
// reservations, so more rows may come, but it must not be negative.
void ListRows::loadCells(const QStringList& fields, const CellReader& nextRow, int expectedRows)
{
    Held kept = takeHeld();
    try {
        m_fields = fields;
        for (int f = m_fields.size() - 1; f >= 0; --f)  // the first of equal names wins
            m_fieldIndex.insert(m_fields[f].toLower(), f);
        m_keyField = fieldIndex(m_keyFieldName);
        m_columns.assign(size_t(m_fields.size()), Column());
        for (Column& column : m_columns) {  // and the slot that stands ready after the last row
            column.kinds.reserve(size_t(expectedRows) + 1);
            column.cells.reserve(size_t(expectedRows) + 1);
        }
        m_live.reserve(size_t(expectedRows));
        m_order.reserve(size_t(expectedRows));
        m_keySlots.reserve(expectedRows);
        // Made once the fields and the empty columns stand, so the order can look up its fields in
        // these rows. It is told of each row as it is stored and sorts them all at the end.
        const std::unique_ptr<LoadOrder> order = m_loadOrder ? m_loadOrder(*this, expectedRows) : nullptr;
        Interner interner(m_columns.size());
        // Built after the columns, because it keeps one last text for each of them.
        RowCells cells(*this, interner);
        for (;;) {
            // The next slot stands ready, every cell null, for the reader to fill.
            cells.m_slot = m_slotCount;
            for (Column& column : m_columns) {
                column.kinds.push_back(Null);
                column.cells.push_back(0);
            }
            if (!nextRow(cells))
                break;
            // The row becomes live and gets its place and key before the load order hears of it,
            // so its cells can be read by then.
            m_live.push_back(true);
            const int slot = m_slotCount++;
            m_order.push_back(slot);
            indexKey(slot);
            if (order)
                order->stored(slot);
        }
        // Brings every column back to exactly one cell per slot, the length that put() extends
        // when it adds a row.
        for (Column& column : m_columns) {  // the slot that stood ready in vain
            column.kinds.pop_back();
            column.cells.pop_back();
        }
        if (order)
            order->sort(m_order);
    } catch (...) {
        // No signal goes out on failure. The listeners still hold row numbers of the old set, and
        // these are valid again after this.
        restoreHeld(std::move(kept));
        throw;
    }
    // Sent outside the try block, so an exception from a listener does not throw away rows that
    // loaded well.
    emit reloaded();
}

ListRows::RowCells::RowCells(ListRows& rows, Interner& interner)
    : m_rows(rows), m_interner(interner), m_last(rows.m_columns.size())
{
}

void ListRows::RowCells::setValue(int field, const QVariant& value)
{
    m_rows.setCell(m_slot, field, value, &m_interner);
}

// Stores a database cell without a detour through QVariant where its type has a kind of its own.
// The kind and the cell are written at the end; the two cases that hand over to setValue() return
// early, because that call writes both itself.
void ListRows::RowCells::setCell(int field, const platform::Cursor::Cell& cell, bool date)
{
    Column& column = m_rows.m_columns[size_t(field)];
    Kind kind = Null;
    qint64 stored = 0;
    switch (cell.type) {
    case platform::Cursor::Cell::Null:
        break;
    case platform::Cursor::Cell::Integer:
        kind = Whole;
        stored = cell.integer;
        break;
    case platform::Cursor::Cell::Real:
        kind = Real;
        // The bits of the number are copied, not converted, so a fraction survives in the integer
        // cell. realOf() copies them back.
        std::memcpy(&stored, &cell.real, sizeof stored);
        break;
    case platform::Cursor::Cell::Text: {
        if (date) {
            // A text that is a plain date is kept as its Julian day, so 2000-01-01 becomes 2451545
            // and sorts as a date. Other content of a date column is stored as whatever type
            // textValue() gives it.
            if (const std::optional<QDate> day = platform::Cursor::plainDate(cell)) {
                kind = Day;
                stored = day->toJulianDay();
                break;
            }
            setValue(field, platform::Cursor::textValue(cell, true));
            return;
        }
        kind = Text;
        LastText& last = m_last[size_t(field)];
        const std::string_view utf8(cell.bytes, size_t(cell.size));
        // A run of rows with the same text skips both the UTF-8 conversion and the table look-up,
        // even in a column the interner has given up. The known flag is needed for the first row:
        // an empty text would otherwise equal the still empty last text and take a cell that was
        // never stored.
        if (!last.known || last.utf8 != utf8) {
            last.cell = m_rows.storeText(field, QString::fromUtf8(cell.bytes, cell.size), &m_interner);
            last.utf8.assign(utf8);
            last.known = true;
        }
        stored = last.cell;
        break;
    }
    case platform::Cursor::Cell::Blob:
        setValue(field, QByteArray(cell.bytes, cell.size));
        return;
    }
    column.kinds[size_t(m_slot)] = kind;
    column.cells[size_t(m_slot)] = stored;
}

// Moves the loaded state out and leaves this object empty. The containers are cleared explicitly
// because a moved-from container has no guaranteed content, and the two plain numbers are reset by
// hand because moving does not change them. The name of the key field and the comparison for
// placing rows stay where they are.
ListRows::Held ListRows::takeHeld()
{
    Held held{m_keyField,        std::move(m_fields), std::move(m_fieldIndex), std::move(m_columns),
              std::move(m_live), m_slotCount,         std::move(m_order),      std::move(m_keySlots)};
    m_keyField = -1;
    m_fields.clear();
    m_fieldIndex.clear();
    m_columns.clear();
    m_live.clear();
    m_slotCount = 0;
    m_order.clear();
    m_keySlots.clear();
    return held;
}

void ListRows::restoreHeld(Held&& held)
{
    m_keyField = held.keyField;
    m_fields = std::move(held.fields);
    m_fieldIndex = std::move(held.fieldIndex);
    m_columns = std::move(held.columns);
    m_live = std::move(held.live);
    m_slotCount = held.slotCount;
    m_order = std::move(held.order);
    m_keySlots = std::move(held.keySlots);
}

// The field names and their index stay, so the models that map their columns again on the signal
// still find their fields.
void ListRows::clear()
{
    m_columns.clear();
    m_live.clear();
    m_slotCount = 0;
    m_order.clear();
    m_keySlots.clear();
    emit reloaded();
}

// The first row with a key is the one found by it.
void ListRows::indexKey(int slot)
{
    // Without a key field there is nothing to index, and put() then adds every row it gets.
    if (m_keyField < 0)
        return;
    const QString text = key(slot);
    if (!m_keySlots.contains(text))
        m_keySlots.insert(text, slot);
}

// Sorts a value into one of the compact kinds. A type without a kind of its own is kept whole in
// the column's others, and the cell holds its position there. Overwriting a cell does not remove
// the text or value it pointed to; that stays in the column until the rows are loaded or cleared
// again.
void ListRows::setCell(int slot, int field, const QVariant& value, Interner* interner)
{
    Column& column = m_columns[size_t(field)];
    Kind kind = Other;
    qint64 cell = 0;
    switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::UnknownType:
        kind = Null;
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
        kind = Whole;
        cell = value.toLongLong();
        break;
    case QMetaType::Double: {
        kind = Real;
        const double number = value.toDouble();
        std::memcpy(&cell, &number, sizeof cell);
        break;
    }
    case QMetaType::QDate:
        kind = Day;
        cell = value.toDate().toJulianDay();
        break;
    case QMetaType::QString:
        kind = Text;
        cell = storeText(field, value.toString(), interner);
        break;
    default:
        cell = qint64(column.others.size());
        column.others.push_back(value);
        break;
    }
    column.kinds[size_t(slot)] = kind;
    column.cells[size_t(slot)] = cell;
}

// Returns the position of the text in its column. With a table, "Rome", "Oslo", "Rome" give 0, 1,
// 0; without one, as from put(), they give 0, 1, 2. Equal positions therefore mean equal texts,
// but different positions do not mean different texts.
qint64 ListRows::storeText(int field, const QString& text, Interner* interner)
{
    Column& column = m_columns[size_t(field)];
    if (QHash<QString, qint64>* seen = interner ? interner->seen(field) : nullptr) {
        auto known = seen->find(text);
        if (known == seen->end()) {
            known = seen->insert(text, qint64(column.texts.size()));
            column.texts.push_back(text);
        }
        return *known;
    }
    column.texts.push_back(text);
    return qint64(column.texts.size()) - 1;
}

namespace {
double realOf(qint64 cell)
{
    double number = 0;
    std::memcpy(&number, &cell, sizeof number);
    return number;
}
}  // namespace

// The one range check for reading cells. A slot that is not live, or a field of -1 as fieldIndex()
// returns for an unknown name, gives nullptr, which value() and storedCell() turn into an empty
// result.
const ListRows::Column* ListRows::columnAt(int slot, int field) const
{
    return isLive(slot) && field >= 0 && field < int(m_columns.size()) ? &m_columns[size_t(field)] : nullptr;
}

QVariant ListRows::value(int slot, int field) const
{
    const Column* column = columnAt(slot, field);
    if (!column)
        return {};
    const qint64 cell = column->cells[size_t(slot)];
    switch (column->kinds[size_t(slot)]) {
    case Null:
        return {};
    case Whole:
        // An int comes back as a 64-bit number, since both are stored as the same kind.
        return QVariant::fromValue<qlonglong>(cell);
    case Real:
        return realOf(cell);
    case Day:
        return QDate::fromJulianDay(cell);
    case Text:
        return column->texts[size_t(cell)];
    case Other:
        return column->others[size_t(cell)];
    }
    return {};
}

// Gives the raw cell without building a QVariant. For texts and other values it is a position
// within its own column, so it must not be compared across columns or kept over a reload.
ListRows::StoredCell ListRows::storedCell(int slot, int field) const
{
    const Column* column = columnAt(slot, field);
    return column ? StoredCell{column->kinds[size_t(slot)], column->cells[size_t(slot)]} : StoredCell();
}

// The first number groups the types, so a mixed column sorts dates before numbers and numbers
// before texts; the second orders within the group. Empty cells get the default key. Whole numbers
// are compared as doubles, so beyond 2^53 neighbours can tie.
ListRows::SortKey ListRows::sortKey(int slot, int field) const
{
    const QVariant cell = value(slot, field);
    switch (cell.isNull() ? QMetaType::UnknownType : cell.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QDate:
        return {1, double(cell.toDate().toJulianDay())};
    case QMetaType::QDateTime: {
        const QDateTime at = cell.toDateTime();
        // The time of day is added as a fraction of the day, so dates with and without a time
        // share one scale: 2000-01-01 at 18:00 gives 2451545.75.
        return {1, double(at.date().toJulianDay()) + at.time().msecsSinceStartOfDay() / 86400000.0};
    }
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return {2, cell.toDouble()};
    default:
        // All texts share this key; comparing the texts themselves is left to the caller.
        return {3, 0};
    }
}

// Stores a row given in field order. A known key overwrites that row in its own slot, so its
// number stays valid for everyone who holds it; otherwise the row gets a new slot at the end.
// Fields beyond the given values become null.
int ListRows::put(const std::vector<QVariant>& values)
{
    const int known =
        m_keyField >= 0 && m_keyField < int(values.size()) ? slotOfKey(values[size_t(m_keyField)].toString()) : -1;
    const bool added = known < 0;
    const int slot = added ? m_slotCount : known;
    if (added) {
        ++m_slotCount;
        m_live.push_back(true);
        for (Column& column : m_columns) {
            column.kinds.push_back(Null);
            column.cells.push_back(0);
        }
    }
    for (int f = 0; f < int(m_columns.size()); ++f)
        setCell(slot, f, f < int(values.size()) ? values[size_t(f)] : QVariant(), nullptr);
    // The cells must be written before this, since the comparison reads them, and before
    // indexKey(), which reads the key. The signal comes last, when order and index agree.
    placeInOrder(slot);
    if (added)
        indexKey(slot);
    emit rowPut(slot, added);
    return slot;
}

void ListRows::placeInOrder(int slot)
{
    // The row leaves the order first: its values may have changed, and the binary search needs the
    // remaining rows to be sorted.
    m_order.erase(std::remove(m_order.begin(), m_order.end(), slot), m_order.end());
    auto at = m_order.end();
    // Among rows that compare equal the new one goes last: put a 20 into 10, 20, 20, 30 and it
    // lands at position 3. Without a comparison the row goes to the end, even one that was only
    // overwritten.
    if (m_less)
        at = std::upper_bound(m_order.begin(), m_order.end(), slot,
                              [this](int a, int b) { return m_less(*this, a, b); });
    m_order.insert(at, slot);
}

// The slot is marked dead, not freed, so the numbers of all other rows stay as they are. A later
// put() with the same key finds no row and takes a new slot, unless another row carries that key.
bool ListRows::remove(const QString& key)
{
    const int slot = slotOfKey(key);
    if (slot < 0)
        return false;
    m_live[size_t(slot)] = false;
    m_order.erase(std::remove(m_order.begin(), m_order.end(), slot), m_order.end());
    m_keySlots.remove(key);
    // Another row with the same key is found from now on.
    for (int other : m_order)
        if (this->key(other) == key) {
            // The successor is the first such row in the current order, which need not be the one
            // with the lowest slot.
            m_keySlots.insert(key, other);
            break;
        }
    for (Column& column : m_columns)
        column.kinds[size_t(slot)] = Null;
    emit rowRemoved(slot);
    return true;
}

// ---- RecordListModel ----

RecordListModel::RecordListModel(std::vector<ListColumn> columns, QString keyField, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_keyField(std::move(keyField))
{
    // The model starts with empty rows of its own, so m_rows can be used before anything is loaded
    // or shared.
    shareRows(std::make_shared<ListRows>(m_keyField));
}

RecordListModel::~RecordListModel()
{
    // The rows may be shared and outlive this model, so their signals are cut off before its
    // members are destroyed.
    for (const auto& connection : m_rowsConnections)
        disconnect(connection);
}

void RecordListModel::setRecordset(std::unique_ptr<platform::Recordset> rs)
{
    if (!rs)
        throw platform::Error(platform::err::ObjectNotSet);
    rs->recordCount();  // 3704 for a closed set, before anything changes
    m_rows->load(*rs);
}

void RecordListModel::setRows(std::vector<std::vector<QVariant>> rows)
{
    QStringList fields;
    for (const ListColumn& column : m_columns)
        fields << column.field;
    // Short rows are filled up with nulls and long ones cut, so each row has one value per column.
    for (auto& row : rows)
        row.resize(m_columns.size());
    setRecordset(std::make_unique<platform::Recordset>(fields, std::move(rows)));
}

// Makes this model show rows that others may show too. The old rows may live on elsewhere, so
// their connections are cut first. The new pointer must not be null, as it is used at once.
void RecordListModel::shareRows(std::shared_ptr<ListRows> rows)
{
    for (const auto& connection : m_rowsConnections)
        disconnect(connection);
    m_rows = std::move(rows);
    m_rowsConnections = {
        connect(m_rows.get(), &ListRows::reloaded, this, &RecordListModel::rowsReloaded),
        connect(m_rows.get(), &ListRows::rowPut, this,
                [this](int slot, bool added) {
                    // In the loaded order the model follows the change itself. With rows chosen
                    // through setShownRows() it leaves them alone, and whoever chose them answers
                    // storedRowPut with showRowsAfterChange().
                    if (!m_ordered)
                        moveShown(m_rows->order(), slot);
                    emit storedRowPut(slot, added);
                }),
        connect(m_rows.get(), &ListRows::rowRemoved, this,
                [this](int slot) {
                    if (!m_ordered)
                        moveShown(m_rows->order(), slot);
                    emit storedRowRemoved(slot);
                }),
    };
    rowsReloaded();
}

// The chosen rows are dropped, because their numbers belong to the set that was replaced.
// storedRowsChanged comes after the reset has ended, so a listener can call setShownRows() from
// it, which starts a reset of its own.
void RecordListModel::rowsReloaded()
{
    beginResetModel();
    mapFields();
    m_shown = m_rows->order();
    m_ordered = false;
    endResetModel();
    emit storedRowsChanged();
}

// A column whose field the rows do not have maps to -1 and reads as an empty value.
void RecordListModel::mapFields()
{
    m_source.clear();
    for (const ListColumn& column : m_columns)
        m_source.push_back(m_rows->fieldIndex(column.field));
}

void RecordListModel::clear()
{
    m_rows->clear();
}

// Gives -1 both for an unknown key and for a stored row that is not among those shown.
int RecordListModel::rowOfKey(const QString& key) const
{
    const int stored = m_rows->slotOfKey(key);
    if (stored < 0)
        return -1;
    const auto at = std::find(m_shown.begin(), m_shown.end(), stored);
    return at == m_shown.end() ? -1 : static_cast<int>(at - m_shown.begin());
}

int RecordListModel::fieldOf(int column) const
{
    return column >= 0 && column < int(m_source.size()) ? m_source[size_t(column)] : -1;
}

QString RecordListModel::key(int row) const
{
    return m_rows->key(storedRow(row));
}

QString RecordListModel::text(int row, int column) const
{
    return storedText(storedRow(row), column);
}

QVariant RecordListModel::field(int row, const QString& name) const
{
    return m_rows->value(storedRow(row), m_rows->fieldIndex(name));
}

// No list means the loaded order. An empty list is something else: it shows no rows and stays in
// force until the next reload or call.
void RecordListModel::setShownRows(std::optional<std::vector<int>> rows)
{
    beginResetModel();
    m_ordered = rows.has_value();
    m_shown = rows ? std::move(*rows) : m_rows->order();
    endResetModel();
}

// The given rows may differ from those shown only in the place of this one row, since moveShown()
// reports no other change to the views.
void RecordListModel::showRowsAfterChange(std::vector<int> rows, int storedRow)
{
    m_ordered = true;
    moveShown(std::move(rows), storedRow);
}

void RecordListModel::moveShown(std::vector<int> rows, int storedRow)
{
    const auto place = [storedRow](const std::vector<int>& shown) {
        const auto at = std::find(shown.begin(), shown.end(), storedRow);
        return at == shown.end() ? -1 : int(at - shown.begin());
    };
    const int from = place(m_shown);
    // The two places decide the signal: gone, new, moved or just changed. In A B C D, moving B to
    // the end is from 1 to 3 and names row 4 as its destination; moving D before B is from 3 to 1
    // and names row 1.
    const int to = place(rows);
    if (from < 0 && to < 0) {
        m_shown = std::move(rows);
    } else if (to < 0) {
        // Sent while the row still has its place in the list, so a listener can react before the
        // views drop it.
        emit shownRowLeaving(from);
        beginRemoveRows({}, from, from);
        m_shown = std::move(rows);
        endRemoveRows();
    } else if (from < 0) {
        beginInsertRows({}, to, to);
        m_shown = std::move(rows);
        endInsertRows();
    } else {
        // Moving a row down names the row it goes before, counted before it left.
        if (from != to)
            beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        m_shown = std::move(rows);
        if (from != to)
            endMoveRows();
        // Sent even if the row stayed in place, because its cells may have changed.
        emit dataChanged(index(to, 0), index(to, columnCount() - 1));
    }
}

// A row outside the list gives -1, which the readers below pass on and which comes back as an
// empty value.
int RecordListModel::storedRow(int row) const
{
    return row >= 0 && row < static_cast<int>(m_shown.size()) ? m_shown[size_t(row)] : -1;
}

QVariant RecordListModel::storedValue(int storedRow, int column) const
{
    return m_rows->value(storedRow, fieldOf(column));
}

ListRows::SortKey RecordListModel::storedSortKey(int storedRow, int column) const
{
    return m_rows->sortKey(storedRow, fieldOf(column));
}

ListRows::StoredCell RecordListModel::storedCell(int storedRow, int column) const
{
    return m_rows->storedCell(storedRow, fieldOf(column));
}

QString RecordListModel::storedText(int storedRow, int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    const QVariant v = storedValue(storedRow, column);
    const ListColumn& c = m_columns[static_cast<size_t>(column)];
    // The formatter also gets the empty value of a null cell or a missing row, and has to cope
    // with it.
    return c.format ? c.format(v) : v.toString();
}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children. The tree view asks for them under each row, and any other answer
    // would nest the list within itself.
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_shown.size());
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
        // Compares the text with its one-line form, so a tooltip appears for texts with line
        // breaks and not for those that are merely wider than the column.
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
    // Leaving out the editable flag is what makes the list read-only on the model's side.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void setupListView(QTreeView* view, RecordListModel* model)
{
    // The model has to come first: the header gets its sections from it, and the widths set at the
    // end need those sections.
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
    // The last column keeps its own width instead of filling the view.
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    const auto& columns = model->listColumns();
    for (size_t i = 0; i < columns.size(); ++i)
        header->resizeSection(static_cast<int>(i), platform::twipsToPixels(columns[i].widthTwips));
}

}  // namespace gui
