// File, Back Up Database... and Restore Database..., the backup a session leaves behind when the
// program ends, and what start-up sets right first, driven through the real menus and dialogs.
#include "app/backupcommands.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "app/modMain.h"
#include "common/programrun.h"
#include "common/responder.h"
#include "common/seed.h"
#include "common/testfolder.h"
#include "dbcare/backup.h"
#include "kit/modGlobal.h"
#include "platform/datafolder.h"
#include "platform/settings.h"
#include "reports/reportobjects.h"
#include "travel/travellog.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Runs the whole program inside the test process against a program folder of its own and judges it
// by the files left behind. Each test prepares that folder first (rows, backups, a lock, an
// interrupted save), then starts the program, acts on it and closes it again. Menu commands and
// QApplication::exec() block until they are finished, so the answers, dialog drivers and timers
// they need are armed beforehand. Databases are counted through a separate connection, which shows
// what is on disk and not what the program believes. The main window and travelLog() are shared by
// the whole process, so a session has to be closed before the next one starts.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A program folder whose owner information was saved once, so start-up asks nothing.
struct Installed : TestFolder {
    // The folder has to be complete before startProgram() runs: the pictures and texts are
    // installed and the one configuration row is marked as already filled in.
    Installed()
    {
        installResources();
        exec(QStringLiteral("UPDATE tblConfig SET OneUse = 1, FullName = 'Ann Lee';"));
    }
};

// Wraps the shared helper for the tests that expect a start to succeed. A failed ASSERT leaves
// only this function, so the calling test still runs on after the failure is recorded.
void startProgram()
{
    ASSERT_TRUE(programrun::startProgram());
}

using programrun::closeProgram;
using programrun::trigger;

// Runs `drive` on the modal dialog named `name` once it shows; a dialog left open is rejected.
void whenModal(const QString& name, const std::function<void(QDialog*)>& drive)
{
    // Polls because the menu command that opens the dialog does not return until the dialog
    // closes; the timer fires inside the dialog's own event loop. Call this before the trigger. If
    // the dialog never appears, the timer is not deleted and goes on polling.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, name, drive] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Another modal window, or none yet, just means trying again at the next tick.
        if (!dialog || dialog->objectName() != name)
            return;
        // Stopped before `drive` runs, because `drive` may open a nested event loop, such as a
        // question's, in which a live timer would drive the same dialog a second time.
        timer->stop();
        timer->deleteLater();
        drive(dialog);
        // Without this, a driver that stopped at a failed ASSERT or left the dialog open would
        // keep the menu command blocked and hang the test.
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start(5);
}

// Counts the users in any database file that opens with the test key, be it the live one, a backup
// or a kept copy. It uses its own connection, so the program's open one plays no part in the
// result.
qlonglong users(const QString& file)
{
    platform::Connection con;
    con.setConnectionString(QStringLiteral("Data Source=%1;").arg(file));
    con.setPassword(QStringLiteral("kx7352"));
    con.open();
    const qlonglong n = con.execute(QStringLiteral("SELECT count(*) FROM tblUsers;"))->value(0, 0).toLongLong();
    con.close();
    return n;
}

// The rows differ only in their ID, which is enough since the tests tell the states of the
// database apart by the number of users.
void addUserRow(const TestFolder& folder, const QString& id)
{
    insertUser(folder, {.userID = id, .firstName = "Lee", .lastName = "Ray", .userName = "Lee Ray"});
}

// Hidden sub-windows may remain in the MDI area's list, so only the visible ones count as open.
int childWindows()
{
    int shown = 0;
    for (QMdiSubWindow* sub : frmMain::instance()->mdiArea()->subWindowList())
        shown += sub->isVisible() ? 1 : 0;
    return shown;
}

}  // namespace

// The chosen name has no extension, and the file is expected under that name with .mdb added. One
// message must name that full path, and the copy must hold the one user.
TEST(BackupMenu, BackUpWritesAPrivateCopyWhereTheOwnerChose)
{
    Installed folder;
    addUserRow(folder, QStringLiteral("U-1"));
    startProgram();
    Responder responder;
    const QString out = folder.path() + QStringLiteral("/copies/saved");
    // The target folder is made first, so the dialog is given a place that exists.
    QDir().mkpath(folder.path() + QStringLiteral("/copies"));
    whenModal(QStringLiteral("dlgBackUpFile"), [out](QDialog* dialog) {
        static_cast<QFileDialog*>(dialog)->selectFile(out);
        dialog->accept();
    });
    trigger(QStringLiteral("mnuFileBackUp"));
    const QString written = out + QStringLiteral(".mdb");
    ASSERT_EQ(responder.asked().size(), 1u);
    EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Information);
    EXPECT_TRUE(responder.asked()[0].text.contains(written)) << responder.asked()[0].text.toStdString();
    EXPECT_EQ(users(written), 1);
    // Masks out everything except the read bits of group and others; an empty result means neither
    // may read the copy.
    EXPECT_EQ(QFileInfo(written).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    closeProgram();
}

