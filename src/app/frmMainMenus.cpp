// The main window's menu bar and its commands: the items and their keys, the record guards of
// the commands that open a child window, one window of each kind, the owner window and Help.
#include "frmMain.h"
#include "mdiarrange.h"

#include "app/backupcommands.h"
#include "app/frmAbout.h"
#include "app/frmConfig.h"
#include "app/modMain.h"
#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "gui/urlopener.h"
#include "kit/commandids.h"
#include "kit/host.h"
#include "kit/windowkit.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "travel/travellog.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QUrl>

using gui::MsgBox;
using gui::Pointer;
using gui::setWindowPointer;
using platform::Error;

namespace {
// Builds the menu bar in the frame's constructor and carries out what its items trigger. A command
// that needs records passes a Guarded to runGuarded, which asks recordsExist and then calls
// openWith. That either brings forward the window already open under the action's name or builds
// one with the opener the kit has filed under it, and addChild puts the result into m_mdiArea.
// Exceptions thrown while a window is opened end in the handlers here. m_mdiArea must exist before
// buildMenus runs, since addShortcuts connects to it.
const QString kNoTrips = QStringLiteral("No Trip records were found! ");
}  // namespace

// A command that opens a child window only when records of a kind exist.
struct frmMain::Guarded {
    // Serves as two keys: the name of the kit's opener and the entry in openWith's table of open
    // windows. Commands with different names therefore get separate windows.
    QString action;
    // Handed unchanged to VerifyFiles. The commands below pass 0 with a message about missing User
    // records and 1 with a message about missing trips.
    quint8 verifyType;
    QString emptyMessage;
    QString errorContext;  // empty: failures end the command silently
};

