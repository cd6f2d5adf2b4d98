// The data folder rule. Permission bits alone do not decide it: root, or a user who installed
// into a prefix of their own (~/.local), can write bin/, and travel.ini or a database there
// would be wrong; so only a program folder that carries its own files counts.
#include "datafolder.h"

#include "appinfo.h"
#include "error.h"
#include "settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString& dataFolderOverride()
{
    static QString folder;
    return folder;
}

// The test of a folder's "own files": the pictures every window loads.
bool holdsResources(const QString& folder)
{
    return QFileInfo(folder + QStringLiteral("/images")).isDir();
}

bool writable(const QString& folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString usersDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/roadfarer");
}

bool programFolderIsDataFolder()
{
    const QString program = programFolder();
    return holdsResources(program) && writable(program);
}

void say(QString* message, const QString& text)
{
    if (message)
        *message = text;
}

}  // namespace

QString resourceFolder()
{
    const QString program = programFolder();
    if (holdsResources(program))
        return program;
    const QString installed = QDir::cleanPath(program + QStringLiteral("/" ROADFARER_DATADIR_FROM_BIN));
    return QFileInfo(installed).isDir() ? installed : program;
}

QString dataFolder()
{
    if (!dataFolderOverride().isEmpty())
        return dataFolderOverride();
    if (programFolderIsDataFolder() || programFolderIsSet())
        return programFolder();
    return usersDataFolder();
}

void setDataFolder(const QString& folder)
{
    dataFolderOverride() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

bool dataFolderIsUsers()
{
    return dataFolderOverride().isEmpty() && !programFolderIsSet() && !programFolderIsDataFolder();
}

bool makePrivateFolders(const QString& folder)
{
    QStringList missing;
    for (QString f = QDir::cleanPath(QDir(folder).absolutePath()); !QFileInfo::exists(f);
         f = QFileInfo(f).absolutePath())
        missing.prepend(f);
    for (const QString& f : missing)
        if (::mkdir(QFile::encodeName(f).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    return QFileInfo(folder).isDir();
}

bool prepareDataFolder(const QString& folder, QString* message)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo(folder).isDir()) {
        if (!makePrivateFolders(folder) || !QFile::setPermissions(folder, ownerOnly | QFileDevice::ExeOwner)) {
            say(message, QStringLiteral("The data folder %1 could not be created.").arg(folder));
            return false;
        }
    }
    const QString settings = folder + QLatin1Char('/') + settingsFileName();
    if (QFileInfo::exists(settings))
        return true;
    const QString ini = resourceFolder() + QLatin1Char('/') + settingsFileName();
    if (!QFile::copy(ini, settings) || !QFile::setPermissions(settings, ownerOnly)) {
        QFile::remove(settings);
        say(message, QStringLiteral("%1 could not be copied from %2.").arg(settings, ini));
        return false;
    }
    return true;
}

QString programLockFile(const QString& folder)
{
    return folder + QStringLiteral("/roadfarer.lock");
}

namespace {

// When this machine last started, from the kernel; 0 when it cannot be told.
qint64 bootTime()
{
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : stat.readAll().split('\n'))
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toLongLong();
    return 0;
}

LockHolder holderOf(QLockFile& lock, const QString& file)
{
    LockHolder holder;
    QString program;
    lock.getLockInfo(&holder.pid, &holder.host, &program);
    const QDateTime written = QFileInfo(file).lastModified();
    holder.ageSeconds = qMax<qint64>(0, written.secsTo(QDateTime::currentDateTime()));
    const bool otherMachine = !holder.host.isEmpty() && holder.host != QSysInfo::machineHostName();
    const bool earlierBoot = written.isValid() && written.toSecsSinceEpoch() < bootTime();
    holder.foreign = otherMachine || earlierBoot;
    return holder;
}

QString ageText(qint64 seconds)
{
    if (seconds < 120)
        return QStringLiteral("%1 seconds").arg(seconds);
    if (seconds < 2 * 3600)
        return QStringLiteral("%1 minutes").arg(seconds / 60);
    if (seconds < 2 * 86400)
        return QStringLiteral("%1 hours").arg(seconds / 3600);
    return QStringLiteral("%1 days").arg(seconds / 86400);
}

}  // namespace

QString describeHolder(const LockHolder& holder)
{
    const QString host = holder.host.isEmpty() ? QStringLiteral("an unknown machine") : holder.host;
    return QStringLiteral("on the machine %1 (process %2), taken %3 ago")
        .arg(host)
        .arg(holder.pid)
        .arg(ageText(holder.ageSeconds));
}

bool removeProgramLock(const QString& folder)
{
    const QString file = programLockFile(folder);
    return QFile::remove(file) || !QFileInfo::exists(file);
}

ProgramLock takeProgramLock(const QString& folder)
{
    // Checked first, as the effective user: a lock that cannot be created is no lock to try.
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) != 0)
        return {};
    auto lock = std::make_unique<QLockFile>(programLockFile(folder));
    lock->setStaleLockTime(0);  // held as long as its process runs, however long that is
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (lock->tryLock(0)) {
            // Qt makes the lock as the umask allows; it names the owner's host and process.
            ::chmod(QFile::encodeName(programLockFile(folder)).constData(), 0600);
            return {std::move(lock), false};
        }
        if (lock->error() != QLockFile::LockFailedError)
            return {};
        // Qt takes a lock that names a process no longer running; one that names none is ours
        // to clear, once it is clearly not being written this moment.
        const QFileInfo file(programLockFile(folder));
        qint64 pid = 0;
        QString host, program;
        const bool namesNoProcess = !lock->getLockInfo(&pid, &host, &program) && file.isFile() &&
                                    file.lastModified().secsTo(QDateTime::currentDateTime()) >= 3;
        if (!namesNoProcess || !lock->removeStaleLockFile())
            break;
    }
    return {nullptr, true, holderOf(*lock, programLockFile(folder))};
}

std::unique_ptr<QLockFile> lockOutProgram(const QString& folder)
{
    ProgramLock taken = takeProgramLock(folder);
    if (taken.heldElsewhere && taken.holder.foreign)
        throw Error(err::PathFileAccess,
                    QStringLiteral("%1 is locked by a copy of Roadfarer %2. If no copy is open there any more, "
                                   "remove the lock with roadfarer-db unlock.")
                        .arg(QDir::toNativeSeparators(folder), describeHolder(taken.holder)));
    if (taken.heldElsewhere)
        throw Error(err::PathFileAccess,
                    QStringLiteral("Roadfarer is open on %1; close it first.").arg(QDir::toNativeSeparators(folder)));
    return std::move(taken.lock);
}

QString componentFolder()
{
    // The component reads travel.ini and the database where the owner's data lives; in a
    // program folder of its own that is still the folder that holds libtravel.so.
    return dataFolder();
}

}  // namespace platform