// The number of users identifies each state: the older backup holds 1, the newer 2 and the live
// database 3. The fixed times a day apart give the two backups distinct names and a known order.
TEST(RestoreMenu, OffersTheAutomaticBackupsAndPutsTheChosenOneBack)
{
    Installed folder;
    addUserRow(folder, QStringLiteral("U-1"));
    const QString older = dbcare::automaticBackup(folder.path(), QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    addUserRow(folder, QStringLiteral("U-2"));
    const QString newer = dbcare::automaticBackup(folder.path(), QDateTime(QDate(2024, 5, 2), QTime(9, 0)));
    addUserRow(folder, QStringLiteral("U-3"));
    startProgram();
    trigger(QStringLiteral("mnuFileAddUser"));
    // One child window is open on purpose, so that the later count of 0 shows that the restore
    // command closed it, even when the answer is No.
    ASSERT_EQ(childWindows(), 1);

    // No comes first because it must change nothing: the Yes pass then still starts from 3 users.
    // A new Responder in each pass keeps the recorded messages apart.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        Responder responder;
        responder.answer(answer);
        QStringList offered;
        whenModal(QStringLiteral("frmRestore"), [&offered](QDialog* dialog) {
            auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lvwBackups"));
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                offered << list->topLevelItem(i)->text(0);
            // The list runs from newest to oldest, so index 1 is the backup with 1 user.
            list->setCurrentItem(list->topLevelItem(1));  // the older one
            dialog->findChild<QPushButton*>(QStringLiteral("cmdRestore"))->click();
        });
        trigger(QStringLiteral("mnuFileRestore"));
        EXPECT_EQ(childWindows(), 0);
        EXPECT_EQ(offered, (QStringList{QFileInfo(newer).fileName(), QFileInfo(older).fileName()}));
        ASSERT_GE(responder.asked().size(), 1u);
        EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Question);
        EXPECT_EQ(responder.asked()[0].defaultButton, QMessageBox::No);
        if (answer == QMessageBox::No) {
            EXPECT_EQ(responder.asked().size(), 1u);
            EXPECT_EQ(users(folder.databaseFile()), 3);
        } else {
            // After Yes a second message follows the question and names the copy kept of the
            // replaced database.
            ASSERT_EQ(responder.asked().size(), 2u);
            EXPECT_TRUE(responder.asked()[1].text.contains(QStringLiteral("before-restore")))
                << responder.asked()[1].text.toStdString();
            EXPECT_EQ(users(folder.databaseFile()), 1);
        }
    }
    // Exactly one kept copy after both passes also shows that the No pass made none. It must hold
    // the 3 users from before the restore.
    const QStringList kept =
        QDir(folder.path() + QStringLiteral("/mdb")).entryList({QStringLiteral("travel.mdb.before-restore-*")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(users(folder.path() + QStringLiteral("/mdb/") + kept[0]), 3);
    // The program reads the restored data from now on.
    EXPECT_EQ(travelLog().VerifyFiles(0)->recordCount(), 1);
    closeProgram();
}

// One session saves a user, the next saves nothing: only the first leaves a backup at File, eXit.
TEST(SessionBackup, FollowsASessionThatSavedAndNoOther)
{
    Installed folder;
    const QString backups = dbcare::backupFolder(folder.path());
    // The folder carries over between the passes, so the expected count is 1 both times: the first
    // session adds the backup and the second must not add another.
    for (const bool saves : {true, false}) {
        startProgram();
        if (saves) {
            // A record of eleven texts for AddUser, with the ID at index 0, the first and last
            // name at 1 and 2, and the user name at 8.
            std::vector<QString> user{QStringLiteral("U-9"),
                                      QStringLiteral("Lee"),
                                      QStringLiteral("Ray"),
                                      QString(),
                                      QString(),
                                      QString(),
                                      QString(),
                                      QString(),
                                      QStringLiteral("Lee Ray"),
                                      QString(),
                                      QString()};
            ASSERT_TRUE(travelLog().AddUser(user));
        }
        // Queued rather than called, so that the command runs once exec() below is processing
        // events and can end that loop.
        QTimer::singleShot(0, [] { trigger(QStringLiteral("mnuFileExit")); });
        QApplication::exec();
        closeProgram();
        EXPECT_EQ(QDir(backups).entryList(QDir::Files).size(), 1) << (saves ? "saving session" : "reading session");
    }
    const QStringList written = dbcare::automaticBackups(folder.path());
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(users(written[0]), 1);
}

// A shutdown, a logout or `kill` ends the program as File, eXit does: with its backup.
TEST(SessionBackup, ASessionEndedBySigtermOrSighupLeavesItsBackup)
{
    Installed folder;
    int expected = 0;
    for (const int signal : {SIGTERM, SIGHUP}) {
        startProgram();
        // The signal's number goes into the ID, so the second session adds a user instead of
        // repeating the first one's ID.
        std::vector<QString> user{QStringLiteral("U-%1").arg(signal),
                                  QStringLiteral("Lee"),
                                  QStringLiteral("Ray"),
                                  QString(),
                                  QString(),
                                  QString(),
                                  QString(),
                                  QString(),
                                  QStringLiteral("Lee Ray"),
                                  QString(),
                                  QString()};
        ASSERT_TRUE(travelLog().AddUser(user));
        QTimer::singleShot(0, [signal] { ::raise(signal); });
        QApplication::exec();
        EXPECT_TRUE(ProgramEnded());
        closeProgram();
        // Two sessions in one second share a backup's name; the newest holds every user saved.
        ++expected;
        const QStringList written = dbcare::automaticBackups(folder.path());
        ASSERT_FALSE(written.isEmpty()) << "signal " << signal;
        // The first entry is the newest backup. It holds 1 user after the first signal and 2 after
        // the second, since both sessions work on the same database.
        EXPECT_EQ(users(written.first()), expected) << "signal " << signal;
    }
}

// A shutdown or logout while the splash paces the start ends the program there, at any of its
// steps, without touching a window that is gone; no event loop is entered afterwards.
TEST(SessionBackup, ASignalWhileTheSplashShowsEndsTheStartCleanly)
{
    Installed folder;
    // The signal arrives at the very first pacing step, then at two later ones, each in a fresh
    // start.
    for (const int at : {0, 3, 7}) {
        int step = 0;
        int stepsAfter = 0;
        // Replaces the splash's waiting, so the steps before the signal pass at once. With `at` =
        // 3, calls 0 to 2 return true and call 3 raises the signal and leaves `step` at 4; a
        // further call would make it 5, which is above at + 1, and be counted in `stepsAfter`.
        const frmSplash::Pace previous = frmSplash::setPace([&](qint16) {
            if (step++ == at) {
                ::raise(SIGTERM);
                return WaitSeconds(1);  // the signal is noticed twice a second
            }
            if (step > at + 1)
                ++stepsAfter;
            return true;
        });
        // Called directly because this start is meant to break off, which startProgram() would
        // report as a failure.
        Main();
        // The hook refers to this pass's local counters, so it must be taken out before they go
        // out of scope.
        frmSplash::setPace(previous);
        EXPECT_TRUE(ProgramEnded()) << "signal at step " << at;
        EXPECT_EQ(stepsAfter, 0) << "signal at step " << at;
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible()) << qPrintable(window->objectName()) << " after a signal at step " << at;
        closeProgram();
    }
}

