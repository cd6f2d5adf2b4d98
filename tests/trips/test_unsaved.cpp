// Typed work is never thrown away without a question: the trip windows and the owner window ask
// before they close, and Update Trip before another row replaces the trip being corrected.
#include "common/responder.h"
#include "common/seed.h"
#include "common/showwindow.h"
#include "common/testfolder.h"
#include "common/windowdriver.h"
#include "kit/unsaved.h"
#include "travel/travellog.h"
#include "trips/frmAddTrip.h"
#include "trips/frmUpdateTrip.h"
#include "users/frmAddUser.h"
#include "users/frmUpdateUser.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Two routes to the same question: a click on cmdExit inside the window, or close() on the
// QMdiSubWindow around it, which Qt passes on as a close of the framed widget.
enum class CloseBy { ExitButton, CloseBox };

// The database holds no trips when the test starts, so tripsStored is 1 where the answer is Save
// and 0 elsewhere; stays is true for Cancel alone.
struct CloseCase {
    const char* name;
    CloseBy way;
    QMessageBox::StandardButton answer;
    bool stays;       // the window is still open afterwards
    int tripsStored;  // trips in the database afterwards
};

class UnsavedWork : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default locale is process-wide. It is fixed before a window exists, so that numbers
        // don't depend on the machine's settings, and TearDown sets the C locale for whatever runs
        // next.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        folder.installResources();  // the windows' icon
        insertUser(folder, {1,
                            QStringLiteral("U-1"),
                            QStringLiteral("Ann"),
                            QStringLiteral("Lee"),
                            {},
                            {},
                            {},
                            {},
                            {},
                            QStringLiteral("Ann Lee")});
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the shared travel log is released
        // while the folder still exists.
        travelLog().release();
        QLocale::setDefault(QLocale::c());
    }

    int tripCount() const { return folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(); }
    void storeTrips(int count)
    {
        // Numbering starts at 1: storeTrips(2) gives T-1 with Place 1 and T-2 with Place 2. A
        // second call in one test would repeat those IDs.
        for (int i = 1; i <= count; ++i) {
            TripRow trip;
            trip.tripID = QStringLiteral("T-%1").arg(i);
            trip.userName = QStringLiteral("Ann Lee");
            trip.destination = QStringLiteral("Place %1").arg(i);
            insertTrip(folder, trip);
        }
    }
    // A window framed as the program frames it, so that its close box can be used.
    QMdiSubWindow* frame(QWidget* window)
    {
        // The subwindow takes ownership of the widget, so callers watch it through a QPointer and
        // don't delete it. The area is shown too because isVisible() is false for a child of a
        // hidden parent.
        QMdiSubWindow* sub = area.addSubWindow(window);
        area.show();
        sub->show();
        return sub;
    }
    static QString destination(QWidget* window)
    {
        return drive::find<QPlainTextEdit>(window, QStringLiteral("txtBox_0"))->toPlainText();
    }

    // Order matters: members go in reverse, so the area and the windows it owns are destroyed
    // while responder and folder are still alive.
    TestFolder folder;
    Responder responder;
    QMdiArea area;
};

class ClosingAddTrip : public UnsavedWork, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingAddTrip, AsksAboutTypedWorkAndDoesWhatTheOwnerChose)
{
    const CloseCase& c = GetParam();
    // Closing may delete the window, and the QPointer then turns null. The visibility check below
    // tests it first, so sub is not touched once the widget inside it is gone.
    QPointer<QWidget> window = new frmAddTrip;
    QMdiSubWindow* sub = frame(window);
    // Boxes 1 and 2 take the start and end readings; with both filled in, the Save rows can store
    // the trip.
    drive::type(window, 1, QStringLiteral("1000"));
    drive::type(window, 2, QStringLiteral("1100"));
    drive::typeKeys(drive::find<QPlainTextEdit>(window, QStringLiteral("txtBox_0")), QStringLiteral("Bangor"));
    responder.answer(c.answer);

    if (c.way == CloseBy::ExitButton)
        drive::click(window, QStringLiteral("cmdExit"));
    else
        sub->close();
    QCoreApplication::processEvents();

