// Running the whole program inside a test: start it as main() does (without the splash's eight
// seconds), choose its menu commands, and close everything it left open.
#pragma once

#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "app/modMain.h"
#include "common/windowdriver.h"
#include "reports/reportobjects.h"
#include "travel/travellog.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace programrun {

// True when the main window came up.
inline bool startProgram()
{
    const frmSplash::Pace previous = frmSplash::setPace([](qint16) { return true; });
    Main();
    frmSplash::setPace(previous);
    return frmMain::instance() && frmMain::instance()->isVisible();
}

// Chooses the main window's menu command `action`.
inline void trigger(const QString& action)
{
    drive::trigger(frmMain::instance(), action);
}

// Closes whatever the program left open, so that the next case starts clean.
inline void closeProgram()
{
    delete frmMain::instance();
    delete frmAbout::instance();
    releaseAllReports();
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    travelLog().release();
}

}  // namespace programrun
