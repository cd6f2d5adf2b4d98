// Where the program finds its own files, and where it keeps the owner's: one rule for the
// program and every tool.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace platform {

// images/, text/, help/ and the travel.ini template: beside the program in a folder of its
// own, PREFIX/share/roadfarer once installed.
QString resourceFolder();

// travel.ini, mdb/ and error.log. The program folder when it is a folder of its own that the
// user can write; otherwise $XDG_DATA_HOME/roadfarer (~/.local/share/roadfarer). A folder set
// with setDataFolder (a tool's --folder) or setProgramFolder (a test's whole installation) wins.
// Every rule about where the data lives (protected files, paths that must stay inside) asks this.
QString dataFolder();
void setDataFolder(const QString& folder);

// The folder whose travel.ini and database the component uses: the data folder. A program
// folder set with setProgramFolder stands for it too, so a test's folder is the whole
// installation.
QString componentFolder();

// True when the data folder is the user's own one beside the installation, not a program
// folder: there the program may create it and its database on first use.
bool dataFolderIsUsers();

// Makes `folder` and every missing folder above it, each private to the owner (mode 700) whatever
// the umask; folders that were there are left as they are. False when one cannot be made.
bool makePrivateFolders(const QString& folder);

// Creates `folder` (owner only) and gives it travel.ini from the template (owner only) when it
// has none. False, with a message, when either cannot be made.
bool prepareDataFolder(const QString& folder, QString* message = nullptr);

// The lock file the running program holds in its data folder (QLockFile, owned by the process:
// a copy that was killed leaves a stale one that the next taker replaces).
QString programLockFile(const QString& folder);
// The folder's lock, taken for as long as `lock` lives; or heldElsewhere when a running copy
// holds it. A lock file that names no process (left half-written by a crash or a full disk) is
// stale once a few seconds old. Where no lock can be written, nothing is held.
struct LockHolder {
    QString host;  // the machine it names
    qint64 pid = 0;
    qint64 ageSeconds = 0;  // since the lock file was written
    // Written on another machine, or on this one before it last started: no process that could
    // be asked holds it, and only the owner can tell whether a copy still runs there.
    bool foreign = false;
};
struct ProgramLock {
    std::unique_ptr<QLockFile> lock;
    bool heldElsewhere = false;
    LockHolder holder;  // when held elsewhere
};
ProgramLock takeProgramLock(const QString& folder);
// "on the machine pc-2, taken 3 hours ago": the holder, for a message.
QString describeHolder(const LockHolder& holder);
// Removes the folder's lock file: for a foreign lock the owner has confirmed is left over.
bool removeProgramLock(const QString& folder);
// For a tool that replaces the database: holds the folder's lock until the returned object goes,
// so that the program cannot start meanwhile. Error 75 while a running program holds it, or a
// foreign lock (the message names it and `roadfarer-db unlock`). Where
// the lock cannot be written, nothing is held: no program can save there either.
std::unique_ptr<QLockFile> lockOutProgram(const QString& folder);

}  // namespace platform
