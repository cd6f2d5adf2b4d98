// Cursor: the rows of one statement read forward, one at a time, so a caller that writes them
// out as it reads never holds more than the row in hand.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

struct sqlite3_stmt;

namespace platform {

class Cursor {
public:
    // Takes the prepared statement and binds the parameters in order to its '?': a float as its
    // shortest decimal, a QDate as ISO text (with the time only when it is not midnight for
    // QDateTime), a QByteArray as a blob. Error with the SQLite code when a value cannot be bound.
    Cursor(sqlite3_stmt* statement, const QVariantList& params);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    const QStringList& columns() const { return m_columns; }
    int columnIndex(const QString& column) const;  // without regard to case; -1 when absent

    // Moves to the next row; false once the last has been passed. A failed step throws.
    bool next();
    // The current row's values. SQL NULL is a null QVariant; a column declared DATE comes as
    // QDate (QDateTime with a time of day), whole numbers as qlonglong, other numbers as double,
    // blobs as QByteArray, everything else as text.
    QVariant value(int column) const;
    std::vector<QVariant> row() const;

private:
    sqlite3_stmt* m_statement;
    QStringList m_columns;
    bool m_done = false;
};

}  // namespace platform
