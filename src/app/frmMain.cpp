// The main window: menu commands with their record guards, the child-window arrangements and
// the live window list.
#include "frmMain.h"
#include "mdiarrange.h"
#include "windowplaces.h"

#include "app/backupcommands.h"
#include "app/frmAbout.h"
#include "app/frmConfig.h"
#include "app/modMain.h"
#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "gui/urlopener.h"
#include "kit/commandids.h"
#include "kit/host.h"
#include "kit/look.h"
#include "kit/modGlobal.h"
#include "kit/windowkit.h"
#include "platform/appinfo.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/twips.h"
#include "travel/travellog.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QUrl>

using gui::MsgBox;
using gui::Pointer;
using gui::setWindowPointer;
using platform::Error;

namespace {
QPointer<frmMain> g_frmMain;

QString errorText(const QString& context, const Error& e)
{
    return context + QString::number(e.number()) + QStringLiteral("  ") + e.description();
}

const QString kNoTrips = QStringLiteral("No Trip records were found! ");
}  // namespace

// A command that opens a child window only when records of a kind exist.
struct frmMain::Guarded {
    QString action;
    quint8 verifyType;
    QString emptyMessage;
    QString errorContext;  // empty: failures end the command silently
};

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

void frmMain::buildMenus()
{
    QMenu* file = addMenu("mnuFile", QStringLiteral("&File"));
    connect(addItem(file, kit::cmd::FileAddTrip, QStringLiteral("&Add Trip")), &QAction::triggered, this, [this] {
        runGuarded({kit::cmd::FileAddTrip, 0,
                    QStringLiteral("No User records were found! Add at least one User ") +
                        QStringLiteral("record then you can add a Trip record. "),
                    QStringLiteral("AddTrip Load Error from frmMain: ")});
    });
    addItem(file, "F0", QString());
    connect(addItem(file, kit::cmd::FileAddUser, QStringLiteral("Add &User")), &QAction::triggered, this,
            [this] { mnuFileAddUser_Click(); });
    addItem(file, "F1", QString());
    connect(addItem(file, kit::cmd::FileBackUp, QStringLiteral("&Back Up Database...")), &QAction::triggered, this,
            [this] { BackUpDatabase(this); });
    connect(addItem(file, kit::cmd::FileRestore, QStringLiteral("&Restore Database...")), &QAction::triggered, this,
            [this] { RestoreDatabase(this); });
    connect(addItem(file, kit::cmd::FileSaveKey, QStringLiteral("Save &Key...")), &QAction::triggered, this,
            [this] { SaveDatabaseKey(this); });
    addItem(file, "F2", QString());
    connect(addItem(file, kit::cmd::FileExit, QStringLiteral("e&Xit")), &QAction::triggered, this,
            [this] { mnuFileExit_Click(); });

    QMenu* utils = addMenu("mnuUtils", QStringLiteral("&Utilities"));
    connect(addItem(utils, kit::cmd::UtilsUpdateTripRecord, QStringLiteral("Update &Trip Record")), &QAction::triggered,
            this, [this] {
                runGuarded({kit::cmd::UtilsUpdateTripRecord, 1, kNoTrips,
                            QStringLiteral("UpdateTrip Load Error from frmMain: ")});
            });
    addItem(utils, "U0", QString());
    connect(addItem(utils, kit::cmd::UtilsUpdateUserRecord, QStringLiteral("Update &User Record")), &QAction::triggered,
            this, [this] {
                runGuarded({kit::cmd::UtilsUpdateUserRecord, 0, QStringLiteral("No User records were found! "),
                            QStringLiteral("UpdateUser Load Error from frmMain: ")});
            });
    addItem(utils, "U1", QString());
    connect(addItem(utils, kit::cmd::UtilsUpdateOwner, QStringLiteral("Update &Owner Information")),
            &QAction::triggered, this, [this] { mnuUtilsUpdateOwner_Click(); });
    addItem(utils, "U2", QString());
    // The trip window in front holds the receipts and their key (Ctrl+R); the item asks it.
    QAction* receipts = addItem(utils, kit::cmd::UtilsReceipts, QStringLiteral("&Receipts...\tCtrl+R"));
    connect(receipts, &QAction::triggered, this, [this] {
        if (QAction* own = frontWindowAction(QStringLiteral("actReceipts")))
            own->trigger();
    });
    connect(utils, &QMenu::aboutToShow, this, [this, receipts] {
        const QAction* own = frontWindowAction(QStringLiteral("actReceipts"));
        receipts->setEnabled(own && own->isEnabled());
    });

    QMenu* reports = addMenu("mnuReports", QStringLiteral("&Reports"));
    connect(addItem(reports, kit::cmd::ReportsReviewReports, QStringLiteral("&Review / Print Travel Reports")),
            &QAction::triggered, this, [this] {
                runGuarded({kit::cmd::ReportsReviewReports, 1, kNoTrips, QString()});
            });
    addItem(reports, "R0", QString());
    connect(addItem(reports, kit::cmd::ReportsTripSummary, QStringLiteral("&Trips Summary")), &QAction::triggered, this,
            [this] {
                runGuarded({kit::cmd::ReportsTripSummary, 1, kNoTrips,
                            QStringLiteral("Trip Summary Load Error from frmMain: ")});
            });
    addItem(reports, "R1", QString());
    connect(addItem(reports, kit::cmd::ReportsTripSummaryByRoadfarer, QStringLiteral("Trip Summary &By Roadfarer")),
            &QAction::triggered, this, [this] {
                runGuarded({kit::cmd::ReportsTripSummaryByRoadfarer, 1, kNoTrips,
                            QStringLiteral("Roadfarer Summary Load Error from frmMain: ")});
            });
    addItem(reports, "R2", QString());
    connect(
        addItem(reports, kit::cmd::ReportsExportCsv, QStringLiteral("Export Trips to &CSV...")), &QAction::triggered,
        this, [this] {
            runGuarded({kit::cmd::ReportsExportCsv, 1, kNoTrips, QStringLiteral("CSV Export Error from frmMain: ")});
        });
    connect(
        addItem(reports, kit::cmd::ReportsExportXlsx, QStringLiteral("Export Trips to E&xcel (.xlsx)...")),
        &QAction::triggered, this, [this] {
            runGuarded({kit::cmd::ReportsExportXlsx, 1, kNoTrips, QStringLiteral("Excel Export Error from frmMain: ")});
        });
    addItem(reports, "R3", QString());
    connect(
        addItem(reports, kit::cmd::ReportsOverview, QStringLiteral("&Overview...")), &QAction::triggered, this, [this] {
            runGuarded({kit::cmd::ReportsOverview, 1, kNoTrips, QStringLiteral("Overview Load Error from frmMain: ")});
        });

    m_windowsMenu = addMenu("mnuWindows", QStringLiteral("&Windows"));
    connect(addItem(m_windowsMenu, kit::cmd::WindowsCascade, QStringLiteral("&Cascade")), &QAction::triggered, this,
            [this] { cascadeChildren(); });
    addItem(m_windowsMenu, "W0", QString());
    connect(addItem(m_windowsMenu, kit::cmd::WindowsVertical, QStringLiteral("Tile &Vertically")), &QAction::triggered,
            this, [this] { mdi::tileSideBySide(m_mdiArea); });
    addItem(m_windowsMenu, "W1", QString());
    connect(addItem(m_windowsMenu, kit::cmd::WindowsHorizontal, QStringLiteral("Tile &Horizontally")),
            &QAction::triggered, this, [this] { mdi::tileStacked(m_mdiArea); });
    addItem(m_windowsMenu, "W2", QString());
    connect(addItem(m_windowsMenu, kit::cmd::WindowsIcons, QStringLiteral("Arrange &Icons")), &QAction::triggered, this,
            [this] { mdi::arrangeIcons(m_mdiArea); });
    addItem(m_windowsMenu, "W3", QString());
    connect(addItem(m_windowsMenu, kit::cmd::WindowsResetLayout, QStringLiteral("Reset Window &Layout")),
            &QAction::triggered, this, [this] { mnuWindowsResetLayout_Click(); });
    connect(m_windowsMenu, &QMenu::aboutToShow, this, [this] { refreshWindowList(); });

    QMenu* help = addMenu("mnuHelp", QStringLiteral("&Help"));
    connect(addItem(help, kit::cmd::HelpUserInstructions, QStringLiteral("&User Instructions")), &QAction::triggered,
            this, [this] { MnuHelpUserInstructions_Click(); });
    addItem(help, "H0", QString());
    connect(addItem(help, kit::cmd::HelpAbout, QStringLiteral("&About Roadfarer")), &QAction::triggered, this,
            [this] { mnuHelpAbout_Click(); });
    addShortcuts();
}

