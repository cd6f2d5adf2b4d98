/*
 * Finishes a pending rekey, then deletes old leftovers of interrupted writes from the data folder,
 * the database's folder and its backups. Both steps work from the folder path alone and keep no
 * state between calls. A file goes only if its name, type and age all pass.
 */
#include "housekeeping.h"

#include "dbcare/rekey.h"
#include "platform/error.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>

namespace dbcare {

namespace {

constexpr qint64 kStaleAfterSeconds = 24 * 3600;

// A temporary file made for one of `names` (the safe writer's ".<name>.XXXXXX").
bool isOurTemporary(const QString& entry, const QStringList& names)
{
    // The greedy group keeps inner dots: ".travel.ini.a1B2c3" captures "travel.ini", which must
    // then equal a given name or look like a dated backup.
    static const QRegularExpression shape(QStringLiteral("^\\.(.+)\\.[A-Za-z0-9]{6}$"));
    static const QRegularExpression backup(QStringLiteral("^travel-\\d{8}-\\d{6}\\.mdb$"));
    const QRegularExpressionMatch match = shape.match(entry);
    return match.hasMatch() && (names.contains(match.captured(1)) || backup.match(match.captured(1)).hasMatch());
}

int removeIn(const QString& folder, const QStringList& names, const QDateTime& now)
{
    int removed = 0;
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!isOurTemporary(entry, names))
            continue;
        const QString path = dir.filePath(entry);
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // A file 23 hours old gives 82800, below 86400, and stays; a modification time in the
        // future gives a negative number and stays too.
        if (QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).secsTo(now) < kStaleAfterSeconds)
            continue;  // may be a copy being written this moment
        if (::unlink(QFile::encodeName(path).constData()) == 0)
            ++removed;
    }
    return removed;
}

}  // namespace

int removeStaleTemporaries(const QString& folder, const QDateTime& now)
{
    const QString settings = platform::settingsFileName();
    QString database = QDir::cleanPath(folder + platform::defaultDatabasePath());
    // If the settings cannot be read, the default database path set above stands, so cleaning
    // still goes on.
    try {
        database = platform::databaseFile(folder);
    } catch (const platform::Error&) {
    }
    const QString databaseFolder = QFileInfo(database).absolutePath();
    const QString name = QFileInfo(database).fileName();
    int removed = removeIn(folder, {settings, QFileInfo(pendingSettingsFile(folder)).fileName()}, now);
    removed += removeIn(databaseFolder, {name}, now);
    // With no names given, only temporaries of dated backups can match here.
    removed += removeIn(databaseFolder + QStringLiteral("/backups"), {}, now);
    return removed;
}

QStringList tidyDataFolder(const QString& folder)
{
    QStringList said;
    // The rekey comes first, so its outcome is settled before temporaries beside the pending
    // settings file are cleared.
    const QString rekey = finishPendingRekey(folder);
    if (!rekey.isEmpty())
        said << rekey;
    removeStaleTemporaries(folder);
    return said;
}

}  // namespace dbcare
