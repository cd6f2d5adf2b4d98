// The Add User and Update User windows, driven as the owner drives them.
#include "common/responder.h"
#include "common/seed.h"
#include "common/showwindow.h"
#include "common/testfolder.h"
#include "common/windowdriver.h"
#include "gui/recordlistmodel.h"
#include "travel/travellog.h"
#include "trips/frmAddTrip.h"
#include "trips/frmUpdateTrip.h"
#include "users/frmAddUser.h"
#include "users/frmUpdateUser.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using namespace drive;

// Drives the Add User and Update User windows through simulated typing and clicks, then checks the
// rows left in tblUsers, the messages raised, and what the window still shows. A test folder and a
// responder are shared by each test's steps: the folder holds the database, and the responder
// gives queued answers and records what was asked. Answers therefore have to be queued before the
// click that raises the question, in the order the questions come. The Update User fixture builds
// on the same set-up, adding three users before its window opens so that the list has rows to
// pick. The last test opens the trip windows too and follows one change at a time across all of
// them.
class UserWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The windows load this icon as they open, so without it each test would meet the
        // file-not-found message. QImage leaves new pixels uninitialised, hence the fill.
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::darkBlue);
        // Saving an image does not create missing directories, so the path has to exist first.
        QDir().mkpath(folder.path() + QStringLiteral("/images"));
        ASSERT_TRUE(icon.save(folder.path() + QStringLiteral("/images/mossferry.ico"), "ICO"));
    }
    // Googletest runs this before it destroys the fixture's members, so the shared log is released
    // while the folder still exists.
    void TearDown() override { travelLog().release(); }

    // The caller owns the window. One held in a local variable is gone when the test body ends,
    // before TearDown.
    template <typename Window>
    std::unique_ptr<Window> open()
    {
        return showWindow<Window>();
    }

    // Found by object name, which is the same in both user windows, so the helper serves either.
    static QTextEdit* notes(QWidget* window) { return find<QTextEdit>(window, QStringLiteral("rtBox")); }
    // Types the seven fields (and the notes) as the owner would.
    static void typeUser(QWidget* window, const QStringList& fields, const QString& note = {})
    {
        // Values go in by position: 0 first name, 1 last name, 2 address, 3 city, 4 state, 5
        // postal code, 6 telephone. A shorter list leaves the remaining boxes as they were, and an
        // empty one types into none of them.
        for (int i = 0; i < fields.size(); ++i)
            type(window, i, fields[i]);
        type(notes(window), note);
    }
    // Puts the row into the database without going through a window. The identifier and full name
    // are derived as the tests expect them: id 7 with Al and Adams gives U-7 and "Al Adams".
    void addUser(int id, const QString& first, const QString& last, const QString& phone = QStringLiteral(""),
                 const QString& note = QStringLiteral(""))
    {
        insertUser(folder, {.id = id,
                            .userID = QStringLiteral("U-%1").arg(id),
                            .firstName = first,
                            .lastName = last,
                            .address = "1 Main St",
                            .city = "Tupelo",
                            .state = "MS",
                            .zip = "38801",
                            .phone = phone,
                            .userName = first + QLatin1Char(' ') + last,
                            .notes = note});
    }
    // Returns the nine values in the order of the SELECT, so index 3 is the city and the last is
    // the notes. An unknown identifier gives an empty list, so a caller that indexes the result
    // needs the row to exist.
    QStringList storedUser(const QString& userID) const
    {
        auto rs = folder.query(QStringLiteral("SELECT FName,LName,Add1,City,State,Zip,Phone1,UserName,Notes "
                                              "FROM tblUsers WHERE UserID = ?;"),
                               {userID});
        QStringList values;
        if (!rs->eof())
            for (int c = 0; c < 9; ++c)
                values << rs->value(0, c).toString();
        return values;
    }
    int userCount() const { return folder.scalar(QStringLiteral("SELECT count(*) FROM tblUsers;")).toInt(); }

    // Members are destroyed in reverse order of declaration, derived class first: Update User's
    // window goes, then the responder, and the folder last.
    TestFolder folder;
    Responder responder;
};

// ---- Add User ----

