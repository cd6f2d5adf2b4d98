// The database is the owner's only copy of the log; these commands are the program's way to copy
// it out and to put a copy back, with the same checks as roadfarer-db.
#include "backupcommands.h"

#include "app/backupfiles.h"
#include "app/frmMain.h"
#include "app/frmRestore.h"
#include "app/mdiarrange.h"
#include "app/modMain.h"
#include "dbcare/backup.h"
#include "dbcare/savekey.h"
#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "gui/termination.h"
#include "platform/appinfo.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "travel/travellog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <sys/stat.h>

using gui::MsgBox;
using gui::Pointer;
using platform::Error;

namespace {

const QString kBackUpTitle = QStringLiteral("Back Up Database");
const QString kRestoreTitle = QStringLiteral("Restore Database");
const QString kSaveKeyTitle = QStringLiteral("Save Key");
const QString kSaveKeyCaption = QStringLiteral("Save Key...");

QString dataFolder()
{
    return platform::dataFolder();
}

// What the database looked like when the session started: any committed write changes it.
struct FileState {
    qint64 size = -1;
    qint64 modifiedNs = -1;
    qint64 inode = -1;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_ino)};
}

FileState g_sessionStart;
bool g_watching = false;

void noteSessionStart()
{
    try {
        g_sessionStart = stateOf(dbcare::databaseFile(dataFolder()));
    } catch (const Error&) {
        g_sessionStart = {};
    }
}

QString native(const QString& file)
{
    return QDir::toNativeSeparators(file);
}

// Where the key file goes: the owner's documents, apart from the backups and the data folder.
QString suggestedKeyFile()
{
    return backupfiles::suggestedKeyFolder() + QStringLiteral("/Roadfarer database key.txt");
}

// Asks where to write the key and writes it; the message names the file, never the key.
void writeKeyFile(QWidget* parent)
{
    const QString out =
        backupfiles::askFile(parent, "dlgSaveKeyFile", kSaveKeyTitle, QFileDialog::AcceptSave, suggestedKeyFile(),
                             QStringLiteral("Text files (*.txt);;All files (*)"), QStringLiteral("txt"));
    if (out.isEmpty())
        return;
    try {
        dbcare::saveKey(dataFolder(), out);
        MsgBox(QStringLiteral("The database key was saved to %1, readable by you only.\r\n\r\nKeep it private and "
                              "apart from the backups: whoever has both can read the log.")
                   .arg(native(out)),
               QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton, kSaveKeyTitle);
    } catch (const Error& e) {
        MsgBox(QStringLiteral("The key was not saved.\r\n\r\n") + e.description(), QMessageBox::Critical,
               QMessageBox::Ok, QMessageBox::NoButton, kSaveKeyTitle);
    }
}

// Child windows hold records read from the database that is about to be replaced.
bool closeChildWindows(frmMain* main)
{
    if (!main)
        return true;
    return mdi::closeAll(main->mdiArea());
}

void reloadData()
{
    // A copy made by an older version gains the receipts table, as at start-up.
    UpgradeDatabase();
    // Windows opened from now on read the restored file, and whatever follows the log reads it again.
    travelLog().replaced();
    LoadOwnerProfile();
    // The restored file is no change of this session's own.
    noteSessionStart();
}

}  // namespace

void BackUpDatabase(QWidget* parent)
{
    const QString out =
        backupfiles::askFile(parent, "dlgBackUpFile", kBackUpTitle, QFileDialog::AcceptSave,
                             backupfiles::suggestedBackupFile(), backupfiles::databaseFilter(), QStringLiteral("mdb"));
    if (out.isEmpty())
        return;
    gui::setAppPointer(Pointer::Hourglass);
    try {
        dbcare::backupDatabase(dataFolder(), out);
    } catch (const Error& e) {
        gui::setAppPointer(Pointer::Arrow);
        MsgBox(QStringLiteral("The database was not backed up.\r\n\r\n") + e.description(), QMessageBox::Critical,
               QMessageBox::Ok, QMessageBox::NoButton, kBackUpTitle);
        return;
    }
    gui::setAppPointer(Pointer::Arrow);
    backupfiles::rememberBackupFolder(out);
    const QString done = QStringLiteral(
                             "The database was backed up to %1.\r\n\r\nThe backup opens only with the database key, "
                             "which lives in travel.ini. Save Key... writes the key to a file of your choosing, in the "
                             "clear: keep that file private and apart from the backup.")
                             .arg(native(out));
    if (MsgBox(done, QMessageBox::Information, QMessageBox::Ok | QMessageBox::Save, QMessageBox::Ok, kBackUpTitle,
               {{QMessageBox::Save, kSaveKeyCaption}}) == QMessageBox::Save)
        writeKeyFile(parent);
}

