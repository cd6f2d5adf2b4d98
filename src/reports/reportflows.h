// The flows that open reports: the one-trip report for a TripID (with or without a question
// first) and the summaries of the Reports menu.
#pragma once

#include "reportobjects.h"

#include <QString>

class QWidget;

// Opens the one-trip report for strTripID in a fresh preview, replacing one already open, and
// empties strTripID. Reports its own failures ("Printer Error" boxes, "Print Error: ...");
// strTripID then keeps its value. caller is the window whose pointer shows the work.
void OpenTripReport(QWidget* caller, QString& strTripID);

// The core shared with the summary reports: closes the report's open record set and releases
// its instance, runs its command, shows a new instance and cascades the main window's
// children. Throws platform::Error; the caller reports it.
void ReopenReport(ReportId id, const QString& tripID = QString());

// Cascades the child windows of the main window, when there is one.
void CascadeChildWindows();
