// roadfarer-report: writes a report to a PDF file, or the trips to a CSV file or an Excel workbook,
// without opening the program, through the same data source, layouts and engine as the preview.
#include "dbcare/housekeeping.h"
#include "offscreengui.h"
#include "platform/appinfo.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/keycache.h"
#include "platform/safewriter.h"
#include "platform/settings.h"
#include "reports/csvexport.h"
#include "reports/dataReport.h"
#include "reports/overviewchart.h"
#include "reports/receiptpages.h"
#include "reports/reportobjects.h"
#include "reports/tripfilter.h"
#include "reports/xlsxexport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

constexpr int kWritten = 0;
constexpr int kNothingToReport = 1;
constexpr int kReceiptsLeftOut = 1;  // written, but a receipt could not be drawn
constexpr int kFailed = 2;
constexpr int kNotADatabase = 26;  // SQLITE_NOTADB

const char* const kUsage =
    "usage: roadfarer-report [--folder FOLDER] trip TRIPID OUT.pdf [--with-receipts]\n"
    "       roadfarer-report [--folder FOLDER] [PERIOD] trips OUT.pdf\n"
    "       roadfarer-report [--folder FOLDER] [PERIOD] users OUT.pdf\n"
    "       roadfarer-report [--folder FOLDER] [PERIOD] csv OUT.csv\n"
    "       roadfarer-report [--folder FOLDER] [PERIOD] xlsx OUT.xlsx\n"
    "       roadfarer-report [--folder FOLDER] overview YEAR OUT.pdf\n"
    "PERIOD: [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--user NAME]; trips by their start date,\n"
    "        both dates included\n";

struct Request {
    QString folder;
    ReportId report = ReportId::TripReport;
    QString tripID;
    QString output;
    bool csv = false;           // the trips as CSV instead of a report
    bool xlsx = false;          // the trips as an Excel workbook instead of a report
    bool withReceipts = false;  // the trip report followed by its receipts
    int overviewYear = 0;       // the overview of that year instead of a report
    report::TripFilter filter;
};

