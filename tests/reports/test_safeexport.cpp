// Exports that must not be written: onto the database (by path, symbolic link, hard link), onto
// travel.ini or the program's own files, past the file size limit, onto what is no regular file.
// Through roadfarer-report and through the Reports menu, each leaves every file as it was.
#include "app/frmMain.h"
#include "common/programrun.h"
#include "common/responder.h"
#include "reports/reportsmenu.h"
#include "travel/travellog.h"
#include "tripdata.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Runs one table of bad export targets through two doors, the command-line tool in a process of
// its own and the menu command inside the test. For each row the target is made first, then the
// program folder, its mdb folder and the output folder are recorded, the export runs, and the
// three records are compared again. A record taken before the target was made would count a new
// link as a change. A further test runs exports that succeed and checks the permissions of what
// they write.
constexpr rlim_t kNoLimit = RLIM_INFINITY;

// One row of the table: how to make the target, under which file size limit in bytes to export
// onto it, and which words the refusal must hold. The name appears in failure messages, and
// canRun() also goes by it.
struct Fault {
    const char* name;
    const char* command;  // of roadfarer-report: "csv" or "trips" (PDF)
    // Makes the target in `out`, a folder of the test's own, from the program folder.
    std::function<QString(const QString& program, const QString& out)> target;
    rlim_t fileSizeLimit;
    QString said;  // part of the reason given
};

QString makeLink(const QString& to, const QString& link)
{
    QFile::link(to, link);
    return link;
}

// A hard link is a second name for the same file, with no target path to follow, so only the
// file's identity can give it away.
QString makeHardLink(const QString& to, const QString& link)
{
    ::link(QFile::encodeName(to).constData(), QFile::encodeName(link).constData());
    return link;
}

QString makeDevice(const QString& path)
{
    // The same device as /dev/null, made here; /dev itself is never touched.
    ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3));
    return path;
}

const QString kDatabase = QStringLiteral("is the program's database");
const QString kSettings = QStringLiteral("is travel.ini, the program's settings");
const QString kOwnFile = QStringLiteral("is one of the program's own files");
const QString kTooLarge = QStringLiteral("File too large");
const QString kNotRegular = QStringLiteral("is not a regular file");

// The rows of a test share one output folder, so each target made there needs a name of its own.
// The limit of 0 bytes stops the CSV at its first byte; with 100 the PDF can begin and fails
// partway, with earlier.pdf still to be kept.
const Fault kFaults[] = {
    {"database by path", "csv", [](const QString& p, const QString&) { return p + QStringLiteral("/mdb/travel.mdb"); },
     kNoLimit, kDatabase},
    {"database by path, PDF", "trips",
     [](const QString& p, const QString&) { return p + QStringLiteral("/mdb/travel.mdb"); }, kNoLimit, kDatabase},
    {"database by a winding path", "csv",
     [](const QString& p, const QString&) { return p + QStringLiteral("/mdb/../mdb/./travel.mdb"); }, kNoLimit,
     kDatabase},
    {"database by symbolic link", "csv",
     [](const QString& p, const QString& o) {
         return makeLink(p + QStringLiteral("/mdb/travel.mdb"), o + QStringLiteral("/db.csv"));
     },
     kNoLimit, kDatabase},
    {"database by hard link", "trips",
     [](const QString& p, const QString& o) {
         return makeHardLink(p + QStringLiteral("/mdb/travel.mdb"), o + QStringLiteral("/db.pdf"));
     },
     kNoLimit, kDatabase},
    {"travel.ini", "csv", [](const QString& p, const QString&) { return p + QStringLiteral("/travel.ini"); }, kNoLimit,
     kSettings},
    {"travel.ini by symbolic link", "trips",
     [](const QString& p, const QString& o) {
         return makeLink(p + QStringLiteral("/travel.ini"), o + QStringLiteral("/ini.pdf"));
     },
     kNoLimit, kSettings},
    {"the program's executable", "csv",
     [](const QString& p, const QString&) { return p + QStringLiteral("/roadfarer"); }, kNoLimit, kOwnFile},
    {"file size limit 0, CSV", "csv",
     [](const QString&, const QString& o) { return o + QStringLiteral("/earlier.csv"); }, 0, kTooLarge},
    {"small file size limit, PDF", "trips",
     [](const QString&, const QString& o) { return o + QStringLiteral("/earlier.pdf"); }, 100, kTooLarge},
    {"character device", "csv",
     [](const QString&, const QString& o) { return makeDevice(o + QStringLiteral("/null")); }, kNoLimit, kNotRegular},
    {"folder", "trips",
     [](const QString&, const QString& o) {
         QDir(o).mkdir(QStringLiteral("folder.pdf"));
         return o + QStringLiteral("/folder.pdf");
     },
     kNoLimit, kNotRegular},
};

// Only root may make a device node; elsewhere that row cannot be shown.
bool canRun(const Fault& fault)
{
    // Two rows share the not-a-regular-file reason. The folder row needs no root and is told apart
    // by its name, so renaming it would drop it for ordinary users.
    return ::geteuid() == 0 || fault.said != kNotRegular || QLatin1String(fault.name) == QLatin1String("folder");
}

// The checksum of everything in a folder, and what each entry is, so any change shows.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    // Goes one level deep, so a change inside mdb does not show in the record of the program
    // folder; the tests take a second one of mdb.
    std::map<QString, QByteArray> files;
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // lstat() describes a link itself, not what it points to, so a link replaced by a regular
        // file shows as a changed mode.
        struct stat st {};
        ::lstat(QFile::encodeName(entry.absoluteFilePath()).constData(), &st);
        // Only regular files are read for a checksum; a link, folder or device is recorded by type
        // and permissions alone.
        files[entry.fileName()] = QByteArray::number(st.st_mode) +
                                  (S_ISREG(st.st_mode) ? fileChecksum(entry.absoluteFilePath()) : QByteArray());
    }
    return files;
}

