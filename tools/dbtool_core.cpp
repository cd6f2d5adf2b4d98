// The database is the owner's only copy of the log: every operation here either completes or
// leaves the database and travel.ini exactly as they were.
#include "dbtool_core.h"

#include "dbcare/housekeeping.h"
#include "dbcare/initdb.h"
#include "dbcare/keyedfile.h"
#include "dbcare/rekey.h"
#include "platform/datafolder.h"
#include "platform/faultpoint.h"
#include "platform/error.h"
#include "platform/keycache.h"
#include "platform/money.h"
#include "platform/safewriter.h"
#include "platform/settings.h"
#include "platform/settingswriter.h"

#include <QCryptographicHash>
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

using dbcare::KeyedFile;
using Access = dbcare::KeyedFile::Access;

platform::DatabaseSettings settingsOf(const QString& folder)
{
    return platform::readDatabaseSettings(folder);
}

using dbcare::requireDatabase;

// Copies a keyed database page by page through the library into an empty file, with the same
// key and salt, so the copy opens with the same travel.ini. The online backup copies the
// committed state in any journal mode (rows still in a write-ahead log included), consistent
// even while others write.
void copyKeyed(KeyedFile& source, const QString& target, const QString& password)
{
    auto copy = KeyedFile::fromEmptyFile(target, password, source.salt());
    // The copy is a temporary file until it is complete and synced: it needs no journal.
    copy->exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
    sqlite3_backup* backup = sqlite3_backup_init(copy->db(), "main", source.db(), "main");
    if (!backup)
        copy->fail();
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
        copy->fail();
    }
    copy->close();
}

