// Detached record sets.
#include "recordset.h"

#include "error.h"

namespace platform {

// Holds the rows of a result in memory, read either through a cursor or directly by row and column
// number. Names of columns and child sets are lower-cased when stored and when looked up, so case
// never matters; of columns whose names then match, the last one is found. Child sets are owned
// here and freed by close().
Recordset::Recordset(QStringList columns, std::vector<std::vector<QVariant>> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
    for (int i = 0; i < m_columns.size(); ++i)
        m_index.insert(m_columns[i].toLower(), i);
}

Recordset::~Recordset() = default;

void Recordset::requireOpen() const
{
    if (!m_open)
        throw Error(err::ObjectClosed);
}

bool Recordset::bof() const
{
    requireOpen();
    // The position never drops below 0, so this is true just for an empty set.
    return m_rows.empty() || m_position < 0;
}

bool Recordset::eof() const
{
    requireOpen();
    return m_position >= static_cast<int>(m_rows.size());
}

void Recordset::moveFirst()
{
    requireOpen();
    m_position = 0;
}

void Recordset::moveNext()
{
    requireOpen();
    // Stops the position at one past the last row, where eof() is true.
    if (eof())
        throw Error(err::NoCurrentRecord);
    ++m_position;
}

int Recordset::recordCount() const
{
    requireOpen();
    return static_cast<int>(m_rows.size());
}

int Recordset::columnIndex(const QString& column) const
{
    return m_index.value(column.toLower(), -1);
}

QVariant Recordset::field(const QString& column) const
{
    requireOpen();
    if (bof() || eof())
        throw Error(err::NoCurrentRecord);
    const int c = columnIndex(column);
    if (c < 0)
        throw Error(3265, QStringLiteral("Item cannot be found in the collection corresponding to "
                                         "the requested name or ordinal."));
    return m_rows[static_cast<size_t>(m_position)][static_cast<size_t>(c)];
}

const QVariant& Recordset::value(int row, int column) const
{
    // at() throws std::out_of_range for a bad number, -1 included, as the cast makes it huge. The
    // same happens after close(), which empties the rows.
    return m_rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
}

void Recordset::setValue(int row, int column, const QVariant& value)
{
    m_rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)) = value;
}

void Recordset::setChild(int row, const QString& name, std::unique_ptr<Recordset> child)
{
    // A second child under the same row and name replaces the first and destroys it, along with
    // the validity of pointers child() gave out.
    m_children[{row, name.toLower()}] = std::move(child);
}

Recordset* Recordset::child(const QString& name) const
{
    requireOpen();
    auto it = m_children.find({m_position, name.toLower()});
    return it == m_children.end() ? nullptr : it->second.get();
}

void Recordset::close()
{
    // Closing twice therefore throws as well.
    requireOpen();
    m_open = false;
    m_rows.clear();
    m_children.clear();
}

}  // namespace platform