void say(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

enum class Parsed { Ok, Usage, BadChoice };

// The options before the command; a bound that is no date is a bad choice, not a usage slip.
Parsed parseOptions(QStringList& rest, Request& request, QString& problem)
{
    bool anyChoice = false;
    while (rest.size() >= 2 && rest.front().startsWith(QLatin1String("--"))) {
        const QString option = rest[0];
        const QString value = rest[1];
        rest = rest.mid(2);
        if (option == QLatin1String("--folder")) {
            request.folder = value;
        } else if (option == QLatin1String("--from") || option == QLatin1String("--to")) {
            const QDate date = report::parseIsoDate(value);
            if (!date.isValid()) {
                problem = QStringLiteral("%1 %2 is not a date; write it as YYYY-MM-DD.").arg(option, value);
                return Parsed::BadChoice;
            }
            (option == QLatin1String("--from") ? request.filter.from : request.filter.to) = date;
            anyChoice = true;
        } else if (option == QLatin1String("--user")) {
            if (value.trimmed().isEmpty()) {
                problem = QStringLiteral("--user needs a traveller's name.");
                return Parsed::BadChoice;
            }
            request.filter.user = value;
            anyChoice = true;
        } else {
            return Parsed::Usage;
        }
    }
    if (request.filter.isBackwards()) {
        problem = QStringLiteral("The period starts (%1) after it ends (%2).")
                      .arg(request.filter.from.toString(Qt::ISODate), request.filter.to.toString(Qt::ISODate));
        return Parsed::BadChoice;
    }
    // The period and traveller choose trips for the summaries and the exports only.
    const bool takesChoice =
        !rest.isEmpty() && (rest[0] == QLatin1String("trips") || rest[0] == QLatin1String("users") ||
                            rest[0] == QLatin1String("csv") || rest[0] == QLatin1String("xlsx"));
    return anyChoice && !takesChoice ? Parsed::Usage : Parsed::Ok;
}

Parsed parse(const QStringList& args, Request& request, QString& problem)
{
    QStringList rest = args.mid(1);
    if (const Parsed options = parseOptions(rest, request, problem); options != Parsed::Ok)
        return options;
    const bool receipts = rest.size() == 4 && rest[3] == QLatin1String("--with-receipts");
    if ((rest.size() == 3 || receipts) && rest[0] == QLatin1String("trip")) {
        request.report = ReportId::TripReport;
        request.tripID = rest[1];
        request.output = rest[2];
        request.withReceipts = receipts;
        return Parsed::Ok;
    }
    if (rest.size() == 3 && rest[0] == QLatin1String("overview")) {
        bool number = false;
        request.overviewYear = rest[1].toInt(&number);
        if (!number || request.overviewYear < 1900 || request.overviewYear > 9999) {
            problem = QStringLiteral("%1 is not a year.").arg(rest[1]);
            return Parsed::BadChoice;
        }
        request.output = rest[2];
        return Parsed::Ok;
    }
    if (rest.size() == 2 && (rest[0] == QLatin1String("csv") || rest[0] == QLatin1String("xlsx"))) {
        request.report = ReportId::Trips;  // the rows and order of the trips summary
        request.csv = rest[0] == QLatin1String("csv");
        request.xlsx = !request.csv;
        request.output = rest[1];
        return Parsed::Ok;
    }
    if (rest.size() == 2 && (rest[0] == QLatin1String("trips") || rest[0] == QLatin1String("users"))) {
        request.report = rest[0] == QLatin1String("trips") ? ReportId::Trips : ReportId::UserTrips;
        request.output = rest[1];
        return Parsed::Ok;
    }
    return Parsed::Usage;
}

int writeOverview(int year, const QString& output)
{
    const report::OverviewData data = report::LoadOverview(year);
    if (data.trips == 0) {
        say(QStringLiteral("No Trip records were found! "));
        return kNothingToReport;
    }
    report::writeOverviewPdf(data, output);
    return kWritten;
}

// The report is written even when a receipt cannot be drawn (its page says why); the run then
// says the same and fails, so a script does not take the file for complete.
int writeWithReceipts(report::Document document, const QString& tripID, const QString& output)
{
    const std::unique_ptr<report::ReceiptReport> pages = report::withReceipts(std::move(document), tripID);
    report::writePdf(*pages, output);
    const QStringList problems = pages->problems();
    for (const QString& problem : problems)
        say(problem);
    return problems.isEmpty() ? kWritten : kReceiptsLeftOut;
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
        for (const QString& note : dbcare::tidyDataFolder(folder))
            say(note);
        if (request.overviewYear)
            return writeOverview(request.overviewYear, output);
        executeCommand(request.report, request.tripID, request.filter);
        if (!commandFound(request.report)) {
            say(QStringLiteral("No Trip records were found! "));
            return kNothingToReport;
        }
        // Written as they are read: no more than a page, or a line, is held at a time.
        if (request.csv)
            report::writeTripsCsv(*boundFeed(request.report), output);
        else if (request.xlsx)
            report::writeTripsXlsx(*boundFeed(request.report), output);
        else if (request.withReceipts)
            return writeWithReceipts(reportObject(request.report).render(), request.tripID, output);
        else
            report::writePdf(*reportObject(request.report).paged(), output);
    } catch (const platform::Error& e) {
        // SQLite answers a wrong key as it answers a file that is no database; say it as start-up does.
        if (e.number() == kNotADatabase) {
            say(platform::wrongKeyMessageIn(folder));
            return kFailed;
        }
        const bool fileError = e.number() == platform::err::PathFileAccess || e.number() == platform::err::FileNotFound;
        const QString context = request.csv || request.xlsx || fileError ? QStringLiteral("Export Error: ")
                                                                         : QStringLiteral("Print Error: ");
        say(context + QStringLiteral("%1 - %2").arg(e.number()).arg(e.description()));
        return kFailed;
    }
    return kWritten;
}

}  // namespace

int main(int argc, char** argv)
{
    platform::keepOutOfCoreDumps();  // the process holds the log's key
    if (const std::optional<int> answered =
            platform::answerHelpOrVersion(argc, argv, "roadfarer-report", QString::fromLatin1(kUsage)))
        return *answered;
    // A report needs fonts, not a screen: scripted runs work without a display.
    prepareOffscreenGui();
    platform::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    Request request;
    QString problem;
    switch (parse(QCoreApplication::arguments(), request, problem)) {
    case Parsed::Usage:
        std::fputs(kUsage, stderr);
        return kFailed;
    case Parsed::BadChoice:
        say(problem);
        return kFailed;
    case Parsed::Ok:
        break;
    }
    const int code = run(request);
    releaseAllReports();
    return code;
}
