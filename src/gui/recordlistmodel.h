// RecordListModel: the read-only table behind every list view of the program (users, trips),
// and the helper that dresses a QTreeView as a report-style list over it.
#pragma once

#include "platform/cursor.h"
#include "platform/recordset.h"
#include "platform/twips.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTreeView;

namespace gui {

struct ListColumn {
    QString field;  // column of the record set shown here
    QString heading;
    int widthTwips = 1440;
    Qt::Alignment alignment = Qt::AlignLeft;
    // Turns a value into the cell's text; without one the value's own text, empty for null.
    std::function<QString(const QVariant&)> format;
};

// ListRows: the rows of a list kept compactly, one copy however many lists show them. Each
// cell is a kind and eight bytes (a whole number, a double, a day as its Julian day number, or
// the place of a text among the column's texts); equal texts of a column are kept once. Rows
// live in slots: a slot keeps its number while the rows around it come and go, and a removed
// row leaves a free slot behind until the next load.
class ListRows : public QObject {
    Q_OBJECT
public:
    // keyField names the field whose text identifies a row.
    explicit ListRows(QString keyField, QObject* parent = nullptr);
    ~ListRows() override;

    // Replaces every row by the set's rows, in its order. Error 91 for no set, 3704 for a
    // closed one; the rows stay as they were then.
    void load(const platform::Recordset& rs);
    // Replaces every row by the rows `nextRow` gives, one at a time in their order, each with one
    // value per field (false: no more rows). A reader that throws leaves the rows as they were.
    using RowReader = std::function<bool(std::vector<QVariant>& row)>;
    // expectedRows, when known, saves growing the columns row by row.
    void load(const QStringList& fields, const RowReader& nextRow, int expectedRows = 0);
    // The cells of the row being loaded, set field by field; a field not set stays null.
    class RowCells;
    // As load(), for a reader that sets each row's cells itself (false: no more rows), straight
    // from a cursor where it can.
    using CellReader = std::function<bool(RowCells& row)>;
    void loadCells(const QStringList& fields, const CellReader& nextRow, int expectedRows = 0);
    void clear();

    // Puts one row in: values holds one value per field, in the order of fields(). The row whose
    // key it has is replaced (it keeps its slot), or a new row is added. Either way the row takes
    // its place in the loaded order by the order rule; returns its slot.
    int put(const std::vector<QVariant>& values);
    // Removes the row with this key; false when there is none.
    bool remove(const QString& key);
    // Where put rows go in the loaded order: before the first row that the rule puts after them
    // (ties go last); without a rule, at the end.
    void setOrderRule(std::function<bool(const ListRows&, int slotA, int slotB)> less) { m_less = std::move(less); }
    // Puts freshly loaded rows into the loaded order before anyone sees them, for rows read in
    // another order than the list's; it has to agree with the order rule. Each load makes one,
    // tells it of each row as soon as the row is stored (while the reader reads the next ones),
    // then has it sort the slots, given in the order read. Without one, rows stay in that order.
    // It is made with the number of rows expected, 0 when unknown.
    class LoadOrder {
    public:
        virtual ~LoadOrder() = default;
        virtual void stored(int slot) = 0;
        virtual void sort(std::vector<int>& loaded) = 0;
    };
    using LoadOrderMaker = std::function<std::unique_ptr<LoadOrder>(const ListRows&, int expectedRows)>;
    void setLoadOrder(LoadOrderMaker make) { m_loadOrder = std::move(make); }

    const QStringList& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const;  // without regard to case; -1 when absent
    int slotCount() const { return m_slotCount; }
    bool isLive(int slot) const { return slot >= 0 && slot < m_slotCount && m_live[size_t(slot)]; }
    // The live slots in the loaded order.
    const std::vector<int>& order() const { return m_order; }
    int slotOfKey(const QString& key) const { return m_keySlots.value(key, -1); }
    QString key(int slot) const { return value(slot, m_keyField).toString(); }
    // A cell as the set held it: null, a whole number, a double, a date, a text, or another value.
    QVariant value(int slot, int field) const;
    // A cell as a sort key: its kind (0 null, 1 date, 2 number, 3 text) and, for dates and
    // numbers, a number that orders them (a date with a time of day sorts after its day).
    struct SortKey {
        int rank = 0;
        double number = 0;
    };
    SortKey sortKey(int slot, int field) const;
    // A cell as it is kept: its kind and eight bytes. Equal cells of a field hold equal values
    // (the same day, number or kept text), so whoever makes something of a value can remember
    // it by its cell.
    enum Kind : quint8 { Null, Whole, Real, Day, Text, Other };
    struct StoredCell {
        Kind kind = Null;
        qint64 bits = 0;
    };
    StoredCell storedCell(int slot, int field) const;

signals:
    // Every row was replaced (or the rows emptied).
    void reloaded();
    // One row was added, replaced or removed; its slot.
    void rowPut(int slot, bool added);
    void rowRemoved(int slot);

private:
    struct Column {
        std::vector<Kind> kinds;
        std::vector<qint64> cells;
        std::vector<QString> texts;
        std::vector<QVariant> others;
    };
    class Interner;
    // Everything load() replaces, to give back when reading fails half-way.
    struct Held {
        int keyField = -1;
        QStringList fields;
        QHash<QString, int> fieldIndex;
        std::vector<Column> columns;
        std::vector<bool> live;
        int slotCount = 0;
        std::vector<int> order;
        QHash<QString, int> keySlots;
    };
    Held takeHeld();
    void restoreHeld(Held&& held);
    const Column* columnAt(int slot, int field) const;  // nullptr outside the live rows
    void setCell(int slot, int field, const QVariant& value, Interner* interner);
    qint64 storeText(int field, const QString& text, Interner* interner);
    void placeInOrder(int slot);
    void indexKey(int slot);

