// Fault tolerance: what the program says, and what it keeps, when its database, its folder or its
// files are damaged, locked or out of reach, met the way a user meets them.
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "app/modMain.h"
#include "common/programrun.h"
#include "common/responder.h"
#include "common/seed.h"
#include "common/testfolder.h"
#include "common/windowdriver.h"
#include "kit/modGlobal.h"
#include "platform/datafolder.h"
#include "platform/keycache.h"
#include "reports/reportobjects.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeView>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Texts print as text in failure messages.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The key in LockHolder is derived from this, and the start-up messages are searched for it to
// show that they do not give it away.
const QString kPassword = QStringLiteral("kx7352");

// ---- the program, as a user runs it ----

using namespace drive;
using programrun::closeProgram;
using programrun::startProgram;
using programrun::trigger;

// File, Add User: a whole user typed in and saved.
void addUser()
{
    // A failed ASSERT here leaves only this helper, and the calling test goes on. The seven values
    // go to text boxes 0 to 6 in the order they are listed.
    trigger(QStringLiteral("mnuFileAddUser"));
    QWidget* window = mdiChild(frmMain::instance(), QStringLiteral("frmAddUser"));
    ASSERT_NE(window, nullptr);
    const char* const values[] = {"Lee", "Ray", "4 Elm St", "Ames", "IA", "50010", "555-0101"};
    for (int i = 0; i < 7; ++i)
        typeKeys(textBox(window, i), QLatin1String(values[i]));
    click(window, "cmdSave");
}

// File, Add Trip: readings, miles by the button, one amount, saved; the report offer declined.
void addTrip(Responder& responder)
{
    trigger(QStringLiteral("mnuFileAddTrip"));
    QWidget* window = mdiChild(frmMain::instance(), QStringLiteral("frmAddTrip"));
    if (!window)
        return;  // the command refused, and said why
    // Box 0 is a plain text edit and is found by its own type; the other boxes go through textBox.
    // The readings 2000 and 2090 lie 90 miles apart, with the end above the start.
    typeKeys(find<QPlainTextEdit>(window, QStringLiteral("txtBox_0")), QStringLiteral("Dayton"));
    typeKeys(textBox(window, 1), QStringLiteral("2000"));
    typeKeys(textBox(window, 2), QStringLiteral("2090"));
    click(window, "cmdTotalMiles");
    typeKeys(textBox(window, 7), QStringLiteral("12.5"));
    // Both answers are lined up before the click, because the questions come up while the click is
    // still running and no later line could answer them.
    responder.answer(QMessageBox::No);  // add another?
    responder.answer(QMessageBox::No);  // review the report?
    click(window, "cmdSave");
}

// Utilities, Update User Record: the list the window loads.
int listedUsers()
{
    trigger(QStringLiteral("mnuUtilsUpdateUserRecord"));
    QWidget* window = mdiChild(frmMain::instance(), QStringLiteral("frmUpdateUser"));
    auto* list = window ? find<QTreeView>(window, QStringLiteral("lvUsers")) : nullptr;
    // A missing window or list gives -1, so it cannot be mistaken for a list that loaded with no
    // rows, which gives 0.
    return list ? list->model()->rowCount() : -1;
}

// ---- program folders with a fault ----

// One user, one trip and an owner who was asked before, so start-up goes straight through.
void seed(const TestFolder& folder, int extraTrips = 0)
{
    // The resources come first: the UPDATE changes the configuration row they bring and would
    // quietly change nothing without one.
    folder.installResources();
    folder.exec(QStringLiteral("UPDATE tblConfig SET OneUse = 1, FullName = 'Jo Roe', City = 'Ames';"));
    insertUser(folder, {.userID = "U-1", .firstName = "Pat", .lastName = "Doe", .userName = "Pat Doe"});
    // There is at least one trip, T-1. With extraTrips at 60 the loop writes T-1 to T-61, and
    // their notes of 200 characters alone add 12,200 characters to the file.
    for (int i = 1; i <= 1 + extraTrips; ++i)
        insertTripColumns(folder, {{"TripID", QStringLiteral("T-%1").arg(i)},
                                   {"UserName", "Pat Doe"},
                                   {"StartDate", "2024-03-01"},
                                   {"EndDate", "2024-03-03"},
                                   {"Destination", "Memphis"},
                                   {"OdometerStart", 1000},
                                   {"OdometerEnd", 1120},
                                   {"TotalMiles", 120},
                                   {"GrandTotal", 99.5},
                                   {"Notes", QString(200, QLatin1Char('n'))}});
}

