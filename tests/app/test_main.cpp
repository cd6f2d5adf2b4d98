// The main window: its menus, the record guards in front of the commands, the child windows
// and their arrangements, help, and the end of the program.
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "app/modMain.h"
#include "app/openers.h"
#include "common/programrun.h"
#include "common/seed.h"
#include "kit/commandids.h"
#include "kit/host.h"
#include "platform/error.h"
#include "shell_fixture.h"
#include "travel/travellog.h"

#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QUrl>

namespace {

using namespace drive;
using programrun::trigger;

// The commands whose openers the tests replace. TearDown clears exactly these names, so an opener
// set under another name has to be undone by its own test.
const QStringList kCommands = {QStringLiteral("mnuFileAddTrip"),
                               QStringLiteral("mnuFileAddUser"),
                               QStringLiteral("mnuUtilsUpdateTripRecord"),
                               QStringLiteral("mnuUtilsUpdateUserRecord"),
                               QStringLiteral("mnuReportsReviewReports"),
                               QStringLiteral("mnuReportsTripSummary"),
                               QStringLiteral("mnuReportsTripSummaryByRoadfarer")};

class MainWindow : public ::testing::Test {
protected:
    // The resources must be in place before the main window loads. The window itself is left to
    // each test, which may first add records or remove pictures.
    void SetUp() override { installResources(folder); }

    void TearDown() override
    {
        // Openers outlive the fixture, and those of openPlainChildren hold a pointer to it, so
        // they are cleared before it is destroyed.
        for (const QString& name : kCommands)
            kit::setOpener(name, {});
        // Tests that close the window themselves leave a null instance here, and deleting null
        // does nothing.
        delete frmMain::instance();
        delete frmAbout::instance();
        // Objects given to deleteLater wait for an event loop, which is not running between tests.
        // Sending the events here destroys them before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        travelLog().release();
    }

    frmMain* load()
    {
        frmMain::Load();
        frmMain* main = frmMain::instance();
        main->show();
        return main;
    }

    // Every command opens a plain child captioned with its name, counting the calls.
    void openPlainChildren()
    {
        // A name lands in `opened` only when the command reaches its opener, so a command stopped
        // by its guard can be told from one that opened a window.
        for (const QString& name : kCommands)
            kit::setOpener(name, [this, name] {
                opened << name;
                auto* w = new QWidget;
                w->setWindowTitle(name);
                w->resize(200, 120);
                return w;
            });
    }