    QString m_keyFieldName;
    int m_keyField = -1;
    QStringList m_fields;
    QHash<QString, int> m_fieldIndex;  // by lower-case name
    std::vector<Column> m_columns;
    std::vector<bool> m_live;
    int m_slotCount = 0;
    std::vector<int> m_order;
    QHash<QString, int> m_keySlots;
    std::function<bool(const ListRows&, int, int)> m_less;
    LoadOrderMaker m_loadOrder;
};

class ListRows::RowCells {
public:
    // A value as a record set holds it.
    void setValue(int field, const QVariant& value);
    // A cursor's cell as the cursor's value() would read it (date says the column is declared
    // DATE), without the QVariant; a text that repeats the field's last one is kept once at no cost.
    void setCell(int field, const platform::Cursor::Cell& cell, bool date);

private:
    friend class ListRows;
    RowCells(ListRows& rows, Interner& interner);
    struct LastText {
        bool known = false;
        std::string utf8;
        qint64 cell = 0;
    };
    ListRows& m_rows;
    Interner& m_interner;
    int m_slot = -1;
    std::vector<LastText> m_last;  // per field
};

class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // keyField names the column whose text identifies a row (it need not be shown).
    RecordListModel(std::vector<ListColumn> columns, QString keyField, QObject* parent = nullptr);
    ~RecordListModel() override;

    // Shows the rows of a record set in its own order, kept compactly in rows of this list's
    // own. A field the set does not have shows as empty cells. Error 91 for no set, 3704 for a
    // closed one.
    void setRecordset(std::unique_ptr<platform::Recordset> rs);
    // Plain rows: one value per column of the model, in the order of the columns.
    void setRows(std::vector<std::vector<QVariant>> rows);
    // Shows rows that other lists may show too: the list follows every change to them, a row
    // put or removed in place, without reloading.
    void shareRows(std::shared_ptr<ListRows> rows);
    const std::shared_ptr<ListRows>& rows() const { return m_rows; }
    void clear();

    const std::vector<ListColumn>& listColumns() const { return m_columns; }
    // The row whose key is `key` (the first one when keys repeat), or -1.
    int rowOfKey(const QString& key) const;
    // Whether a stored row has the key, shown or filtered out.
    bool hasKey(const QString& key) const { return m_rows->slotOfKey(key) >= 0; }
    QString key(int row) const;
    // The text a cell shows; empty outside the table.
    QString text(int row, int column) const;
    // A field of a shown row's record, also one the list does not show; null when the set
    // has no such field or there is no such row.
    QVariant field(int row, const QString& name) const;

    // Which stored rows the list shows and in which order (a filter, a sort); nullopt shows
    // every stored row in the loaded order, as loading does. Row numbers everywhere else in
    // this model are shown rows; stored rows are the slots of rows().
    void setShownRows(std::optional<std::vector<int>> rows);
    // The shown rows once one stored row was put or removed: the others keep their order, so
    // the view keeps its current row, selection and scroll position.
    void showRowsAfterChange(std::vector<int> rows, int storedRow);
    int storedRowCount() const { return m_rows->slotCount(); }
    // The live stored rows in the loaded order.
    const std::vector<int>& loadedOrder() const { return m_rows->order(); }
    // A stored row's cell: its text, and its value (dates as dates, numbers as numbers).
    QString storedText(int storedRow, int column) const;
    QVariant storedValue(int storedRow, int column) const;
    ListRows::SortKey storedSortKey(int storedRow, int column) const;
    ListRows::StoredCell storedCell(int storedRow, int column) const;

signals:
    // New rows were loaded (or the list emptied): a filter or order has to be made again.
    void storedRowsChanged();
    // One stored row was put (added or replaced) or removed in place; the list shows it where
    // the loaded order puts it until whoever orders the list says otherwise.
    void storedRowPut(int storedRow, bool added);
    void storedRowRemoved(int storedRow);
    // A shown row is about to leave the list (its row gone, or no longer found); views hear
    // it before they move their current row to a neighbour.
    void shownRowLeaving(int row);

public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void mapFields();
    void rowsReloaded();
    void moveShown(std::vector<int> rows, int storedRow);
    int storedRow(int row) const;
    int fieldOf(int column) const;

    std::vector<ListColumn> m_columns;
    QString m_keyField;
    std::shared_ptr<ListRows> m_rows;
    std::vector<QMetaObject::Connection> m_rowsConnections;
    std::vector<int> m_source;  // per model column: its field in m_rows, or -1
    std::vector<int> m_shown;   // the stored rows shown, in their order
    bool m_ordered = false;     // m_shown was set by whoever orders the list
};

// A text as a one-line cell shows it: every line break becomes a visible " ⏎ ".
QString oneLine(const QString& text);

// Sets a tree view up as a report-style list over the model: its headings, widths and
// alignments, whole-row single selection, no tree decoration, no editing.
void setupListView(QTreeView* view, RecordListModel* model);

}  // namespace gui