void cutTo(const QString& file, qint64 size)
{
    // Resizing keeps the first bytes as they are and drops the rest, as a copy that broke off
    // would.
    QFile f(file);
    ASSERT_TRUE(f.resize(size)) << file.toStdString();
}

// The temporary folder is private to root; another user must at least reach the program in it.
void letOthersIn(const QString& folder)
{
    // Bits are only added to those already there, so a folder a case has made read-only stays
    // without write permission: 0700 becomes 0755, and 0555 stays 0555.
    QFile::setPermissions(
        folder, QFile::permissions(folder) | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    // travel.ini is the owner's alone; "nobody" stands in for the owner here, so it may read it.
    const QString settings = folder + QStringLiteral("/travel.ini");
    if (QFile::exists(settings))
        QFile::setPermissions(settings, QFile::permissions(settings) | QFile::ReadOther);
}

// Runs the rest of a scope as the unprivileged user "nobody" when the test runs as root: root
// writes through any permission bits, so a read-only file or folder only holds for another user.
class AsNobody {
public:
    // Only the effective ids change, and for the whole process. The real user stays root, which is
    // what lets the destructor switch back.
    explicit AsNobody(const QString& folder)
    {
        // An ordinary user is already bound by permission bits, so nothing is switched and holds()
        // is true at once.
        if (geteuid() != 0)
            return;
        const passwd* nobody = getpwnam("nobody");
        if (!nobody)
            return;
        // This has to come before the switch: afterwards the process could no longer change the
        // permissions of files that belong to root.
        letOthersIn(folder);
        // The group goes first, since a process that has given up root as its user may no longer
        // choose its group.
        m_dropped = setegid(nobody->pw_gid) == 0 && seteuid(nobody->pw_uid) == 0;
    }
    ~AsNobody()
    {
        // The way back runs in the opposite order: the user becomes root first, and only then may
        // the group be set. A failure is recorded as a test failure, because later tests in this
        // process would run as the wrong user.
        if (m_dropped && (seteuid(0) != 0 || setegid(0) != 0))
            ADD_FAILURE() << "could not return to root";
    }
    // False when running as root and the switch to nobody failed: the case cannot be shown.
    bool holds() const { return geteuid() != 0; }

private:
    // True only when both ids were switched, so the destructor leaves a process alone that was
    // never changed.
    bool m_dropped = false;
};

// Replaces the whole mode instead of adding to it. As in the other helpers, a failed ASSERT ends
// this function and not the test.
void setMode(const QString& path, QFile::Permissions permissions)
{
    ASSERT_TRUE(QFile::setPermissions(path, permissions)) << path.toStdString();
}

// In octal these four are 0444, 0666, 0555 and 0777. The folder modes keep the execute bits,
// without which nobody could reach the files inside, so a read-only folder can still be entered
// and read.
const QFile::Permissions kReadOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
const QFile::Permissions kReadWriteFile = kReadOnlyFile | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
const QFile::Permissions kReadOnlyFolder = kReadOnlyFile | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
const QFile::Permissions kOpenFolder = kReadWriteFile | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

// The command-line report tool, run on a program folder.
struct ToolRun {
    // Stays -1 for a tool that crashed or was killed, which no expected exit code equals.
    int exitCode = -1;
    QString said;
};

// With asNobody the tool runs wholly as "nobody" (when the test runs as root), so that permission
// bits hold for it; the tool refuses to run with mixed user ids.
ToolRun runTool(const QString& folder, const QStringList& args, bool asNobody = false)
{
    QProcess process;
    if (asNobody && geteuid() == 0) {
        if (const passwd* nobody = getpwnam("nobody")) {
            // The ids are copied out before the start, because the modifier runs in the child
            // between fork and exec, where a lookup in the user database is not allowed.
            const uid_t uid = nobody->pw_uid;
            const gid_t gid = nobody->pw_gid;
            process.setChildProcessModifier([uid, gid] {
                // Unlike AsNobody, this changes the real ids too, for good, which is harmless in a
                // child. The group again goes before the user. _exit ends the child without
                // running the exit handlers it inherited from the test.
                if (setgid(gid) != 0 || setuid(uid) != 0)
                    _exit(127);
            });
        }
    }
    process.start(QStringLiteral(ROADFARER_REPORT_TOOL), QStringList{QStringLiteral("--folder"), folder} + args);
    EXPECT_TRUE(process.waitForFinished(60000));
    // Splitting an empty text still yields one empty string, so last() is valid for a tool that
    // said nothing.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            // The last line: Qt may warn about the environment before the tool speaks.
            QString::fromLocal8Bit(process.readAllStandardError()).trimmed().split(QLatin1Char('\n')).last()};
}