// The object names matter beyond this method: addShortcuts looks items up by them, so a name given
// to two items would leave the key on whichever is found first. Separators get short names of
// their own, such as F0 or W2.
void frmMain::buildMenus()
{
    QMenu* file = addMenu("mnuFile", QStringLiteral("&File"));
    connect(addItem(file, kit::cmd::FileAddTrip, QStringLiteral("&Add Trip")), &QAction::triggered, this, [this] {
        // The type is 0, as for Update User Record, because this command depends on a user and not
        // on a trip: the first trip can be added while there are no trips at all.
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
    // The window in front is looked up at each trigger, since it changes while the menu stays the
    // same. The text after the tab in the caption only displays Ctrl+R; no shortcut is set on this
    // item, so the key remains with the child window's own action.
    connect(receipts, &QAction::triggered, this, [this] {
        if (QAction* own = frontWindowAction(QStringLiteral("actReceipts")))
            own->trigger();
    });
    // The item's state depends on the window in front, so it is worked out each time the menu
    // opens: no child window, one without actReceipts, or one whose actReceipts is disabled all
    // grey it out.
    connect(utils, &QMenu::aboutToShow, this, [this, receipts] {
        const QAction* own = frontWindowAction(QStringLiteral("actReceipts"));
        receipts->setEnabled(own && own->isEnabled());
    });

    QMenu* reports = addMenu("mnuReports", QStringLiteral("&Reports"));
    connect(addItem(reports, kit::cmd::ReportsReviewReports, QStringLiteral("&Review / Print Travel Reports")),
            &QAction::triggered, this, [this] {
                // The empty context makes runGuarded show no message when this window fails to
                // open; only the pointer is reset. The warning about missing trips still appears.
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

    // Kept in a member because refreshWindowList adds and deletes entries at its foot. It has to
    // be set before the first child window is added, as the list is also rebuilt whenever a child
    // is activated.
    m_windowsMenu = addMenu("mnuWindows", QStringLiteral("&Windows"));
    connect(addItem(m_windowsMenu, kit::cmd::WindowsCascade, QStringLiteral("&Cascade")), &QAction::triggered, this,
            [this] { cascadeChildren(); });
    addItem(m_windowsMenu, "W0", QString());
    // Caption and helper use different words for the same layout: Tile Vertically runs
    // tileSideBySide, Tile Horizontally runs tileStacked. Keep the pairs together when changing
    // either.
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
    // Activation alone would miss a title that changed while its window stayed in front, so the
    // list is rebuilt on opening the menu too.
    connect(m_windowsMenu, &QMenu::aboutToShow, this, [this] { refreshWindowList(); });

    QMenu* help = addMenu("mnuHelp", QStringLiteral("&Help"));
    connect(addItem(help, kit::cmd::HelpUserInstructions, QStringLiteral("&User Instructions")), &QAction::triggered,
            this, [this] { MnuHelpUserInstructions_Click(); });
    addItem(help, "H0", QString());
    connect(addItem(help, kit::cmd::HelpAbout, QStringLiteral("&About Roadfarer")), &QAction::triggered, this,
            [this] { mnuHelpAbout_Click(); });
    // Comes last because it finds the items by name; one not yet added would be passed over and
    // silently have no key.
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
    // The action is in no menu, so it has to be added to the frame for its shortcut to work.
    // leaveCloseKeyToFrame takes the same key from each child window added, which keeps this
    // action its one holder.
    addAction(close);
}

QMenu* frmMain::addMenu(const char* name, const QString& caption)
{
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    // A menu and its menuAction are separate objects. Both carry the name, so a search by name
    // finds the one whose type is asked for.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

// An empty caption makes a separator line.
QAction* frmMain::addItem(QMenu* menu, const char* name, const QString& caption)
{
    // Separators are QActions as well, so both kinds are named and returned alike, and the menu
    // owns them.
    QAction* action = caption.isEmpty() ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Goes straight to openWith without recordsExist, so it works while there are no users, the very
// state in which Add Trip sends the user here.
void frmMain::mnuFileAddUser_Click()
{
    try {
        openWith(kit::cmd::FileAddUser);
    } catch (const std::exception&) {
        // A failing Add User ends silently.
    }
}

// Does not pass through openWith: the owner window is neither looked up among the open windows nor
// handed to addChild. The child windows are cascaded once ShowModal returns.
void frmMain::mnuUtilsUpdateOwner_Click()
{
    try {
        setWindowPointer(this, Pointer::Arrow);
        frmConfig::ShowModal();
        cascadeChildren();
    } catch (const Error& e) {
        setWindowPointer(this, Pointer::Arrow);
        // ObjectNotSet is treated as an ordinary end: the children are cascaded as after a normal
        // return and no message appears. Any other Error is reported and leaves the children where
        // they are.
        if (e.number() == platform::err::ObjectNotSet)
            cascadeChildren();
        else
            MsgBox(kit::errorText(QStringLiteral("UpdateOwner Load Error from frmMain: "), e, QStringLiteral("  ")));
    } catch (const std::exception&) {
        setWindowPointer(this, Pointer::Arrow);
    }
}

// The guard runs on each call, even when the command's window is already open. For Trips Summary
// without trips, recordsExist(1) returns false, kNoTrips is shown as a warning and openWith is not
// reached.
void frmMain::runGuarded(const Guarded& command)
{
    try {
        if (!recordsExist(command.verifyType)) {
            MsgBox(command.emptyMessage, QMessageBox::Warning);
            return;
        }
        openWith(command.action);
    } catch (const Error& e) {
        // recordsExist leaves the hourglass up when renew or VerifyFiles throws, because it
        // catches only errors from reading the record set. The arrow is brought back here, before
        // any message is shown.
        setWindowPointer(this, Pointer::Arrow);
        if (!command.errorContext.isEmpty())
            MsgBox(kit::errorText(command.errorContext, e, QStringLiteral("  ")));
    } catch (const std::exception&) {
        // Exceptions that are not an Error end the command without a message, even when
        // errorContext is set.
        setWindowPointer(this, Pointer::Arrow);
    }
}

// The guard of the commands that need records. No record set from VerifyFiles (error 91)
// counts as no records, so the command warns instead of failing.
bool frmMain::recordsExist(quint8 bytType)
{
    setWindowPointer(this, Pointer::Hourglass);
    // Renewed only when the component is absent. An Error from here or from VerifyFiles is not
    // caught in this method but goes on to runGuarded.
    if (!travelLog().hasComponent())
        travelLog().renew();
    const std::unique_ptr<platform::Recordset> found = travelLog().VerifyFiles(bytType);
    // Remains false when reading the flags below throws an Error, so that case too ends in the
    // caller's warning.
    bool exist = false;
    try {
        // A record set is empty only when it stands before its first and after its last record at
        // once; one flag alone just means an end was reached. With bof and eof both true the
        // result is false, with both false it is true.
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
    // Lasts as long as the program and so may outlive a frame. A QPointer turns null when its
    // widget is destroyed, so a closed window needs no removal here; the next insert under the
    // same name replaces the entry.
    static QHash<QString, QPointer<QWidget>> opened;
    const QPointer<QWidget> existing = opened.value(actionName);
    if (existing) {
        auto* sub = qobject_cast<QMdiSubWindow*>(existing->parentWidget());
        // A child closed a moment ago may still exist, since WA_DeleteOnClose deletes it later
        // from the event loop, but it is already hidden. The visibility test tells it apart; a
        // minimized window still counts as visible, and addChild restores it. The area test
        // rejects a window that belongs to another frame.
        if (sub && sub->mdiArea() == m_mdiArea && sub->isVisible()) {
            addChild(existing);
            return;
        }
    }
    const kit::Opener create = kit::opener(actionName);  // a copy: the opener may replace itself
    // With no opener filed under the name, the command ends without a window or a message.
    if (!create)
        return;
    // An opener may return null. Then nothing is remembered, and the next call runs the opener
    // again.
    if (QWidget* child = create()) {
        opened.insert(actionName, child);
        addChild(child);
    }
}

// strHelpFile, when set, takes precedence over the page in the resource folder. The Error for a
// missing file is built only for its text and is not thrown; it lets errorText word the message
// like the frame's other errors.
void frmMain::MnuHelpUserInstructions_Click()
{
    // Opened with the desktop's handler for HTML.
    const QString file =
        strHelpFile.isEmpty() ? platform::resourceFolder() + QStringLiteral("/help/index.html") : strHelpFile;
    // A missing file would open nothing, or a browser's own error page, and leave the user guessing.
    if (!QFileInfo(file).isFile()) {
        setWindowPointer(this, Pointer::Arrow);
        MsgBox(kit::errorText(
            QStringLiteral("Main Screen ERROR: "),
            Error(platform::err::FileNotFound, platform::describeError(platform::err::FileNotFound) +
                                                   QStringLiteral(": ") + QDir::toNativeSeparators(file)),
            QStringLiteral("  ")));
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

// Calls the About window directly, not through openWith; an exception ends the command without a
// message.
void frmMain::mnuHelpAbout_Click()
{
    try {
        frmAbout::ShowWindow();
    } catch (const std::exception&) {
    }
}
