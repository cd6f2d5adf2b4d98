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

void printIntoPdf(const QString& file)
{
    report::setPrinterSource([file] {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return printer;
    });
}