// Brackets show where each message starts and ends, since the messages themselves can hold line
// breaks: two of them print as "[first] [second]".
std::string joined(const std::vector<QString>& texts)
{
    QStringList all;
    for (const QString& t : texts)
        all << QStringLiteral("[") + t + QStringLiteral("]");
    return all.join(QLatin1Char(' ')).toStdString();
}

}  // namespace

// ---- the database cannot be opened at all: start-up says why and ends ----

struct UnopenableCase {
    const char* name;
    // Applied after the folder is seeded, so each case starts from a sound database and spoils one
    // thing.
    std::function<void(const TestFolder&)> damage;
    // Compared with startsWith, so a case gives only the words that tell the cause and not the
    // advice that may follow. The same words are looked for in error.log.
    QString startup;  // the start of start-up's one message
    QString tool;     // what roadfarer-report says
};

// Google Test finds this overload through the argument's type and prints the case's name; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const UnopenableCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnopenableDatabase : public ::testing::TestWithParam<UnopenableCase> {
protected:
    // Runs even when an ASSERT has left the test early, so a program that did start is not carried
    // over into the next case.
    void TearDown() override { closeProgram(); }
};

TEST_P(UnopenableDatabase, StartUpAndTheToolSayWhyAndChangeNothing)
{
    TestFolder folder;
    // The extra trips make the file long enough that cutting it in half takes away real content
    // and not just its tail.
    seed(folder, 60);
    GetParam().damage(folder);
    // Taken after the damage: the rule is that a spoiled file is left exactly as it was found, not
    // that it is repaired.
    const QByteArray before = fileChecksum(folder.databaseFile());

    const ToolRun tool = runTool(folder.path(), {QStringLiteral("trips"), folder.path() + QStringLiteral("/out.pdf")});
    EXPECT_EQ(tool.exitCode, 2);
    EXPECT_TRUE(tool.said.startsWith(GetParam().tool)) << tool.said.toStdString();
    // A refused report must not leave an empty or partial PDF that could pass for a result.
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/out.pdf")));

    // It has to exist before start-up, because the message box opens inside startProgram and waits
    // there for an answer.
    Responder responder;
    EXPECT_FALSE(startProgram());
    EXPECT_TRUE(ProgramEnded());
    // ASSERT rather than EXPECT, since the lines below read element 0 and would run past the end
    // of an empty list.
    ASSERT_EQ(responder.asked().size(), 1u) << joined(responder.texts());
    EXPECT_TRUE(responder.texts()[0].startsWith(GetParam().startup)) << responder.texts()[0].toStdString();
    EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(responder.texts()[0].contains(kPassword));
    EXPECT_EQ(fileChecksum(folder.databaseFile()), before);
    // The README sends an owner who missed the box to error.log.
    QFile log(folder.path() + QStringLiteral("/error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(log.readAll()).contains(GetParam().startup));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnopenableDatabase,
    ::testing::Values(
        UnopenableCase{
            "WrongPassword",
            [](const TestFolder& f) { f.writeFile(QStringLiteral("travel.ini"), "[Database]\nPassword=guess\n"); },
            QStringLiteral("The database could not be opened with the configured password."),
            QStringLiteral("The database could not be opened with the configured password.")},
        UnopenableCase{"NotADatabase",
                       [](const TestFolder& f) {
                           // An encrypted file under the wrong key cannot be told from one that
                           // was never a database, so this case expects the same message as the
                           // wrong password. The line is 38 bytes long and the loop stops at the
                           // first size not below 20000: 527 lines, 20026 bytes.
                           QByteArray text;
                           while (text.size() < 20000)
                               text += "Dear diary, today I drove to Memphis.\n";
                           f.writeFile(QStringLiteral("mdb/travel.mdb"), text);
                       },
                       QStringLiteral("The database could not be opened with the configured password."),
                       QStringLiteral("The database could not be opened with the configured password.")},
        UnopenableCase{"TruncatedToHalf",
                       [](const TestFolder& f) { cutTo(f.databaseFile(), QFileInfo(f.databaseFile()).size() / 2); },
                       QStringLiteral("The database could not be opened: database disk image is malformed"),
                       QStringLiteral("Print Error: 11 - database disk image is malformed")},
        UnopenableCase{"TruncatedInsideItsFirstPage", [](const TestFolder& f) { cutTo(f.databaseFile(), 3000); },
                       QStringLiteral("The database could not be opened: database disk image is malformed"),
                       QStringLiteral("Print Error: 11 - database disk image is malformed")},
        UnopenableCase{
            "PathSettingNamesAFolder",
            [](const TestFolder& f) { f.writeFile(QStringLiteral("travel.ini"), "[Database]\nPath=/mdb\n"); },
            QStringLiteral("Database Not Found."),  // no database file where Path points
            QStringLiteral("Print Error: 14 - unable to open database file")}),
    [](const ::testing::TestParamInfo<UnopenableCase>& info) { return std::string(info.param.name); });

TEST(DatabaseIsAFolder, StartUpSaysNotFoundAndTheToolRefuses)
{
    TestFolder folder;
    folder.installResources();
    // The file has to go first, as a folder cannot be made where a file of that name stands.
    QFile::remove(folder.databaseFile());
    QDir().mkpath(folder.databaseFile());
    // The csv command introduces the same kind of failure with "Export Error", where the PDF
    // commands say "Print Error"; the number 14 is the one for a database file that cannot be
    // opened.
    const ToolRun tool = runTool(folder.path(), {QStringLiteral("csv"), folder.path() + QStringLiteral("/out.csv")});
    EXPECT_EQ(tool.exitCode, 2);
    EXPECT_EQ(tool.said, QStringLiteral("Export Error: 14 - unable to open database file"));
    Responder responder;
    EXPECT_FALSE(startProgram());
    ASSERT_EQ(responder.asked().size(), 1u) << joined(responder.texts());
    EXPECT_TRUE(responder.texts()[0].startsWith(QStringLiteral("Database Not Found.")));
    // Start-up must not clear the folder away to put a fresh database in its place.
    EXPECT_TRUE(QFileInfo(folder.databaseFile()).isDir());
    closeProgram();
}

// ---- two copies at once ----

// The lock names the owner's machine and process: it is private whatever the umask.
TEST(SecondCopy, TheLockIsPrivateWhateverTheUmask)
{
    TestFolder folder;
    // With a mask of 0 the file gets exactly the mode it is created with, so a lock that relied on
    // the usual mask would show up as open to others. The old mask is put back before the first
    // ASSERT can leave the test, since it holds for the whole process.
    const mode_t old = ::umask(0);
    const platform::ProgramLock lock = platform::takeProgramLock(folder.path());
    ::umask(old);
    ASSERT_TRUE(lock.lock);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder.path() + QStringLiteral("/roadfarer.lock")).constData(), &st), 0);
    // st_mode also carries the file type; the mask leaves the nine permission bits.
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
}

