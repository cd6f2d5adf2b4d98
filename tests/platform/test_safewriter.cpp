// The safe writer: complete files or none, never onto what is not a regular file, never onto the
// program's own files.
#include "common/testfolder.h"
#include "platform/error.h"
#include "platform/safewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Tests writing files whole or not at all, and the refusal of targets that must not be
// overwritten. The fixture gives each test an empty folder; a test puts an old file there, writes
// through the safe writer, and then looks at the contents, the mode and the folder's entries,
// where a forgotten temporary file would show. File size limits are tried in a child process. The
// last test uses a program folder of its own and asks only for the verdict on a path, without
// writing.
QByteArray readAll(const QString& file)
{
    QFile f(file);
    // The marker keeps a file that cannot be opened apart from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Gives the permission bits without the file type. A file that cannot be examined gives 0, which
// no case expects.
mode_t modeOf(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(0);
}

QStringList entries(const QString& folder)
{
    // Hidden and System make the listing include dot files, FIFOs and devices, so a temporary file
    // with a hidden name is counted too.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Runs `body` in a child process with the given file size limit; returns its exit status.
template <typename Body>
int inChildWithFileSizeLimit(rlim_t limit, Body body)
{
    // The limit holds for a whole process, and a lowered hard limit cannot be raised again without
    // privilege, so only a child may take it on.
    const pid_t pid = ::fork();
    // The child leaves by _exit, which skips the exit handlers and the flushing of buffers it
    // inherited from the test program.
    if (pid == 0) {
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Writing past the limit raises SIGXFSZ, which by default kills the process. That would give a
    // status above 128, not to be confused with the 75 of a reported error.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class SafeWriter : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    // The assertion ends only this helper, not the test that called it. The file is closed on
    // return, so the bytes are there for the next step.
    void put(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A new fixture is made for each test, so the folder starts empty and is removed with its
    // contents afterwards.
    QTemporaryDir dir;
};

TEST_F(SafeWriter, ReplacesTheTargetWholeAndLeavesNoTemporaryFile)
{
    put(QStringLiteral("out.csv"), "old");
    platform::writeFileAtomically(file(QStringLiteral("out.csv")), "new contents");
    EXPECT_EQ(readAll(file(QStringLiteral("out.csv"))), "new contents");
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("out.csv")});
}

TEST_F(SafeWriter, ModesFollowTheUmaskOrTheOwnerOnly)
{
    struct Case {
        mode_t umask;
        platform::FileAccess access;
        mode_t expected;
    };
    // With UserUmask the result is 0666 without the mask's bits: 022 gives 0644 and 002 gives
    // 0664. OwnerOnly gives 0600 even under a mask of 000, which by itself would hold nothing
    // back.
    const Case cases[] = {{022, platform::FileAccess::UserUmask, 0644},
                          {077, platform::FileAccess::UserUmask, 0600},
                          {002, platform::FileAccess::UserUmask, 0664},
                          {000, platform::FileAccess::OwnerOnly, 0600},
                          {022, platform::FileAccess::OwnerOnly, 0600}};
    for (const Case& c : cases) {
        // The mask belongs to the whole process, so the former one is kept and put back after the
        // write.
        const mode_t old = ::umask(c.umask);
        // The name carries the mask in octal, as m022.txt. Mask 022 comes twice, so the last case
        // replaces a file of mode 0644 and shows that the old mode is not carried over.
        const QString target = file(QStringLiteral("m%1.txt").arg(c.umask, 3, 8, QLatin1Char('0')));
        platform::writeFileAtomically(target, "x", c.access);
        ::umask(old);
        EXPECT_EQ(modeOf(target), c.expected) << "umask " << std::oct << c.umask;
    }
}

TEST_F(SafeWriter, UncommittedFileLeavesTheTargetAndRemovesItsTemporary)
{
    put(QStringLiteral("out.csv"), "old");
    // Declared outside the block because the path is needed after the writer is gone.
    QString temporary;
    {
        platform::AtomicFile f(file(QStringLiteral("out.csv")));
        temporary = f.temporaryPath();
        // The temporary file must lie beside its target, since a rename replaces a file in one
        // step only within one file system.
        EXPECT_EQ(QFileInfo(temporary).absolutePath(), dir.path());
        f.write("half");
    }
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_EQ(readAll(file(QStringLiteral("out.csv"))), "old");
}

TEST_F(SafeWriter, AFileSizeLimitIsReportedAndKeepsTheOldFile)
{
    put(QStringLiteral("full.csv"), "old");
    const QString target = file(QStringLiteral("full.csv"));
    // A limit of 0 stops the very first byte; 10 lets a little of the 4096 bytes through, so a
    // partly written temporary file has to be cleared away as well.
    for (rlim_t limit : {rlim_t(0), rlim_t(10)}) {
        // Results cross to the parent only as an exit status: 75 for the expected error, 1 for
        // another one, 0 if the write went through.
        const int status = inChildWithFileSizeLimit(limit, [&] {
            try {
                platform::writeFileAtomically(target, QByteArray(4096, 'x'));
                return 0;
            } catch (const platform::Error& e) {
                return e.number() == 75 && e.description().contains(QLatin1String("too large")) ? 75 : 1;
            }
        });
        EXPECT_EQ(status, 75) << "limit " << limit;
        EXPECT_EQ(readAll(target), "old");
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("full.csv")});
    }
}

