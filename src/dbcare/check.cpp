// The check: what is wrong with a database, one line each, by the save's own rules.
#include "check.h"

#include "dbcare/initdb.h"
#include "dbcare/keyedfile.h"
#include "platform/error.h"
#include "platform/money.h"
#include "platform/schema.h"
#include "platform/settings.h"
#include "platform/sha256.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTime>
#include <map>
#include <memory>
#include <string_view>
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

using platform::Error;

namespace dbcare {

namespace {

using Access = KeyedFile::Access;
const QStringList kTables = {QStringLiteral("tblUsers"), QStringLiteral("tblTrips"), QStringLiteral("tblConfig")};

QString native(const QString& file)
{
    return QDir::toNativeSeparators(file);
}

// The check reads every stored value as the program does (platform/money.h) and applies the
// save's own rules, so a trip the windows saved is never named and one they would print
// differently from its stored totals always is.

QString columnText(sqlite3_stmt* stmt, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                             sqlite3_column_bytes(stmt, c));
}

QVariant storedValue(sqlite3_stmt* stmt, int c)
{
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, c);
    default:
        return columnText(stmt, c);
    }
}

// A stored value as a finding quotes it: the decimal the program reads, or the text itself.
QString quoted(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double && std::isfinite(value.toDouble()))
        return QString::fromStdString(money::storedDecimal(value.toDouble()));
    return value.toString();
}

QString money2(qint64 cents)
{
    return money::unitsText(cents, money::CentDecimals);
}

int digitsAt(std::string_view text, size_t at, size_t count)
{
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// YYYY-MM-DD, with " HH:MM:SS" when the time is not midnight, naming a real day and time.
bool isDateText(std::string_view text)
{
    if ((text.size() != 10 && text.size() != 19) || text[4] != '-' || text[7] != '-')
        return false;
    if (!QDate(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2)).isValid())
        return false;
    if (text.size() == 10)
        return true;
    return text[10] == ' ' && text[13] == ':' && text[16] == ':' &&
           QTime(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2)).isValid();
}

// Columns of the check's query, in its order.
enum Column {
    IdColumn,
    TripIdColumn,
    StartColumn,
    EndColumn,
    OdometerStartColumn,
    OdometerEndColumn,
    MilesColumn,
    RateColumn,
    MileageColumn,
    FirstExpenseColumn,
    TotalExpenseColumn = FirstExpenseColumn + money::ExpenseCount,
    GrandTotalColumn
};

class TripChecker {
public:
    explicit TripChecker(QStringList& findings) : m_findings(findings) {}

    void check(sqlite3_stmt* row)
    {
        m_row = row;
        checkDate(StartColumn, "start date");
        checkDate(EndColumn, "end date");

        const qint64 start = sqlite3_column_int64(row, OdometerStartColumn);
        const qint64 end = sqlite3_column_int64(row, OdometerEndColumn);
        const qint64 miles = sqlite3_column_int64(row, MilesColumn);
        const qint64 expectedMiles = money::milesBetween(start, end);
        if (miles != expectedMiles)
            say(QStringLiteral("total miles %1 differ from the odometer readings %2 to %3 (%4 miles)")
                    .arg(miles)
                    .arg(reading(OdometerStartColumn), reading(OdometerEndColumn))
                    .arg(expectedMiles));

        const money::Reading rate = rateOf();
        const money::Reading mileage = mileageOf();
        const qint64 expectedMileage = money::mileageCents(miles, rate.units);
        if (rate.kind == money::Reading::Empty && mileage.counts() && mileage.units != 0)
            say(QStringLiteral("rate per mile is empty while a total mileage of %1 is stored for %2 miles")
                    .arg(money2(mileage.units))
                    .arg(miles));
        // A rate finer than a save keeps is read to the thousandth, and already named. A mileage
        // that is the miles at every decimal of it holds nothing more to name; any other is held
        // against the rate as read, and the finding quotes that rate so its figures agree.
        const QVariant storedRate = storedValue(row, RateColumn);
        const bool finerRate = rate.counts() && money::storedDecimals(storedRate.toDouble()) > money::RateDecimals;
        if (rate.counts() && mileage.counts() && mileage.units != expectedMileage &&
            !(finerRate && money::exactMileageCents(miles, storedRate) == mileage.units))
            say(QStringLiteral("total mileage %1 differs from %2 miles at %3 a mile (%4)")
                    .arg(money2(mileage.units))
                    .arg(miles)
                    .arg(finerRate ? money::unitsText(rate.units, money::RateDecimals) : quoted(storedRate),
                         money2(expectedMileage)));

        qint64 expenses = 0;
        for (int k = 0; k < money::ExpenseCount; ++k)
            expenses +=
                amount(FirstExpenseColumn + k, schema::expenseColumns()[size_t(k)].toLatin1().constData()).units;
        const money::Reading total =
            checkTotal(TotalExpenseColumn, "total expense", expenses, QStringLiteral("the sum of its expenses"));
        // A wrong total expense is named once; the grand total is held against the stored one.
        const qint64 expense = total.counts() ? total.units : expenses;
        checkTotal(GrandTotalColumn, "grand total", mileage.units + expense,
                   QStringLiteral("total mileage plus total expense"));
    }

private:
    money::Reading amount(int c, const char* what)
    {
        const QVariant value = storedValue(m_row, c);
        const money::Reading a = money::readAmount(value);
        if (a.kind == money::Reading::NotNumber)
            say(QStringLiteral("%1 '%2' is not a number").arg(QLatin1String(what), value.toString()));
        else if (a.kind == money::Reading::OutOfRange)
            say(QStringLiteral("%1 %2 is beyond %3, the most kept to the cent")
                    .arg(QLatin1String(what), quoted(value), money2(money::MaxCents)));
        else if (a.counts() && money::storedDecimals(value.toDouble()) > money::CentDecimals)
            say(QStringLiteral("%1 %2 has more than two decimals").arg(QLatin1String(what), quoted(value)));
        return a;
    }