    // Creation order stays the same when another child is activated, so the result does not depend
    // on which window is in front.
    QStringList childTitles() const
    {
        QStringList titles;
        for (QMdiSubWindow* sub : frmMain::instance()->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            titles << sub->windowTitle();
        return titles;
    }

    // Goes straight to addChild, past the commands and their guards, so tests of arrangement and
    // closing need no records.
    QMdiSubWindow* addPlain(const QString& title)
    {
        auto* w = new QWidget;
        w->setWindowTitle(title);
        w->resize(220, 140);
        return frmMain::instance()->addChild(w);
    }

    TestFolder folder;
    Responder responder;
    QStringList opened;
};

TEST_F(MainWindow, MenusCarryEveryItemInOrder)
{
    // Each entry is "objectName=caption", and a separator is its object name alone, such as F0.
    // Comparing whole lists therefore checks order, captions and separators together.
    frmMain* main = load();
    // The captions with their Alt letters.
    const std::vector<std::pair<QString, QStringList>> menus = {
        {"&File",
         {"mnuFileAddTrip=&Add Trip", "F0", "mnuFileAddUser=Add &User", "F1", "mnuFileBackUp=&Back Up Database...",
          "mnuFileRestore=&Restore Database...", "mnuFileSaveKey=Save &Key...", "F2", "mnuFileExit=e&Xit"}},
        {"&Utilities",
         {"mnuUtilsUpdateTripRecord=Update &Trip Record", "U0", "mnuUtilsUpdateUserRecord=Update &User Record", "U1",
          "mnuUtilsUpdateOwner=Update &Owner Information", "U2", "mnuUtilsReceipts=&Receipts...\tCtrl+R"}},
        {"&Reports",
         {"mnuReportsReviewReports=&Review / Print Travel Reports", "R0", "mnuReportsTripSummary=&Trips Summary", "R1",
          "mnuReportsTripSummaryByRoadfarer=Trip Summary &By Roadfarer", "R2",
          "mnuReportsExportCsv=Export Trips to &CSV...", "mnuReportsExportXlsx=Export Trips to E&xcel (.xlsx)...", "R3",
          "mnuReportsOverview=&Overview..."}},
        {"&Windows",
         {"mnuWindowsCascade=&Cascade", "W0", "mnuWindowsVertical=Tile &Vertically", "W1",
          "mnuWindowsHorizontal=Tile &Horizontally", "W2", "mnuWindowsIcons=Arrange &Icons", "W3",
          "mnuWindowsResetLayout=Reset Window &Layout"}},
        {"&Help", {"MnuHelpUserInstructions=&User Instructions", "H0", "mnuHelpAbout=&About Roadfarer"}},
    };
    const QList<QAction*> titles = main->menuBar()->actions();
    // The count must match before the loop, which indexes both lists by the same number.
    ASSERT_EQ(titles.size(), int(menus.size()));
    for (size_t m = 0; m < menus.size(); ++m) {
        EXPECT_EQ(titles[m]->text(), menus[m].first);
        QStringList items;
        for (QAction* a : titles[m]->menu()->actions())
            items << (a->isSeparator() ? a->objectName() : a->objectName() + QLatin1Char('=') + a->text());
        EXPECT_EQ(items, menus[m].second);
    }
}

TEST_F(MainWindow, LoadsCaptionIconAndBackgroundMaximized)
{
    frmMain* main = load();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Roadfarer  1.0.0"));
    EXPECT_FALSE(main->windowIcon().isNull());
    // The state is a set of flags, so only the maximized bit is tested; others may be set beside
    // it.
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(main->mdiArea()->background().texture().isNull());
    EXPECT_TRUE(responder.asked().empty());
}

TEST_F(MainWindow, MissingPicturesStopLoadWithItsMessage)
{
    // The removals add up: the second case runs with both pictures missing. The captions show the
    // order of loading: without trip.png the caption is already set, while without the icon it is
    // still empty. The single message in the second case shows that loading stops at the first
    // missing picture.
    const std::pair<const char*, const char*> cases[] = {{"images/trip.png", "Roadfarer  1.0.0"},
                                                         {"images/mossferry.ico", ""}};
    for (const auto& [file, caption] : cases) {
        SCOPED_TRACE(file);
        QFile::remove(folder.path() + QLatin1Char('/') + QString::fromLatin1(file));
        responder.clear();
        frmMain* main = load();
        EXPECT_EQ(responder.texts(), std::vector<QString>{QStringLiteral("frmMain Load Error: 53  File not found")});
        EXPECT_EQ(main->windowTitle(), QString::fromLatin1(caption));
        // The next case needs a newly loaded window, because the one that failed keeps its
        // caption.
        delete main;
    }
}

TEST_F(MainWindow, EmptyDatabaseWarnsWhileAddUserOpens)
{
    load();
    openPlainChildren();
    // Add Trip and Update User look for users, the other four for trips. Add User is absent
    // because it needs no record, and it is tried last.
    const std::pair<const char*, const char*> warnings[] = {
        {"mnuFileAddTrip", "No User records were found! Add at least one User record then you can add a Trip record. "},
        {"mnuUtilsUpdateTripRecord", "No Trip records were found! "},
        {"mnuUtilsUpdateUserRecord", "No User records were found! "},
        {"mnuReportsReviewReports", "No Trip records were found! "},
        {"mnuReportsTripSummary", "No Trip records were found! "},
        {"mnuReportsTripSummaryByRoadfarer", "No Trip records were found! "},
    };
    for (const auto& [action, message] : warnings) {
        responder.clear();
        trigger(QString::fromLatin1(action));
        ASSERT_EQ(responder.asked().size(), 1u) << action;
        EXPECT_EQ(responder.asked()[0].text, QString::fromLatin1(message));
        EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Warning);
    }
    // The openers were set all along, so an empty list proves that each guard stops its command
    // before the opener is called.
    EXPECT_TRUE(opened.isEmpty());
    trigger(QStringLiteral("mnuFileAddUser"));
    EXPECT_EQ(childTitles(), QStringList{QStringLiteral("mnuFileAddUser")});
}

TEST_F(MainWindow, WithOneUserAddTripOpensButUpdateTripWarns)
{
    // One user and no trip: enough for Add Trip and Update User, not for Update Trip.
    insertUser(folder, {.userID = "U-1", .firstName = "Jo", .lastName = "Roe", .userName = "Jo Roe"});
    load();
    openPlainChildren();
    trigger(QStringLiteral("mnuFileAddTrip"));
    trigger(QStringLiteral("mnuUtilsUpdateUserRecord"));
    trigger(QStringLiteral("mnuUtilsUpdateTripRecord"));
    EXPECT_EQ(opened, (QStringList{"mnuFileAddTrip", "mnuUtilsUpdateUserRecord"}));
    // The responder is not cleared between the three commands, so this one message also shows that
    // the first two gave none.
    EXPECT_EQ(responder.texts(), std::vector<QString>{QStringLiteral("No Trip records were found! ")});
    // Each new child is cascaded in front.
    const QMdiArea* area = frmMain::instance()->mdiArea();
    EXPECT_EQ(area->activeSubWindow()->windowTitle(), QStringLiteral("mnuUtilsUpdateUserRecord"));
    const QList<QMdiSubWindow*> subs = area->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(subs.size(), 2);
    EXPECT_LT(subs[0]->pos().x(), subs[1]->pos().x());
    EXPECT_LT(subs[0]->pos().y(), subs[1]->pos().y());
}

TEST_F(MainWindow, OpenerFailuresAreReportedInEachCommandsWords)
{
    // Both a user and a trip are needed to get every command past its guard and on to the failing
    // opener.
    insertUser(folder, {.userID = "U-1", .userName = "Jo Roe"});
    insertTripColumns(folder, {{"TripID", "T-1"}, {"UserName", "Jo Roe"}});
    load();
    // The return type is written out because a lambda that only throws would be deduced to return
    // void, which does not fit an opener.
    for (const QString& name : kCommands)
        kit::setOpener(name, []() -> QWidget* { throw platform::Error(platform::err::TypeMismatch); });
    // A null message marks a command whose failure is swallowed: the user sees nothing. The others
    // name the failing window, then the error's number and text.
    const std::pair<const char*, const char*> cases[] = {
        {"mnuFileAddTrip", "AddTrip Load Error from frmMain: 13  Type mismatch"},
        {"mnuFileAddUser", nullptr},
        {"mnuUtilsUpdateTripRecord", "UpdateTrip Load Error from frmMain: 13  Type mismatch"},
        {"mnuUtilsUpdateUserRecord", "UpdateUser Load Error from frmMain: 13  Type mismatch"},
        {"mnuReportsReviewReports", nullptr},
        {"mnuReportsTripSummary", "Trip Summary Load Error from frmMain: 13  Type mismatch"},
        {"mnuReportsTripSummaryByRoadfarer", "Roadfarer Summary Load Error from frmMain: 13  Type mismatch"},
    };
    for (const auto& [action, message] : cases) {
        responder.clear();
        trigger(QString::fromLatin1(action));
        EXPECT_EQ(responder.texts(),
                  message ? std::vector<QString>{QString::fromLatin1(message)} : std::vector<QString>{})
            << action;
    }
    // A failed opener must not leave an empty child behind.
    EXPECT_TRUE(childTitles().isEmpty());
}

// Two clicks of a command give one window; the second brings it forward. Once closed, the
// command opens it again.
TEST_F(MainWindow, EachCommandKeepsOneWindowOfItsKind)
{
    insertUser(folder, {.userID = "U-1", .firstName = "Jo", .lastName = "Roe", .userName = "Jo Roe"});
    insertTripColumns(
        folder, {{"TripID", "T-1"}, {"UserName", "Jo Roe"}, {"StartDate", "2024-03-01"}, {"EndDate", "2024-03-04"}});
    frmMain* main = load();
    // Puts the real windows behind the commands, where other tests use plain widgets.
    RegisterChildWindows();
    const QStringList commands{"mnuFileAddTrip", "mnuFileAddUser", "mnuUtilsUpdateTripRecord",
                               "mnuUtilsUpdateUserRecord", "mnuReportsReviewReports"};
    QStringList windows;
    for (const QString& command : commands) {
        trigger(command);
        // On the last round the review window is already open, since the first round used it as
        // the other window; the command then brings that one forward.
        QMdiSubWindow* first = main->mdiArea()->activeSubWindow();
        ASSERT_TRUE(first) << command.toStdString();
        // Add Trip is covered by the last command's window and every other one by Add Trip's.
        // Without another window in front, the repeated command would have nothing to bring
        // forward.
        trigger(commands.first() == command ? commands.last() : commands.first());  // another in front
        trigger(command);
        EXPECT_EQ(main->mdiArea()->activeSubWindow(), first) << command.toStdString() << " brought forward";
        windows << first->widget()->objectName();
    }
    QStringList children;
    for (QMdiSubWindow* sub : main->mdiArea()->subWindowList(QMdiArea::CreationOrder))
        children << sub->widget()->objectName();
    // Fifteen triggers leave five windows. frmReview comes second because the first round opened
    // it to cover frmAddTrip, so creation order differs from the order of the commands.
    EXPECT_EQ(children, (QStringList{"frmAddTrip", "frmReview", "frmAddUser", "frmUpdateTrip", "frmUpdateUser"}));
    EXPECT_EQ(windows, (QStringList{"frmAddTrip", "frmAddUser", "frmUpdateTrip", "frmUpdateUser", "frmReview"}));

    // Index 2 is frmAddUser in the creation order checked above. The QPointer turns null if
    // closing deletes the window, so the later comparison never uses a dangling address.
    QPointer<QMdiSubWindow> closed = main->mdiArea()->subWindowList(QMdiArea::CreationOrder).at(2);
    closed->close();
    trigger(QStringLiteral("mnuFileAddUser"));
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 5) << "a closed window opens anew";
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("frmAddUser"));
    EXPECT_NE(main->mdiArea()->activeSubWindow(), closed.data());
}

