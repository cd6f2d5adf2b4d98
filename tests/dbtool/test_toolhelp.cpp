// --help and --version: the usage or the version on standard output and exit 0, so that
// `roadfarer-report --help | less` shows it; nothing on standard error.
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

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

}  // namespace