    // Every output takes an older row's empty total mileage as its miles at its rate, so the
    // grand total is held against that and the empty mileage itself is what gets named.
    money::Reading mileageOf()
    {
        const QVariant rate = storedValue(m_row, RateColumn);
        const std::optional<money::Reading> implied =
            money::impliedMileage(storedValue(m_row, MileageColumn), storedValue(m_row, MilesColumn), rate);
        if (!implied)
            return amount(MileageColumn, "total mileage");
        const QString taken = implied->counts() ? money2(implied->units) : QStringLiteral("too large to keep");
        say(QStringLiteral("total mileage is empty while %1 miles at %2 a mile are stored; it is taken as %3")
                .arg(sqlite3_column_int64(m_row, MilesColumn))
                .arg(quoted(rate), taken));
        return *implied;
    }

    // An odometer reading as stored; an empty one counts as 0 miles but is named as empty.
    QString reading(int c) const
    {
        const QVariant value = storedValue(m_row, c);
        if (value.isNull() || value.toString().trimmed().isEmpty())
            return QStringLiteral("empty");
        return QString::number(sqlite3_column_int64(m_row, c));
    }

    money::Reading rateOf()
    {
        const QVariant value = storedValue(m_row, RateColumn);
        const money::Reading rate = money::readRate(value);
        if (rate.kind == money::Reading::NotNumber)
            say(QStringLiteral("rate per mile '%1' is not a number").arg(value.toString()));
        else if (rate.kind == money::Reading::OutOfRange)
            say(QStringLiteral("rate per mile %1 is beyond %2")
                    .arg(quoted(value), money::unitsText(money::MaxRateThousandths, 3)));
        else if (rate.counts() && money::storedDecimals(value.toDouble()) > money::RateDecimals)
            say(QStringLiteral("rate per mile %1 has more than three decimals").arg(quoted(value)));
        return rate;
    }

    // Every output prints a total as the total of the amounts it prints, so a stored total that
    // is missing or differs is named, as is one that is no number.
    money::Reading checkTotal(int c, const char* what, qint64 expected, const QString& parts)
    {
        const QVariant value = storedValue(m_row, c);
        if (value.isNull()) {
            say(QStringLiteral("%1 is missing (%2 is %3)").arg(QLatin1String(what), parts, money2(expected)));
            return {};
        }
        const money::Reading total = amount(c, what);
        if (total.counts() && total.units != expected)
            say(QStringLiteral("%1 %2 differs from %3 (%4)")
                    .arg(QLatin1String(what), money2(total.units), parts, money2(expected)));
        return total;
    }

    void checkDate(int c, const char* what)
    {
        if (sqlite3_column_type(m_row, c) == SQLITE_NULL) {
            say(QStringLiteral("%1 is missing").arg(QLatin1String(what)));
            return;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_row, c));
        if (!isDateText(std::string_view(text, size_t(sqlite3_column_bytes(m_row, c)))))
            say(QStringLiteral("%1 '%2' is not a date").arg(QLatin1String(what), columnText(m_row, c)));
    }

    void say(const QString& finding)
    {
        const QString tripId = columnText(m_row, TripIdColumn);
        const QString name =
            tripId.isEmpty() ? QStringLiteral("with ID %1").arg(sqlite3_column_int64(m_row, IdColumn)) : tripId;
        m_findings << QStringLiteral("Trip %1: %2.").arg(name, finding);
    }

    QStringList& m_findings;
    sqlite3_stmt* m_row = nullptr;
};

QStringList missingTablesOf(KeyedFile& db)
{
    const QStringList present = db.column("SELECT name FROM sqlite_master WHERE type = 'table';");
    QStringList missing;
    for (const QString& table : kTables)
        if (!present.contains(table))
            missing << table;
    return missing;
}