    // An ASSERT, since front() on an empty record is undefined. Just the first box is compared, so
    // a message that follows a save doesn't matter here.
    ASSERT_FALSE(responder.asked().empty());
    EXPECT_EQ(responder.asked().front().text, kit::unsavedQuestion(QStringLiteral("the new trip")));
    EXPECT_EQ(responder.asked().front().defaultButton, QMessageBox::Save);
    EXPECT_EQ(!window.isNull() && sub->isVisible(), c.stays);
    if (c.stays) {
        EXPECT_EQ(destination(window), QStringLiteral("Bangor")) << "what was typed stays";
    }
    EXPECT_EQ(tripCount(), c.tripsStored);
}

// Both routes are crossed with the three answers, which makes six rows. The name in a row ends the
// test's name, so it has to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingAddTrip,
    ::testing::Values(CloseCase{"ExitCancel", CloseBy::ExitButton, QMessageBox::Cancel, true, 0},
                      CloseCase{"ExitDiscard", CloseBy::ExitButton, QMessageBox::Discard, false, 0},
                      CloseCase{"ExitSave", CloseBy::ExitButton, QMessageBox::Save, false, 1},
                      CloseCase{"CloseBoxCancel", CloseBy::CloseBox, QMessageBox::Cancel, true, 0},
                      CloseCase{"CloseBoxDiscard", CloseBy::CloseBox, QMessageBox::Discard, false, 0},
                      CloseCase{"CloseBoxSave", CloseBy::CloseBox, QMessageBox::Save, false, 1}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Clicking a row fills the form with a stored trip. That filling must not count as typing, or the
// untouched update window would ask on closing.
TEST_F(UnsavedWork, AnUnchangedWindowClosesWithoutAQuestion)
{
    storeTrips(2);
    QPointer<QWidget> add = new frmAddTrip;
    frame(add);
    QPointer<QWidget> update = new frmUpdateTrip;
    QMdiSubWindow* updateFrame = frame(update);
    drive::clickRow(drive::find<QTreeView>(update, QStringLiteral("lvTrips")), 1);

    drive::click(add, QStringLiteral("cmdExit"));
    updateFrame->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(responder.asked().empty());
    EXPECT_FALSE(updateFrame->isVisible());
}

TEST_F(UnsavedWork, AFailedSaveKeepsTheWindowOpen)
{
    auto window = showWindow<frmAddTrip>();
    drive::type(window.get(), 1, QStringLiteral("1000"));  // no end reading: the save refuses
    responder.answer(QMessageBox::Save);
    // close() returns false when the close event is refused. Answering Save is not enough to let
    // the window go; the save has to succeed.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(tripCount(), 0);
    EXPECT_GE(responder.asked().size(), 2u) << "the question, then why the trip was not saved";
}

TEST_F(UnsavedWork, UpdateTripFollowsTheKeysAndNamesTheTripItCorrects)
{
    storeTrips(3);
    auto window = showWindow<frmUpdateTrip>();
    auto* view = drive::find<QTreeView>(window.get(), QStringLiteral("lvTrips"));
    auto* id = drive::find<QLabel>(window.get(), QStringLiteral("lblID"));
    auto* correcting = drive::find<QLabel>(window.get(), QStringLiteral("lblCorrecting"));
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    // IDs are read from the model and not written as T-1 or T-3, so the test doesn't depend on how
    // the list is sorted.
    const QString first = view->model()->index(0, 0).data().toString();
    EXPECT_EQ(id->text(), first);
    EXPECT_EQ(correcting->text(), QStringLiteral("Correcting ") + first);

    // With three rows and row 0 current, End makes row 2 current without a click, so the form has
    // to follow the current row and not the mouse.
    QTest::keyClick(view, Qt::Key_End);
    const QString last = view->model()->index(2, 0).data().toString();
    EXPECT_EQ(id->text(), last) << "End highlights the last trip and the form shows it";
    EXPECT_EQ(destination(window.get()), view->model()->index(2, 4).data().toString());
    EXPECT_TRUE(responder.asked().empty());

    drive::click(window.get(), QStringLiteral("cmdClear"));
    EXPECT_TRUE(correcting->text().isEmpty());
}

// storeTrips gives T-1 the destination Place 1, so storedFirst stays Place 1 unless the answer is
// Save, which stores Edited.
struct SwitchCase {
    const char* name;
    QMessageBox::StandardButton answer;
    bool switches;        // the form shows the row clicked
    QString storedFirst;  // the first trip's destination afterwards
};

class SwitchingRows : public UnsavedWork, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchingRows, AnotherRowAsksBeforeItReplacesTheEdits)
{
    const SwitchCase& c = GetParam();
    storeTrips(2);
    auto window = showWindow<frmUpdateTrip>();
    auto* view = drive::find<QTreeView>(window.get(), QStringLiteral("lvTrips"));
    ASSERT_TRUE(drive::pickRow(view, QStringLiteral("T-1")));
    // The old text is replaced: the checks below expect Edited alone, not Place 1 with Edited
    // added to it.
    drive::type(drive::find<QPlainTextEdit>(window.get(), QStringLiteral("txtBox_0")), QStringLiteral("Edited"));
    responder.answer(c.answer);
    ASSERT_TRUE(drive::pickRow(view, QStringLiteral("T-2")));

