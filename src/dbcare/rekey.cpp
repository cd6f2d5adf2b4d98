// The key lives only in travel.ini. A rekey whose new key is written nowhere, or a travel.ini
// that names a key the file no longer has, loses the owner's log and every backup of it; so the
// new key is on disk before the file changes, and travel.ini changes only once the file is proven.
#include "rekey.h"

#include "dbcare/folderlock.h"
#include "dbcare/keyedfile.h"
#include "platform/error.h"
#include "platform/faultpoint.h"
#include "platform/keycache.h"
#include "platform/safewriter.h"
#include "platform/settings.h"
#include "platform/settingswriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
// Changes a database's password in steps that can be resumed, with the pending settings file as
// the record of a change under way. rekeyDatabase takes the folder lock, settles any earlier
// attempt, digests the records, writes the pending file, rekeys, proves the result and only then
// replaces travel.ini. finishPendingRekey picks up after a kill by trying which of the two
// settings files opens the database. Both go through finishLocked, which relies on its caller
// holding the lock. SQLITE_HAS_CODEC has to precede sqlite3.h, whose declaration of sqlite3_rekey
// depends on it.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

using platform::Error;

namespace dbcare {

namespace {

QString settingsPath(const QString& folder)
{
    return folder + QLatin1Char('/') + platform::settingsFileName();
}

// Throws when the file cannot be opened instead of returning nothing: the callers build or write
// settings from the result, and empty bytes would cost travel.ini its other lines.
QByteArray readFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(platform::err::FileNotFound,
                    QStringLiteral("%1 could not be read: %2").arg(QDir::toNativeSeparators(file), f.errorString()));
    return f.readAll();
}

// The file opens with `password` and holds the same records as before.
bool holdsWith(const QString& file, const QString& password, const QByteArray& digest)
{
    try {
        KeyedFile db(file, password, KeyedFile::Access::ReadOnly);
        // Opening proves only the key; comparing digests also reads every row, so a file that
        // opens but lost or changed records is refused.
        const bool same = contentDigest(db) == digest;
        db.close();
        return same;
    } catch (const Error&) {
        return false;
    }
}

// The library may report success for a rewrite it had to roll back, so only a fresh open with
// the new key says whether the file has it.
bool setKey(const QString& file, const QString& from, const QString& to, const QByteArray& digest)
{
    try {
        KeyedFile db(file, from, KeyedFile::Access::ReadWrite);
        QByteArray key = db.keyFor(to);
        sqlite3_rekey(db.db(), key.constData(), static_cast<int>(key.size()));
        // Clears the derived key from memory once the library has had it.
        platform::wipe(key);
        db.close();
    } catch (const Error&) {
    }
    return holdsWith(file, to, digest);
}

// Call with the folder lock held. Say travel.ini names A and the pending file B: killed before the
// rewrite, A still opens the database and the pending file goes; killed after it, only B opens it
// and B's settings move into travel.ini.
QString finishLocked(const QString& folder)
{
    const QString pending = pendingSettingsFile(folder);
    if (!QFileInfo::exists(pending))
        return {};
    const QString file = platform::databaseFile(folder);
    // Tried first because a password that already opens the database needs no change to
    // travel.ini. That includes a kill after travel.ini was replaced, when the pending file is
    // merely left over.
    if (opensWith(file, platform::readDatabaseSettings(folder).password)) {
        QFile::remove(pending);
        return QStringLiteral(
            "A new password that was not finished was dropped; the database keeps the password in "
            "travel.ini.");
    }
    const QString fileName = QFileInfo(pending).fileName();
    if (opensWith(file, platform::readDatabaseSettings(folder, fileName).password)) {
        // The pending file is a complete settings text, so it is copied whole. It is removed only
        // after the write: a kill in between leaves both files with the new key, which the first
        // test above settles next time.
        platform::writeFileAtomically(settingsPath(folder), readFile(pending), platform::FileAccess::OwnerOnly);
        QFile::remove(pending);
        return QStringLiteral("The new password of an unfinished rekey was put into travel.ini.");
    }
    // Nothing is deleted here, as either file may be the only record of a key that is still
    // needed.
    return QStringLiteral(
               "%1 holds the new password of an unfinished rekey, but neither it nor the password in "
               "travel.ini opens the database; both files were left as they are.")
        .arg(fileName);
}

}  // namespace

QString passwordProblem(const QString& password)
{
    if (password.isEmpty())
        return QStringLiteral("The new password is empty.");
    // The password has to fit on one line of travel.ini; a line break would cut it short there.
    if (password.contains(QLatin1Char('\n')) || password.contains(QLatin1Char('\r')) || password.contains(QChar(0)))
        return QStringLiteral("The new password cannot hold a line break.");
    return {};
}

