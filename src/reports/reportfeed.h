// The rows a report prints and where it reads them: rows with their columns found by name, a
// source walked once from the first row to the last, and a feed over an in-memory record set.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace platform {
class Recordset;
}

namespace report {

// The columns of a report's rows, found by name without regard to case.
class RowColumns {
public:
    explicit RowColumns(QStringList names);
    const QStringList& names() const { return m_names; }
    int find(const QString& column) const;  // -1 when absent

private:
    QStringList m_names;
    QHash<QString, int> m_index;
};

// One row a report prints.
struct Row {
    std::shared_ptr<const RowColumns> columns;
    std::vector<QVariant> values;
    QVariant field(const QString& column) const;  // null for a column the row does not hold
};

// The rows of a report, read once from the first to the last. A grouped report's rows come
// group by group, each group announced by a row of its own before its first detail row.
class RowSource {
public:
    virtual ~RowSource() = default;
    enum class Step { Group, Detail, End };
    // Moves to the next row: the row of a group that begins, a detail row, or past the last.
    virtual Step next() = 0;
    // The row moved to; valid until the next move.
    virtual const Row& row() const = 0;
};

// Where a streamed report reads its rows: each walk starts again from the first row.
class RowFeed {
public:
    virtual ~RowFeed() = default;
    virtual std::unique_ptr<RowSource> walk() = 0;
    // Between the two, every walk reads the rows as they stood at the first one.
    virtual void holdSnapshot() {}
    virtual void releaseSnapshot() {}
};

// The rows of a record set held in memory; a grouped one (groupChild) gives each parent row as
// its group's row and the rows of its child set as the details.
std::shared_ptr<RowFeed> recordsetFeed(std::shared_ptr<platform::Recordset> records, const QString& groupChild = {});

}  // namespace report
