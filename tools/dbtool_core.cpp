// The database is the owner's only copy of the log: every operation here either completes or
// leaves the database and travel.ini exactly as they were.
#include "dbtool_core.h"

#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/keycache.h"
#include "platform/money.h"
#include "platform/safewriter.h"
#include "platform/settings.h"
#include "platform/settingswriter.h"

#include <QDate>
#include <QTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

using platform::Error;

namespace dbtool {

namespace {

constexpr int kBusyTimeoutMs = 3000;
const QStringList kTables = {QStringLiteral("tblUsers"), QStringLiteral("tblTrips"), QStringLiteral("tblConfig")};

QString native(const QString& file)
{
    return QDir::toNativeSeparators(file);
}

QByteArray readSalt(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(platform::err::FileNotFound, QStringLiteral("%1 cannot be read").arg(native(file)));
    const QByteArray salt = f.read(platform::kSaltSize);
    if (salt.size() < platform::kSaltSize)
        throw Error(SQLITE_NOTADB, QStringLiteral("file is not a database"));
    return salt;
}

// One SQLite handle keyed the way the program keys its files: the raw key derived from the
// password and the file's salt. A new file takes the salt it is given.
class KeyedFile {
public:
    KeyedFile(const QString& file, const QString& password, int flags, std::optional<QByteArray> salt = {})
    {
        m_salt = salt ? *salt : readSalt(file);
        const QByteArray name = QFile::encodeName(file);
        const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
        try {
            if (rc != SQLITE_OK)
                fail();
            sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
            const QByteArray key = keyFor(password);
            if (sqlite3_key(m_db, key.constData(), static_cast<int>(key.size())) != SQLITE_OK)
                fail();
            // A wrong key, or a file that is no database, shows on the first read.
            exec("SELECT count(*) FROM sqlite_master;");
        } catch (...) {
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            throw;
        }
    }
    ~KeyedFile()
    {
        if (m_db)
            sqlite3_close_v2(m_db);
    }
    KeyedFile(const KeyedFile&) = delete;
    KeyedFile& operator=(const KeyedFile&) = delete;

    sqlite3* db() const { return m_db; }
    const QByteArray& salt() const { return m_salt; }
    QByteArray keyFor(const QString& password) const
    {
        return platform::rawKeyLiteral(platform::derivedKey(m_salt, password), m_salt);
    }

    void exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }

    // The rows of a one-column query, as text.
    QStringList column(const char* sql)
    {
        sqlite3_stmt* stmt = prepare(sql);
        QStringList rows;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            fail();
        return rows;
    }

    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            fail();
        return stmt;
    }

    void close()
    {
        sqlite3* db = m_db;
        m_db = nullptr;
        if (sqlite3_close_v2(db) != SQLITE_OK)
            throw Error(SQLITE_ERROR, QStringLiteral("the database could not be closed"));
    }

    [[noreturn]] void fail() const
    {
        throw Error(m_db ? sqlite3_errcode(m_db) : SQLITE_ERROR,
                    m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database error"));
    }

private:
    sqlite3* m_db = nullptr;
    QByteArray m_salt;
};

platform::DatabaseSettings settingsOf(const QString& folder)
{
    return platform::readDatabaseSettings(folder);
}

void requireDatabase(const QString& file)
{
    if (!QFileInfo(file).isFile())
        throw Error(platform::err::FileNotFound, QStringLiteral("The database %1 was not found.").arg(native(file)));
}

// Copies a keyed database page by page into a new file with the same key and salt, so the copy
// opens with the same travel.ini. The copy holds one consistent state even while others write.
void copyKeyed(KeyedFile& source, const QString& target, const QString& password)
{
    KeyedFile copy(target, password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, source.salt());
    // The copy is a temporary file until it is complete and synced: it needs no journal.
    copy.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
    sqlite3_backup* backup = sqlite3_backup_init(copy.db(), "main", source.db(), "main");
    if (!backup)
        copy.fail();
    int rc;
    int waited = 0;
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (waited >= kBusyTimeoutMs)
            break;
        sqlite3_sleep(20);
        waited += 20;
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            throw Error(rc, QStringLiteral("the database stayed busy; try again in a moment"));
        copy.fail();
    }
    copy.close();
}

