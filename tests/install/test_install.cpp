// `cmake --install` into a temporary prefix: the layout a desktop expects, valid desktop files,
// and tools that keep the user's data in a folder of the user's own, never under the prefix.
#include "platform/connection.h"
#include "platform/error.h"
#include "platform/settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Installs the build into a temporary prefix and runs the installed programs from there. Installed
// makes the prefix once per suite and hands its path to the tests, which look at the laid-out
// files, the help text and the desktop files. AsUser builds on it: each test gets a fresh home,
// the prefix is closed to the user the tools run as, and a snapshot taken before the test is
// compared with one taken after it. Programs go through start(), which sets the environment and
// the user, so a test that bypasses it would touch the caller's real data folder.
constexpr uid_t kNobody = 65534;

// Result of one finished program, filled by runProgram(). The two output streams are kept apart
// because tests look for a path in out and for messages in err.
struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// Looks in the build folder, not in the prefix: if the tool was built but the install step left it
// out, the layout test still expects it and fails.
bool haveRoadfarerDb()
{
    return QFileInfo::exists(QStringLiteral(ROADFARER_BUILD_DIR "/bin/roadfarer-db"));
}

// One installation shared by the tests of this file: installing is the slow part.
class Installed : public ::testing::Test {
protected:
    // GoogleTest calls this once per suite, and AsUser inherits it, so the Installed tests and the
    // AsUser tests each get an installation of their own. Permission changes made by AsUser
    // therefore stay out of the other suite's prefix.
    static void SetUpTestSuite()
    {
        s_root = new QTemporaryDir;
        QProcess install;
        install.start(
            QStringLiteral(ROADFARER_CMAKE),
            {QStringLiteral("--install"), QStringLiteral(ROADFARER_BUILD_DIR), QStringLiteral("--prefix"), prefix()});
        // Two minutes, because QProcess would otherwise give up waiting after 30 seconds.
        install.waitForFinished(120000);
        // The outcome is stored rather than asserted here; SetUp() turns it into a failure of each
        // test, while the error output of cmake is printed just once.
        s_installed = install.exitCode() == 0;
        if (!s_installed)
            std::fprintf(stderr, "%s\n", install.readAllStandardError().constData());
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the folder with the prefix and the homes in it, which
        // for an ordinary user needs the write permission that AsUser::TearDown() gives back.
        delete s_root;
        s_root = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_installed) << "cmake --install failed"; }

    static QString root() { return s_root->path(); }
    static QString prefix() { return root() + QStringLiteral("/prefix"); }

    static QTemporaryDir* s_root;
    static bool s_installed;
};
QTemporaryDir* Installed::s_root = nullptr;
bool Installed::s_installed = false;

TEST_F(Installed, LaysOutProgramsLibrariesFilesAndDesktopIntegration)
{
    // Paths are relative to the prefix. The library folder comes from the build as a string
    // literal and is joined to the file name at compile time. isFile() follows symbolic links, so
    // a library name that links to a real file passes too.
    QStringList expected = {"bin/roadfarer",
                            "bin/roadfarer-initdb",
                            "bin/roadfarer-report",
                            "bin/roadfarer-receipt",
                            ROADFARER_INSTALL_LIBDIR "/libplatform.so",
                            ROADFARER_INSTALL_LIBDIR "/libtravel.so",
                            "share/roadfarer/travel.ini",
                            "share/roadfarer/images/mossferry.ico",
                            "share/roadfarer/help/index.html",
                            "share/applications/com.mossferry.roadfarer.desktop",
                            "share/metainfo/com.mossferry.roadfarer.metainfo.xml",
                            "share/roadfarer/screenshots/main-window.png",
                            "share/icons/hicolor/48x48/apps/roadfarer.png",
                            "share/icons/hicolor/128x128/apps/roadfarer.png",
                            "share/icons/hicolor/256x256/apps/roadfarer.png",
                            "share/man/man1/roadfarer.1.gz",
                            "share/man/man1/roadfarer-initdb.1.gz",
                            "share/man/man1/roadfarer-report.1.gz",
                            "share/man/man1/roadfarer-receipt.1.gz",
                            "share/doc/roadfarer/copyright",
                            "share/doc/roadfarer/changelog.gz"};
    if (haveRoadfarerDb())
        expected << "bin/roadfarer-db"
                 << "share/man/man1/roadfarer-db.1.gz";
    for (const QString& file : expected)
        EXPECT_TRUE(QFileInfo(prefix() + QLatin1Char('/') + file).isFile()) << file.toStdString();
    // Nothing of a data folder is installed: no database, no log, no settings beside the programs.
    for (const char* stray : {"bin/travel.ini", "bin/mdb", "bin/images", "bin/error.log", "share/roadfarer/mdb"})
        EXPECT_FALSE(QFileInfo::exists(prefix() + QLatin1Char('/') + QLatin1String(stray))) << stray;
}

