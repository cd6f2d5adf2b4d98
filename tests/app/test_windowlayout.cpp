// The child windows on screens of every size: forms that scroll when the frame is smaller than
// they are, tiling that keeps forms whole, and the sizes the owner leaves them at.
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "app/openers.h"
#include "common/programrun.h"
#include "common/seed.h"
#include "gui/preferences.h"
#include "kit/host.h"
#include "shell_fixture.h"
#include "travel/travellog.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using programrun::trigger;

const QStringList kWindows{"mnuFileAddTrip", "mnuFileAddUser", "mnuUtilsUpdateTripRecord", "mnuUtilsUpdateUserRecord",
                           "mnuReportsReviewReports"};

class WindowLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        installResources(folder);
        insertUser(folder, {.userID = "U-1", .firstName = "Jo", .lastName = "Roe", .userName = "Jo Roe"});
        insertTripColumns(
            folder,
            {{"TripID", "T-1"}, {"UserName", "Jo Roe"}, {"StartDate", "2024-03-01"}, {"EndDate", "2024-03-04"}});
    }

    void TearDown() override
    {
        closeProgram();
        travelLog().release();
    }

    // The main window, not maximized, with a frame of the given size.
    frmMain* start(const QSize& size)
    {
        frmMain::Load();
        frmMain* main = frmMain::instance();
        main->setWindowState(Qt::WindowNoState);
        main->resize(size);
        main->show();
        RegisterChildWindows();
        QCoreApplication::processEvents();
        return main;
    }

    void closeProgram()
    {
        if (frmMain* main = frmMain::instance()) {
            main->close();
            delete main;
        }
        delete frmAbout::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QMdiSubWindow* open(const QString& command)
    {
        trigger(command);
        QCoreApplication::processEvents();  // the frame lays the window out
        return frmMain::instance()->mdiArea()->activeSubWindow();
    }

    TestFolder folder;
    Responder responder;
};

// At 1366 by 768 (a frame of 1366 by 700 under a panel) and on a small screen, every window fits
// the frame and each of its buttons can be scrolled into view.
TEST_F(WindowLayout, EveryWindowFitsTheFrameAndScrollsToEachButton)
{
    for (const QSize& screen : {QSize(1366, 700), QSize(640, 420)}) {
        frmMain* main = start(screen);
        const QRect room = main->mdiArea()->viewport()->rect();
        for (const QString& command : kWindows) {
            QMdiSubWindow* sub = open(command);
            ASSERT_TRUE(sub) << command.toStdString();
            const std::string where = command.toStdString() + " at " + std::to_string(screen.width());
            EXPECT_LE(sub->width(), room.width()) << where;
            EXPECT_LE(sub->height(), room.height()) << where;
            auto* scroll = sub->widget()->findChild<QScrollArea*>(QStringLiteral("scrForm"));
            ASSERT_TRUE(scroll) << where;
            for (QPushButton* button : scroll->widget()->findChildren<QPushButton*>()) {
                if (button->isHidden())
                    continue;
                scroll->ensureWidgetVisible(button, 0, 0);
                const QRect shown(button->mapTo(scroll->viewport(), QPoint(0, 0)), button->size());
                EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
                    << where << ": " << button->objectName().toStdString() << " out of reach " << shown.x() << ","
                    << shown.y() << " in " << scroll->viewport()->width() << "x" << scroll->viewport()->height();
            }
        }
        closeProgram();
    }
}

// Side by side, two forms whose widths fit are each shown whole; stacked in a frame too low for
// both, they share the height and scroll, without overlapping.
TEST_F(WindowLayout, TilingKeepsFormsWholeWhenTheyFit)
{
    frmMain* main = start(QSize(1500, 760));
    QMdiSubWindow* user = open(QStringLiteral("mnuFileAddUser"));
    QMdiSubWindow* updateUser = open(QStringLiteral("mnuUtilsUpdateUserRecord"));
    const QSize userSize = user->size(), updateSize = updateUser->size();
    ASSERT_LE(userSize.width() + updateSize.width(), main->mdiArea()->viewport()->width());

    trigger(QStringLiteral("mnuWindowsVertical"));
    EXPECT_EQ(user->size(), userSize);
    EXPECT_EQ(updateUser->size(), updateSize);
    EXPECT_FALSE(user->geometry().intersects(updateUser->geometry()));

    trigger(QStringLiteral("mnuWindowsHorizontal"));
    const int room = main->mdiArea()->viewport()->height();
    ASSERT_GT(userSize.height() + updateSize.height(), room);
    EXPECT_FALSE(user->geometry().intersects(updateUser->geometry()));
    EXPECT_LE(user->height() + updateUser->height(), room);
    for (QMdiSubWindow* sub : {user, updateUser})
        EXPECT_LE(sub->width(), (sub == user ? userSize : updateSize).width()) << "a form is never framed wider";
}

// A size the owner gives a window is kept when it closes and used when it opens again, also
// after a restart; so is the main window's place. Reset Window Layout forgets both.
TEST_F(WindowLayout, SizesSurviveARestartUntilTheLayoutIsReset)
{
    frmMain* main = start(QSize(1200, 800));
    QMdiSubWindow* review = open(QStringLiteral("mnuReportsReviewReports"));
    const QSize design = review->size();
    const QSize chosen = design + QSize(60, 40);
    review->resize(chosen);
    // Within the test screen, which a restored place is kept inside of.
    main->setGeometry(QRect(QPoint(30, 40), QSize(700, 500)));
    const QRect frameAt = main->geometry();
    closeProgram();

    frmMain::Load();
    EXPECT_EQ(frmMain::instance()->geometry(), frameAt) << "the frame opens where it was left";
    EXPECT_FALSE(frmMain::instance()->isMaximized());
    main = start(QSize(1200, 800));
    EXPECT_EQ(open(QStringLiteral("mnuReportsReviewReports"))->size(), chosen);
    closeProgram();

    main = start(QSize(1200, 800));
    review = open(QStringLiteral("mnuReportsReviewReports"));
    trigger(QStringLiteral("mnuWindowsResetLayout"));
    EXPECT_TRUE(main->isMaximized());
    EXPECT_EQ(review->size(), design.boundedTo(main->mdiArea()->viewport()->size()));
    EXPECT_FALSE(gui::preferences()->contains(QStringLiteral("ChildWindows/frmReview")));
}

}  // namespace