void checkTrips(KeyedFile& db, QStringList& findings)
{
    QByteArray sql =
        "SELECT ID, TripID, StartDate, EndDate, OdometerStart, OdometerEnd, TotalMiles, "
        "MileageRate, TotalMileage";
    for (const QString& expense : schema::expenseColumns())
        sql += ", " + expense.toLatin1();
    sql += ", TotalExpense, GrandTotal FROM tblTrips ORDER BY ID;";
    sqlite3_stmt* stmt = db.prepare(sql.constData());
    TripChecker checker(findings);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        checker.check(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        findings << QStringLiteral("The trips could not be read to the end: %1.")
                        .arg(QString::fromUtf8(sqlite3_errmsg(db.db())));
}

// Each receipt still has the bytes its hash was taken of, and a trip to belong to. A log made by
// an older version has no receipts table yet: nothing to check.
void checkReceipts(KeyedFile& db, QStringList& findings)
{
    if (db.column("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'tblReceipts';")
            .value(0)
            .toInt() == 0)
        return;
    sqlite3_stmt* stmt = db.prepare(
        "SELECT r.ID, r.FileName, r.TripID, r.Bytes, r.Sha256, "
        "EXISTS (SELECT 1 FROM tblTrips t WHERE t.TripID = r.TripID) "
        "FROM tblReceipts r ORDER BY r.ID;");
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString name = QStringLiteral("Receipt %1 (%2)")
                                 .arg(sqlite3_column_int64(stmt, 0))
                                 .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))));
        const QString trip = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(stmt, 3)), sqlite3_column_bytes(stmt, 3));
        const QByteArray stored(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4)));
        if (platform::Sha256::hexHash(bytes) != stored)
            findings << QStringLiteral("%1: its bytes do not match their SHA-256; the receipt is damaged.").arg(name);
        if (sqlite3_column_int(stmt, 5) == 0)
            findings << QStringLiteral("%1: its trip %2 does not exist.").arg(name, trip);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        findings << QStringLiteral("The receipts could not be read to the end: %1.")
                        .arg(QString::fromUtf8(sqlite3_errmsg(db.db())));
}

}  // namespace

QStringList missingTables(KeyedFile& db)
{
    return missingTablesOf(db);
}

// The objects a file holds that the program never makes: a trigger that deletes every trip on
// insert runs inside the program's own saves.
QStringList foreignObjects(KeyedFile& db)
{
    const QStringList known = initdb::schemaObjects();
    QStringList foreign;
    for (const QString& object : db.column("SELECT type || ' ' || name FROM sqlite_master ORDER BY type, name;"))
        if (!known.contains(object) && !object.startsWith(QLatin1String("index sqlite_autoindex_")))
            foreign << object;
    return foreign;
}

namespace {

// A column as table_info describes it: name, declared type, NOT NULL, default, place in the key.
using ColumnShape = QStringList;

struct TableShape {
    std::vector<ColumnShape> columns;
    bool autoincrement = false;
};

// The shape of every table and the definition of every index, read through `query`.
struct SchemaShape {
    std::map<QString, TableShape> tables;
    std::map<QString, std::pair<QString, QString>> indexes;  // name: its table, its CREATE INDEX
};

template <class Query>
SchemaShape shapeOf(Query query)
{
    SchemaShape shape;
    for (const QStringList& row : query(QStringLiteral(
             "SELECT type, name, ifnull(sql, ''), tbl_name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"))) {
        if (row[0] == QLatin1String("table")) {
            TableShape& table = shape.tables[row[1]];
            table.autoincrement = row[2].contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
            for (const QStringList& column : query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(row[1])))
                table.columns.push_back(column.mid(1));
        } else if (row[0] == QLatin1String("index")) {
            shape.indexes[row[1]] = {row[3], QString(row[2]).remove(QStringLiteral("IF NOT EXISTS ")).simplified()};
        }
    }
    return shape;
}

// Every row of a query on a plain connection, each value as text.
std::vector<QStringList> rowsOf(sqlite3* db, const QString& sql)
{
    std::vector<QStringList> rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    return rows;
}

// The schema the program makes today, built in memory from its own statements.
const SchemaShape& programShape()
{
    static const SchemaShape shape = [] {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        for (const QString& statement : initdb::schemaStatements())
            sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr);
        SchemaShape built = shapeOf([db](const QString& sql) { return rowsOf(db, sql); });
        sqlite3_close(db);
        return built;
    }();
    return shape;
}

// What the upgrade adds: tables, indexes and columns an older file may lack.
struct LaterParts {
    QStringList objects;
    QStringList columns;  // "table.column"
};