// The validators are the desktop's own; without them there is nothing to ask.
// --help and --version answer on the terminal, even where no window system is to be had, and
// the manual page names every option the usage text offers.
TEST_F(Installed, HelpAndVersionNeedNoDisplayAndTheManualNamesThem)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well, since a value such as offscreen inherited from the test
    // environment would hide that the program asks for a display.
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(display));
    // Uses EXPECT_ and not ASSERT_, because the ASSERT_ macros return without a value and this
    // lambda has to return the output.
    const auto run = [&](const QString& option) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(prefix() + QStringLiteral("/bin/roadfarer"), {option});
        EXPECT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << option.toStdString();
        return QString::fromLocal8Bit(program.readAllStandardOutput());
    };
    EXPECT_EQ(run(QStringLiteral("--version")), QStringLiteral("roadfarer " ROADFARER_VERSION "\n"));
    const QString usage = run(QStringLiteral("--help"));
    ASSERT_TRUE(usage.startsWith(QStringLiteral("Usage: roadfarer"))) << usage.toStdString();

    QProcess unzip;
    unzip.start(QStringLiteral("gzip"),
                {QStringLiteral("-dc"), prefix() + QStringLiteral("/share/man/man1/roadfarer.1.gz")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    ASSERT_EQ(unzip.exitCode(), 0);
    // Manual pages may write a hyphen as a backslash and a hyphen. With the backslashes removed,
    // \-\-help becomes --help and can be compared with the usage text.
    const QString manual = QString::fromUtf8(unzip.readAllStandardOutput()).remove(QLatin1Char('\\'));
    // An option counts only at the start of the text or after white space. From "  -h, --help" it
    // captures --help, and from "--name=VALUE" it captures --name, as the equals sign ends the
    // match.
    static const QRegularExpression option(QStringLiteral("(?:^|\\s)(--[a-z-]+)"));
    for (auto it = option.globalMatch(usage); it.hasNext();) {
        const QString name = it.next().captured(1);
        EXPECT_TRUE(manual.contains(name)) << name.toStdString() << " is not in roadfarer(1)";
    }
}

TEST_F(Installed, DesktopEntryAndMetadataValidate)
{
    const QString desktopValidate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    if (desktopValidate.isEmpty() || appstream.isEmpty())
        GTEST_SKIP() << "desktop-file-validate or appstreamcli is not installed";
    // The file to be checked has to be the last argument of each entry, because the failure
    // message names it through args.last().
    const struct {
        QString program;
        QStringList args;
    } checks[] = {
        {desktopValidate, {prefix() + QStringLiteral("/share/applications/com.mossferry.roadfarer.desktop")}},
        {appstream,
         {QStringLiteral("validate"), QStringLiteral("--no-net"),
          prefix() + QStringLiteral("/share/metainfo/com.mossferry.roadfarer.metainfo.xml")}},
    };
    for (const auto& check : checks) {
        QProcess p;
        // Merged, so that readAll() below shows the validator's complaints whichever stream they
        // were written to.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(check.program, check.args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << check.args.last().toStdString() << "\n" << p.readAll().toStdString();
    }
}

// Every path below `folder` with its type, mode, owner, size and content hash.
QStringList snapshot(const QString& folder)
{
    // The folder itself gets no line, only what lies below it. Times are not recorded, so
    // rewriting a file with the same bytes does not show up as a change.
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // lstat describes a symbolic link itself and not its target, so a link that replaces a
        // file is noticed. The hash is added only for regular files that can be opened; folders
        // and links end after the size.
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        // The mode is printed in octal with the file type bits, so a regular file with permissions
        // 0644 shows as 100644.
        QString line = QStringLiteral("%1 %2 %3 %4").arg(path).arg(st.st_mode, 0, 8).arg(st.st_uid).arg(st.st_size);
        QFile f(path);
        if (S_ISREG(st.st_mode) && f.open(QIODevice::ReadOnly))
            line += QLatin1Char(' ') + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
        lines << line;
    }
    // QDirIterator promises no order; sorting makes two snapshots comparable with ==.
    lines.sort();
    return lines;
}

