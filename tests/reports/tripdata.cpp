// The report tests' fixture.
#include "tripdata.h"

#include "reports/reportprint.h"

#include <QPrinter>

#include "reports/reportobjects.h"

#include <QProcess>

// The current directory is process-wide, so relative paths in the code under test resolve inside
// this test's folder.
void ReportFixture::SetUp()
{
    QDir::setCurrent(folder.path());
}

void ReportFixture::TearDown()
{
    releaseAllReports();
}

ReportFixture::ToolRun ReportFixture::runTool(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(ROADFARER_REPORT_TOOL), args);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}

ReportFixture::ToolRun ReportFixture::runLimited(const QStringList& args, rlim_t limit)
{
    QProcess process;
    // The modifier runs in the child process before the tool is executed, so the test process
    // keeps its own limit. Soft and hard limit are set alike, so an unprivileged tool cannot raise
    // it again.
    process.setChildProcessModifier([limit] {
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
    });
    process.start(QStringLiteral(ROADFARER_REPORT_TOOL), args);
    process.waitForFinished(300000);
    // A tool ended by a signal, as SIGXFSZ does by default when a write passes the limit, has no
    // exit code of its own and is given as -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

QString pdfInfoField(const QString& file, const QString& field)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file});
    process.waitForFinished(60000);
    // The colon makes the whole field name match: "Page" does not find the line "Page size: ...".
    const QString prefix = field + QLatin1Char(':');
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    return {};
}

void printIntoPdf(const QString& file)
{
    // The lambda holds its own copy of the file name because it runs after this function has
    // returned.
    report::setPrinterSource([file] {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return printer;
    });
}