// A second copy started on the same trip log leaves it to the first and says so; the lock of
// a copy that was killed, or one left empty by a crash or a full disk, does not keep the
// program out afterwards.
TEST(SecondCopy, LeavesTheTripLogToTheFirst)
{
    TestFolder folder;
    seed(folder);
    const QString lockFile = folder.path() + QStringLiteral("/roadfarer.lock");
    // Keeps the text of a genuine lock beyond the block below, where the lock file goes away with
    // its QLockFile. The second half builds its stale lock from it.
    QByteArray heldByUs;
    {
        QLockFile first(lockFile);  // the copy that is open: this very process, so alive
        // A wait of 0 means one attempt: nothing else should hold a lock in a new folder.
        ASSERT_TRUE(first.tryLock(0));
        QFile f(lockFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        heldByUs = f.readAll();
        const QByteArray before = fileChecksum(folder.databaseFile());
        Responder responder;
        EXPECT_FALSE(startProgram());
        ASSERT_EQ(responder.asked().size(), 1u) << joined(responder.texts());
        EXPECT_TRUE(responder.texts()[0].startsWith(QStringLiteral("Roadfarer is already open on this trip log.")));
        EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Information);
        EXPECT_TRUE(ProgramEnded());
        EXPECT_EQ(fileChecksum(folder.databaseFile()), before);
        closeProgram();
    }

    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    // Read while the process counts as running, because QProcess reports 0 once it has finished.
    // After waitForFinished the id belongs to a process that has ended.
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QByteArray left = heldByUs;
    // The first line of the lock is the process id, and indexOf gives its length. With a lock that
    // begins "4120" and a dead id of 4133, the result begins "4133" and the lines after it stay as
    // this machine wrote them.
    left.replace(0, left.indexOf('\n'), QByteArray::number(deadPid));
    for (const QByteArray& contents : {left, QByteArray()}) {
        TestFolder again;  // a folder of its own: the program holds the lock of the one before
        seed(again);
        again.writeFile(QStringLiteral("roadfarer.lock"), contents);
        QFile lock(again.path() + QStringLiteral("/roadfarer.lock"));
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        // An empty lock names no process that could be looked up, which leaves its age as the sign
        // that it was abandoned; a minute makes it old. The file is open because setFileTime works
        // only on an open file.
        ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        lock.close();
        Responder responder;
        EXPECT_TRUE(startProgram()) << joined(responder.texts()) << " with a lock of " << contents.size() << " bytes";
        EXPECT_TRUE(responder.asked().empty()) << joined(responder.texts());
        closeProgram();
    }
}

