// RecordListModel: the read-only table behind every list view of the program (users, trips),
// and the helper that dresses a QTreeView as a report-style list over it.
#pragma once

#include "platform/recordset.h"
#include "platform/twips.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTreeView;

namespace platform {

struct ListColumn {
    QString field;    // column of the record set shown here
    QString heading;
    int widthTwips = 1440;
    Qt::Alignment alignment = Qt::AlignLeft;
    // Turns a value into the cell's text; without one the value's own text, empty for null.
    std::function<QString(const QVariant&)> format;
};

class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // keyField names the column whose text identifies a row (it need not be shown).
    RecordListModel(std::vector<ListColumn> columns, QString keyField, QObject* parent = nullptr);
    ~RecordListModel() override;

    // Shows the rows of a record set in its own order. The model keeps the set instead of
    // copying it, so a list of 100,000 rows costs no more than the set itself. A field the set
    // does not have shows as empty cells. Error 91 for no set, 3704 for a closed one.
    void setRecordset(std::unique_ptr<Recordset> rs);
    // Plain rows: one value per column of the model, in the order of the columns.
    void setRows(std::vector<std::vector<QVariant>> rows);
    void clear();

    const std::vector<ListColumn>& listColumns() const { return m_columns; }
    // The row whose key is `key` (the first one when keys repeat), or -1.
    int rowOfKey(const QString& key) const;
    // Whether a stored row has the key, shown or filtered out.
    bool hasKey(const QString& key) const { return m_keyRows.contains(key); }
    QString key(int row) const;
    // The text a cell shows; empty outside the table.
    QString text(int row, int column) const;
    // A field of a shown row's record, also one the list does not show; null when the set
    // has no such field or there is no such row.
    QVariant field(int row, const QString& name) const;

    // Which stored rows the list shows and in which order (a filter, a sort); nullopt shows
    // every stored row in the set's order, as loading does. Row numbers everywhere else in
    // this model are shown rows.
    void setShownRows(std::optional<std::vector<int>> rows);
    int storedRowCount() const { return m_rowCount; }
    // A stored row's cell: its text, and its value (dates as dates, numbers as numbers).
    QString storedText(int storedRow, int column) const;
    QVariant storedValue(int storedRow, int column) const;

signals:
    // New rows were loaded (or the list emptied): a filter or order has to be made again.
    void storedRowsChanged();

public:

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const QVariant& value(int row, int sourceColumn) const;
    int storedRow(int row) const;

    std::vector<ListColumn> m_columns;
    QString m_keyField;
    std::unique_ptr<Recordset> m_rs;
    int m_rowCount = 0;
    std::vector<int> m_source;  // per model column: its column in m_rs, or -1
    int m_keySource = -1;
    QHash<QString, int> m_keyRows;
    std::optional<std::vector<int>> m_shown;
};

// A text as a one-line cell shows it: every line break becomes a visible " ⏎ ".
QString oneLine(const QString& text);

// Sets a tree view up as a report-style list over the model: its headings, widths and
// alignments, whole-row single selection, no tree decoration, no editing.
void setupListView(QTreeView* view, RecordListModel* model);

}  // namespace platform