// Returns the permission bits without the file type, so 0100600 gives 0600. A path that cannot be
// examined gives -1, which equals no real mode, so a missing file fails the comparison in the
// tests.
int modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return st.st_mode & 07777;
}

// Runs the installed tools as a user who cannot write the prefix: as root, `nobody` (root's
// permission bits prove nothing); otherwise the caller, with the prefix made read-only.
class AsUser : public Installed {
protected:
    void SetUp() override
    {
        Installed::SetUp();
        // The prefix is shared by the suite but the home is not: home-1, home-2 and so on. The
        // tests rely on an empty data folder, as roadfarer-initdb is expected to refuse when a
        // database is already there.
        m_home = root() + QStringLiteral("/home-") + QString::number(++s_homes);
        ASSERT_TRUE(QDir().mkpath(m_home));
        m_asRoot = ::geteuid() == 0;
        if (m_asRoot) {
            m_setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (m_setpriv.isEmpty())
                GTEST_SKIP() << "running as root without setpriv to become an unprivileged user";
            // QTemporaryDir creates its folder with access for the owner only, so nobody could not
            // even reach the programs or its home inside it.
            ASSERT_EQ(::chmod(QFile::encodeName(root()).constData(), 0755), 0);
            ASSERT_EQ(::chown(QFile::encodeName(m_home).constData(), kNobody, kNobody), 0);
        } else {
            QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"), prefix()});
        }
        // Must come after the chmod above: modes are part of the snapshot, and an earlier one
        // would differ from the later one in each line whose write bits were taken away.
        m_before = snapshot(prefix());
        ASSERT_FALSE(m_before.isEmpty());
    }
    void TearDown() override
    {
        if (!m_asRoot)
            QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), prefix()});
    }

    // Follows from the XDG_DATA_HOME that start() sets; the two have to be changed together.
    QString dataFolder() const { return m_home + QStringLiteral("/xdg/roadfarer"); }

    // Starts an installed program and returns without waiting, for tests that watch it while it
    // runs; run() waits for the end.
    void prepare(QProcess& p, const QString& tool, const QStringList& args) const
    {
        start(p, prefix() + QStringLiteral("/bin/") + tool, args);
    }

    void start(QProcess& p, const QString& program, const QStringList& args) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME and both XDG folders point into the test's own home, so neither the caller's data
        // nor a runtime folder that belongs to another user is used.
        env.insert(QStringLiteral("HOME"), m_home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home + QStringLiteral("/xdg"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_home);
        // setpriv replaces itself with the program, so the exit code and kill() concern the
        // program itself. The "--" stops setpriv from taking the tool's options as its own.
        if (m_asRoot)
            p.start(m_setpriv,
                    QStringList{QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                                QStringLiteral("--clear-groups"), QStringLiteral("--"), program} +
                        args);
        else
            p.start(program, args);
    }

    ToolRun run(const QString& tool, const QStringList& args = {}) const
    {
        return runProgram(prefix() + QStringLiteral("/bin/") + tool, args);
    }

    ToolRun runProgram(const QString& program, const QStringList& args) const
    {
        QProcess p;
        start(p, program, args);
        // A tool that reads standard input gets end of file at once instead of waiting for input
        // until the timeout.
        p.closeWriteChannel();
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }

    // A portable copy: a program with its own files beside it and their libraries in
    // ../lib/<arch>/roadfarer, writable for the user or not.
    QString makeOwnFolder(const QString& name, bool writableForUser) const
    {
        const QString top = root() + QLatin1Char('/') + name;
        const QString bin = top + QStringLiteral("/bin");
        const QString libs = top + QStringLiteral("/" ROADFARER_INSTALL_LIBDIR);
        QDir().mkpath(libs);
        QDir().mkpath(bin);
        // initdb is all these cases start; the big programs need not be copied.
        QProcess::execute(QStringLiteral("cp"),
                          {QStringLiteral("-a"), prefix() + QStringLiteral("/bin/roadfarer-initdb"), bin});
        // QProcess uses no shell, so sh is needed to expand the *. The first argument after the
        // script arrives as $0 and the second as $1: source and target.
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cp -a \"$0\"/* \"$1\""),
                                                 prefix() + QStringLiteral("/" ROADFARER_INSTALL_LIBDIR), libs});
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cp -a \"$0\"/* \"$1\""),
                                                 prefix() + QStringLiteral("/share/roadfarer"), bin});
        // As root the copy belongs to root, so nobody can write it only after this chown to
        // 65534:65534; the read-only case needs no step. For an ordinary user the chmod below
        // decides it through the write bit of bin alone.
        if (m_asRoot && writableForUser)
            QProcess::execute(QStringLiteral("chown"),
                              {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(kNobody), bin});
        if (!m_asRoot)
            QProcess::execute(QStringLiteral("chmod"),
                              {writableForUser ? QStringLiteral("u+w") : QStringLiteral("a-w"), bin});
        return bin;
    }

    void expectPrefixUntouched() const
    {
        EXPECT_EQ(snapshot(prefix()), m_before) << "something changed under the prefix";
    }

    QString m_home;
    bool m_asRoot = false;
    QString m_setpriv;
    QStringList m_before;
    static int s_homes;
};
int AsUser::s_homes = 0;

