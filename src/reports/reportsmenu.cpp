// The Reports menu's commands, handed to the main window as its openers.
#include "reportsmenu.h"

#include "csvexport.h"
#include "exportfile.h"
#include "exportfolder.h"
#include "frmOverview.h"
#include "frmReview.h"
#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "kit/commandids.h"
#include "kit/host.h"
#include "periodbar.h"
#include "platform/error.h"
#include "reportflows.h"
#include "xlsxexport.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

using gui::Pointer;
using gui::setWindowPointer;

namespace {

// What tells the trips exports apart: the dialog's words and the folder it remembers.
struct TripsExportDialog {
    QString title, objectName, kind, fileName, filter;
    QString note;  // said beneath the bar, if anything
};

// The save dialog with the period and traveller bar beneath its own controls. Qt's own
// dialog, so that the bar can join it; left alone it exports every trip as before.
CsvExportChoice askForTripsExport(QWidget* parent, const TripsExportDialog& asked)
{
    QFileDialog dialog(parent, asked.title, report::exportStartPath(asked.kind, asked.fileName), asked.filter);
    dialog.setObjectName(asked.objectName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* bar = new PeriodBar(&dialog);
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid)
        grid->addWidget(bar, grid->rowCount(), 0, 1, grid->columnCount());
    if (!asked.note.isEmpty()) {
        auto* note = new QLabel(asked.note, &dialog);
        note->setObjectName(QStringLiteral("lblCsvFormat"));
        note->setWordWrap(true);
        if (grid)
            grid->addWidget(note, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString file = dialog.selectedFiles().front();
    report::rememberExportFolder(asked.kind, file);
    return {file, bar->filter()};
}

CsvExportChoice askForCsvExport(QWidget* parent)
{
    // A spreadsheet set to a region with a decimal comma may guess ';' and ',' instead; the
    // file is the same everywhere, so the owner learns what to tell the import, or that the
    // workbook needs no telling.
    return askForTripsExport(
        parent, {QStringLiteral("Export Trips to CSV"), QStringLiteral("dlgExportCsv"), QStringLiteral("csv"),
                 QStringLiteral("trips.csv"), QStringLiteral("CSV files (*.csv);;All files (*)"),
                 QStringLiteral("The file is written with , between fields and . as the decimal point, "
                                "for spreadsheets of every region. Where a spreadsheet expects ; and a decimal comma, "
                                "Export Trips to Excel (.xlsx) gives it numbers and dates with no import settings.")});
}

CsvExportChoice askForXlsxExport(QWidget* parent)
{
    return askForTripsExport(
        parent, {QStringLiteral("Export Trips to Excel"), QStringLiteral("dlgExportXlsx"), QStringLiteral("xlsx"),
                 QStringLiteral("trips.xlsx"), QStringLiteral("Excel workbooks (*.xlsx);;All files (*)"), QString()});
}

CsvExportChooser& csvExportChooser()
{
    static CsvExportChooser chooser = askForCsvExport;
    return chooser;
}

CsvExportChooser& xlsxExportChooser()
{
    static CsvExportChooser chooser = askForXlsxExport;
    return chooser;
}

// Asks with `chooser`, writes the chosen trips with `write` and says how many went.
void exportTrips(QWidget* parent, const CsvExportChooser& chooser,
                 const std::function<int(const QString&, const report::TripFilter&)>& write)
{
    setWindowPointer(parent, Pointer::Arrow);
    const CsvExportChoice choice = chooser(parent);
    const QString& file = choice.file;
    if (file.isEmpty())
        return;
    if (choice.filter.isBackwards()) {
        gui::MsgBox(QStringLiteral("The period starts after it ends. Nothing was exported. "), QMessageBox::Warning);
        return;
    }
    setWindowPointer(parent, Pointer::Hourglass);
    int written = 0;
    try {
        written = write(file, choice.filter);
    } catch (const platform::Error& e) {
        setWindowPointer(parent, Pointer::Arrow);
        // A file that cannot be written is the user's to mend, not a failure of the menu.
        if (e.number() != platform::err::PathFileAccess)
            throw;
        report::showExportError(e);
        return;
    } catch (...) {
        setWindowPointer(parent, Pointer::Arrow);
        throw;
    }
    setWindowPointer(parent, Pointer::Arrow);
    if (written == 0) {
        gui::MsgBox(
            QStringLiteral("No Trip records were found for the chosen period and traveller. Nothing was exported. "),
            QMessageBox::Warning);
        return;
    }
    const QString count =
        written == 1 ? QStringLiteral("1 Trip record was") : QStringLiteral("%1 Trip records were").arg(written);
    report::showExported(count, file);
}

// The window whose pointer shows the work: the main window, when there is one.
QWidget* mainWindow()
{
    return kit::mainWindow();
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
    exportTrips(parent, csvExportChooser(), [](const QString& file, const report::TripFilter& filter) {
        return report::exportTripsCsv(file, filter);
    });
}

void ExportTripsToXlsx(QWidget* parent)
{
    exportTrips(parent, xlsxExportChooser(), [](const QString& file, const report::TripFilter& filter) {
        return report::exportTripsXlsx(file, filter);
    });
}

CsvExportChooser setCsvExportChooser(CsvExportChooser chooser)
{
    CsvExportChooser previous = csvExportChooser();
    csvExportChooser() = chooser ? std::move(chooser) : CsvExportChooser(askForCsvExport);
    return previous;
}

CsvExportChooser setXlsxExportChooser(CsvExportChooser chooser)
{
    CsvExportChooser previous = xlsxExportChooser();
    xlsxExportChooser() = chooser ? std::move(chooser) : CsvExportChooser(askForXlsxExport);
    return previous;
}

void setCsvFileChooser(CsvFileChooser chooser)
{
    if (!chooser) {
        setCsvExportChooser({});
        return;
    }
    setCsvExportChooser([chooser = std::move(chooser)](QWidget* parent) {
        return CsvExportChoice{chooser(parent), {}};
    });
}

void RegisterReportCommands()
{
    kit::setTripReportOpener(OpenTripReport);
    kit::setOpener(kit::cmd::ReportsReviewReports, []() -> QWidget* { return frmReview::Open(); });
    kit::setOpener(kit::cmd::ReportsTripSummary, []() -> QWidget* {
        OpenSummaryReport(ReportId::Trips);
        return nullptr;
    });
    kit::setOpener(kit::cmd::ReportsTripSummaryByRoadfarer, []() -> QWidget* {
        OpenSummaryReport(ReportId::UserTrips);
        return nullptr;
    });
    kit::setOpener(kit::cmd::ReportsExportCsv, []() -> QWidget* {
        ExportTripsToCsv(mainWindow());
        return nullptr;
    });
    kit::setOpener(kit::cmd::ReportsExportXlsx, []() -> QWidget* {
        ExportTripsToXlsx(mainWindow());
        return nullptr;
    });
    kit::setOpener(kit::cmd::ReportsOverview, []() -> QWidget* { return frmOverview::Open(); });
}
