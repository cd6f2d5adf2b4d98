// The commands of the Reports menu: the review window, the two summaries, the CSV and Excel
// exports and the overview, registered through kit::setOpener under their menu items' names. Whoever holds
// the menu runs the trip-existence guard before each.
#pragma once

#include "reportobjects.h"
#include "tripfilter.h"

#include <QString>
#include <functional>

class QWidget;

// Tells the main window what its Reports commands open ("mnuReportsReviewReports",
// "mnuReportsTripSummary", "mnuReportsTripSummaryByRoadfarer", "mnuReportsExportCsv",
// "mnuReportsExportXlsx", "mnuReportsOverview").
void RegisterReportCommands();

// "Trips Summary" and "Trip Summary By Roadfarer" after their guard: closes the summary's
// record set and window when open and shows it anew over fresh rows. Throws platform::Error
// for the main window to report in the command's words; a missing object (91) ends quietly.
void OpenSummaryReport(ReportId id);

// "Export Trips to CSV..." after its guard: asks for the file, writes it and says how many
// trips went into it. Throws platform::Error for the main window to report.
void ExportTripsToCsv(QWidget* parent);

// "Export Trips to Excel (.xlsx)..." after its guard: the same, as a workbook.
void ExportTripsToXlsx(QWidget* parent);

// What the export's dialog asks: the file (empty cancels) and which trips go into it.
struct CsvExportChoice {
    QString file;
    report::TripFilter filter;
};

// Where the export asks: a save dialog with the period and traveller bar by default. Tests
// install their own; an empty function restores the dialog. Returns the previous one.
using CsvExportChooser = std::function<CsvExportChoice(QWidget* parent)>;
CsvExportChooser setCsvExportChooser(CsvExportChooser chooser);
// The same for the Excel export, whose dialog remembers a folder of its own.
CsvExportChooser setXlsxExportChooser(CsvExportChooser chooser);
// The same for callers that only name the file: every trip goes into it.
using CsvFileChooser = std::function<QString(QWidget* parent)>;
void setCsvFileChooser(CsvFileChooser chooser);