TEST_F(AsUser, ToolsKeepTheDatabaseInTheUsersOwnDataFolder)
{
    const QString database = dataFolder() + QStringLiteral("/mdb/travel.mdb");
    // The child inherits this mask. A folder made with the usual 0777 would then really get 0777,
    // so the 0700 and 0600 expected below can come only from the tool's own choice. The old mask
    // is put back straight after the run.
    const mode_t mask = ::umask(0);  // one that lets everyone write what is not made private
    ToolRun r = run(QStringLiteral("roadfarer-initdb"));
    ::umask(mask);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(modeOf(m_home + QStringLiteral("/xdg")), 0700) << "a folder made on the way";
    EXPECT_TRUE(r.out.contains(database)) << r.out.toStdString();
    EXPECT_EQ(modeOf(database), 0600);
    EXPECT_EQ(modeOf(dataFolder() + QStringLiteral("/travel.ini")), 0600);
    EXPECT_EQ(modeOf(dataFolder()), 0700);
    EXPECT_EQ(modeOf(dataFolder() + QStringLiteral("/mdb")), 0700);

    r = run(QStringLiteral("roadfarer-initdb"));
    EXPECT_EQ(r.code, 1) << "a second run leaves the database alone: " << r.err.toStdString();

    // A new database holds no trips: the report tool opened and read it to say so.
    const QString pdf = m_home + QStringLiteral("/trips.pdf");
    r = run(QStringLiteral("roadfarer-report"), {QStringLiteral("trips"), pdf});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("No Trip records were found! "))) << r.err.toStdString();

    if (haveRoadfarerDb()) {
        r = run(QStringLiteral("roadfarer-db"), {QStringLiteral("check")});
        EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    }
    expectPrefixUntouched();
}