LaterParts laterParts()
{
    static const QRegularExpression created(QStringLiteral("^CREATE (?:TABLE|INDEX) IF NOT EXISTS (\\w+)"));
    static const QRegularExpression added(QStringLiteral("^ALTER TABLE (\\w+) ADD COLUMN (\\w+)"));
    LaterParts later;
    for (const QString& statement : initdb::schemaUpgrade()) {
        if (const auto m = created.match(statement); m.hasMatch())
            later.objects << m.captured(1);
        if (const auto m = added.match(statement); m.hasMatch())
            later.columns << m.captured(1) + QLatin1Char('.') + m.captured(2);
    }
    return later;
}

void compareTable(const QString& name, const TableShape& wanted, const TableShape& found, bool older,
                  const LaterParts& later, QStringList& differences)
{
    const auto columnNamed = [](const TableShape& table, const QString& column) -> const ColumnShape* {
        for (const ColumnShape& c : table.columns)
            if (c[0].compare(column, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    };
    for (const ColumnShape& column : wanted.columns) {
        const ColumnShape* there = columnNamed(found, column[0]);
        if (!there) {
            if (!(older && later.columns.contains(name + QLatin1Char('.') + column[0])))
                differences << QStringLiteral("the table %1 lacks the column %2").arg(name, column[0]);
        } else if (*there != column) {
            differences << QStringLiteral("the column %1.%2 is not as the program makes it").arg(name, column[0]);
        }
    }
    for (const ColumnShape& column : found.columns)
        if (!columnNamed(wanted, column[0]))
            differences
                << QStringLiteral("the table %1 has a column %2 the program does not make").arg(name, column[0]);
    if (wanted.autoincrement != found.autoincrement)
        differences << QStringLiteral("the table %1 lacks its counting key").arg(name);
}

}  // namespace

QStringList schemaDifferences(KeyedFile& db)
{
    const bool older = db.column("PRAGMA user_version;").value(0).toInt() < initdb::kSchemaVersion;
    const SchemaShape found = shapeOf([&db](const QString& sql) { return rowsOf(db.db(), sql); });
    const SchemaShape& wanted = programShape();
    const LaterParts later = laterParts();
    QStringList differences;
    for (const auto& [name, table] : wanted.tables) {
        const auto there = found.tables.find(name);
        if (there != found.tables.end())
            compareTable(name, table, there->second, older, later, differences);
        else if (!(older && later.objects.contains(name)) && !kTables.contains(name))  // named by missingTables
            differences << QStringLiteral("the table %1 is missing").arg(name);
    }
    for (const auto& [name, index] : wanted.indexes) {
        if (!found.tables.count(index.first))
            continue;  // the table is missing, and named so
        const auto there = found.indexes.find(name);
        if (there == found.indexes.end()) {
            if (!(older && later.objects.contains(name)))
                differences << QStringLiteral("the index %1 is missing").arg(name);
        } else if (there->second.second != index.second) {
            differences << QStringLiteral("the index %1 is not as the program makes it").arg(name);
        }
    }
    return differences;
}

QStringList checkDatabase(const QString& folder)
{
    const platform::DatabaseSettings settings = platform::readDatabaseSettings(folder);
    const QString file = platform::databaseFile(folder);
    requireDatabase(file);
    std::unique_ptr<KeyedFile> db;
    try {
        db = std::make_unique<KeyedFile>(file, settings.password, Access::ReadOnly);
    } catch (const Error& e) {
        if (e.number() != SQLITE_NOTADB)
            throw;
        return {platform::wrongKeyMessage(file)};
    }
    QStringList findings;
    try {
        // Every page is decrypted once: the integrity check and the trips read share the cache.
        db->cacheWholeFile();
        for (const QString& line : db->column("PRAGMA integrity_check;"))
            if (line != QLatin1String("ok"))
                findings << QStringLiteral("Integrity check: %1").arg(line);
        const QStringList missing = missingTablesOf(*db);
        for (const QString& table : missing)
            findings << QStringLiteral("The table %1 is missing.").arg(table);
        for (const QString& object : foreignObjects(*db))
            findings << QStringLiteral("The database holds the %1, which the program does not make.").arg(object);
        for (const QString& difference : schemaDifferences(*db))
            findings << QStringLiteral("The schema differs from the program's own: %1.").arg(difference);
        if (!missing.contains(QStringLiteral("tblConfig")) &&
            db->column("SELECT count(*) FROM tblConfig WHERE ConfigID = 'C-0';").value(0).toInt() == 0)
            findings << QStringLiteral("The owner row (C-0) is missing from tblConfig.");
        if (!missing.contains(QStringLiteral("tblTrips")))
            checkTrips(*db, findings);
        checkReceipts(*db, findings);
    } catch (const Error& e) {
        findings << QStringLiteral("The database could not be read: %1.").arg(e.description());
    }
    return findings;
}

}  // namespace dbcare