TEST_F(SafeWriter, RefusesWhatIsNotARegularFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "creating a character device needs root";
    const QString device = file(QStringLiteral("null"));
    ASSERT_EQ(::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)), 0)
        << "creating a character device needs root";
    // Opening a FIFO for writing normally waits for a reader, and there is none here.
    const QString fifo = file(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    for (const QString& target : {device, fifo, file(QStringLiteral("folder"))}) {
        try {
            platform::writeFileAtomically(target, "x");
            // Does not end the test, so the remaining targets are still tried.
            ADD_FAILURE() << "written: " << target.toStdString();
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number(), 75);
            EXPECT_TRUE(e.description().contains(QLatin1String("not a regular file"))) << e.what();
        }
    }
    // A rename could have put a regular file in the device's place without any write to it, so its
    // type is looked at again.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(device).constData(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(entries(dir.path()).size(), 3);
}

TEST_F(SafeWriter, ALinkKeepsPointingAtTheNewFile)
{
    put(QStringLiteral("real.csv"), "old");
    ASSERT_TRUE(QFile::link(file(QStringLiteral("real.csv")), file(QStringLiteral("link.csv"))));
    // Renaming onto the link's own path would replace the link and leave real.csv old, so the
    // target has to be the file it points to.
    platform::writeFileAtomically(file(QStringLiteral("link.csv")), "new");
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("link.csv"))).isSymLink());
    EXPECT_EQ(readAll(file(QStringLiteral("real.csv"))), "new");
}

TEST_F(SafeWriter, AMissingFolderIsReported)
{
    EXPECT_THROW(platform::writeFileAtomically(file(QStringLiteral("no/such/folder/out.csv")), "x"), platform::Error);
}

// Every way of naming the program's own files is refused; an ordinary file is not.
TEST(ProtectedTargets, RefusedByPathLinkAndHardLink)
{
    TestFolder folder;
    folder.writeFile(QStringLiteral("travel.ini"), "[Database]\nPath=/mdb/travel.mdb\nPassword=kx7352\n");
    folder.writeFile(QStringLiteral("roadfarer"), "#!/bin/sh\n");
    QFile::setPermissions(folder.path() + QStringLiteral("/roadfarer"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A second folder, so that links refused there are refused for what they lead to and not for
    // where they lie.
    QTemporaryDir elsewhere;
    const QString db = folder.databaseFile();
    QFile::link(db, elsewhere.path() + QStringLiteral("/db-link.csv"));
    ::link(QFile::encodeName(db).constData(),
           QFile::encodeName(elsewhere.path() + QStringLiteral("/db-hard.csv")).constData());
    QFile::link(folder.path() + QStringLiteral("/travel.ini"), elsewhere.path() + QStringLiteral("/ini-link.csv"));

    // The hard link is a full name of the database with no link to follow, so comparing paths
    // cannot reveal it; the identity of the file can. The last entry is the database's name with
    // "-journal" added, a file this test does not itself create.
    const QString refused[] = {db,
                               folder.path() + QStringLiteral("/mdb/../mdb/travel.mdb"),
                               elsewhere.path() + QStringLiteral("/db-link.csv"),
                               elsewhere.path() + QStringLiteral("/db-hard.csv"),
                               folder.path() + QStringLiteral("/travel.ini"),
                               elsewhere.path() + QStringLiteral("/ini-link.csv"),
                               folder.path() + QStringLiteral("/roadfarer"),
                               folder.path() + QStringLiteral("/mdb/travel.mdb-journal")};
    for (const QString& target : refused) {
        try {
            platform::refuseProtectedTarget(target);
            ADD_FAILURE() << "allowed: " << target.toStdString();
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number(), 75) << target.toStdString();
        }
    }
    // One of these lies in the program's own folder, so the folder alone is no reason to refuse.
    for (const QString& allowed :
         {elsewhere.path() + QStringLiteral("/trips.csv"), folder.path() + QStringLiteral("/trips.csv")})
        EXPECT_NO_THROW(platform::refuseProtectedTarget(allowed)) << allowed.toStdString();
}

}  // namespace
