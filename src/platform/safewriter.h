// The one way the program and its tools write a file for the owner (exports, backups): the old
// file stays whole until the new one is complete on disk.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// UserUmask: 0666 & ~umask, as any new file of the user's. OwnerOnly: 0600 whatever the umask.
enum class FileAccess { UserUmask, OwnerOnly };

// A file written in the target's folder and renamed over the target only once every byte is on
// disk. A target that is a symbolic link has the file it points to replaced.
class AtomicFile {
public:
    // Error 75 with a clear reason when the target exists and is not a regular file, or the
    // temporary file cannot be created.
    explicit AtomicFile(const QString& target, FileAccess access = FileAccess::UserUmask);
    ~AtomicFile();  // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    QString target() const { return m_target; }
    QString temporaryPath() const;        // others (e.g. SQLite's backup) may write this file by path
    void write(const QByteArray& bytes);  // every write checked; Error 75 with the reason
    void commit();                        // fsync, checked close, rename over target, fsync folder

private:
    [[noreturn]] void fail(const QString& what, int error) const;

    QString m_target;     // the file that is replaced (symbolic links resolved)
    QString m_temporary;  // beside it, in the same folder, so the rename never crosses devices
    int m_fd = -1;
    bool m_committed = false;
};

void writeFileAtomically(const QString& target, const QByteArray& bytes, FileAccess access = FileAccess::UserUmask);

// Error 75 with a clear message when the target resolves (symbolic links followed, same device
// and inode, so hard links too) to the database, travel.ini, or the program's own executables
// and libraries. A tool working on another data folder names it, and its files are guarded too.
void refuseProtectedTarget(const QString& target, const QString& otherDataFolder = {});

// With a file size limit, a write past it raises SIGXFSZ, which ends the process unreported;
// ignored, the write fails with EFBIG and is reported. AtomicFile does this itself; programs
// call it at start so every other write (the database's) fails the same reported way.
void ignoreFileSizeSignal();

}  // namespace platform
