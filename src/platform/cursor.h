// Cursor: the rows of one statement read forward, one at a time, so a caller that writes them
// out as it reads never holds more than the row in hand.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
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

    // A cell of the current row as SQLite holds it, for a reader that keeps the values in a
    // form of its own without making a QVariant of each. Text (UTF-8) and blob bytes stay valid
    // until the next step.
    struct Cell {
        enum Type { Null, Integer, Real, Text, Blob } type = Null;
        qint64 integer = 0;
        double real = 0;
        const char* bytes = nullptr;
        int size = 0;
    };
    Cell cell(int column) const;
    // Whether the column is declared DATE, so that value() reads its text as a date.
    bool isDateColumn(int column) const;
    // "yyyy-MM-dd" as a date, or none for any other text (value() reads those too).
    static std::optional<QDate> plainDate(const Cell& cell);
    // A text cell as value() reads it: in a DATE column a date (or date and time) when it reads
    // as one, else the text.
    static QVariant textValue(const Cell& cell, bool date);
    // Any cell as value() reads it; date: the column is declared DATE.
    static QVariant valueOf(const Cell& cell, bool date);

private:
    sqlite3_stmt* m_statement;
    QStringList m_columns;
    std::vector<bool> m_declaredDate;  // per column: declared DATE
    bool m_done = false;
};

}  // namespace platform
