// The commands of the main window's Reports menu: the review window, the two summaries and
// the CSV export. The main window runs the trip-existence guard before each.
#pragma once

#include "reportobjects.h"

#include <QString>
#include <functional>

class QWidget;

// Tells the main window what its Reports commands open ("mnuReportsReviewReports",
// "mnuReportsTripSummary", "mnuReportsTripSummaryByRoadfarer", "mnuReportsExportCsv").
void RegisterReportCommands();

// "Trips Summary" and "Trip Summary By Roadfarer" after their guard: closes the summary's
// record set and window when open and shows it anew over fresh rows. Throws platform::Error
// for the main window to report in the command's words; a missing object (91) ends quietly.
void OpenSummaryReport(ReportId id);

// "Export Trips to CSV..." after its guard: asks for the file, writes it and says how many
// trips went into it. Throws platform::Error for the main window to report.
void ExportTripsToCsv(QWidget* parent);

// Where the export asks for its file: a save dialog by default; an empty name cancels.
// Tests install their own; an empty function restores the dialog. Returns the previous one.
using CsvFileChooser = std::function<QString(QWidget* parent)>;
CsvFileChooser setCsvFileChooser(CsvFileChooser chooser);