class SafeExport : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        insertTrip(folder, TripRow{});
        folder.writeFile(QStringLiteral("roadfarer"), "#!/bin/sh\n");
        QFile::setPermissions(folder.path() + QStringLiteral("/roadfarer"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile earlier(out.path() + QStringLiteral("/earlier.csv"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier export\r\n");
        // Closing writes out the buffered bytes; a copy made before that could lack them.
        earlier.close();
        ASSERT_TRUE(QFile::copy(earlier.fileName(), out.path() + QStringLiteral("/earlier.pdf")));
    }

    QTemporaryDir out;
};

TEST_F(SafeExport, TheToolRefusesEveryFaultAndChangesNothing)
{
    for (const Fault& fault : kFaults) {
        if (!canRun(fault))
            continue;
        const QString target = fault.target(folder.path(), out.path());
        const auto programBefore = snapshot(folder.path());
        const auto databaseBefore = snapshot(folder.path() + QStringLiteral("/mdb"));
        const auto outBefore = snapshot(out.path());
        const ToolRun r = runLimited({QStringLiteral("--folder"), folder.path(), QLatin1String(fault.command), target},
                                     fault.fileSizeLimit);
        // A refusal is exit code 2 and error number 75 followed by the row's own reason, so
        // failing for another cause does not pass.
        EXPECT_EQ(r.code, 2) << fault.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Export Error: 75 - "))) << fault.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(fault.said)) << fault.name << ": " << r.err.toStdString();
        EXPECT_EQ(snapshot(folder.path()), programBefore) << fault.name;
        EXPECT_EQ(snapshot(folder.path() + QStringLiteral("/mdb")), databaseBefore) << fault.name;
        EXPECT_EQ(snapshot(out.path()), outBefore) << fault.name << ": the earlier target and no temporary file";
    }
}

// An export holds the owner's trips: it is as private as the database whatever the umask, also
// where one lets everyone write (000).
TEST_F(SafeExport, ToolWritesAPrivateTargetWhateverTheUmask)
{
    // With 027 a file created as 0666 would end up 0640, with 0 it would stay 0666. Neither is
    // 0600, so the expected mode cannot come from the umask alone.
    for (const mode_t mask : {mode_t(027), mode_t(0)}) {
        for (const char* kind : {"csv", "xlsx", "trips"}) {
            // The mask goes into the name in decimal, 23 for octal 027, so each run gets a fresh
            // file instead of one whose permissions were set by an earlier run.
            const QString target =
                out.path() +
                QStringLiteral("/private-%1.%2").arg(mask).arg(QLatin1String(kind) == "trips" ? "pdf" : kind);
            // The tool inherits the umask from this process, so it is set just for the run and put
            // back before the checks.
            const mode_t old = ::umask(mask);
            const ToolRun r = runTool({QStringLiteral("--folder"), folder.path(), QLatin1String(kind), target});
            ::umask(old);
            EXPECT_EQ(r.code, 0) << kind << ": " << r.err.toStdString();
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0) << kind;
            EXPECT_EQ(st.st_mode & 0777, mode_t(0600)) << kind << " under umask " << std::oct << mask;
        }
    }
}

// The Reports menu's Export Trips to CSV, after the file dialog's "replace?" was answered.
TEST_F(SafeExport, TheMenuSaysExportErrorAndChangesNothing)
{
    folder.installResources();
    Responder responder;
    frmMain::Load();
    RegisterReportCommands();
    frmMain::instance()->show();
    for (const Fault& fault : kFaults) {
        if (QLatin1String(fault.command) != QLatin1String("csv") || !canRun(fault))
            continue;
        const QString target = fault.target(folder.path(), out.path());
        setCsvFileChooser([target](QWidget*) { return target; });
        const auto programBefore = snapshot(folder.path());
        const auto databaseBefore = snapshot(folder.path() + QStringLiteral("/mdb"));
        const auto outBefore = snapshot(out.path());
        responder.clear();
        // Here the export runs inside the test's own process, so the limit applies to any file the
        // process writes. It is raised again right after the command, before the checks and the
        // next row.
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        if (fault.fileSizeLimit != kNoLimit) {
            // The soft limit only, so the test can raise it again.
            const rlimit limited{fault.fileSizeLimit, saved.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &limited);
        }
        programrun::trigger(QStringLiteral("mnuReportsExportCsv"));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ASSERT_EQ(responder.asked().size(), 1u) << fault.name;
        EXPECT_EQ(responder.asked()[0].title, QStringLiteral("Export Error")) << fault.name;
        EXPECT_TRUE(responder.asked()[0].text.contains(fault.said))
            << fault.name << ": " << responder.asked()[0].text.toStdString();
        EXPECT_EQ(snapshot(folder.path()), programBefore) << fault.name;
        EXPECT_EQ(snapshot(folder.path() + QStringLiteral("/mdb")), databaseBefore) << fault.name;
        EXPECT_EQ(snapshot(out.path()), outBefore) << fault.name;
    }
    // The chooser, main window and travel log outlive the test, and this fixture has no TearDown()
    // of its own to put them back.
    setCsvFileChooser({});
    delete frmMain::instance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    travelLog().release();
}

}  // namespace
