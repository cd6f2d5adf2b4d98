// Backups and restore: a copy of the database is either whole, proven and in place, or nothing
// changed; the owner's previous database is never lost.
#include "backup.h"

#include "dbcare/check.h"
#include "dbcare/keyedfile.h"
#include "platform/error.h"
#include "platform/faultpoint.h"
#include "platform/safewriter.h"
#include "platform/settings.h"
#include "platform/sha256.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

using platform::Error;

namespace dbcare {

namespace {

constexpr int kBusyTimeoutMs = 3000;
using Access = KeyedFile::Access;

QString native(const QString& file)
{
    return QDir::toNativeSeparators(file);
}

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

// Why a file cannot be restored, or empty when it can.
QString unrestorable(KeyedFile& db)
try {
    db.cacheWholeFile();
    const QStringList integrity = db.column("PRAGMA integrity_check;");
    if (integrity != QStringList{QStringLiteral("ok")})
        return QStringLiteral("it fails the integrity check (%1)").arg(integrity.value(0));
    const QStringList missing = missingTables(db);
    if (!missing.isEmpty())
        return QStringLiteral("it lacks the table(s) %1").arg(missing.join(QStringLiteral(", ")));
    const QStringList foreign = foreignObjects(db);
    if (!foreign.isEmpty())
        return QStringLiteral("it holds %1, which the program does not make").arg(foreign.join(QStringLiteral(", ")));
    // A table rebuilt by hand without a column or its key would restore as a log the reports and
    // the saves fail on.
    const QStringList differences = schemaDifferences(db);
    if (!differences.isEmpty())
        return differences.join(QStringLiteral("; "));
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
    struct stat sa {
    }, sb{};
    return ::lstat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           S_ISREG(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QByteArray bytesDigest(const QString& file)
{
    QFile f(file);
    platform::Sha256 hash;
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(f))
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

// Writes a copy of the database to `out` through the safe writer and reads it back.
void writeBackup(const QString& folder, const QString& out)
{
    const platform::DatabaseSettings settings = platform::readDatabaseSettings(folder);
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

void backupDatabase(const QString& folder, const QString& out)
{
    platform::refuseProtectedTarget(out, folder);  // the folder need not be the program's own
    writeBackup(folder, out);
}

QString restoreDatabase(const QString& folder, const QString& in, const QDateTime& now)
{
    const platform::DatabaseSettings settings = platform::readDatabaseSettings(folder);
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
        throw Error(e.number(),
                    QStringLiteral("%1 %2 (%3); nothing was changed.").arg(native(in), why, e.description()));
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
    // and so does the one just written. Files dated in the future (a clock that was wrong)
    // would otherwise stay the newest for ever and push each real backup out as the next one
    // is written: the newest backup dated before now stays whatever the other files' times say.
    QStringList kept = automaticBackups(folder);
    kept.removeAll(QFileInfo(out).absoluteFilePath());
    const QDateTime written = QFileInfo(out).lastModified();
    const auto real = std::find_if(kept.cbegin(), kept.cend(),
                                   [&](const QString& file) { return QFileInfo(file).lastModified() <= written; });
    const QString newestReal = real == kept.cend() ? QString() : *real;
    for (qsizetype i = kKeptBackups - 1; i < kept.size(); ++i)
        if (kept[i] != newestReal)
            QFile::remove(kept[i]);
    return out;
}

}  // namespace dbcare