// ---- the database opens but cannot be written: reading goes on, saving says why ----

struct UnwritableCase {
    const char* name;
    // Only takes permissions away and leaves the contents alone, so the checksum taken before it
    // still applies afterwards.
    std::function<void(const TestFolder&)> restrict;
    // Also decides the error number the test expects: 14 for a file that cannot be opened, 8 for
    // the other text.
    QString refusal;  // the component's description of the refused write
};

void PrintTo(const UnwritableCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnwritableDatabase : public ::testing::TestWithParam<UnwritableCase> {
protected:
    void TearDown() override { closeProgram(); }
};

TEST_P(UnwritableDatabase, ListsAndReportsWorkAndSavesAreRefusedPlainly)
{
    TestFolder folder;
    seed(folder);
    const QByteArray before = fileChecksum(folder.databaseFile());
    // Done before the switch to nobody, who could not change the modes of files owned by root.
    GetParam().restrict(folder);
    {
        // Everything up to the end of this block runs under the switched user, and a skip or a
        // failed ASSERT also passes through the destructor that switches back.
        AsNobody nobody(folder.path());
        if (!nobody.holds())
            GTEST_SKIP() << "running as root without a way to become another user";
        Responder responder;
        ASSERT_TRUE(startProgram()) << joined(responder.texts());
        EXPECT_EQ(responder.asked().size(), 0u) << joined(responder.texts());

        // Reading comes first and must raise no message, so the four texts compared below come
        // from the two saves alone.
        EXPECT_EQ(listedUsers(), 1);
        trigger(QStringLiteral("mnuReportsTripSummary"));
        EXPECT_EQ(responder.asked().size(), 0u) << joined(responder.texts());

        addUser();
        addTrip(responder);
        // Builds the component's message. For the read-only file and "AddUser" it starts with
        // "ERROR # 8", gives "attempt to write a readonly database" and ends with "Function:
        // AddUser".
        const auto refused = [&](const char* method) {
            return QStringLiteral("ERROR # %1\r\n\r\n%2\r\nIn the Dynamic Link Library\r\nFunction: %3")
                .arg(GetParam().refusal == QLatin1String("unable to open database file") ? 14 : 8)
                .arg(GetParam().refusal, QLatin1String(method));
        };
        // The order counts: each save first passes on the component's error and then says that the
        // record was not saved.
        EXPECT_EQ(responder.texts(),
                  (std::vector<QString>{refused("AddUser"), QStringLiteral("User Record was NOT saved! "),
                                        refused("AddTrip"), QStringLiteral("Trip Record was NOT saved! ")}));
        // Closed inside the block, so the program ends as the same user it was started under.
        closeProgram();
    }
    {
        // The report tool only reads, so it works as usual.
        QTemporaryDir out;
        // The tool becomes nobody and must be able to create its file here, while a temporary
        // folder is private to the user who made it.
        setMode(out.path(), kOpenFolder);
        letOthersIn(folder.path());
        const ToolRun tool =
            runTool(folder.path(), {QStringLiteral("csv"), out.path() + QStringLiteral("/trips.csv")}, true);
        EXPECT_EQ(tool.exitCode, 0) << tool.said.toStdString();
        EXPECT_TRUE(QFile::exists(out.path() + QStringLiteral("/trips.csv")));
    }
    // Write permission returns before the counts are read, so that they do not meet the
    // restriction themselves. The checksum covers contents and is not touched by modes.
    setMode(folder.path() + QStringLiteral("/mdb"), kOpenFolder);
    setMode(folder.databaseFile(), kReadWriteFile);
    EXPECT_EQ(fileChecksum(folder.databaseFile()), before);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblUsers;")).toInt(), 1);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, UnwritableDatabase,
                         ::testing::Values(UnwritableCase{"ReadOnlyDatabaseFile",
                                                          [](const TestFolder& f) {
                                                              // The folder is open and only the file is read-only,
                                                              // so SQLite can open it for reading and refuses at
                                                              // the first write.
                                                              setMode(f.path() + QStringLiteral("/mdb"), kOpenFolder);
                                                              setMode(f.databaseFile(), kReadOnlyFile);
                                                          },
                                                          QStringLiteral("attempt to write a readonly database")},
                                           UnwritableCase{"ReadOnlyProgramFolder",
                                                          [](const TestFolder& f) {
                                                              // Here the file could be written but the folder
                                                              // takes no new files. SQLite must create its journal
                                                              // beside the database before it changes anything, so
                                                              // the write fails as a file that cannot be opened.
                                                              setMode(f.databaseFile(), kReadWriteFile);
                                                              setMode(f.path() + QStringLiteral("/mdb"),
                                                                      kReadOnlyFolder);
                                                              setMode(f.path(), kReadOnlyFolder);
                                                          },
                                                          QStringLiteral("unable to open database file")}),
                         [](const ::testing::TestParamInfo<UnwritableCase>& info) {
                             // Becomes the last part of the test's name, which is why the case
                             // names are single words of letters: Google Test accepts no spaces or
                             // punctuation there.
                             return std::string(info.param.name);
                         });

// ---- another process holds the write lock ----

namespace {
// The sqlcipher shell in a child process, inside an exclusive transaction on the database
// until the holder ends.
class LockHolder {
public:
    // Takes the lock from another process, since the program under test lives in this one and has
    // to meet a lock that is not its own.
    explicit LockHolder(const QString& database)
    {
        QFile file(database);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // SQLCipher keeps the salt in clear at the start of the file. It differs from database to
        // database, so the key has to be derived for this one.
        const QByteArray salt = file.read(platform::kSaltSize);
        const QByteArray key = platform::rawKeyLiteral(platform::derivedKey(salt, kPassword), salt);
        m_shell.start(QStringLiteral("sqlcipher"), {database});
        if (!m_shell.waitForStarted(10000))
            return;
        // The SELECT comes after the BEGIN, so its word appears only when the shell has dealt with
        // the BEGIN. Without this sign the test could act before the lock was there.
        m_shell.write("PRAGMA key = \"" + key + "\";\nBEGIN EXCLUSIVE;\nSELECT 'held';\n");
        QByteArray said;
        // Output may arrive in pieces, so it is gathered until the word is complete. The loop
        // gives up after ten seconds of silence or when the shell ends.
        while (!said.contains("held") && m_shell.waitForReadyRead(10000))
            said += m_shell.readAllStandardOutput();
        m_held = said.contains("held");
    }
    ~LockHolder()
    {
        // The transaction changed nothing, and rolling it back leaves the file as it was. Closing
        // the channel ends the shell's input, and a shell that still hangs after ten seconds is
        // killed, which drops its locks too.
        m_shell.write("ROLLBACK;\n.quit\n");
        m_shell.closeWriteChannel();
        if (!m_shell.waitForFinished(10000))
            m_shell.kill();
    }
    bool held() const { return m_held; }

private:
    QProcess m_shell;
    bool m_held = false;
};
}  // namespace

// In the cases that go through a window, this comes first and the command's own message follows.
const QString kInUse = QStringLiteral(
    "The database is in use by another program: database is locked.\r\n\r\n"
    "Nothing was read or changed. Try again when that program has finished.");

struct LockedCase {
    const char* name;
    // Receives the responder for commands that ask questions, and the folder for the tool, which
    // needs paths.
    std::function<void(Responder&, const TestFolder&)> act;
    // Each message box the command raises, in order. It is empty for the report tool, which speaks
    // on its own standard error instead.
    std::vector<QString> said;
};

void PrintTo(const LockedCase& c, std::ostream* os)
{
    *os << c.name;
}

class LockedDatabase : public ::testing::TestWithParam<LockedCase> {
protected:
    void TearDown() override { closeProgram(); }
};

TEST_P(LockedDatabase, EveryCommandSaysSoAndNothingChanges)
{
    TestFolder folder;
    seed(folder);
    Responder responder;
    // Start-up comes before the lock is taken, so the case shows a command meeting the lock and
    // not a program that failed to start.
    ASSERT_TRUE(startProgram()) << joined(responder.texts());
    // Taken once the program is up, so anything start-up itself may write is not blamed on the
    // command.
    const QByteArray before = fileChecksum(folder.databaseFile());
    {
        LockHolder holder(folder.databaseFile());
        ASSERT_TRUE(holder.held()) << "the sqlcipher shell did not take the lock";
        GetParam().act(responder, folder);
        EXPECT_EQ(responder.texts(), GetParam().said);
    }
    // The holder has gone by now, and so has its lock, which would have kept the two counts from
    // being read.
    EXPECT_EQ(fileChecksum(folder.databaseFile()), before);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblUsers;")).toInt(), 1);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LockedDatabase,
    ::testing::Values(
        LockedCase{"UpdateUserList",
                   [](Responder&, const TestFolder&) { listedUsers(); },
                   {kInUse, QStringLiteral("No User records were found! ")}},
        LockedCase{"AddUserSave",
                   [](Responder&, const TestFolder&) { addUser(); },
                   {kInUse, QStringLiteral("User Record was NOT saved! ")}},
        LockedCase{"AddTripCommand",
                   [](Responder& r, const TestFolder&) { addTrip(r); },
                   {kInUse, QStringLiteral("No User records were found! Add at least one User record then you can add "
                                           "a Trip record. ")}},
        LockedCase{"TripsSummary",
                   [](Responder&, const TestFolder&) { trigger(QStringLiteral("mnuReportsTripSummary")); },
                   {kInUse, QStringLiteral("No Trip records were found! ")}},
        LockedCase{"ReportTool",
                   [](Responder&, const TestFolder& f) {
                       // Trip T-1 is in the seeded database, so a missing trip cannot be the
                       // reason for the refusal; 5 is SQLite's number for a locked database.
                       const ToolRun tool = runTool(f.path(), {QStringLiteral("trip"), QStringLiteral("T-1"),
                                                               f.path() + QStringLiteral("/t.pdf")});
                       EXPECT_EQ(tool.exitCode, 2);
                       EXPECT_EQ(tool.said, QStringLiteral("Print Error: 5 - database is locked"));
                   },
                   {}}),
    [](const ::testing::TestParamInfo<LockedCase>& info) { return std::string(info.param.name); });

// ---- the program's own files are missing ----

namespace {
// Stands in for the desktop's browser: records the help pages asked for.
class HelpViewer : public QObject {
    Q_OBJECT
public:
    // From here on file addresses go to show() instead of a browser. The slot is called by its
    // name, so it must stay a slot and keep that name.
    HelpViewer() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "show"); }
    // The handler is global and keeps pointing at this object, so it has to be removed before the
    // object goes.
    ~HelpViewer() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> shown;
public slots:
    void show(const QUrl& url) { shown << url; }
};
}  // namespace