QString passwordFromBytes(const QByteArray& bytes)
{
    // Without this flag the decoder would drop a leading byte order mark, and the stored password
    // would differ from the bytes given.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString password = decode(bytes);
    // Asked only after the conversion to QString above, since that is when the bytes are decoded.
    if (decode.hasError())
        throw Error(platform::err::InvalidProcedureCall,
                    QStringLiteral("The new password is not UTF-8 text, the only text travel.ini can hold; nothing "
                                   "was changed."));
    return password;
}

QString pendingSettingsFile(const QString& folder)
{
    return settingsPath(folder) + QStringLiteral(".rekey");
}

QString finishPendingRekey(const QString& folder)
{
    // Spares an ordinary start the lock. finishLocked looks again under the lock, as another
    // process may have finished the rekey in the meantime.
    if (!QFileInfo::exists(pendingSettingsFile(folder)))
        return {};
    FolderLock lock(folder, FolderLock::Wait::No);
    if (!lock.held())
        return {};
    try {
        return finishLocked(folder);
    } catch (const Error& e) {
        return QStringLiteral("An unfinished rekey could not be finished: %1").arg(e.description());
    }
}

void rekeyDatabase(const QString& folder, const QString& password)
{
    const QString problem = passwordProblem(password);
    if (!problem.isEmpty())
        throw Error(platform::err::InvalidProcedureCall, problem);
    FolderLock lock(folder, FolderLock::Wait::No);
    if (!lock.held())
        throw Error(platform::err::PathFileAccess,
                    QStringLiteral("another rekey, or a database being created, is working on %1; try again when it "
                                   "has finished")
                        .arg(QDir::toNativeSeparators(folder)));
    // Has to run before the old password is read, because it may put a different one into
    // travel.ini. Its message is dropped here.
    finishLocked(folder);

    const QString old = platform::readDatabaseSettings(folder).password;
    const QString file = platform::databaseFile(folder);
    requireDatabase(file);
    // Built before anything is written, so an unreadable travel.ini ends the rekey with nothing
    // changed.
    const QByteArray settings = platform::settingsTextWithPassword(readFile(settingsPath(folder)), password);
    const QString pending = pendingSettingsFile(folder);

    QByteArray digest;
    {
        // Besides giving the digest, this open guards a pending file that finishLocked had to
        // leave: if travel.ini's password does not open the database, it throws before that file
        // is overwritten below.
        KeyedFile db(file, old, KeyedFile::Access::ReadOnly);
        digest = contentDigest(db);
        db.close();
    }
    platform::writeFileAtomically(pending, settings, platform::FileAccess::OwnerOnly);
    platform::faultPoint("rekey:pending-written");

    if (!setKey(file, old, password, digest)) {
        // The pending file may go only when the old key is proven to open the same records.
        // Otherwise it stays, since it may hold the key the database now has.
        if (holdsWith(file, old, digest)) {
            QFile::remove(pending);
            throw Error(platform::err::PathFileAccess,
                        QStringLiteral("the database could not be rewritten with the new password (a full disk, a file "
                                       "size limit, a folder that cannot be written or another program reading the "
                                       "file are the usual causes); it keeps its old password and travel.ini is "
                                       "unchanged"));
        }
        throw Error(platform::err::PathFileAccess,
                    QStringLiteral("the database could not be rewritten with the new password and does not open with "
                                   "the old one either; travel.ini and %1 were left for a second try")
                        .arg(QFileInfo(pending).fileName()));
    }
    platform::faultPoint("rekey:database-rekeyed");

    try {
        platform::writeFileAtomically(settingsPath(folder), settings, platform::FileAccess::OwnerOnly);
    } catch (const Error& e) {
        // The database already has the new key while travel.ini still names the old one, so the
        // rekey is run backwards with the two passwords swapped. Only if that is proven too is the
        // pending file dropped; if not, it is the one place that holds the working key.
        if (setKey(file, password, old, digest)) {
            QFile::remove(pending);
            throw Error(e.number(), QStringLiteral("travel.ini could not be written (%1); the database keeps its old "
                                                   "password")
                                        .arg(e.description()));
        }
        throw Error(e.number(), QStringLiteral("travel.ini could not be written (%1), and the database opens only with "
                                               "the new password: %2 holds it, and Roadfarer or roadfarer-db puts it "
                                               "into travel.ini at its next start")
                                    .arg(e.description(), QFileInfo(pending).fileName()));
    }
    platform::faultPoint("rekey:settings-written");
    // Last, because until travel.ini is replaced this file alone records the new key. A kill just
    // before this line leaves a spare copy that the next finishLocked removes.
    QFile::remove(pending);
}

}  // namespace dbcare
