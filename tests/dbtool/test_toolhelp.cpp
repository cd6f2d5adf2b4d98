// --help and --version: the usage or the version on standard output and exit 0, so that
// `roadfarer-report --help | less` shows it; nothing on standard error. The same silence for the
// tools' ordinary commands in a shell without a desktop session.
#include "common/seed.h"
#include "common/testfolder.h"
#include "common/toolrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(ToolHelp, EveryToolAnswersHelpAndVersionOnStandardOutput)
{
    const char* tools[] = {ROADFARER_DB_TOOL, ROADFARER_INITDB_TOOL, ROADFARER_REPORT_TOOL, ROADFARER_RECEIPT_TOOL};
    for (const char* tool : tools) {
        const QString name = QFileInfo(QString::fromLocal8Bit(tool)).fileName();
        for (const char* arg : {"--help", "-h", "--version"}) {
            QProcess run;
            run.start(QString::fromLocal8Bit(tool), {QLatin1String(arg)});
            ASSERT_TRUE(run.waitForFinished(30000)) << tool;
            const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
            EXPECT_EQ(run.exitCode(), 0) << qPrintable(name) << " " << arg;
            EXPECT_EQ(QString::fromLocal8Bit(run.readAllStandardError()), QString()) << qPrintable(name) << " " << arg;
            if (QLatin1String(arg) == QLatin1String("--version"))
                EXPECT_EQ(out, name + QStringLiteral(" " ROADFARER_VERSION "\n"));
            else
                EXPECT_TRUE(out.startsWith(QStringLiteral("usage: ") + name)) << qPrintable(out);
        }
    }
}

// Cron, su or a bare ssh command set no XDG_RUNTIME_DIR and name no display platform. The tools
// that draw still say nothing on standard error; Qt's runtime folder is one of their own, private
// to the user and the same for every run.
TEST(ToolHelp, OrdinaryCommandsWithoutASessionSayNothingOnStandardError)
{
    TestFolder folder;
    insertTrip(folder, TripRow{});
    const QString picture = folder.path() + QStringLiteral("/hotel.png");
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture, "PNG"));
    QTemporaryDir temporary;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("TMPDIR"), temporary.path());
    const QString out = folder.path() + QStringLiteral("/out.pdf");
    const struct {
        const char* tool;
        QStringList args;
    } cases[] = {
        {ROADFARER_REPORT_TOOL, {QStringLiteral("trips"), out}},
        {ROADFARER_REPORT_TOOL, {QStringLiteral("overview"), QStringLiteral("2024"), out}},
        {ROADFARER_RECEIPT_TOOL, {QStringLiteral("add"), QStringLiteral("T-1"), QStringLiteral("Lodging"), picture}},
        {ROADFARER_RECEIPT_TOOL, {QStringLiteral("list"), QStringLiteral("T-1")}},
    };
    for (const auto& c : cases) {
        const QStringList args = QStringList{QStringLiteral("--folder"), folder.path()} + c.args;
        SCOPED_TRACE(
            (QFileInfo(QString::fromLocal8Bit(c.tool)).fileName() + QLatin1Char(' ') + args.join(' ')).toStdString());
        const ToolRun run = runProcess(QString::fromLocal8Bit(c.tool), args, {}, env);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, QString());
        const QString runtime = QStringLiteral("roadfarer-runtime-%1").arg(::getuid());
        EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{runtime});
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(temporary.filePath(runtime)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

}  // namespace