    // Exactly one box, for Save too: a save made on the way to another row brings no message of
    // its own.
    ASSERT_EQ(responder.asked().size(), 1u);
    EXPECT_EQ(responder.asked().front().text, kit::unsavedQuestion(QStringLiteral("trip T-1")));
    const QString shown = drive::find<QLabel>(window.get(), QStringLiteral("lblID"))->text();
    EXPECT_EQ(shown, c.switches ? QStringLiteral("T-2") : QStringLiteral("T-1"));
    EXPECT_EQ(view->currentIndex().data().toString(), shown) << "the highlighted row is the trip in the form";
    if (!c.switches) {
        EXPECT_EQ(destination(window.get()), QStringLiteral("Edited"));
    }
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT Destination FROM tblTrips WHERE TripID = 'T-1';")).toString(),
              c.storedFirst);
}

INSTANTIATE_TEST_SUITE_P(Answers, SwitchingRows,
                         ::testing::Values(SwitchCase{"Cancel", QMessageBox::Cancel, false, QStringLiteral("Place 1")},
                                           SwitchCase{"Discard", QMessageBox::Discard, true, QStringLiteral("Place 1")},
                                           SwitchCase{"Save", QMessageBox::Save, true, QStringLiteral("Edited")}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(UnsavedWork, TheUserWindowsAskToo)
{
    insertUser(folder, {2,
                        QStringLiteral("U-2"),
                        QStringLiteral("Bo"),
                        QStringLiteral("Ng"),
                        {},
                        {},
                        {},
                        {},
                        {},
                        QStringLiteral("Bo Ng")});
    auto add = showWindow<frmAddUser>();
    drive::type(add.get(), 0, QStringLiteral("Cy"));
    responder.answer(QMessageBox::Cancel);
    drive::click(add.get(), QStringLiteral("cmdExit"));
    EXPECT_TRUE(add->isVisible());
    EXPECT_EQ(drive::textBox(add.get(), 0)->text(), QStringLiteral("Cy"));
    ASSERT_EQ(responder.texts(), std::vector<QString>{kit::unsavedQuestion(QStringLiteral("the new user"))});
    // The add window is gone and the record emptied before the second half, so the later
    // comparison sees the update window's question alone.
    add.reset();

    responder.clear();
    auto update = showWindow<frmUpdateUser>();
    auto* view = drive::find<QTreeView>(update.get(), QStringLiteral("lvUsers"));
    drive::clickRow(view, 0);
    // Read from the form, since the test doesn't assume which user is listed first. After Cancel
    // this ID and the typed address must still be there.
    const QString first = drive::find<QLabel>(update.get(), QStringLiteral("lblID"))->text();
    drive::type(update.get(), 3, QStringLiteral("2 Oak St"));
    responder.answer(QMessageBox::Cancel);
    drive::clickRow(view, 1);
    EXPECT_EQ(responder.texts(), std::vector<QString>{kit::unsavedQuestion(QStringLiteral("the user"))});
    EXPECT_EQ(drive::find<QLabel>(update.get(), QStringLiteral("lblID"))->text(), first);
    EXPECT_EQ(drive::textBox(update.get(), 3)->text(), QStringLiteral("2 Oak St"));
}

}  // namespace