struct MissingCase {
    const char* name;
    QString file;  // below the program folder
    std::vector<QString> said;
};

void PrintTo(const MissingCase& c, std::ostream* os)
{
    *os << c.name;
}

class MissingFile : public ::testing::TestWithParam<MissingCase> {
protected:
    void TearDown() override { closeProgram(); }
};

// Start-up, About and User Instructions, as a user meets them first.
TEST_P(MissingFile, TheProgramRunsAndSaysWhatIsMissing)
{
    TestFolder folder;
    seed(folder);
    // The removal must succeed: if a resource were renamed, the case would otherwise run with
    // nothing missing.
    ASSERT_TRUE(QFile::remove(folder.path() + QLatin1Char('/') + GetParam().file));
    const QByteArray before = fileChecksum(folder.databaseFile());
    Responder responder;
    // Created before the help command runs, or a real viewer would be opened.
    HelpViewer viewer;
    ASSERT_TRUE(startProgram()) << joined(responder.texts());
    trigger(QStringLiteral("mnuHelpAbout"));
    ASSERT_NE(frmAbout::instance(), nullptr);
    EXPECT_TRUE(frmAbout::instance()->isVisible());
    trigger(QStringLiteral("MnuHelpUserInstructions"));
    std::vector<QString> said = GetParam().said;
    // The temporary folder has a new name on each run, so the cases carry a placeholder that is
    // filled in here. Texts without it stay unchanged.
    for (QString& text : said)
        text.replace(QStringLiteral("%FOLDER%"), folder.path());
    // One comparison covers start-up, About and User Instructions together, so an extra message
    // from one of them fails as well as a missing one.
    EXPECT_EQ(responder.texts(), said);
    // With help/index.html gone no page may be opened; in the other cases the instructions open
    // exactly one.
    EXPECT_EQ(viewer.shown.size(), GetParam().file.startsWith(QLatin1String("help/")) ? 0 : 1);
    EXPECT_EQ(fileChecksum(folder.databaseFile()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MissingFile,
    ::testing::Values(
        // The main window's Load stops at the first missing picture, as it always has.
        MissingCase{
            "Icon", QStringLiteral("images/mossferry.ico"), {QStringLiteral("frmMain Load Error: 53  File not found")}},
        MissingCase{"BackgroundPicture",
                    QStringLiteral("images/trip.png"),
                    {QStringLiteral("frmMain Load Error: 53  File not found")}},
        // The splash and About windows show without what is missing.
        MissingCase{"SplashPicture", QStringLiteral("images/trip.jpg"), {}},
        MissingCase{"AboutText", QStringLiteral("text/about.html"), {}},
        MissingCase{"Help",
                    QStringLiteral("help/index.html"),
                    {QStringLiteral("Main Screen ERROR: 53  File not found: %FOLDER%/help/index.html")}}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

// ---- the error log cannot be written ----

struct LogCase {
    const char* name;
    // Runs with the test's own rights, before the switch to nobody.
    std::function<void(const TestFolder&)> block;
};

void PrintTo(const LogCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnwritableLog : public ::testing::TestWithParam<LogCase> {};

TEST_P(UnwritableLog, IsReportedToTheCallerAndNothingIsChanged)
{
    TestFolder folder;
    const QString log = folder.path() + QStringLiteral("/error.log");
    GetParam().block(folder);
    const QByteArray before = fileChecksum(log);
    {
        AsNobody nobody(folder.path());
        if (!nobody.holds())
            GTEST_SKIP() << "running as root without a way to become another user";
        // Called directly, without starting the program, so the folder needs no seeded database. A
        // false result is all the caller gets; no message box is expected.
        EXPECT_FALSE(WriteErrorLog(5, QStringLiteral("Invalid procedure call or argument")));
    }
    EXPECT_EQ(fileChecksum(log), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, UnwritableLog,
                         ::testing::Values(LogCase{"LogIsAFolder",
                                                   [](const TestFolder& f) {
                                                       // A folder cannot be opened for writing by anyone,
                                                       // so this case does not depend on the user the test
                                                       // runs as.
                                                       QDir().mkpath(f.path() + QStringLiteral("/error.log"));
                                                   }},
                                           LogCase{"ReadOnlyLog",
                                                   [](const TestFolder& f) {
                                                       // The log already has text in it, so a failed write
                                                       // that emptied the file would change the checksum.
                                                       // The mode is set afterwards, once the text is in
                                                       // place.
                                                       f.writeFile(QStringLiteral("error.log"), "earlier entries\r\n");
                                                       setMode(f.path() + QStringLiteral("/error.log"), kReadOnlyFile);
                                                   }},
                                           LogCase{"ReadOnlyProgramFolder",
                                                   [](const TestFolder& f) { setMode(f.path(), kReadOnlyFolder); }}),
                         [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

#include "test_faults.moc"
