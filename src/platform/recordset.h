// Recordset: a detached, read-only result held wholly in memory, walked row by row.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

namespace platform {

class Recordset {
public:
    Recordset(QStringList columns, std::vector<std::vector<QVariant>> rows);
    ~Recordset();

    // Position: on an empty set bof() and eof() are both true; otherwise the set starts on
    // its first row and eof() turns true when moveNext() passes the last one.
    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveNext();
    int recordCount() const;

    // The current row's value of a column, found by name without regard to case. SQL NULL is
    // a null QVariant; dates come as QDate (QDateTime with a time of day), whole numbers as
    // qlonglong, other numbers as double. Error 3021 without a current row.
    QVariant field(const QString& column) const;

    const QStringList& columns() const { return m_columns; }
    int columnIndex(const QString& column) const;  // -1 when absent
    // Direct access for list models: row r, column c, no cursor involved.
    const QVariant& value(int row, int column) const;
    // For whoever shapes a result before handing it on (the report data source).
    void setValue(int row, int column, const QVariant& value);

    // A grouped set carries, for each of its rows, child sets under a name.
    void setChild(int row, const QString& name, std::unique_ptr<Recordset> child);
    Recordset* child(const QString& name) const;  // of the current row; nullptr when none

    // Closing frees the rows; a closed set refuses every further use with error 3704.
    void close();
    bool isOpen() const { return m_open; }

private:
    void requireOpen() const;

    QStringList m_columns;
    QHash<QString, int> m_index;
    std::vector<std::vector<QVariant>> m_rows;
    std::map<std::pair<int, QString>, std::unique_ptr<Recordset>> m_children;
    int m_position = 0;
    bool m_open = true;
};

}  // namespace platform