// Every command that opens a feature's window has its opener, every opener is a menu item's,
// and the start-up check names a command left without its window and an opener no item uses.
TEST_F(MainWindow, EveryWindowCommandHasItsOpenerAndEveryOpenerItsMenuItem)
{
    frmMain* main = load();
    RegisterChildWindows();
    QStringList items;
    for (QAction* menu : main->menuBar()->actions())
        for (QAction* item : menu->menu()->actions())
            if (!item->isSeparator())
                items << item->objectName();
    QStringList commands;
    for (const char* command : kit::cmd::WindowCommands)
        commands << QString::fromLatin1(command);
    for (const QString& command : commands) {
        EXPECT_TRUE(items.contains(command)) << command.toStdString();
        EXPECT_TRUE(kit::opener(command)) << command.toStdString();
    }
    EXPECT_TRUE(kit::unmatchedOpeners().isEmpty()) << kit::unmatchedOpeners().join(QLatin1Char(' ')).toStdString();

    // Breaks the match both ways: an opener that no menu item uses, and a window command without
    // its opener. The command is reported before the stray opener.
    kit::setOpener(QStringLiteral("mnuNoSuchItem"), [] { return new QWidget; });
    kit::setOpener(kit::cmd::ReportsOverview, {});
    EXPECT_EQ(kit::unmatchedOpeners(), (QStringList{"mnuReportsOverview", "mnuNoSuchItem"}));
    // Neither name is in kCommands, so TearDown would leave both changes to the following tests.
    // The stray opener is removed by hand and registering again restores the overview's.
    kit::setOpener(QStringLiteral("mnuNoSuchItem"), {});
    RegisterChildWindows();
    EXPECT_TRUE(kit::unmatchedOpeners().isEmpty());
}

