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
#include <fcntl.h>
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
    const QString installed = QDir::cleanPath(program + QStringLiteral("/../share/roadfarer"));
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

bool prepareDataFolder(const QString& folder, QString* message)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, ownerOnly | QFileDevice::ExeOwner)) {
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

ProgramLock takeProgramLock(const QString& folder)
{
    // Checked first, as the effective user: a lock that cannot be created is no lock to try.
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) != 0)
        return {};
    auto lock = std::make_unique<QLockFile>(programLockFile(folder));
    lock->setStaleLockTime(0);  // held as long as its process runs, however long that is
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (lock->tryLock(0))
            return {std::move(lock), false};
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
    return {nullptr, true};
}

std::unique_ptr<QLockFile> lockOutProgram(const QString& folder)
{
    ProgramLock taken = takeProgramLock(folder);
    if (taken.heldElsewhere)
        throw Error(err::PathFileAccess,
                    QStringLiteral("Roadfarer is open on %1; close it first.").arg(QDir::toNativeSeparators(folder)));
    return std::move(taken.lock);
}

}  // namespace platform
