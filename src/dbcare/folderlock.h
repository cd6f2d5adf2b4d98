// The lock that makes the steps changing a data folder's key or database one at a time:
// creating the database, a new key, and finishing a new key that a killed process left half done.
#pragma once

#include <QString>

namespace dbcare {

// flock on the folder itself: held by the process, so a killed holder lets go at once.
class FolderLock {
public:
    enum class Wait { Yes, No };
    FolderLock(const QString& folder, Wait wait);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False when another process holds it (Wait::No) or the folder cannot be opened.
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

}  // namespace dbcare
