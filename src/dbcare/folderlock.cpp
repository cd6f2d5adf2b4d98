/*
 * Takes an exclusive flock on the folder's own descriptor, which stays open until destruction.
 */
#include "folderlock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dbcare {

FolderLock::FolderLock(const QString& folder, Wait wait)
{
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    int rc;
    // A signal that interrupts the wait leads to another try; any other failure leaves held()
    // false.
    while ((rc = ::flock(m_fd, LOCK_EX | (wait == Wait::No ? LOCK_NB : 0))) != 0 && errno == EINTR) {
    }
    m_held = rc == 0;
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);  // lets go of the lock
}

}  // namespace dbcare