void SaveDatabaseKey(QWidget* parent)
{
    const QString question = QStringLiteral(
        "Save the database key to a file?\r\n\r\nThe key is written in the clear: whoever reads "
        "that file can open every backup of this log made until the key is changed. Keep the file "
        "private and apart from the backups.");
    if (MsgBox(question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, kSaveKeyTitle) !=
        QMessageBox::Yes)
        return;
    writeKeyFile(parent);
}

void RestoreDatabase(frmMain* main)
{
    if (!closeChildWindows(main))
        return;
    // The window asks before it returns a file, naming the copy and the current log.
    const QString in = frmRestore::ChooseBackup(main);
    if (in.isEmpty())
        return;
    gui::setAppPointer(Pointer::Hourglass);
    QString kept;
    try {
        kept = dbcare::restoreDatabase(dataFolder(), in);
    } catch (const Error& e) {
        gui::setAppPointer(Pointer::Arrow);
        MsgBox(QStringLiteral("The database was not restored.\r\n\r\n") + e.description(), QMessageBox::Critical,
               QMessageBox::Ok, QMessageBox::NoButton, kRestoreTitle);
        return;
    }
    gui::setAppPointer(Pointer::Arrow);
    MsgBox(QStringLiteral("The database was restored from %1.").arg(native(in)) +
               (kept.isEmpty() ? QString()
                               : QStringLiteral("\r\n\r\nThe previous database is kept as %1.").arg(native(kept))),
           QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton, kRestoreTitle);
    reloadData();
    gui::setAppPointer(Pointer::Arrow);
}

namespace {

bool g_endedBySignal = false;

// A question or message in front would hold the end of the session up; nobody may be there to
// answer it, so each is answered as Escape would.
void closeModalWindows()
{
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            break;  // it refused to close: ShutDown hides it with the rest
    }
}

}  // namespace

void WatchSessionForBackup()
{
    g_endedBySignal = false;
    noteSessionStart();
    // A shutdown, a logout or `kill` ends the session as eXit does, with its backup; nobody may
    // be there to answer a message then.
    gui::onTerminationSignal([] {
        g_endedBySignal = true;
        BackUpAfterSession(Tell::ErrorLogOnly);
        closeModalWindows();
        ShutDown();
    });
    if (g_watching)
        return;
    g_watching = true;
    // The event loop ends only at a normal exit: File, eXit or the last window closed. After a
    // signal it ends too, and a backup that failed then is tried once more without a message.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [] { BackUpAfterSession(g_endedBySignal ? Tell::ErrorLogOnly : Tell::Owner); });
    // The desktop's session manager asks before it logs out; the backup is written then.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(gui, &QGuiApplication::commitDataRequest, [] { BackUpAfterSession(Tell::ErrorLogOnly); });
}

bool BackUpAfterSession(Tell tell)
{
    const QString folder = dataFolder();
    QString file;
    try {
        file = dbcare::databaseFile(folder);
    } catch (const Error&) {
        return false;
    }
    const FileState now = stateOf(file);
    if (now.size < 0 || now == g_sessionStart)
        return false;
    try {
        dbcare::automaticBackup(folder);
        g_sessionStart = now;
        return true;
    } catch (const Error& e) {
        const QString text =
            QStringLiteral("This session's automatic backup could not be written.\r\n\r\n") + e.description();
        if (tell == Tell::ErrorLogOnly)
            WriteErrorLog(e.number(), text);
        else
            MsgBox(text, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton, kBackUpTitle);
        return false;
    }
}
