// The main window.
#include "frmMain.h"

#include "app/modGlobal.h"
#include "platform/appinfo.h"

#include <QMdiArea>
#include <QPointer>

namespace {
QPointer<frmMain> g_frmMain;
}

void frmMain::Load()
{
    if (!g_frmMain)
        g_frmMain = new frmMain;
}

frmMain* frmMain::instance()
{
    return g_frmMain;
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdiArea);
    Form_Load();
}

frmMain::~frmMain() = default;

void frmMain::Form_Load()
{
    RenewTravel();
    setWindowTitle(platform::appTitle() + QStringLiteral("  ") + platform::appVersion());
}