TEST_F(UserWindows, AddUserLoadsEmptyWithItsTitleAndLimits)
{
    auto window = open<frmAddUser>();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Add New User  Roadfarer  1.0.0"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblHeader"))->text(),
              QStringLiteral("ADD  NEW  USER  RECORD"));
    EXPECT_TRUE(responder.asked().empty());
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(textBox(window.get(), i)->text().isEmpty());
    EXPECT_EQ(textBox(window.get(), 0)->maxLength(), 35);
    EXPECT_EQ(textBox(window.get(), 4)->maxLength(), 10);
    // The text is set in one go rather than typed, so the limit has to act on the changed text and
    // not just on key presses: 300 characters are cut to 255.
    notes(window.get())->setPlainText(QString(300, QLatin1Char('n')));
    EXPECT_EQ(notes(window.get())->toPlainText().size(), 255) << "no more notes than the column holds";
}

TEST_F(UserWindows, MissingIconStopsLoadWithFileNotFound)
{
    // SetUp has already written the icon, so it must be removed before the window opens and looks
    // for it.
    QFile::remove(folder.path() + QStringLiteral("/images/mossferry.ico"));
    auto window = open<frmAddUser>();
    // Fatal on purpose: the lines below index the first message, which must exist.
    ASSERT_EQ(responder.texts().size(), 1u);
    EXPECT_EQ(responder.texts()[0], QStringLiteral("ERROR: 53   File not found"));
    EXPECT_EQ(responder.asked()[0].icon, QMessageBox::NoIcon);
    EXPECT_TRUE(window->isVisible()) << "the window stays open as far as it was built";
}

TEST_F(UserWindows, SaveNamesTheFirstMissingFieldOnly)
{
    struct Case {
        QStringList fields;
        const char* message;
        // Position of the text box that should have the focus after the message, counted as in
        // typeUser.
        int focused;
    };
    // One window serves all the cases, each typing over the last. The empty case must stay first,
    // because it types no fields and relies on untouched boxes. Fields holding just spaces count
    // as missing, and the city case leaves three fields empty yet expects one message.
    const Case cases[] = {
        {{}, "First Name is missing! ", 0},
        {{"Ann", "Lee", "   ", "Tupelo", "MS", "38801"}, "Address is missing! ", 2},
        {{"Ann", "Lee", "1 Elm", "", "", ""}, "City name is missing! ", 3},
        {{"Ann", "Lee", "1 Elm", "Tupelo", " ", "38801"}, "State / Prov is missing! ", 4},
        {{"Ann", "Lee", "1 Elm", "Tupelo", "MS", "  "}, "Postal Code is missing! ", 5},
    };
    auto window = open<frmAddUser>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Forgets the previous case's message, so that the count below is for this click alone.
        responder.clear();
        typeUser(window.get(), c.fields);
        click(window.get(), "cmdSave");
        ASSERT_EQ(responder.asked().size(), 1u);
        EXPECT_EQ(responder.texts()[0], QString::fromLatin1(c.message));
        EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(textBox(window.get(), c.focused)->hasFocus());
    }
    EXPECT_EQ(userCount(), 0);
}

TEST_F(UserWindows, AddUserStoresTrimmedCapitalisedRecordsAndAsksForAnother)
{
    auto window = open<frmAddUser>();
    // Covers the clean-up in one record: the spaces around Pat go, ms becomes MS, and the
    // apostrophe has to reach the database intact. The telephone is left empty because it is not
    // required.
    typeUser(window.get(), {"  Pat ", "O'Neil", "12 Oak Rd", "Jackson", "ms", "39201", ""});
    responder.answer(QMessageBox::Yes);
    click(window.get(), "cmdSave");
    ASSERT_EQ(responder.texts().size(), 1u);
    EXPECT_EQ(responder.texts()[0], QStringLiteral("User Record Saved. Do you want to add another User record? "));
    EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Question);
    EXPECT_EQ(responder.asked()[0].defaultButton, QMessageBox::No);
    // The table was empty, so the first identifier is U-1. The eighth value, the full name, is
    // built from the trimmed names.
    EXPECT_EQ(storedUser(QStringLiteral("U-1")),
              (QStringList{"Pat", "O'Neil", "12 Oak Rd", "Jackson", "MS", "39201", "", "Pat O'Neil", ""}));
    EXPECT_TRUE(window->isVisible());
    // Yes keeps the window open and empties it for the next record, with the focus back on the
    // first name.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(textBox(window.get(), i)->text().isEmpty());
    EXPECT_TRUE(textBox(window.get(), 0)->hasFocus());

    // A postal code with letters and a space is accepted, and this second record gets U-2.
    typeUser(window.get(), {"Bo", "Diaz", "3 Elm", "Oxford", "on", "K1A 0B1", "555-0100"},
             QStringLiteral("Drives a van"));
    responder.answer(QMessageBox::No);
    click(window.get(), "cmdSave");
    EXPECT_EQ(storedUser(QStringLiteral("U-2")).last(), QStringLiteral("Drives a van"));
    EXPECT_FALSE(window->isVisible()) << "No closes the window";
}

