// The report flows.
#include "reportflows.h"

#include "dataReport.h"
#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "kit/host.h"
#include "platform/error.h"
#include "reportprint.h"

#include <QCoreApplication>

using gui::Pointer;

// Replaces a report on screen with a fresh one. OpenTripReport wraps ReopenReport in an hourglass
// pointer and hands its exceptions to ShowReportError, while ReopenReport itself lets errors pass
// to its caller.
void OpenTripReport(QWidget* caller, QString& strTripID)
{
    gui::setWindowPointer(caller, Pointer::Hourglass);
    try {
        QCoreApplication::processEvents();
        ReopenReport(ReportId::TripReport, strTripID);
        QCoreApplication::processEvents();
        gui::setWindowPointer(caller, Pointer::Arrow);
        strTripID.clear();
    } catch (const platform::Error& e) {
        gui::setWindowPointer(caller, Pointer::Arrow);
        ShowReportError(e);
    } catch (const std::exception& e) {
        gui::setWindowPointer(caller, Pointer::Arrow);
        ShowReportError(platform::Error(platform::err::InvalidProcedureCall, QString::fromLocal8Bit(e.what())));
    }
}

void ReopenReport(ReportId id, const QString& tripID)
{
    // The old instance goes before the command runs, so Show below builds a new window instead of
    // refilling the old one.
    if (commandOpen(id)) {
        closeCommand(id);
        releaseReport(id);  // unloads its window
    }
    executeCommand(id, tripID);
    reportObject(id).Show();
    CascadeChildWindows();
}

void CascadeChildWindows()
{
    kit::cascade();
}
