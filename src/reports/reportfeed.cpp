// The rows of a report read from a platform record set, flat or grouped by a child set.
#include "reportfeed.h"

#include "platform/recordset.h"

namespace report {

namespace {

// A record set walked row by row: its rows, or each parent row followed by its child set's rows.
class RecordsetRows : public RowSource {
public:
    // A null or closed set is kept as null, so the first next() answers End.
    RecordsetRows(platform::Recordset* records, const QString& groupChild)
        : m_records(records && records->isOpen() ? records : nullptr), m_groupChild(groupChild)
    {
    }

    // Details of the current group are used up before the next parent is read. Two parents with 2
    // and 0 child rows give Group, Detail, Detail, Group, End.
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
        // The child set is asked for only once the record set stands on this parent. Grouped walks
        // move that shared position, so two of them over one set must not be interleaved.
        read(*m_records, m_parent, m_group);
        m_child = m_records->child(m_groupChild);
        if (m_child && !m_child->isOpen())
            m_child = nullptr;
        // nextOf() increments before it reads, so -1 makes the new child set start at its row 0.
        m_detail = -1;
        m_inGroup = true;
        return Step::Group;
    }

    const Row& row() const override { return m_inGroup ? m_group : m_row; }

private:
    // Reads by index without moving the set's current record. Clearing m_inGroup makes row()
    // return the detail instead of the group row.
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
        // Consecutive rows with the same column names share one RowColumns; the name index is
        // rebuilt only when the names change.
        if (!into.columns || into.columns->names() != set.columns())
            into.columns = std::make_shared<RowColumns>(set.columns());
        into.values.clear();
        for (int c = 0; c < set.columns().size(); ++c)
            into.values.push_back(set.value(index, c));
    }

    // Borrowed: the set must outlive this walk, and the feed's shared pointer holds it only while
    // the feed exists.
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

RowColumns::RowColumns(QStringList names) : m_names(std::move(names))
{
    // A later insert replaces an earlier one, so going backwards leaves the lowest index: for
    // "Cost", "Day", "cost" the key "cost" ends at 0.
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
    // A row with fewer values than columns also gives a null QVariant.
    return c < 0 || size_t(c) >= values.size() ? QVariant() : values[size_t(c)];
}

std::shared_ptr<RowFeed> recordsetFeed(std::shared_ptr<platform::Recordset> records, const QString& groupChild)
{
    return std::make_shared<RecordsetFeed>(std::move(records), groupChild);
}

}  // namespace report