TEST_F(UserWindows, NewIdentifierFollowsTheLargestIdEverUsed)
{
    // The only user has id 7, so the next number must be 8. Counting rows would give 2 instead.
    addUser(7, QStringLiteral("Al"), QStringLiteral("Adams"));
    auto window = open<frmAddUser>();
    qint32 number = 0;
    // The identifier is the return value, and the bare number comes back through the reference
    // argument.
    EXPECT_EQ(window->NextUserID(number), QStringLiteral("U-8"));
    EXPECT_EQ(number, 8);
}

TEST_F(UserWindows, UnreadableLargestIdSavesNothing)
{
    auto window = open<frmAddUser>();
    // Done after the window has opened, so that the save is the step that fails. The count at the
    // end still works because the folder does its own query.
    travelLog().component().setConDataBase(nullptr);  // the component can no longer reach the database
    typeUser(window.get(), {"Ann", "Lee", "1 Elm", "Tupelo", "MS", "38801"});
    click(window.get(), "cmdSave");
    ASSERT_EQ(responder.texts().size(), 1u);
    EXPECT_EQ(responder.texts()[0], QStringLiteral("User Record was NOT saved! "));
    EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(textBox(window.get(), 0)->text(), QStringLiteral("Ann")) << "entries stay";
    EXPECT_EQ(userCount(), 0);
}

TEST_F(UserWindows, ExitInsideTheMainFrameClosesItsSubWindow)
{
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    // The area takes ownership of the sub-window and the form inside it, so nothing here deletes
    // them.
    QMdiSubWindow* frame = area.addSubWindow(new frmAddUser);
    frame->show();
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    // A QPointer turns null when its object is deleted, so it can be checked after the exit where
    // a plain pointer could dangle.
    QPointer<QMdiSubWindow> watched(frame);
    click(frame->widget(), "cmdExit");
    // Deletions asked for with deleteLater wait for the event loop, which does not run here, so
    // they are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

// ---- Update User ----

class UpdateUser : public UserWindows {
protected:
    void SetUp() override
    {
        // The icon must be in place before the window below is opened.
        UserWindows::SetUp();
        addUser(1, QStringLiteral("Ann"), QStringLiteral("Zeller"), QStringLiteral("555-0101"),
                QStringLiteral("Night owl"));
        addUser(2, QStringLiteral("Bob"), QStringLiteral("Adams"));
        addUser(3, QStringLiteral("Al"), QStringLiteral("Adams"));
        window = open<frmUpdateUser>();
        // Plain pointers into the window's own children, usable only as long as the window lives.
        list = window->findChild<QTreeView*>(QStringLiteral("lvUsers"));
        id = window->findChild<QLabel*>(QStringLiteral("lblID"));
    }
    // A failed assertion here ends this helper but not the test that called it, which goes on with
    // its next line.
    void pick(const QString& userID) { ASSERT_TRUE(pickRow(list, userID, 2)) << userID.toStdString(); }
    // Reads the model afresh on each call, top row first, so a comparison checks the order as well
    // as the contents, also after the list has been refilled.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            texts << list->model()->index(r, c).data().toString();
        return texts;
    }

    std::unique_ptr<frmUpdateUser> window;
    QTreeView* list = nullptr;
    QLabel* id = nullptr;
};

