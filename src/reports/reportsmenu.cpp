// The Reports menu's commands, handed to the main window as its openers.
#include "reportsmenu.h"

#include "app/frmMain.h"
#include "csvexport.h"
#include "exportfolder.h"
#include "exportfile.h"
#include "frmReview.h"
#include "platform/error.h"
#include "platform/msgbox.h"
#include "platform/pointer.h"
#include "reportflows.h"

#include <QDir>
#include <QFileDialog>

using platform::Pointer;
using platform::setWindowPointer;

namespace {

QString askForCsvFile(QWidget* parent)
{
    const QString file = QFileDialog::getSaveFileName(parent, QStringLiteral("Export Trips to CSV"),
                                                      report::exportStartPath(QStringLiteral("csv"), QStringLiteral("trips.csv")),
                                                      QStringLiteral("CSV files (*.csv);;All files (*)"));
    report::rememberExportFolder(QStringLiteral("csv"), file);
    return file;
}

CsvFileChooser& csvFileChooser()
{
    static CsvFileChooser chooser = askForCsvFile;
    return chooser;
}

// The window whose pointer shows the work: the main window, when there is one.
QWidget* mainWindow()
{
    return frmMain::instance();
}

}  // namespace

void OpenSummaryReport(ReportId id)
{
    QWidget* main = mainWindow();
    setWindowPointer(main, Pointer::Hourglass);
    try {
        ReopenReport(id);
    } catch (const platform::Error& e) {
        setWindowPointer(main, Pointer::Arrow);
        if (e.number() != platform::err::ObjectNotSet)
            throw;
        return;
    }
    setWindowPointer(main, Pointer::Arrow);
}

void ExportTripsToCsv(QWidget* parent)
{
    setWindowPointer(parent, Pointer::Arrow);
    const QString file = csvFileChooser()(parent);
    if (file.isEmpty())
        return;
    setWindowPointer(parent, Pointer::Hourglass);
    int written = 0;
    try {
        written = report::ExportTripsCsv(file);
    } catch (const platform::Error& e) {
        setWindowPointer(parent, Pointer::Arrow);
        // A file that cannot be written is the user's to mend, not a failure of the menu.
        if (e.number() != platform::err::PathFileAccess)
            throw;
        report::ShowExportError(e);
        return;
    } catch (...) {
        setWindowPointer(parent, Pointer::Arrow);
        throw;
    }
    setWindowPointer(parent, Pointer::Arrow);
    const QString count = written == 1 ? QStringLiteral("1 Trip record was") : QStringLiteral("%1 Trip records were").arg(written);
    platform::MsgBox(count + QStringLiteral(" exported to ") + QDir::toNativeSeparators(file) + QLatin1Char(' '),
                     QMessageBox::Information);
}

CsvFileChooser setCsvFileChooser(CsvFileChooser chooser)
{
    CsvFileChooser previous = csvFileChooser();
    csvFileChooser() = chooser ? std::move(chooser) : CsvFileChooser(askForCsvFile);
    return previous;
}

void RegisterReportCommands()
{
    frmMain::setOpener(QStringLiteral("mnuReportsReviewReports"), []() -> QWidget* { return frmReview::Open(); });
    frmMain::setOpener(QStringLiteral("mnuReportsTripSummary"), []() -> QWidget* {
        OpenSummaryReport(ReportId::Trips);
        return nullptr;
    });
    frmMain::setOpener(QStringLiteral("mnuReportsTripSummaryByRoadfarer"), []() -> QWidget* {
        OpenSummaryReport(ReportId::UserTrips);
        return nullptr;
    });
    frmMain::setOpener(QStringLiteral("mnuReportsExportCsv"), []() -> QWidget* {
        ExportTripsToCsv(mainWindow());
        return nullptr;
    });
}
