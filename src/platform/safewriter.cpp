// The safe writer: a temporary file beside the target, renamed over it once complete and synced,
// and the check that keeps exports off the program's own files.
#include "safewriter.h"

#include "appinfo.h"
#include "datafolder.h"
#include "error.h"
#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// The umask without changing it, so no other thread ever sees a zero umask: the kernel reports
// it in /proc; the set-and-restore is only the fallback.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

mode_t modeFor(FileAccess access)
{
    return access == FileAccess::OwnerOnly ? mode_t(0600) : mode_t(0666 & ~currentUmask());
}

// The file a write to `target` really replaces: the end of a chain of symbolic links, so a link
// kept by the user still points at the new file afterwards.
QString resolvedTarget(const QString& target)
{
    const QFileInfo info(target);
    if (info.isSymLink()) {
        const QString end = info.canonicalFilePath();
        if (!end.isEmpty())
            return end;
    }
    return info.absoluteFilePath();
}

// A path as the file system sees it, also for a file that does not exist yet: its folder
// resolved, its name as given.
QString canonicalPath(const QString& path)
{
    const QFileInfo info(path);
    const QString existing = info.canonicalFilePath();
    if (!existing.isEmpty())
        return existing;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

struct Protected {
    QString path;
    QString what;  // how the message names it
};

bool isProgramFile(const QFileInfo& file)
{
    return file.isFile() && (file.isExecutable() || file.fileName().contains(QLatin1String(".so")));
}

QString folderOfThisLibrary()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&folderOfThisLibrary), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

void appendDataFiles(QList<Protected>& files, const QString& data)
{
    const QString settingsName = settingsFileName();
    files.append({data + QLatin1Char('/') + settingsName, settingsName + QStringLiteral(", the program's settings")});

    QStringList databases{data + defaultDatabasePath()};
    try {
        databases.prepend(databaseFile(data));
    } catch (const Error&) {
        // Unreadable settings name no other database; the default one is still guarded.
    }
    files.append({programLockFile(data), QStringLiteral("the lock of a running program")});
    for (const QString& database : databases) {
        files.append({database, QStringLiteral("the program's database")});
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            files.append(
                {database + QLatin1String(suffix), QStringLiteral("a working file of the program's database")});
    }
}

QList<Protected> protectedFiles(const QString& otherDataFolder)
{
    QList<Protected> files;
    appendDataFiles(files, dataFolder());
    if (!otherDataFolder.isEmpty())
        appendDataFiles(files, QDir(otherDataFolder).absolutePath());

    QStringList folders{programFolder(), componentFolder(), folderOfThisLibrary()};
    if (QCoreApplication::instance()) {
        folders << QCoreApplication::applicationDirPath();
        files.append({QCoreApplication::applicationFilePath(), QStringLiteral("one of the program's own files")});
    }
    folders.removeDuplicates();
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& entry : entries)
            if (isProgramFile(entry))
                files.append({entry.absoluteFilePath(), QStringLiteral("one of the program's own files")});
    }
    return files;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void ignoreFileSizeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

AtomicFile::AtomicFile(const QString& target, FileAccess access) : m_target(resolvedTarget(target))
{
    ignoreFileSizeSignal();
    struct stat existing {};
    if (::stat(native(m_target).constData(), &existing) == 0 && !S_ISREG(existing.st_mode))
        throw Error(
            err::PathFileAccess,
            QStringLiteral("%1 is not a regular file; it was left as it is.").arg(QDir::toNativeSeparators(target)));

    const QFileInfo info(m_target);
    QByteArray pattern =
        native(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        fail(QStringLiteral("A temporary file for %1 could not be created in its folder").arg(target), errno);
    m_temporary = QFile::decodeName(pattern);
    if (::fchmod(m_fd, modeFor(access)) != 0)
        fail(QStringLiteral("The temporary file for %1 could not be given its access mode").arg(target), errno);
}

AtomicFile::~AtomicFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_temporary.isEmpty())
        ::unlink(native(m_temporary).constData());
}

QString AtomicFile::temporaryPath() const
{
    return m_temporary;
}

void AtomicFile::fail(const QString& what, int error) const
{
    throw Error(
        err::PathFileAccess,
        QStringLiteral("%1: %2. %3 was left as it was.").arg(what, reason(error), QDir::toNativeSeparators(m_target)));
}

void AtomicFile::write(const QByteArray& bytes)
{
    if (m_fd < 0 || m_committed)
        throw Error(err::PathFileAccess, QStringLiteral("%1 is already closed.").arg(m_target));
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            fail(QStringLiteral("%1 could not be written").arg(m_target), errno);
        data += written;
        left -= written;
    }
}

void AtomicFile::commit()
{
    if (m_fd < 0 || m_committed)
        throw Error(err::PathFileAccess, QStringLiteral("%1 is already closed.").arg(m_target));
    if (::fsync(m_fd) != 0)
        fail(QStringLiteral("%1 could not be written to disk").arg(m_target), errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(QStringLiteral("%1 could not be closed").arg(m_target), errno);
    if (::rename(native(m_temporary).constData(), native(m_target).constData()) != 0)
        fail(QStringLiteral("%1 could not be replaced").arg(m_target), errno);
    m_committed = true;

    // The rename itself lives in the folder; syncing it makes the new name survive a power cut.
    // Some file systems cannot sync a folder (EINVAL); the data is on disk all the same.
    const int folder =
        ::open(native(QFileInfo(m_target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        const int synced = ::fsync(folder);
        const int error = errno;
        ::close(folder);
        if (synced != 0 && error != EINVAL)
            throw Error(
                err::PathFileAccess,
                QStringLiteral("The folder of %1 could not be written to disk: %2").arg(m_target, reason(error)));
    }
}

void writeFileAtomically(const QString& target, const QByteArray& bytes, FileAccess access)
{
    AtomicFile file(target, access);
    file.write(bytes);
    file.commit();
}

namespace {

// The automatic backups' folder belongs to their rotation: a file of its name pattern put there
// would be counted, and removed, as one of them.
QStringList backupFolders(const QString& otherDataFolder)
{
    QStringList folders;
    for (const QString& data : {dataFolder(), otherDataFolder}) {
        if (data.isEmpty())
            continue;
        QString database = data + defaultDatabasePath();
        try {
            database = databaseFile(data);
        } catch (const Error&) {
        }
        folders << canonicalPath(QFileInfo(database).absolutePath() + QStringLiteral("/backups"));
    }
    return folders;
}

}  // namespace

void refuseProtectedTarget(const QString& target, const QString& otherDataFolder)
{
    const QString folder = canonicalPath(QFileInfo(target).absolutePath());
    if (backupFolders(otherDataFolder).contains(folder))
        throw Error(err::PathFileAccess, QStringLiteral("%1 is in the folder of the automatic backups, which the "
                                                        "program keeps to itself; nothing was written there.")
                                             .arg(QDir::toNativeSeparators(target)));

    struct stat targetStat {};
    const bool exists = ::stat(native(target).constData(), &targetStat) == 0;
    const QString targetPath = canonicalPath(target);
    for (const Protected& file : protectedFiles(otherDataFolder)) {
        struct stat fileStat {};
        const bool same = exists
                              ? ::stat(native(file.path).constData(), &fileStat) == 0 && sameFile(targetStat, fileStat)
                              : canonicalPath(file.path) == targetPath;
        if (same)
            throw Error(err::PathFileAccess, QStringLiteral("%1 is %2; nothing was written there.")
                                                 .arg(QDir::toNativeSeparators(target), file.what));
    }
}

}  // namespace platform
