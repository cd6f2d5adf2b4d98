// The main window knows its commands; the windows they open live in their own folders, and
// this is the one place that ties the two together.
#include "openers.h"
#include "kit/host.h"

#include "app/frmMain.h"
#include "reports/reportsmenu.h"
#include "trips/frmAddTrip.h"
#include "trips/frmUpdateTrip.h"
#include "users/frmAddUser.h"
#include "users/frmUpdateUser.h"

void RegisterChildWindows()
{
    kit::setOpener(QStringLiteral("mnuFileAddTrip"), [] { return new frmAddTrip; });
    kit::setOpener(QStringLiteral("mnuFileAddUser"), [] { return new frmAddUser; });
    kit::setOpener(QStringLiteral("mnuUtilsUpdateTripRecord"), [] { return new frmUpdateTrip; });
    kit::setOpener(QStringLiteral("mnuUtilsUpdateUserRecord"), [] { return new frmUpdateUser; });
    RegisterReportCommands();
}
