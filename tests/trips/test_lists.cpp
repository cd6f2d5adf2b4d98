// The trip lists fit the work: they grow with their window, keep the order the owner chose
// between sessions, and find a trip by an amount as the list shows it.
#include "common/responder.h"
#include "common/seed.h"
#include "common/showwindow.h"
#include "common/testfolder.h"
#include "common/windowdriver.h"
#include "reports/frmReview.h"
#include "travel/travellog.h"
#include "trips/frmAddTrip.h"
#include "trips/frmUpdateTrip.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Opens the trip windows over three seeded trips and checks their lists through the view's own
// model, so the rows are compared in the order and selection on screen. The tests cover resizing,
// a sort order that outlives its window, the find box and the keyboard shortcuts. The locale is
// set before a window opens because amounts are matched as text, and TearDown puts the C locale
// back for the tests that follow. Questions raised by saving take their answers from the
// responder, queued beforehand.
class TripLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        folder.installResources();  // the windows' icon
        // Bangor, Augusta, Camden is neither ascending nor descending, so a sort by destination
        // cannot be mistaken for the seeded order T-1, T-2, T-3.
        const char* places[] = {"Bangor", "Augusta", "Camden"};
        const double meals[] = {12.5, 45.5, 7};
        for (int i = 0; i < 3; ++i) {
            TripRow trip;
            trip.tripID = QStringLiteral("T-%1").arg(i + 1);
            trip.destination = QString::fromLatin1(places[i]);
            trip.overrides = {{QStringLiteral("Meals"), meals[i]}};
            insertTrip(folder, trip);
        }
    }
    void TearDown() override
    {
        // The folder is a member and outlives TearDown, so the log is released while its files are
        // still there.
        travelLog().release();
        QLocale::setDefault(QLocale::c());
    }
    static QStringList shownTrips(QTreeView* view)
    {
        QStringList ids;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            ids << view->model()->index(r, 0).data().toString();
        return ids;
    }
    static QStringList shownDestinations(QTreeView* view)
    {
        QStringList places;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            places << view->model()->index(r, 4).data().toString();
        return places;
    }

    TestFolder folder;
    Responder responder;
};

template <typename Window>
void expectListGrows()
{
    auto window = showWindow<Window>();
    auto* view = drive::find<QTreeView>(window.get(), QStringLiteral("lvTrips"));
    auto* find = drive::find<QLineEdit>(window.get(), QStringLiteral("txtFilter"));
    auto* exit = drive::find<QPushButton>(window.get(), QStringLiteral("cmdExit"));
    const QSize list = view->size();
    const int findTop = find->y();
    // Measured from the top of the Exit button to the window's lower edge, a distance that must
    // not change as the height grows.
    const int exitToBottom = window->height() - exit->y();

    // The whole growth has to reach the list: one of 600 by 300 would become 800 by 450. Pending
    // events are handled before measuring so that layout work still queued is done.
    window->resize(window->size() + QSize(200, 150));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->size(), list + QSize(200, 150)) << "the list takes the room";
    EXPECT_EQ(find->y(), findTop) << "the find box stays above the list";
    EXPECT_EQ(find->width(), view->width());
    EXPECT_EQ(window->height() - exit->y(), exitToBottom) << "the buttons stay at the bottom";
}

TEST_F(TripLists, UpdateTripAndReviewGrowTheirLists)
{
    expectListGrows<frmUpdateTrip>();
    expectListGrows<frmReview>();
}

TEST_F(TripLists, TheChosenOrderIsKeptForTheNextWindow)
{
    {
        // The block destroys this window before the next one opens, so the order must be kept
        // somewhere other than in the window.
        auto window = showWindow<frmUpdateTrip>();
        auto* view = drive::find<QTreeView>(window.get(), QStringLiteral("lvTrips"));
        const QHeaderView* header = view->header();
        const int destination = 4;
        // Five pixels inside the left edge of the heading, in viewport coordinates, because the
        // clicks go to the header's viewport.
        const QPoint at(header->sectionViewportPosition(destination) + 5, header->height() / 2);
        // The first click sorts ascending and the second turns the order round, giving Camden,
        // Bangor, Augusta.
        QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, {}, at);  // descending
        ASSERT_EQ(shownDestinations(view), (QStringList{"Camden", "Bangor", "Augusta"}));
    }
    auto again = showWindow<frmUpdateTrip>();
    auto* view = drive::find<QTreeView>(again.get(), QStringLiteral("lvTrips"));
    EXPECT_EQ(shownDestinations(view), (QStringList{"Camden", "Bangor", "Augusta"}));
    EXPECT_EQ(view->header()->sortIndicatorSection(), 4);
    EXPECT_EQ(view->header()->sortIndicatorOrder(), Qt::DescendingOrder);

    auto review = showWindow<frmReview>();
    EXPECT_EQ(shownTrips(drive::find<QTreeView>(review.get(), QStringLiteral("lvTrips"))),
              (QStringList{"T-1", "T-2", "T-3"}))
        << "each window keeps its own order";
}

TEST_F(TripLists, TheFindBoxFindsAnAmountAsShown)
{
    auto window = showWindow<frmUpdateTrip>();
    auto* view = drive::find<QTreeView>(window.get(), QStringLiteral("lvTrips"));
    // The meals are 12.5, 45.5 and 7, so only T-2 can match.
    drive::type(drive::find<QLineEdit>(window.get(), QStringLiteral("txtFilter")), QStringLiteral("45.5"));
    EXPECT_EQ(shownTrips(view), QStringList{"T-2"});
}

TEST_F(TripLists, KeysReachTheFindBoxSaveAndClose)
{
    auto update = showWindow<frmUpdateTrip>();
    auto* find = drive::find<QLineEdit>(update.get(), QStringLiteral("txtFilter"));
    // The focus starts on the list, so the check after Ctrl+F proves that the key moved it.
    drive::find<QTreeView>(update.get(), QStringLiteral("lvTrips"))->setFocus();
    QTest::keyClick(update.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(find->hasFocus()) << "Ctrl+F goes to the find box";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(update->isVisible()) << "Escape closes a window left as it was";
    // The first window is gone before Add Trip opens, so the focus widget used below cannot belong
    // to it.
    update.reset();

    auto add = showWindow<frmAddTrip>();
    drive::type(add.get(), 1, QStringLiteral("1000"));
    drive::type(add.get(), 2, QStringLiteral("1100"));
    // Both answers are queued in the order of the questions, which come up while the key press is
    // still being handled.
    responder.answer(QMessageBox::No);  // no other trip
    responder.answer(QMessageBox::No);  // no report
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // Three seeded trips and the new one make four.
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(), 4) << "Ctrl+S saves";
    EXPECT_FALSE(add->isVisible());
}

}  // namespace