// The keys a desktop user expects for the commands used most.
void frmMain::addShortcuts()
{
    const std::pair<const char*, QKeySequence> keys[] = {
        {kit::cmd::FileAddTrip, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {kit::cmd::FileAddUser, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
        {kit::cmd::HelpUserInstructions, QKeySequence(Qt::Key_F1)},
    };
    for (const auto& [name, key] : keys)
        if (auto* action = findChild<QAction*>(QString::fromLatin1(name)))
            action->setShortcut(key);
    // Ctrl+W closes the child window in front, asking as its eXit does.
    auto* close = new QAction(this);
    close->setObjectName(QStringLiteral("actCloseWindow"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(close, &QAction::triggered, m_mdiArea, &QMdiArea::closeActiveSubWindow);
    addAction(close);
}

QMenu* frmMain::addMenu(const char* name, const QString& caption)
{
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

// An empty caption makes a separator line.
QAction* frmMain::addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = caption.isEmpty() ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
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
            MsgBox(errorText(QStringLiteral("frmMain Load Error: "), e));
            return;
        } catch (const std::exception&) {
            setWindowPointer(this, Pointer::Arrow);
            return;
        }
    }
}

void frmMain::mnuFileAddUser_Click()
{
    try {
        openWith(kit::cmd::FileAddUser);
    } catch (const std::exception&) {
        // A failing Add User ends silently.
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

void frmMain::mnuUtilsUpdateOwner_Click()
{
    try {
        setWindowPointer(this, Pointer::Arrow);
        frmConfig::ShowModal();
        cascadeChildren();
    } catch (const Error& e) {
        setWindowPointer(this, Pointer::Arrow);
        if (e.number() == platform::err::ObjectNotSet)
            cascadeChildren();
        else
            MsgBox(errorText(QStringLiteral("UpdateOwner Load Error from frmMain: "), e));
    } catch (const std::exception&) {
        setWindowPointer(this, Pointer::Arrow);
    }
}

void frmMain::runGuarded(const Guarded& command)
{
    try {
        if (!recordsExist(command.verifyType)) {
            MsgBox(command.emptyMessage, QMessageBox::Warning);
            return;
        }
        openWith(command.action);
    } catch (const Error& e) {
        setWindowPointer(this, Pointer::Arrow);
        if (!command.errorContext.isEmpty())
            MsgBox(errorText(command.errorContext, e));
    } catch (const std::exception&) {
        setWindowPointer(this, Pointer::Arrow);
    }
}

// The guard of the commands that need records. No record set from VerifyFiles (error 91)
// counts as no records, so the command warns instead of failing.
bool frmMain::recordsExist(quint8 bytType)
{
    setWindowPointer(this, Pointer::Hourglass);
    if (!travelLog().hasComponent())
        travelLog().renew();
    const std::unique_ptr<platform::Recordset> found = travelLog().VerifyFiles(bytType);
    bool exist = false;
    try {
        exist = found && !(found->bof() && found->eof());
    } catch (const Error&) {
    }
    setWindowPointer(this, Pointer::Arrow);
    return exist;
}

// One window of each kind: a second copy would hold stale lists, and work typed into one would
// be lost behind the other. A window whose frame was closed is on its way out and counts as gone.
void frmMain::openWith(const QString& actionName)
{
    static QHash<QString, QPointer<QWidget>> opened;
    const QPointer<QWidget> existing = opened.value(actionName);
    if (existing) {
        auto* sub = qobject_cast<QMdiSubWindow*>(existing->parentWidget());
        if (sub && sub->mdiArea() == m_mdiArea && sub->isVisible()) {
            addChild(existing);
            return;
        }
    }
    const kit::Opener create = kit::opener(actionName);  // a copy: the opener may replace itself
    if (!create)
        return;
    if (QWidget* child = create()) {
        opened.insert(actionName, child);
        addChild(child);
    }
}

QMdiSubWindow* frmMain::addChild(QWidget* child)
{
    if (!child)
        return nullptr;
    auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    if (!sub || sub->mdiArea() != m_mdiArea) {
        // A form larger than the room it gets scrolls rather than running off the screen.
        kit::letFormScroll(child);
        sub = m_mdiArea->addSubWindow(child);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        leaveCloseKeyToFrame(sub);
        places::watchChild(sub);
        // The size the child asked for is its design size, which tiling and resetting go back to.
        const QSize wanted = child->testAttribute(Qt::WA_Resized) ? child->size() : child->sizeHint();
        if (wanted.isValid())
            mdi::setDesignSize(sub, wanted.grownBy(sub->contentsMargins()));
        const QSize kept = places::childSize(child->objectName());
        fitChild(sub, kept.isValid() ? kept : mdi::designSize(sub));
    }
    if (sub->isMinimized())
        sub->showNormal();
    sub->show();
    child->show();
    cascadeChildren();
    m_mdiArea->setActiveSubWindow(sub);
    sub->raise();
    return sub;
}

// A desktop's Close key (Ctrl+W) is also bound to each child frame's own Close item; two holders
// of one key make it do nothing. The frame's command closes the child in front, asking as its
// eXit does, so the child frames give the key up.
void frmMain::leaveCloseKeyToFrame(QMdiSubWindow* sub)
{
    const QKeySequence closeKey(Qt::CTRL | Qt::Key_W);
    if (!sub->systemMenu())
        return;
    for (QAction* action : sub->systemMenu()->actions()) {
        QList<QKeySequence> keys = action->shortcuts();
        if (keys.removeAll(closeKey) > 0)
            action->setShortcuts(keys);
    }
}

// The command named `name` of the child window in front, if it has one.
QAction* frmMain::frontWindowAction(const QString& name) const
{
    const QMdiSubWindow* sub = m_mdiArea->activeSubWindow();
    return sub && sub->widget() ? sub->widget()->findChild<QAction*>(name) : nullptr;
}

// Within the frame's room, as far as the child's own limits allow.
void frmMain::fitChild(QMdiSubWindow* sub, QSize size)
{
    if (!size.isValid())
        return;
    const QSize room = m_mdiArea->viewport()->size();
    if (!room.isEmpty())
        size = size.boundedTo(room);
    sub->resize(size.expandedTo(sub->minimumSizeHint()));
}

// The frame's cascade arrangement, as the Windows menu's Cascade.
void frmMain::cascadeChildren()
{
    mdi::cascade(m_mdiArea);
}

// Back to the first-start layout: the frame maximized, each child window at its own size,
// cascaded; the kept places and sizes are forgotten.
void frmMain::mnuWindowsResetLayout_Click()
{
    places::forgetAll();
    placeFrameAtDefault();
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (sub->isMinimized() || sub->isMaximized())
            sub->showNormal();
        fitChild(sub, mdi::designSize(sub));
    }
    cascadeChildren();
}

void frmMain::placeFrameAtDefault()
{
    // Resized while maximized, the frame would lay its contents out at the smaller size inside the
    // window that the window manager keeps maximized.
    if (!isMaximized())
        resize(platform::twipsToPixels(8505), platform::twipsToPixels(7020));
    setWindowState(Qt::WindowMaximized);
}

void frmMain::MnuHelpUserInstructions_Click()
{
    // Opened with the desktop's handler for HTML.
    const QString file =
        strHelpFile.isEmpty() ? platform::resourceFolder() + QStringLiteral("/help/index.html") : strHelpFile;
    // A missing file would open nothing, or a browser's own error page, and leave the user guessing.
    if (!QFileInfo(file).isFile()) {
        setWindowPointer(this, Pointer::Arrow);
        MsgBox(
            errorText(QStringLiteral("Main Screen ERROR: "),
                      Error(platform::err::FileNotFound, platform::describeError(platform::err::FileNotFound) +
                                                             QStringLiteral(": ") + QDir::toNativeSeparators(file))));
        return;
    }
    // Without a browser or another viewer for HTML the user still learns where the page is.
    if (!gui::openUrl(QUrl::fromLocalFile(file))) {
        setWindowPointer(this, Pointer::Arrow);
        MsgBox(QStringLiteral("No program was found to show the User Instructions. Open this file in a web "
                              "browser: ") +
                   QDir::toNativeSeparators(file) + QLatin1Char(' '),
               QMessageBox::Information);
    }
}

void frmMain::mnuHelpAbout_Click()
{
    try {
        frmAbout::ShowWindow();
    } catch (const std::exception&) {
    }
}

void frmMain::refreshWindowList()
{
    for (QAction* action : std::as_const(m_windowList))
        delete action;
    m_windowList.clear();
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    QAction* separator = m_windowsMenu->addSeparator();
    separator->setObjectName(QStringLiteral("mnuWindowsListSeparator"));
    m_windowList << separator;
    int number = 0;
    for (QMdiSubWindow* sub : windows) {
        ++number;
        const QString title = sub->windowTitle();
        QAction* action =
            m_windowsMenu->addAction(number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(title) : title);
        action->setObjectName(QStringLiteral("mnuWindowsChild_%1").arg(number));
        action->setCheckable(true);
        action->setChecked(sub == m_mdiArea->activeSubWindow());
        connect(action, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (!sub)
                return;
            if (sub->isMinimized())
                sub->showNormal();
            m_mdiArea->setActiveSubWindow(sub);
        });
        m_windowList << action;
    }
}

void frmMain::paintBackground()
{
    const QSize size = m_mdiArea->viewport()->size();
    if (m_background.isNull() || size.isEmpty())
        return;
    QPixmap canvas(size);
    canvas.fill(palette().color(QPalette::Dark));
    const QPixmap picture = m_background.width() > size.width() || m_background.height() > size.height()
                                ? m_background.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                : m_background;
    QPainter painter(&canvas);
    painter.drawPixmap((size.width() - picture.width()) / 2, (size.height() - picture.height()) / 2, picture);
    painter.end();
    m_mdiArea->setBackground(canvas);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mdiArea->viewport() && event->type() == QEvent::Resize)
        paintBackground();
    return QMainWindow::eventFilter(watched, event);
}

// Closing the frame closes its child windows first; one that refuses keeps the frame open.
void frmMain::closeEvent(QCloseEvent* event)
{
    event->setAccepted(mdi::closeAll(m_mdiArea));
    if (event->isAccepted())
        places::keepFrame(this);
}