// A folder of its own keeps the data beside the program when the user can write it, and
// falls back to the user's own data folder when not.
TEST_F(AsUser, ProgramFolderOfItsOwnKeepsTheDataWhenWritable)
{
    const struct {
        const char* name;
        // The writable case has to run first. Both share one home, and the first case checks that
        // the data folder does not exist, while the second creates it.
        bool writable;
    } cases[] = {{"own-writable", true}, {"own-read-only", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bin = makeOwnFolder(QLatin1String(c.name), c.writable);
        const QStringList before = snapshot(bin);
        const ToolRun r = runProgram(bin + QStringLiteral("/roadfarer-initdb"), {});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // Gives own-writable/bin/mdb/travel.mdb for the first case and
        // xdg/roadfarer/mdb/travel.mdb in the test's home for the second.
        const QString expected = (c.writable ? bin : dataFolder()) + QStringLiteral("/mdb/travel.mdb");
        EXPECT_TRUE(r.out.contains(expected)) << r.out.toStdString();
        EXPECT_EQ(modeOf(expected), 0600);
        if (c.writable)
            EXPECT_FALSE(QFileInfo::exists(dataFolder())) << "nothing in the user's data folder";
        else
            EXPECT_EQ(snapshot(bin), before) << "nothing written beside the read-only program";
    }
    expectPrefixUntouched();
}

// The owner row that every new database starts with, read through the folder's own settings;
// -1 while the folder is not yet whole.
int ownerRows(const QString& folder)
{
    // Missing settings, a database that cannot be opened and a table not yet there are ordinary
    // states while the program is still working. Those reported as platform::Error become -1, and
    // the caller asks again.
    try {
        // Until the program has written it there is no travel.ini to read.
        const platform::DatabaseSettings settings = platform::readDatabaseSettings(folder);
        platform::Connection con;
        con.setConnectionString(QStringLiteral("Data Source=%1;").arg(folder + settings.path));
        con.setPassword(settings.password);
        // Read-only, so that polling does not alter the database the program is still filling.
        con.setMode(platform::Connection::Mode::ReadOnly);
        con.open();
        auto rs = con.execute(QStringLiteral("SELECT COUNT(*) FROM tblConfig WHERE ConfigID = 'C-0'"));
        con.close();
        return rs->value(0, 0).toInt();
    } catch (const platform::Error&) {
        return -1;
    }
}

// The program's first start makes the data folder and a whole database itself, then waits in
// the owner window; it is stopped there.
TEST_F(AsUser, FirstStartOfTheProgramCreatesTheDatabase)
{
    QProcess program;
    prepare(program, QStringLiteral("roadfarer"), {});
    ASSERT_TRUE(program.waitForStarted());
    int rows = -1;
    // Up to 300 rounds with a pause of 200 ms, so about a minute plus the time the queries take.
    // The loop ends as soon as the owner row is found.
    for (int tries = 0; tries < 300 && rows != 1 && program.state() == QProcess::Running; ++tries) {
        QThread::msleep(200);
        rows = ownerRows(dataFolder());
    }
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    // The program would wait in its window for good, so it is killed. Waiting for its end makes
    // sure nothing is written any more when the modes and the prefix are checked.
    program.kill();
    program.waitForFinished();
    EXPECT_EQ(modeOf(dataFolder() + QStringLiteral("/mdb/travel.mdb")), 0600);
    EXPECT_EQ(modeOf(dataFolder() + QStringLiteral("/travel.ini")), 0600);
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("/error.log")));
    expectPrefixUntouched();
}

}  // namespace