TEST_F(UpdateUser, ListsEveryUserInTheComponentsOrder)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Update User Records    Roadfarer  1.0.0"));
    EXPECT_TRUE(responder.asked().empty());
    // The order is by last name and then first name: both Adams rows come before Zeller, and Al
    // before Bob. The ids run the other way, so sorting by them would show.
    EXPECT_EQ(column(0), (QStringList{"U-3", "U-2", "U-1"}));
    EXPECT_EQ(column(1), (QStringList{"Al", "Bob", "Ann"}));
    EXPECT_EQ(column(7), (QStringList{"", "", "555-0101"})) << "no telephone shows empty";
    QStringList headings;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        headings << list->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"CTL", "FIRST NAME", "LAST NAME", "ADDRESS", "CITY", "ST / PROV", "POST CODE",
                                     "TELEPHONE", "NOTES"}));
    // The label stays hidden but carries the picked identifier, and the tests read it to see
    // whether a user is chosen.
    EXPECT_FALSE(id->isVisible());
}

TEST_F(UpdateUser, PickFillsEveryFieldAndClearForgetsIt)
{
    pick(QStringLiteral("U-1"));
    EXPECT_EQ(id->text(), QStringLiteral("U-1"));
    const QStringList expected{"Ann", "Zeller", "1 Main St", "Tupelo", "MS", "38801", "555-0101"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(textBox(window.get(), i)->text(), expected[i]);
    EXPECT_EQ(notes(window.get())->toPlainText(), QStringLiteral("Night owl"));

    click(window.get(), "cmdClear");
    EXPECT_TRUE(id->text().isEmpty());
    EXPECT_TRUE(textBox(window.get(), 0)->text().isEmpty());
    EXPECT_TRUE(notes(window.get())->toPlainText().isEmpty());
    EXPECT_TRUE(textBox(window.get(), 0)->hasFocus());
    // With no identifier left, delete and save each stop at a single warning. No confirmation is
    // asked, so no answer is queued.
    click(window.get(), "cmdDelete");
    click(window.get(), "cmdSave");
    EXPECT_EQ(responder.texts(), (std::vector<QString>{"Please select a User record to delete. ",
                                                       "Please select a User record to update. "}));
    EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(responder.asked()[1].icon, QMessageBox::Warning);
    EXPECT_EQ(userCount(), 3);
}

TEST_F(UpdateUser, DeclinedDeletionKeepsTheUser)
{
    pick(QStringLiteral("U-2"));
    responder.answer(QMessageBox::No);  // the component's own question
    click(window.get(), "cmdDelete");
    // The confirmation comes first, and the notice that nothing was deleted follows it.
    ASSERT_EQ(responder.texts().size(), 2u);
    EXPECT_EQ(responder.asked()[0].title, QStringLiteral("** WARNING **"));
    EXPECT_EQ(responder.texts()[1], QStringLiteral("User record was NOT deleted. "));
    EXPECT_EQ(responder.asked()[1].icon, QMessageBox::Warning);
    EXPECT_EQ(userCount(), 3);
    EXPECT_EQ(column(0).size(), 3);
}

TEST_F(UpdateUser, ConfirmedDeletionRefillsTheListOrCloses)
{
    // A trip under the name of the user about to be deleted, to show that the deletion leaves
    // trips alone.
    insertTripColumns(folder, {{"UserName", "Bob Adams"}, {"TripID", "T-1"}});
    pick(QStringLiteral("U-2"));
    // The first Yes confirms the deletion, and the second asks to go on with another, which keeps
    // the window open and refills the list.
    responder.answer(QMessageBox::Yes);
    responder.answer(QMessageBox::Yes);
    click(window.get(), "cmdDelete");
    EXPECT_EQ(responder.texts().back(),
              QStringLiteral("User record deleted. Do you want to delete another User record? "));
    EXPECT_EQ(column(0), (QStringList{"U-3", "U-1"}));
    EXPECT_TRUE(id->text().isEmpty());
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(), 1) << "trips stay";

    pick(QStringLiteral("U-3"));
    responder.answer(QMessageBox::Yes);
    responder.answer(QMessageBox::No);
    click(window.get(), "cmdDelete");
    EXPECT_EQ(userCount(), 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(UpdateUser, EmptyListSaysNoRecordsFound)
{
    for (const char* userID : {"U-1", "U-2", "U-3"}) {
        pick(QString::fromLatin1(userID));
        // Clearing on each pass leaves just the last deletion's messages to check after the loop.
        responder.clear();
        responder.answer(QMessageBox::Yes);  // the component's question
        responder.answer(QMessageBox::Yes);  // delete another
        click(window.get(), "cmdDelete");
    }
    EXPECT_EQ(userCount(), 0);
    EXPECT_EQ(responder.texts().back(), QStringLiteral("No records found! ")) << "the refilled list is empty";
    EXPECT_EQ(responder.asked().back().icon, QMessageBox::Critical);
    EXPECT_EQ(list->model()->rowCount(), 0);
    responder.clear();
    // An item view receives its mouse events on the viewport, so the click goes there and not to
    // the view itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->viewport()->rect().center());
    EXPECT_EQ(responder.texts(), std::vector<QString>{QStringLiteral("No records found! ")})
        << "a click on the empty list";
    EXPECT_TRUE(id->text().isEmpty());
}

TEST_F(UpdateUser, SavedCorrectionRenamesTheUserButNotTheTrips)
{
    insertTripColumns(folder, {{"UserName", "Ann Zeller"}, {"TripID", "T-1"}});
    pick(QStringLiteral("U-1"));
    // The trailing space must be trimmed and tn capitalised, as when adding a user.
    type(window.get(), 1, QStringLiteral("O'Hara "));
    type(window.get(), 4, QStringLiteral("tn"));
    // The question about the trip comes before the save and the one about another record after it,
    // so the answers are queued in that order.
    responder.answer(QMessageBox::No);  // the trip keeps its name
    responder.answer(QMessageBox::Yes);
    click(window.get(), "cmdSave");
    EXPECT_EQ(responder.texts(),
              (std::vector<QString>{"Ann Zeller is now named Ann O'Hara.\r\n\r\nCarry the new name to the trip stored "
                                    "under Ann Zeller?\r\n\r\nYes: the trip is listed under Ann O'Hara.\r\nNo: the "
                                    "trip keeps the name Ann Zeller.\r\nCancel: nothing is saved.",
                                    "User Record Updated. Do you want to update another User record? "}));
    EXPECT_EQ(storedUser(QStringLiteral("U-1")), (QStringList{"Ann", "O'Hara", "1 Main St", "Tupelo", "TN", "38801",
                                                              "555-0101", "Ann O'Hara", "Night owl"}));
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT UserName FROM tblTrips;")).toString(), QStringLiteral("Ann Zeller"));
    EXPECT_EQ(column(2), (QStringList{"Adams", "Adams", "O'Hara"})) << "the list is filled again";
    EXPECT_TRUE(id->text().isEmpty());

    // A user without telephone or notes saves unchanged; No closes the window.
    pick(QStringLiteral("U-2"));
    // One answer is enough: the name has not changed, so there is no question about trips.
    responder.answer(QMessageBox::No);
    click(window.get(), "cmdSave");
    EXPECT_EQ(storedUser(QStringLiteral("U-2")),
              (QStringList{"Bob", "Adams", "1 Main St", "Tupelo", "MS", "38801", "", "Bob Adams", ""}));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(UpdateUser, RequiredFieldsAreCheckedBeforeAnUpdate)
{
    pick(QStringLiteral("U-3"));
    // Blanks stand in for a missing city. The stored city read below must still be the old one,
    // which shows that the check comes before the write.
    textBox(window.get(), 3)->setText(QStringLiteral("   "));
    click(window.get(), "cmdSave");
    EXPECT_EQ(responder.texts(), (std::vector<QString>{"City name is missing! "}));
    EXPECT_EQ(storedUser(QStringLiteral("U-3"))[3], QStringLiteral("Tupelo"));
}

// Users added, renamed or deleted in one window reach the lists of the others at once: the
// trip windows' user lists and Update User's own list keep what is chosen and typed there.
TEST_F(UpdateUser, OpenWindowsFollowUserChanges)
{
    insertTripColumns(
        folder,
        {{"TripID", "T-1"}, {"UserName", "Ann Zeller"}, {"StartDate", "2024-03-06"}, {"EndDate", "2024-03-08"}});
    auto addTrip = open<frmAddTrip>();
    auto updateTrip = open<frmUpdateTrip>();
    auto* addTripUsers = addTrip->findChild<QComboBox*>(QStringLiteral("cboBox"));
    auto* updateTripUsers = updateTrip->findChild<QComboBox*>(QStringLiteral("cboBox"));
    const auto listed = [](QComboBox* users) {
        QStringList names;
        for (int i = 0; i < users->count(); ++i)
            names << users->itemText(i);
        return names;
    };
    // Bob is not the first entry, so a refill that lost the choice and fell back to the first
    // would be noticed.
    addTripUsers->setCurrentIndex(addTripUsers->findText(QStringLiteral("Bob Adams")));
    auto* trips = updateTrip->findChild<QTreeView*>(QStringLiteral("lvTrips"));
    clickRow(trips, 0);
    ASSERT_EQ(updateTripUsers->currentText(), QStringLiteral("Ann Zeller"));

    // Renamed: the trip being corrected keeps the name it was stored with.
    pick(QStringLiteral("U-1"));
    type(window.get(), 1, QStringLiteral("O'Hara"));
    responder.answer(QMessageBox::No);  // the trip keeps its name
    responder.answer(QMessageBox::Yes);
    click(window.get(), "cmdSave");
    const QStringList renamed{"Al Adams", "Bob Adams", "Ann O'Hara"};
    EXPECT_EQ(listed(addTripUsers), renamed);
    EXPECT_EQ(addTripUsers->currentText(), QStringLiteral("Bob Adams"));
    // The picked trip is still stored under Ann Zeller, a name no user has now, so it is added
    // after the current users to stay selectable. The Add Trip list has no such extra entry.
    EXPECT_EQ(listed(updateTripUsers), renamed + QStringList{"Ann Zeller"});
    EXPECT_EQ(updateTripUsers->currentText(), QStringLiteral("Ann Zeller"));

    // Added while Bob is being corrected here: his row stays picked and the typing stays.
    pick(QStringLiteral("U-2"));
    type(window.get(), 2, QStringLiteral("9 Unsaved Rd"));
    auto addUser = open<frmAddUser>();
    typeUser(addUser.get(), {"Cy", "Moss", "4 Pine", "Oxford", "MS", "38655", ""});
    responder.answer(QMessageBox::No);
    click(addUser.get(), "cmdSave");
    EXPECT_EQ(listed(addTripUsers), (QStringList{"Al Adams", "Bob Adams", "Cy Moss", "Ann O'Hara"}));
    // Moss sorts between Adams and O'Hara, so the new U-4 lands in third place and Bob stays at
    // row 1.
    EXPECT_EQ(column(0), (QStringList{"U-3", "U-2", "U-4", "U-1"}));
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(id->text(), QStringLiteral("U-2"));
    // The address was typed but not saved, so a refill that loaded the row again would have put 1
    // Main St back.
    EXPECT_EQ(textBox(window.get(), 2)->text(), QStringLiteral("9 Unsaved Rd"));

    // Deleted: a trip window that had the user chosen moves to the first.
    responder.answer(QMessageBox::Yes);  // delete
    responder.answer(QMessageBox::No);   // no other
    click(window.get(), "cmdDelete");
    EXPECT_EQ(listed(addTripUsers), (QStringList{"Al Adams", "Cy Moss", "Ann O'Hara"}));
    // Bob was chosen in the Add Trip window and is gone, so the choice moves to the first entry.
    // The Update Trip window had Ann Zeller chosen and is not affected.
    EXPECT_EQ(addTripUsers->currentText(), QStringLiteral("Al Adams"));
    EXPECT_EQ(updateTripUsers->currentText(), QStringLiteral("Ann Zeller"));
}

}  // namespace