// A signal ends the session even with a dialog waiting for an answer and a backup that cannot be
// written: the dialog is answered as Escape would, and the failure goes to error.log, never to a
// message box nobody is there to close.
TEST(SessionBackup, ASignalEndsTheSessionPastADialogAndAFailingBackup)
{
    Installed folder;
    Responder responder;
    startProgram();
    std::vector<QString> user{QStringLiteral("U-9"),
                              QStringLiteral("Kim"),
                              QStringLiteral("Lo"),
                              {},
                              {},
                              {},
                              {},
                              {},
                              QStringLiteral("Kim Lo"),
                              {},
                              {}};
    ASSERT_TRUE(travelLog().AddUser(user));
    const QString backups = dbcare::backupFolder(folder.path());
    // A plain file takes the place of the backup folder, so no backup can be created inside it.
    // This is done after the start, leaving start-up itself undisturbed.
    QDir(backups).removeRecursively();
    folder.writeFile(QStringLiteral("mdb/backups"), "a file where the backups go");
    bool dialogEnded = false;
    // The dialog runs its own event loop inside the outer one, and the signal is raised 200 ms
    // later, while that inner loop is waiting. `dialogEnded` becomes true only if waiting.exec()
    // returns, which nothing in the test brings about except the signal.
    QTimer::singleShot(0, [&dialogEnded] {
        QDialog waiting(frmMain::instance());
        waiting.setModal(true);
        QTimer::singleShot(200, [] { ::raise(SIGTERM); });
        waiting.exec();
        dialogEnded = true;
    });
    QApplication::exec();
    EXPECT_TRUE(ProgramEnded());
    EXPECT_TRUE(dialogEnded);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(responder.asked().empty()) << responder.texts().front().toStdString();
    QFile log(folder.path() + QStringLiteral("/error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("automatic backup could not be written"));
    closeProgram();
}

// ---- what start-up sets right before it reads the database ----

// A rekey killed between the new key going into the file and into travel.ini.
TEST(StartUp, FinishesANewPasswordThatAKilledToolLeft)
{
    Installed folder;
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Tells the tool at which step to die: the database already has the new key, while travel.ini
    // still has the old one.
    env.insert(QStringLiteral("ROADFARER_KILL_AT"), QStringLiteral("rekey:database-rekeyed"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(ROADFARER_DB_TOOL), {QStringLiteral("--folder"), folder.path(), QStringLiteral("rekey"),
                                                   QStringLiteral("--password-stdin")});
    tool.write("fresh words\n");
    // Closing the channel gives the tool the end of its input after the one line.
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(60000));
    // Confirms that the tool really was killed; a rekey that ran to its end would leave nothing
    // for start-up to finish.
    ASSERT_EQ(tool.exitStatus(), QProcess::CrashExit);

    Responder responder;
    startProgram();
    EXPECT_EQ(responder.texts(),
              std::vector<QString>{QStringLiteral("The new password of an unfinished rekey was put into travel.ini.")});
    EXPECT_EQ(platform::readDatabaseSettings(folder.path()).password, QStringLiteral("fresh words"));
    closeProgram();
}

// The interrupted save must vanish without a word: no message, no journal file beside the
// database, and no trip left with the value looked for in Lodging.
TEST(StartUp, UndoesASaveCutOffAtItsCommitAndStartsAsUsual)
{
    Installed folder;
    for (int i = 0; i < 300; ++i)
        insertTripColumns(folder,
                          {{"TripID", QStringLiteral("T-%1").arg(i)}, {"Notes", QString(150, QLatin1Char('n'))}});
    // Comes after the trips are stored, so the 300 rows are already in the database when the save
    // is cut off.
    leaveUnfinishedSave(folder);
    Responder responder;
    startProgram();
    EXPECT_EQ(responder.texts(), std::vector<QString>());
    EXPECT_FALSE(QFileInfo::exists(folder.databaseFile() + QStringLiteral("-journal")));
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips WHERE Lodging = 999;")).toInt(), 0);
    closeProgram();
}

// A lock written on another machine names no process anyone here can ask: the owner decides.
TEST(StartUp, ALockFromAnotherMachineIsNamedAndRemovedOnlyWhenTheOwnerSaysSo)
{
    Installed folder;
    const QString lock = platform::programLockFile(folder.path());
    // The third line is the machine's name, which the question has to show to the owner.
    folder.writeFile(QFileInfo(lock).fileName(), "4242\nroadfarer\nthe-laptop\n");
    // No comes first: the lock must survive it, or the Yes pass would have nothing to ask about.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        Responder responder;
        responder.answer(answer);
        // Calls the shared helper and not the wrapper above, because after No a refused start is
        // the expected result.
        const bool started = programrun::startProgram();
        ASSERT_GE(responder.asked().size(), 1u);
        EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Question);
        EXPECT_EQ(responder.asked()[0].defaultButton, QMessageBox::No);
        EXPECT_TRUE(responder.asked()[0].text.contains(QLatin1String("the-laptop")))
            << responder.asked()[0].text.toStdString();
        EXPECT_EQ(started, answer == QMessageBox::Yes);
        closeProgram();
    }
}