bool inWalMode(KeyedFile& db)
{
    return db.column("PRAGMA journal_mode;").value(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

// A copy made from a file in write-ahead-log mode carries that mode in its first page; the
// program's files keep a rollback journal, which a copy on its own can always roll back.
void useRollbackJournal(const QString& file, const QString& password)
{
    KeyedFile copy(file, password, Access::ReadWrite);
    if (inWalMode(copy))
        copy.exec("PRAGMA journal_mode = DELETE;");
    if (inWalMode(copy))
        throw Error(SQLITE_ERROR, QStringLiteral("the copy could not be given a rollback journal"));
    copy.close();
}

qint64 pageCount(KeyedFile& db)
{
    return db.column("PRAGMA page_count;").value(0).toLongLong();
}

// The file's own encrypted bytes, read through the database library's handle while a read
// transaction keeps every writer from committing: a consistent copy at the speed of a file copy.
// (Copying page by page through the library decrypts and encrypts every page, over ten times
// slower.) No file descriptor of our own is opened on the database: closing one would drop the
// locks the library holds on it. Returns the number of pages copied.
qint64 copyFileBytes(KeyedFile& source, platform::AtomicFile& target)
{
    source.exec("BEGIN;");
    qint64 pages = 0;
    try {
        pages = pageCount(source);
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
    return pages;
}

// The copy as written reads back with the key and is as long as what was copied.
void verifyCopy(const QString& copyFile, const QString& password, qint64 pages)
{
    try {
        KeyedFile copy(copyFile, password, Access::ReadOnly);
        const qint64 copied = pageCount(copy);
        copy.close();
        if (copied == pages)
            return;
    } catch (const Error& e) {
        throw Error(e.number(), QStringLiteral("the copy does not read back (%1)").arg(e.description()));
    }
    throw Error(SQLITE_CORRUPT, QStringLiteral("the copy does not read back whole"));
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

// Why a file cannot be restored, or empty when it can.
QString unrestorable(KeyedFile& db)
try {
    const QStringList integrity = db.column("PRAGMA integrity_check;");
    if (integrity != QStringList{QStringLiteral("ok")})
        return QStringLiteral("it fails the integrity check (%1)").arg(integrity.value(0));
    const QStringList missing = missingTables(db);
    if (!missing.isEmpty())
        return QStringLiteral("it lacks the table(s) %1").arg(missing.join(QStringLiteral(", ")));
    const QStringList foreign = foreignObjects(db);
    if (!foreign.isEmpty())
        return QStringLiteral("it holds %1, which the program does not make").arg(foreign.join(QStringLiteral(", ")));
    return {};
} catch (const Error& e) {
    return QStringLiteral("it is damaged (%1)").arg(e.description());
}

// The file a restore replaces: the end of a symbolic link, so that the link stays and the file
// it names is restored.
QString fileBehind(const QString& file)
{
    const QFileInfo info(file);
    if (!info.isSymLink())
        return file;
    const QString target = info.canonicalFilePath();
    if (target.isEmpty())
        throw Error(platform::err::PathFileAccess,
                    QStringLiteral("%1 is a symbolic link to %2, which does not exist; nothing was changed.")
                        .arg(native(file), native(info.symLinkTarget())));
    return target;
}

bool sameInode(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return ::lstat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           S_ISREG(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QByteArray bytesDigest(const QString& file)
{
    QFile f(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        throw Error(platform::err::PathFileAccess, QStringLiteral("%1 cannot be read").arg(native(file)));
    return hash.result();
}

// Keeps the database that is about to be replaced as a file of its own beside it, and proves
// it: a second name for the same file (no moment without a database, no bytes copied), or,
// across file systems, a synced copy with the same bytes.
void keepAside(const QString& file, const QString& kept)
{
    if (QFileInfo::exists(kept) || QFileInfo(kept).isSymLink())
        throw Error(platform::err::PathFileAccess, QStringLiteral("%1 already exists").arg(native(kept)));
    if (::link(QFile::encodeName(file).constData(), QFile::encodeName(kept).constData()) != 0) {
        QFile current(file);
        if (!current.open(QIODevice::ReadOnly))
            throw Error(platform::err::PathFileAccess, QStringLiteral("%1 cannot be read").arg(native(file)));
        platform::writeFileAtomically(kept, current.readAll(), platform::FileAccess::OwnerOnly);
    }
    if (!sameInode(kept, file) && bytesDigest(kept) != bytesDigest(file))
        throw Error(platform::err::PathFileAccess,
                    QStringLiteral("the previous database could not be kept as %1").arg(native(kept)));
}

void writeLine(const std::function<void(const QString&)>& to, const QString& line)
{
    if (to)
        to(line);
}

// Writes a copy of the database to `out` through the safe writer and reads it back.
void writeBackup(const QString& folder, const QString& out)
{
    const platform::DatabaseSettings settings = settingsOf(folder);
    const QString file = databaseFile(folder);
    requireDatabase(file);
    KeyedFile source(file, settings.password, Access::ReadOnly);
    platform::AtomicFile target(out, platform::FileAccess::OwnerOnly);
    qint64 pages = 0;
    if (inWalMode(source)) {
        // Committed rows may still be in the log beside the file: only the library sees them.
        copyKeyed(source, target.temporaryPath(), settings.password);
        pages = pageCount(source);
        useRollbackJournal(target.temporaryPath(), settings.password);
    } else {
        pages = copyFileBytes(source, target);
    }
    verifyCopy(target.temporaryPath(), settings.password, pages);
    target.commit();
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
        db = std::make_unique<KeyedFile>(file, settings.password, Access::ReadOnly);
    } catch (const Error& e) {
        if (e.number() != SQLITE_NOTADB)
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
        for (const QString& object : foreignObjects(*db))
            findings << QStringLiteral("The database holds the %1, which the program does not make.").arg(object);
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
    platform::refuseProtectedTarget(out, folder);  // the folder need not be the program's own
    writeBackup(folder, out);
}

QString restoreDatabase(const QString& folder, const QString& in, const QDateTime& now)
{
    const platform::DatabaseSettings settings = settingsOf(folder);
    const QString file = databaseFile(folder);
    platform::refuseOddDatabaseFile(file);
    const QString real = fileBehind(file);
    const QFileInfo source(in);
    if (!source.isFile())
        throw Error(platform::err::FileNotFound, QStringLiteral("%1 was not found.").arg(native(in)));
    if (QFileInfo::exists(real) && source.canonicalFilePath() == QFileInfo(real).canonicalFilePath())
        throw Error(platform::err::PathFileAccess, QStringLiteral("%1 is the database itself.").arg(native(in)));

    std::unique_ptr<KeyedFile> restored;
    try {
        restored = std::make_unique<KeyedFile>(in, settings.password, Access::ReadOnly);
    } catch (const Error& e) {
        const QString why = e.number() == SQLITE_NOTADB ? QStringLiteral("does not open with this installation's key")
                                                        : QStringLiteral("cannot be restored: it is damaged");
        throw Error(e.number(), QStringLiteral("%1 %2 (%3); nothing was changed.").arg(native(in), why, e.description()));
    }
    const QString problem = unrestorable(*restored);
    if (!problem.isEmpty())
        throw Error(platform::err::PathFileAccess,
                    QStringLiteral("%1 cannot be restored: %2; nothing was changed.").arg(native(in), problem));

    try {
        const QByteArray digest = dbcare::contentDigest(*restored);
        platform::AtomicFile target(real, platform::FileAccess::OwnerOnly);
        copyKeyed(*restored, target.temporaryPath(), settings.password);
        restored.reset();
        useRollbackJournal(target.temporaryPath(), settings.password);
        {
            KeyedFile copy(target.temporaryPath(), settings.password, Access::ReadOnly);
            if (dbcare::contentDigest(copy) != digest)
                throw Error(SQLITE_CORRUPT, QStringLiteral("the copy does not read back as the backup"));
        }
        platform::faultPoint("restore:copy-written");

        QString kept;
        if (QFileInfo::exists(real)) {
            // Opening it for writing undoes what a save cut off at its commit left in its journal.
            if (dbcare::opensWith(real, settings.password))
                KeyedFile(real, settings.password, Access::ReadWrite).close();
            kept = file + QStringLiteral(".before-restore-") + stamp(now);
            keepAside(real, kept);
            const QString journal = real + QStringLiteral("-journal");
            // A journal the key could not undo belongs to the old file; left there it would be
            // played into the new one.
            if (QFileInfo::exists(journal))
                QFile::rename(journal, kept + QStringLiteral("-journal"));
            platform::faultPoint("restore:previous-kept");
        }
        target.commit();
        platform::faultPoint("restore:swapped");
        return kept;
    } catch (const Error& e) {
        throw Error(e.number(), QStringLiteral("%1 was not restored: %2; the database was left as it was.")
                                    .arg(native(in), e.description()));
    }
}

QString backupFolder(const QString& folder)
{
    return QFileInfo(databaseFile(folder)).absolutePath() + QStringLiteral("/backups");
}

QStringList automaticBackups(const QString& folder)
{
    static const QRegularExpression name(QStringLiteral("^travel-\\d{8}-\\d{6}\\.mdb$"));
    const QDir dir(backupFolder(folder));
    QFileInfoList found;
    for (const QFileInfo& entry : dir.entryInfoList({QStringLiteral("travel-*.mdb")}, QDir::Files | QDir::NoSymLinks))
        if (name.match(entry.fileName()).hasMatch())
            found << entry;
    // By the files' own times: a name carries the clock of the day it was written, which may
    // have been wrong.
    std::sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime ta = a.lastModified(), tb = b.lastModified();
        return ta != tb ? ta > tb : a.fileName() > b.fileName();
    });
    QStringList files;
    for (const QFileInfo& entry : found)
        files << entry.absoluteFilePath();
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
    writeBackup(folder, out);
    // Only the automatic backups are counted and removed; anything else in the folder stays,
    // and so does the one just written, whatever the other files' times say.
    QStringList kept = automaticBackups(folder);
    kept.removeAll(QFileInfo(out).absoluteFilePath());
    for (qsizetype i = kKeptBackups - 1; i < kept.size(); ++i)
        QFile::remove(kept[i]);
    return out;
}

// --- roadfarer-db ------------------------------------------------------------------------------

namespace {
const QString kUsage = QStringLiteral("usage: roadfarer-db [--folder PROGRAM_FOLDER] check|backup OUT|restore IN|"
                                      "rekey [--password-stdin]|unlock [--force]");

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

// A lock that a copy on another machine, or before this machine last started, left behind:
// only the owner can say that no copy runs there any more.
int runUnlock(const QString& folder, bool force, const ToolIo& io)
{
    const platform::ProgramLock taken = platform::takeProgramLock(folder);
    if (!taken.heldElsewhere) {
        writeLine(io.out, QStringLiteral("No copy of Roadfarer holds %1; nothing to remove.").arg(native(folder)));
        return 0;
    }
    if (!taken.holder.foreign)
        throw Error(platform::err::PathFileAccess,
                    QStringLiteral("Roadfarer is open on %1 %2; close it instead.")
                        .arg(native(folder), platform::describeHolder(taken.holder)));
    const QString question = QStringLiteral("%1 is locked by a copy of Roadfarer %2. Is no copy of Roadfarer open "
                                            "there any more?")
                                 .arg(native(folder), platform::describeHolder(taken.holder));
    if (!force && !(io.confirm && io.confirm(question))) {
        writeLine(io.err, QStringLiteral("roadfarer-db unlock: the lock was left as it is."));
        return 2;
    }
    if (!platform::removeProgramLock(folder))
        throw Error(platform::err::PathFileAccess,
                    QStringLiteral("%1 could not be removed").arg(native(platform::programLockFile(folder))));
    writeLine(io.out, QStringLiteral("The lock on %1 was removed.").arg(native(folder)));
    return 0;
}

bool knownCommand(const QStringList& rest)
{
    const QString command = rest.value(0);
    const QString option = rest.value(1);
    if (command == QLatin1String("check"))
        return rest.size() == 1;
    if (command == QLatin1String("backup") || command == QLatin1String("restore"))
        return rest.size() == 2;
    if (command == QLatin1String("rekey"))
        return rest.size() == 1 || (rest.size() == 2 && option == QLatin1String("--password-stdin"));
    if (command == QLatin1String("unlock"))
        return rest.size() == 1 || (rest.size() == 2 && option == QLatin1String("--force"));
    return false;
}

int runCommand(const QString& folder, const QStringList& rest, const ToolIo& io)
{
    const QString command = rest[0];
    if (command == QLatin1String("unlock"))
        return runUnlock(folder, rest.size() == 2, io);
    // An open program's windows hold what they read from the database it has now, and its
    // next save would go into the restored file or fail on the new key.
    std::unique_ptr<QLockFile> programKeptOut;
    if (command == QLatin1String("restore") || command == QLatin1String("rekey"))
        programKeptOut = platform::lockOutProgram(folder);
    for (const QString& note : dbcare::tidyDataFolder(folder))
        writeLine(io.err, note);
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
        dbcare::rekeyDatabase(folder, password);
        writeLine(io.out, QStringLiteral("The database has its new password, and travel.ini holds it."));
    }
    return 0;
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
    if (!knownCommand(rest)) {
        writeLine(io.err, kUsage);
        return 2;
    }
    try {
        return runCommand(folder, rest, io);
    } catch (const Error& e) {
        writeLine(io.err, QStringLiteral("roadfarer-db %1: %2").arg(rest[0], e.description()));
        return 2;
    }
}

}  // namespace dbtool