TEST_F(MainWindow, WindowsMenuListsTheChildrenAndActivatesOne)
{
    frmMain* main = load();
    QMdiSubWindow* first = addPlain(QStringLiteral("First"));
    addPlain(QStringLiteral("Second"));
    // The widget already sits in a sub-window, so addChild returns that one and activates it. This
    // is why First, not Second, carries the check mark in the first listing.
    EXPECT_EQ(main->addChild(first->widget()), first) << "an open child is brought forward, not added twice";
    auto* menu = find<QMenu>(main, QStringLiteral("mnuWindows"));
    // The child entries are brought up to date when the menu is about to show, so the signal is
    // sent by hand before reading. The name prefix keeps the fixed items out, and " *" marks the
    // checked one.
    auto listed = [&] {
        emit menu->aboutToShow();
        QStringList items;
        for (QAction* a : menu->actions())
            if (a->objectName().startsWith(QStringLiteral("mnuWindowsChild_")))
                items << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        return items;
    };
    EXPECT_EQ(listed(), (QStringList{"&1 First *", "&2 Second"}));
    // Qualified because the using-declaration above makes a bare `trigger` mean programrun's. The
    // number in the action's name is the child's place in the list, here Second.
    drive::trigger(main, QStringLiteral("mnuWindowsChild_2"));
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("Second"));
    first->close();
    // With First gone, Second moves up to number 1 and is the active child.
    EXPECT_EQ(listed(), (QStringList{"&1 Second *"}));
}

