// The report tests' fixture.
#include "tripdata.h"

#include "reports/reportprint.h"

#include <QPrinter>

#include "reports/reportobjects.h"

#include <QProcess>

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
    process.setChildProcessModifier([limit] {
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
    });
    process.start(QStringLiteral(ROADFARER_REPORT_TOOL), args);
    process.waitForFinished(300000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

void printIntoPdf(const QString& file)
{
    report::setPrinterSource([file] {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return printer;
    });
}
