// The main window knows its commands; the windows they open live in their own folders, and
// this is the one place that ties the two together.
#include "openers.h"
#include "kit/commandids.h"
#include "kit/host.h"

#include "app/frmMain.h"
#include "app/modMain.h"
#include "platform/error.h"
#include "reports/reportsmenu.h"
#include "trips/frmAddTrip.h"
#include "trips/frmUpdateTrip.h"
#include "users/frmAddUser.h"
#include "users/frmUpdateUser.h"

namespace {

// A command without its window, or a window no command opens, is a slip of ours: a debug build
// stops on it, a release build keeps it in error.log and runs on without that window.
void checkOpeners()
{
    const QStringList unmatched = kit::unmatchedOpeners();
    if (unmatched.isEmpty())
        return;
    const QString text =
        QStringLiteral("Menu commands and the windows they open do not match: ") + unmatched.join(QStringLiteral(", "));
    WriteErrorLog(platform::err::InvalidProcedureCall, text);
    Q_ASSERT_X(false, "RegisterChildWindows", qPrintable(text));
}

}  // namespace

void RegisterChildWindows()
{
    kit::setOpener(kit::cmd::FileAddTrip, [] { return new frmAddTrip; });
    kit::setOpener(kit::cmd::FileAddUser, [] { return new frmAddUser; });
    kit::setOpener(kit::cmd::UtilsUpdateTripRecord, [] { return new frmUpdateTrip; });
    kit::setOpener(kit::cmd::UtilsUpdateUserRecord, [] { return new frmUpdateUser; });
    RegisterReportCommands();
    checkOpeners();
}
