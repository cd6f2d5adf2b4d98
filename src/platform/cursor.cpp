// Binding values to a statement and reading its rows back, for cursors and the record sets
// that Connection::execute fills from one.
#include "cursor.h"

#include "connection.h"
#include "error.h"

#include <QDate>
#include <QDateTime>
#include <optional>
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace platform {

namespace {

[[noreturn]] void throwStatementError(sqlite3_stmt* statement)
{
    sqlite3* db = sqlite3_db_handle(statement);
    throw Error(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

int bindUtf8(sqlite3_stmt* stmt, int slot, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(stmt, slot, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

QString dateText(const QDateTime& dt)
{
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(Qt::ISODate);
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The text a value is bound as, or none for the values bound as numbers.
std::optional<QString> boundText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::Bool:
    case QMetaType::Double:
        return std::nullopt;
    case QMetaType::Float:
        // Amounts read back as the float that was typed: 0.445, never 0.4449999928.
        return shortestFloatText(v.toFloat());
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return dateText(v.toDateTime());
    default:
        return v.toString();
    }
}

int bindValue(sqlite3_stmt* stmt, int slot, const QVariant& v)
{
    if (!v.isValid())
        return sqlite3_bind_null(stmt, slot);
    if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob64(stmt, slot, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    if (const auto text = boundText(v))
        return bindUtf8(stmt, slot, *text);
    if (v.typeId() == QMetaType::Double)
        return sqlite3_bind_double(stmt, slot, v.toDouble());
    return sqlite3_bind_int64(stmt, slot, v.toLongLong());
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int digits(const char* text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// "yyyy-MM-dd", read without making a string: most dates of a log are stored so, and a list
// reads two of them for every trip. Anything else is left to Qt's ISO reading.
std::optional<QDate> plainIsoDate(const char* text, int length)
{
    if (length != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    for (const int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(text[i]))
            return std::nullopt;
    const QDate date(digits(text, 4), digits(text + 5, 2), digits(text + 8, 2));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// A text as value() reads it: in a DATE column a date, or a date and time, when it reads as one.
QVariant readText(const char* utf8, int length, bool declaredDate)
{
    if (declaredDate)
        if (const std::optional<QDate> date = plainIsoDate(utf8, length))
            return *date;
    const QString text = QString::fromUtf8(utf8, length);
    if (declaredDate) {
        if (text.size() == 10) {
            const QDate d = QDate::fromString(text, Qt::ISODate);
            if (d.isValid())
                return d;
        }
        const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        if (dt.isValid())
            return dt;
    }
    return text;
}

}  // namespace

Cursor::Cursor(sqlite3_stmt* statement, const QVariantList& params) : m_statement(statement)
{
    if (!m_statement)  // an empty statement: no columns, no rows
        return;
    for (int i = 0; i < params.size(); ++i)
        if (bindValue(m_statement, i + 1, params[i]) != SQLITE_OK) {
            const Error error(sqlite3_errcode(sqlite3_db_handle(m_statement)),
                              QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement))));
            sqlite3_finalize(m_statement);
            throw error;
        }
    const int count = sqlite3_column_count(m_statement);
    for (int c = 0; c < count; ++c) {
        m_columns << QString::fromUtf8(sqlite3_column_name(m_statement, c));
        // Asked once: SQLite takes the connection's lock for every call.
        const char* declared = sqlite3_column_decltype(m_statement, c);
        m_declaredDate.push_back(declared && qstricmp(declared, "DATE") == 0);
    }
}

Cursor::~Cursor()
{
    sqlite3_finalize(m_statement);
}

int Cursor::columnIndex(const QString& column) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].compare(column, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

bool Cursor::next()
{
    // Stepped again after its last row, SQLite would start the statement over.
    if (!m_statement || m_done)
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_DONE) {
        m_done = true;
        return false;
    }
    if (rc != SQLITE_ROW)
        throwStatementError(m_statement);
    return true;
}

Cursor::Cell Cursor::cell(int column) const
{
    // One look-up of the column; each column call would repeat it, and a list reads every cell.
    sqlite3_value* value = sqlite3_column_value(m_statement, column);
    Cell cell;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        cell.type = Cell::Integer;
        cell.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        cell.type = Cell::Real;
        cell.real = sqlite3_value_double(value);
        break;
    case SQLITE_TEXT:
        cell.type = Cell::Text;
        cell.bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        cell.size = sqlite3_value_bytes(value);
        break;
    case SQLITE_BLOB:
        cell.type = Cell::Blob;
        cell.bytes = static_cast<const char*>(sqlite3_value_blob(value));
        cell.size = sqlite3_value_bytes(value);
        break;
    default:
        break;
    }
    return cell;
}

bool Cursor::isDateColumn(int column) const
{
    return column >= 0 && column < int(m_declaredDate.size()) && m_declaredDate[size_t(column)];
}

std::optional<QDate> Cursor::plainDate(const Cell& cell)
{
    return cell.type == Cell::Text ? plainIsoDate(cell.bytes, cell.size) : std::nullopt;
}

QVariant Cursor::textValue(const Cell& cell, bool date)
{
    return readText(cell.bytes, cell.size, date);
}

QVariant Cursor::valueOf(const Cell& cell, bool date)
{
    switch (cell.type) {
    case Cell::Null:
        return {};
    case Cell::Integer:
        return QVariant::fromValue<qlonglong>(cell.integer);
    case Cell::Real:
        return cell.real;
    case Cell::Blob:
        return QByteArray(cell.bytes, cell.size);
    case Cell::Text:
        break;
    }
    return readText(cell.bytes, cell.size, date);
}

QVariant Cursor::value(int column) const
{
    return valueOf(cell(column), isDateColumn(column));
}

std::vector<QVariant> Cursor::row() const
{
    std::vector<QVariant> values;
    values.reserve(size_t(m_columns.size()));
    for (int c = 0; c < m_columns.size(); ++c)
        values.push_back(valueOf(cell(c), m_declaredDate[size_t(c)]));
    return values;
}

}  // namespace platform