TEST_F(MainWindow, ArrangementsTileSideBySideStackedAndIconsAlongTheBottom)
{
    frmMain* main = load();
    QMdiSubWindow* a = addPlain(QStringLiteral("A"));
    QMdiSubWindow* b = addPlain(QStringLiteral("B"));
    // Sub-windows are placed in the viewport's coordinates, so their edges can be compared with
    // this rectangle directly.
    const QRect area = main->mdiArea()->viewport()->rect();

    trigger(QStringLiteral("mnuWindowsVertical"));
    EXPECT_EQ(a->geometry().top(), 0);
    EXPECT_EQ(b->geometry().top(), 0);
    EXPECT_EQ(a->height(), area.height());
    // QRect's right() is left + width - 1: a window 400 wide at 0 ends at 399 and its neighbour
    // may start at 400. Equality would already mean one shared column, which the test tolerates.
    EXPECT_LE(a->geometry().right(), b->geometry().left()) << "side by side";

    trigger(QStringLiteral("mnuWindowsHorizontal"));
    EXPECT_EQ(a->geometry().left(), 0);
    EXPECT_EQ(a->width(), area.width());
    EXPECT_LE(a->geometry().bottom(), b->geometry().top()) << "stacked";

    // Arrange Icons is tried on minimized children, so both are minimized first.
    a->showMinimized();
    b->showMinimized();
    trigger(QStringLiteral("mnuWindowsIcons"));
    EXPECT_EQ(a->geometry().bottom(), area.bottom());
    EXPECT_EQ(b->geometry().bottom(), area.bottom());
    EXPECT_EQ(a->geometry().left(), 0);
    // The icons stand in a row without a gap: the second starts on the pixel after the first one's
    // last.
    EXPECT_EQ(b->geometry().left(), a->geometry().right() + 1);

    trigger(QStringLiteral("mnuWindowsCascade"));  // leaves minimized children alone
    EXPECT_EQ(a->geometry().bottom(), area.bottom());
}

// setUrlHandler calls a slot by its name, so the catcher has to be a QObject with a moc-built
// slot. That is also why the .moc file is included at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST_F(MainWindow, UserInstructionsOpenTheHelpPage)
{
    load();
    UrlCatcher catcher;
    // While the handler is set, file addresses go to the catcher and no browser is started.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    trigger(QStringLiteral("MnuHelpUserInstructions"));
    // Removed before the first assertion, which can leave the test early and destroy the catcher
    // while Qt still points to it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), folder.path() + QStringLiteral("/help/index.html"));
    EXPECT_TRUE(responder.asked().empty());
}

TEST_F(MainWindow, UpdateOwnerWaitsForTheOwnerWindow)
{
    load();
    // Set only by the callback that runs while frmConfig is open as a modal window, so it stays
    // false if the command opens no such window.
    bool ownerShown = false;
    whileModal(
        QStringLiteral("frmConfig"), [] { trigger(QStringLiteral("mnuUtilsUpdateOwner")); },
        [&](QWidget*) { ownerShown = true; });
    EXPECT_TRUE(ownerShown);
}

TEST_F(MainWindow, ClosingTheFrameClosesItsChildren)
{
    frmMain* main = load();
    // The QPointer becomes null when the widget is destroyed, so the test can tell a deleted child
    // from one that is merely hidden.
    QPointer<QWidget> child = addPlain(QStringLiteral("A"))->widget();
    EXPECT_TRUE(main->close());
    // Closing only schedules the deletion; without this the child and the frame would still exist
    // at the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.isNull());
    EXPECT_EQ(frmMain::instance(), nullptr);
}

// Last: ShutDown ends the program for this process.
TEST_F(MainWindow, ExitClosesEveryWindow)
{
    load();
    QPointer<QWidget> child = addPlain(QStringLiteral("A"))->widget();
    // The About window has an instance of its own beside the frame, so it shows that Exit reaches
    // more than the frame's children.
    QPointer<frmAbout> about = frmAbout::ShowWindow();
    trigger(QStringLiteral("mnuFileExit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.isNull());
    EXPECT_TRUE(about.isNull());
    EXPECT_EQ(frmMain::instance(), nullptr);
    // Exit must also let go of the travel log's component, which the other tests leave to
    // TearDown.
    EXPECT_FALSE(travelLog().hasComponent());
    EXPECT_TRUE(ProgramEnded());
}

}  // namespace

#include "test_main.moc"
