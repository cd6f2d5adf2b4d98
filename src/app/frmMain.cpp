// The main window's start and end: the one frame and the host hooks the features reach it
// through, its Load, and closing it (eXit or the window's own close) after its child windows.
// The menus are in frmMainMenus.cpp, the child windows in frmMainChildren.cpp.
#include "frmMain.h"
#include "mdiarrange.h"
#include "windowplaces.h"

#include "app/modMain.h"
#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "kit/host.h"
#include "kit/look.h"
#include "kit/windowkit.h"
#include "platform/error.h"
#include "travel/travellog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

using gui::MsgBox;
using gui::Pointer;
using gui::setWindowPointer;
using platform::Error;

namespace {
QPointer<frmMain> g_frmMain;
}  // namespace

void frmMain::Load()
{
    if (g_frmMain)
        return;
    g_frmMain = new frmMain;
    // The features reach the frame only through the kit; a closed frame leaves them on their own.
    kit::setHost({[]() -> QWidget* { return g_frmMain.data(); },
                  [](QWidget* child) { return g_frmMain ? g_frmMain->addChild(child) : nullptr; },
                  [] {
                      if (g_frmMain)
                          g_frmMain->cascadeChildren();
                  }});
}

frmMain* frmMain::instance()
{
    return g_frmMain;
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (!places::restoreFrame(this))
        placeFrameAtDefault();
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->viewport()->installEventFilter(this);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { refreshWindowList(); });
    // What the splash shows of the owner follows the owner row, also through a restore.
    connect(&travelLog(), &TravelLog::ownerChanged, this, [] { ReadOwnerLines(); });
    connect(&travelLog(), &TravelLog::everythingChanged, this, [] { ReadOwnerLines(); });
    buildMenus();
    Form_Load();
}

frmMain::~frmMain()
{
    // The children go down with the frame's QWidget part, after this object stopped being a frmMain.
    m_mdiArea->disconnect(this);
    m_mdiArea->viewport()->removeEventFilter(this);
}

void frmMain::Form_Load()
{
    const std::function<void()> steps[] = {
        [] { travelLog().renew(); },
        [this] { setWindowPointer(this, Pointer::Hourglass); },
        [this] { setWindowIcon(look::loadIcon(QStringLiteral("images/mossferry.ico"))); },
        [this] { setWindowTitle(look::titleWithVersion()); },
        [this] {
            // Qt reads no Windows metafiles: the background picture ships as PNG.
            m_background = look::loadPicture(QStringLiteral("images/trip.png"));
            paintBackground();
        },
        [this] {
            setWindowPointer(this, Pointer::Arrow);
            QCoreApplication::processEvents();
        },
    };
    for (const auto& step : steps) {
        try {
            step();
        } catch (const Error& e) {
            setWindowPointer(this, Pointer::Arrow);
            MsgBox(kit::errorText(QStringLiteral("frmMain Load Error: "), e, QStringLiteral("  ")));
            return;
        } catch (const std::exception&) {
            setWindowPointer(this, Pointer::Arrow);
            return;
        }
    }
}

void frmMain::mnuFileExit_Click()
{
    QCoreApplication::processEvents();
    // A window holding typed work may keep the program open.
    if (mdi::closeAll(m_mdiArea)) {
        places::keepFrame(this);
        ShutDown();
    }
}

// Closing the frame closes its child windows first; one that refuses keeps the frame open.
void frmMain::closeEvent(QCloseEvent* event)
{
    event->setAccepted(mdi::closeAll(m_mdiArea));
    if (event->isAccepted())
        places::keepFrame(this);
}