// The file's own encrypted bytes, read through the database library's handle while a read
// transaction keeps every writer from committing: a consistent copy at the speed of a file copy.
// (Copying page by page through the library decrypts and encrypts every page, over ten times
// slower.) No file descriptor of our own is opened on the database: closing one would drop the
// locks the library holds on it.
void copyFileBytes(KeyedFile& source, platform::AtomicFile& target)
{
    source.exec("BEGIN;");
    try {
        source.exec("SELECT count(*) FROM sqlite_master;");
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(source.db(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
            !file->pMethods)
            throw Error(SQLITE_ERROR, QStringLiteral("the database file could not be reached"));
        sqlite3_int64 size = 0;
        if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
            throw Error(SQLITE_IOERR, QStringLiteral("the size of the database file could not be read"));
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (sqlite3_int64 offset = 0; offset < size;) {
            const int n = static_cast<int>(std::min<sqlite3_int64>(chunk.size(), size - offset));
            if (file->pMethods->xRead(file, chunk.data(), n, offset) != SQLITE_OK)
                throw Error(SQLITE_IOERR, QStringLiteral("the database file could not be read"));
            target.write(QByteArray::fromRawData(chunk.constData(), n));
            offset += n;
        }
    } catch (...) {
        sqlite3_exec(source.db(), "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
    source.exec("COMMIT;");
}

QString stamp(const QDateTime& now)
{
    return now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// --- the check ---------------------------------------------------------------------------------

// The check reads every stored value as the program does (platform/money.h) and applies the
// save's own rules, so a trip the windows saved is never named and one they would print
// differently from its stored totals always is.

QString columnText(sqlite3_stmt* stmt, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c));
}

QVariant storedValue(sqlite3_stmt* stmt, int c)
{
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, c);
    default: return columnText(stmt, c);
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
enum Column { IdColumn, TripIdColumn, StartColumn, EndColumn, OdometerStartColumn, OdometerEndColumn, MilesColumn,
              RateColumn, MileageColumn, FirstExpenseColumn, TotalExpenseColumn = FirstExpenseColumn + money::ExpenseCount,
              GrandTotalColumn };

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
                    .arg(miles).arg(start).arg(end).arg(expectedMiles));

        const money::Reading rate = rateOf();
        const money::Reading mileage = amount(MileageColumn, "total mileage");
        const qint64 expectedMileage = money::mileageCents(miles, rate.units);
        if (rate.counts() && mileage.counts() && mileage.units != expectedMileage)
            say(QStringLiteral("total mileage %1 differs from %2 miles at %3 a mile (%4)")
                    .arg(money2(mileage.units))
                    .arg(miles)
                    .arg(quoted(storedValue(row, RateColumn)), money2(expectedMileage)));

        qint64 expenses = 0;
        for (int k = 0; k < money::ExpenseCount; ++k)
            expenses += amount(FirstExpenseColumn + k, money::expenseColumns()[size_t(k)].toLatin1().constData()).units;
        const money::Reading total = checkTotal(TotalExpenseColumn, "total expense", expenses,
                                                QStringLiteral("the sum of its expenses"));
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

    money::Reading rateOf()
    {
        const QVariant value = storedValue(m_row, RateColumn);
        const money::Reading rate = money::readRate(value);
        if (rate.kind == money::Reading::NotNumber)
            say(QStringLiteral("rate per mile '%1' is not a number").arg(value.toString()));
        else if (rate.kind == money::Reading::OutOfRange)
            say(QStringLiteral("rate per mile %1 is beyond %2").arg(quoted(value), money::unitsText(money::MaxRateThousandths, 3)));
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
            say(QStringLiteral("%1 %2 differs from %3 (%4)").arg(QLatin1String(what), money2(total.units), parts, money2(expected)));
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

QStringList missingTables(KeyedFile& db)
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
    QByteArray sql = "SELECT ID, TripID, StartDate, EndDate, OdometerStart, OdometerEnd, TotalMiles, "
                     "MileageRate, TotalMileage";
    for (const QString& expense : money::expenseColumns())
        sql += ", " + expense.toLatin1();
    sql += ", TotalExpense, GrandTotal FROM tblTrips ORDER BY ID;";
    sqlite3_stmt* stmt = db.prepare(sql.constData());
    TripChecker checker(findings);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        checker.check(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        findings << QStringLiteral("The trips could not be read to the end: %1.").arg(QString::fromUtf8(sqlite3_errmsg(db.db())));
}

// Why a file cannot be restored, or empty when it can.
QString unrestorable(KeyedFile& db)
try {
    const QStringList integrity = db.column("PRAGMA integrity_check;");
    if (integrity != QStringList{QStringLiteral("ok")})
        return QStringLiteral("it fails the integrity check (%1)").arg(integrity.value(0));
    const QStringList missing = missingTables(db);
    if (!missing.isEmpty())
        return QStringLiteral("it lacks the table(s) %1").arg(missing.join(QStringLiteral(", ")));
    return {};
} catch (const Error& e) {
    return QStringLiteral("it is damaged (%1)").arg(e.description());
}

// Holds the current database still while it is replaced: no writer can be half way through.
// A database that its key does not open (the usual reason to restore) cannot be locked this way;
// then no one can be writing it either.
std::unique_ptr<KeyedFile> lockForReplacing(const QString& file, const QString& password)
{
    std::unique_ptr<KeyedFile> current;
    try {
        current = std::make_unique<KeyedFile>(file, password, SQLITE_OPEN_READWRITE);
    } catch (const Error& e) {
        if (e.number() == SQLITE_BUSY || e.number() == SQLITE_LOCKED)
            throw;
        return nullptr;
    }
    // Taking the lock also rolls back what a killed writer left in the journal.
    current->exec("BEGIN EXCLUSIVE;");
    current->exec("SELECT count(*) FROM sqlite_master;");
    return current;
}

void keepAside(const QString& file, const QString& kept)
{
    if (QFileInfo::exists(kept))
        throw Error(platform::err::PathFileAccess, QStringLiteral("%1 already exists").arg(native(kept)));
    // A second name for the same file keeps it without a moment in which the database is missing.
    if (::link(QFile::encodeName(file).constData(), QFile::encodeName(kept).constData()) == 0)
        return;
    QFile current(file);
    if (!current.open(QIODevice::ReadOnly))
        throw Error(platform::err::PathFileAccess, QStringLiteral("%1 cannot be read").arg(native(file)));
    platform::writeFileAtomically(kept, current.readAll(), platform::FileAccess::OwnerOnly);
}

void writeLine(const std::function<void(const QString&)>& to, const QString& line)
{
    if (to)
        to(line);
}

}  // namespace

QString databaseFile(const QString& folder)
{
    return platform::databaseFile(folder);
}

QStringList checkDatabase(const QString& folder)
{
    const platform::DatabaseSettings settings = settingsOf(folder);
    const QString file = databaseFile(folder);
    requireDatabase(file);
    std::unique_ptr<KeyedFile> db;
    try {
        db = std::make_unique<KeyedFile>(file, settings.password, SQLITE_OPEN_READONLY);
    } catch (const Error& e) {
        if (e.number() == platform::err::FileNotFound)
            throw;
        return {QStringLiteral("The key in travel.ini does not open %1 (%2).").arg(native(file), e.description())};
    }
    QStringList findings;
    try {
        // Every page is decrypted once: the integrity check and the trips read share the cache.
        db->exec("PRAGMA cache_size = -131072;");
        for (const QString& line : db->column("PRAGMA integrity_check;"))
            if (line != QLatin1String("ok"))
                findings << QStringLiteral("Integrity check: %1").arg(line);
        const QStringList missing = missingTables(*db);
        for (const QString& table : missing)
            findings << QStringLiteral("The table %1 is missing.").arg(table);
        if (!missing.contains(QStringLiteral("tblConfig")) &&
            db->column("SELECT count(*) FROM tblConfig WHERE ConfigID = 'C-0';").value(0).toInt() == 0)
            findings << QStringLiteral("The owner row (C-0) is missing from tblConfig.");
        if (!missing.contains(QStringLiteral("tblTrips")))
            checkTrips(*db, findings);
    } catch (const Error& e) {
        findings << QStringLiteral("The database could not be read: %1.").arg(e.description());
    }
    return findings;
}

void backupDatabase(const QString& folder, const QString& out)
{
    const platform::DatabaseSettings settings = settingsOf(folder);
    const QString file = databaseFile(folder);
    requireDatabase(file);
    platform::refuseProtectedTarget(out, folder);  // the folder need not be the program's own
    KeyedFile source(file, settings.password, SQLITE_OPEN_READONLY);
    platform::AtomicFile target(out, platform::FileAccess::OwnerOnly);
    copyFileBytes(source, target);
    target.commit();
}

QString restoreDatabase(const QString& folder, const QString& in, const QDateTime& now)
{
    const platform::DatabaseSettings settings = settingsOf(folder);
    const QString file = databaseFile(folder);
    const QFileInfo source(in);
    if (!source.isFile())
        throw Error(platform::err::FileNotFound, QStringLiteral("%1 was not found.").arg(native(in)));
    if (QFileInfo::exists(file) && source.canonicalFilePath() == QFileInfo(file).canonicalFilePath())
        throw Error(platform::err::PathFileAccess, QStringLiteral("%1 is the database itself.").arg(native(in)));

    std::unique_ptr<KeyedFile> restored;
    try {
        restored = std::make_unique<KeyedFile>(in, settings.password, SQLITE_OPEN_READONLY);
    } catch (const Error& e) {
        const QString why = e.number() == SQLITE_NOTADB ? QStringLiteral("does not open with this installation's key")
                                                        : QStringLiteral("cannot be restored: it is damaged");
        throw Error(e.number(), QStringLiteral("%1 %2 (%3); nothing was changed.").arg(native(in), why, e.description()));
    }
    const QString problem = unrestorable(*restored);
    if (!problem.isEmpty())
        throw Error(platform::err::PathFileAccess,
                    QStringLiteral("%1 cannot be restored: %2; nothing was changed.").arg(native(in), problem));

    platform::AtomicFile target(file, platform::FileAccess::OwnerOnly);
    copyKeyed(*restored, target.temporaryPath(), settings.password);
    restored.reset();

    const QString kept = file + QStringLiteral(".before-restore-") + stamp(now);
    std::unique_ptr<KeyedFile> current;
    if (QFileInfo::exists(file)) {
        current = lockForReplacing(file, settings.password);
        keepAside(file, kept);
        const QString journal = file + QStringLiteral("-journal");
        // Unlocked, a journal beside it belongs to the old file; left there it would be played into the new one.
        if (!current && QFileInfo::exists(journal))
            QFile::rename(journal, kept + QStringLiteral("-journal"));
    }
    target.commit();
    current.reset();
    return QFileInfo::exists(kept) ? kept : QString();
}

QString passwordProblem(const QString& password)
{
    if (password.isEmpty())
        return QStringLiteral("The new password is empty.");
    if (password.contains(QLatin1Char('\n')) || password.contains(QLatin1Char('\r')) || password.contains(QChar(0)))
        return QStringLiteral("The new password cannot hold a line break.");
    return {};
}

void rekeyDatabase(const QString& folder, const QString& password)
{
    const QString problem = passwordProblem(password);
    if (!problem.isEmpty())
        throw Error(platform::err::InvalidProcedureCall, problem);
    platform::DatabaseSettings settings = settingsOf(folder);
    const QString file = databaseFile(folder);
    requireDatabase(file);
    KeyedFile db(file, settings.password, SQLITE_OPEN_READWRITE);
    const QByteArray oldKey = db.keyFor(settings.password);
    const QByteArray newKey = db.keyFor(password);
    settings.password = password;
    const QByteArray text = platform::databaseSettingsText(settings);
    // A travel.ini that cannot be written at all stops the rekey before the database is touched.
    platform::AtomicFile ini(folder + QLatin1Char('/') + platform::settingsFileName(), platform::FileAccess::OwnerOnly);

    if (sqlite3_rekey(db.db(), newKey.constData(), static_cast<int>(newKey.size())) != SQLITE_OK)
        db.fail();
    try {
        ini.write(text);
        ini.commit();
    } catch (const Error& e) {
        if (sqlite3_rekey(db.db(), oldKey.constData(), static_cast<int>(oldKey.size())) != SQLITE_OK)
            throw Error(e.number(), QStringLiteral("travel.ini could not be written (%1), and the database could not "
                                                   "be given its old password back: it now opens only with the new one.")
                                        .arg(e.description()));
        throw Error(e.number(), QStringLiteral("travel.ini could not be written (%1); the database keeps its old password.")
                                    .arg(e.description()));
    }
    db.close();
}

QString backupFolder(const QString& folder)
{
    return QFileInfo(databaseFile(folder)).absolutePath() + QStringLiteral("/backups");
}

QStringList automaticBackups(const QString& folder)
{
    static const QRegularExpression name(QStringLiteral("^travel-\\d{8}-\\d{6}\\.mdb$"));
    const QDir dir(backupFolder(folder));
    QStringList files;
    for (const QString& entry : dir.entryList({QStringLiteral("travel-*.mdb")}, QDir::Files, QDir::Name | QDir::Reversed))
        if (name.match(entry).hasMatch())
            files << dir.filePath(entry);
    return files;
}

QString automaticBackup(const QString& folder, const QDateTime& now)
{
    const QString dir = backupFolder(folder);
    // Copies of the database are as private as the database.
    const QByteArray name = QFile::encodeName(dir);
    if ((!QFileInfo(dir).isDir() && ::mkdir(name.constData(), 0700) != 0) || ::chmod(name.constData(), 0700) != 0)
        throw Error(platform::err::PathFileAccess, QStringLiteral("%1 could not be made").arg(native(dir)));
    const QString out = dir + QStringLiteral("/travel-") + stamp(now) + QStringLiteral(".mdb");
    backupDatabase(folder, out);
    // Only the automatic backups are counted and removed; anything else in the folder stays.
    const QStringList kept = automaticBackups(folder);
    for (qsizetype i = kKeptBackups; i < kept.size(); ++i)
        QFile::remove(kept[i]);
    return out;
}

// --- roadfarer-db ------------------------------------------------------------------------------

namespace {
const QString kUsage = QStringLiteral(
    "usage: roadfarer-db [--folder PROGRAM_FOLDER] check|backup OUT|restore IN|rekey [--password-stdin]");

int runCheck(const QString& folder, const ToolIo& io)
{
    const QStringList findings = checkDatabase(folder);
    for (const QString& finding : findings)
        writeLine(io.out, finding);
    if (findings.isEmpty()) {
        writeLine(io.out, QStringLiteral("No problems found in %1.").arg(native(databaseFile(folder))));
        return 0;
    }
    writeLine(io.err, QStringLiteral("%1 problem(s) found in %2.").arg(findings.size()).arg(native(databaseFile(folder))));
    return 1;
}
}  // namespace

int runTool(const QStringList& args, const ToolIo& io)
{
    QStringList rest = args;
    QString folder = io.defaultFolder;
    if (rest.size() >= 2 && rest[0] == QLatin1String("--folder")) {
        folder = rest[1];
        rest = rest.mid(2);
    }
    const QString command = rest.value(0);
    const bool known = (command == QLatin1String("check") && rest.size() == 1) ||
                       ((command == QLatin1String("backup") || command == QLatin1String("restore")) && rest.size() == 2) ||
                       (command == QLatin1String("rekey") &&
                        (rest.size() == 1 || (rest.size() == 2 && rest[1] == QLatin1String("--password-stdin"))));
    if (!known) {
        writeLine(io.err, kUsage);
        return 2;
    }
    try {
        // An open program's windows hold what they read from the database it has now, and its
        // next save would go into the restored file or fail on the new key.
        std::unique_ptr<QLockFile> programKeptOut;
        if (command == QLatin1String("restore") || command == QLatin1String("rekey"))
            programKeptOut = platform::lockOutProgram(folder);
        if (command == QLatin1String("check"))
            return runCheck(folder, io);
        if (command == QLatin1String("backup")) {
            backupDatabase(folder, rest[1]);
            writeLine(io.out, QStringLiteral("Backed up %1 to %2.").arg(native(databaseFile(folder)), native(rest[1])));
        } else if (command == QLatin1String("restore")) {
            const QString kept = restoreDatabase(folder, rest[1]);
            writeLine(io.out, QStringLiteral("Restored %1 from %2.").arg(native(databaseFile(folder)), native(rest[1])));
            if (!kept.isEmpty())
                writeLine(io.out, QStringLiteral("The previous database is kept as %1.").arg(native(kept)));
        } else {
            const QString password = io.readPassword(rest.size() == 2);
            rekeyDatabase(folder, password);
            writeLine(io.out, QStringLiteral("The database has its new password, and travel.ini holds it."));
        }
        return 0;
    } catch (const Error& e) {
        writeLine(io.err, QStringLiteral("roadfarer-db %1: %2").arg(command, e.description()));
        return 2;
    }
}

}  // namespace dbtool
