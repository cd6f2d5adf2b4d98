// roadfarer-report: writes a report to a PDF file, or the trips to a CSV file, without opening
// the program, through the same data source, layouts and engine as the preview.
#include "platform/appinfo.h"
#include "platform/error.h"
#include "platform/recordset.h"
#include "platform/safewriter.h"
#include "platform/settings.h"
#include "reports/csvexport.h"
#include "reports/dataReport.h"
#include "reports/reportobjects.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

constexpr int kWritten = 0;
constexpr int kNothingToReport = 1;
constexpr int kFailed = 2;
constexpr int kNotADatabase = 26;  // SQLITE_NOTADB

const char* const kUsage =
    "usage: roadfarer-report [--folder FOLDER] trip TRIPID OUT.pdf\n"
    "       roadfarer-report [--folder FOLDER] trips OUT.pdf\n"
    "       roadfarer-report [--folder FOLDER] users OUT.pdf\n"
    "       roadfarer-report [--folder FOLDER] csv OUT.csv\n";

struct Request {
    QString folder;
    ReportId report = ReportId::TripReport;
    QString tripID;
    QString output;
    bool csv = false;  // the trips as CSV instead of a report
};

void say(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

bool parse(const QStringList& args, Request& request)
{
    QStringList rest = args.mid(1);
    if (rest.size() >= 2 && rest.front() == QLatin1String("--folder")) {
        request.folder = rest[1];
        rest = rest.mid(2);
    }
    if (rest.size() == 3 && rest[0] == QLatin1String("trip")) {
        request.report = ReportId::TripReport;
        request.tripID = rest[1];
        request.output = rest[2];
        return true;
    }
    if (rest.size() == 2 && rest[0] == QLatin1String("csv")) {
        request.report = ReportId::Trips;  // the rows and order of the trips summary
        request.csv = true;
        request.output = rest[1];
        return true;
    }
    if (rest.size() == 2 && (rest[0] == QLatin1String("trips") || rest[0] == QLatin1String("users"))) {
        request.report = rest[0] == QLatin1String("trips") ? ReportId::Trips : ReportId::UserTrips;
        request.output = rest[1];
        return true;
    }
    return false;
}

bool hasRows(const std::shared_ptr<platform::Recordset>& records)
{
    return records && records->isOpen() && records->recordCount() > 0;
}

int run(const Request& request)
{
    if (!layoutAvailable(request.report)) {
        say(QStringLiteral("This report's layout is not available in this version."));
        return kFailed;
    }
    // The output is named from where the tool was started; the data source works from the
    // data folder, as the program does.
    const QString output = QFileInfo(request.output).absoluteFilePath();
    platform::setDataFolder(request.folder);
    const QString folder = platform::dataFolder();
    if (!QDir::setCurrent(folder)) {
        say(QStringLiteral("The data folder %1 cannot be opened.").arg(folder));
        return kFailed;
    }
    try {
        // Settings that cannot be read, and a target that is the program's own file, are said
        // before any work is done.
        platform::readDatabaseSettings(platform::dataFolder());
        platform::refuseProtectedTarget(output);
        executeCommand(request.report, request.tripID);
        if (!hasRows(boundRecords(request.report))) {
            say(QStringLiteral("No Trip records were found! "));
            return kNothingToReport;
        }
        if (request.csv) {
            report::WriteCsvFile(report::TripsCsv(*boundRecords(request.report)), output);
        } else {
            const report::Document document = reportObject(request.report).render();
            report::writePdf(document, output);
        }
    } catch (const platform::Error& e) {
        // SQLite answers a wrong key as it answers a file that is no database; say it as start-up does.
        if (e.number() == kNotADatabase) {
            say(QStringLiteral("The database could not be opened with the configured password."));
            return kFailed;
        }
        const bool fileError = e.number() == platform::err::PathFileAccess || e.number() == platform::err::FileNotFound;
        const QString context = request.csv || fileError ? QStringLiteral("Export Error: ") : QStringLiteral("Print Error: ");
        say(context + QStringLiteral("%1 - %2").arg(e.number()).arg(e.description()));
        return kFailed;
    }
    return kWritten;
}

}  // namespace

int main(int argc, char** argv)
{
    // A report needs fonts, not a screen: scripted runs work without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    Request request;
    if (!parse(QCoreApplication::arguments(), request)) {
        std::fputs(kUsage, stderr);
        return kFailed;
    }
    const int code = run(request);
    releaseAllReports();
    return code;
}
