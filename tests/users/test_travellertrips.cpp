// Update User with a traveller's trips: a rename asks whether the trips take the new name, a
// deletion names the trips it keeps, and the open trip windows follow.
#include "common/responder.h"
#include "common/seed.h"
#include "common/showwindow.h"
#include "common/testfolder.h"
#include "common/windowdriver.h"
#include "gui/recordlistmodel.h"
#include "travel/travellog.h"
#include "trips/frmUpdateTrip.h"
#include "users/frmUpdateUser.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using namespace drive;

constexpr auto Yes = QMessageBox::Yes;
constexpr auto No = QMessageBox::No;
constexpr auto Cancel = QMessageBox::Cancel;

// Compared character for character, line ends included. The 3 counts T-1, T-3 and T-4 from SetUp.
// The apostrophe in O'Hara matters as well: it would end a string literal in SQL that pasted the
// name in unescaped.
const QString kCarryAnn = QStringLiteral(
    "Ann Zeller is now named Ann O'Hara.\r\n\r\nCarry the new name to the 3 trips stored under Ann Zeller?\r\n\r\n"
    "Yes: the trips are listed under Ann O'Hara.\r\nNo: the trips keep the name Ann Zeller.\r\nCancel: nothing is "
    "saved.");
// Follows a successful save. Yes leaves the window open for another user, No closes it; the space
// at the end is part of the text.
const QString kUpdated = QStringLiteral("User Record Updated. Do you want to update another User record? ");
const QString kBefore = QStringLiteral("T-1=Ann Zeller,T-2=Bob Adams,T-3=Ann Zeller,T-4=Ann Zeller");

// Ann Zeller has three trips, Bob Adams one, Al Adams none.
class TravellerTrips : public ::testing::Test {
protected:
    // Users and trips go in before the window is shown. A user inserted later calls for
    // FillUserList(), as in the shared-name case below.
    void SetUp() override
    {
        folder.installResources();
        const char* const users[][2] = {{"Ann", "Zeller"}, {"Bob", "Adams"}, {"Al", "Adams"}};
        // IDs come from the position: U-1 is Ann Zeller, U-2 Bob Adams, U-3 Al Adams.
        for (int i = 0; i < 3; ++i)
            addUser(i + 1, QLatin1String(users[i][0]), QLatin1String(users[i][1]));
        const char* const trips[][2] = {
            {"T-1", "Ann Zeller"}, {"T-2", "Bob Adams"}, {"T-3", "Ann Zeller"}, {"T-4", "Ann Zeller"}};
        // A trip holds its traveller as a name, not as a user ID, so these names must equal what
        // addUser builds. Apart from ID and name the trips are alike.
        for (const auto& [id, name] : trips)
            insertTripColumns(folder, {{"TripID", id},
                                       {"UserName", name},
                                       {"StartDate", "2024-03-06"},
                                       {"EndDate", "2024-03-08"},
                                       {"Destination", "Memphis"},
                                       {"OdometerStart", 1000},
                                       {"OdometerEnd", 1100},
                                       {"TotalMiles", 100}});
        window = showWindow<frmUpdateUser>();
        list = find<QTreeView>(window.get(), QStringLiteral("lvUsers"));
    }
    void TearDown() override { travelLog().release(); }

    // The full name is first, a space and last: Al and Adams give Al Adams. The same names under
    // another id make two travellers whom the trips can't tell apart.
    void addUser(int id, const QString& first, const QString& last)
    {
        insertUser(folder, {.id = id,
                            .userID = QStringLiteral("U-%1").arg(id),
                            .firstName = first,
                            .lastName = last,
                            .address = "1 Main St",
                            .city = "Tupelo",
                            .state = "MS",
                            .zip = "38801",
                            .userName = first + QLatin1Char(' ') + last});
    }
    // Picks the user, types `text` into field `box` and saves, giving `answers` to the questions.
    void save(const char* userID, int box, const QString& text,
              std::initializer_list<QMessageBox::StandardButton> answers)
    {
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on.
        ASSERT_TRUE(pickRow(list, QLatin1String(userID)));
        type(window.get(), box, text);
        // Queued before the click, in the order the questions come. This also starts a new record:
        // a second save in one test is compared with its own texts alone.
        responder.answerNext(answers);
        click(window.get(), QStringLiteral("cmdSave"));
    }
    // "TripID=UserName" of every trip, in TripID order.
    QString tripNames() const
    {
        // The inner query sorts because group_concat joins rows in the order they arrive. One
        // string then covers both the trips that are renamed and those that must not change.
        return folder
            .scalar(QStringLiteral("SELECT group_concat(TripID || '=' || UserName, ',') "
                                   "FROM (SELECT TripID, UserName FROM tblTrips ORDER BY TripID);"))
            .toString();
    }
    QString storedName(const char* userID) const
    {
        // Gives an empty string when no user has this ID, which is how the deletion test sees that
        // the record is gone.
        return folder.scalar(QStringLiteral("SELECT UserName FROM tblUsers WHERE UserID = ?;"), {QLatin1String(userID)})
            .toString();
    }

    TestFolder folder;
    Responder responder;
    std::unique_ptr<frmUpdateUser> window;
    QTreeView* list = nullptr;
};

struct RenameCase {
    const char* name;
    QMessageBox::StandardButton answer;
    const char* storedName;
    const char* trips;
};

class RenameAnswer : public TravellerTrips, public ::testing::WithParamInterface<RenameCase> {};

// Yes carries the name, No renames the user alone, Cancel saves nothing and keeps the typing.
TEST_P(RenameAnswer, DecidesWhatTakesTheNewName)
{
    const RenameCase& c = GetParam();
    // Box 1 is the last name. The second answer, No, is for kUpdated; on Cancel that question
    // doesn't come and the answer stays unused.
    save("U-1", 1, QStringLiteral("O'Hara"), {c.answer, No});
    ASSERT_GE(responder.asked().size(), 1u);
    const auto& question = responder.asked()[0];
    EXPECT_EQ(question.text, kCarryAnn);
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.buttons, Yes | No | Cancel);
    EXPECT_EQ(question.defaultButton, Yes);
    EXPECT_EQ(question.title, QStringLiteral("Roadfarer")) << "under the program's own title";
    EXPECT_EQ(storedName("U-1"), QLatin1String(c.storedName));
    EXPECT_EQ(tripNames(), QLatin1String(c.trips));
    if (c.answer == Cancel) {
        EXPECT_EQ(responder.texts(), std::vector<QString>{kCarryAnn});
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(find<QLabel>(window.get(), QStringLiteral("lblID"))->text(), QStringLiteral("U-1"));
        EXPECT_EQ(textBox(window.get(), 1)->text(), QStringLiteral("O'Hara"));
    } else {
        EXPECT_EQ(responder.texts(), (std::vector<QString>{kCarryAnn, kUpdated}));
        EXPECT_FALSE(window->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(UpdateUser, RenameAnswer,
                         ::testing::Values(RenameCase{"Carried", Yes, "Ann O'Hara",
                                                      "T-1=Ann O'Hara,T-2=Bob Adams,T-3=Ann O'Hara,T-4=Ann O'Hara"},
                                           RenameCase{"Kept", No, "Ann O'Hara",
                                                      "T-1=Ann Zeller,T-2=Bob Adams,T-3=Ann Zeller,T-4=Ann Zeller"},
                                           RenameCase{"Cancelled", Cancel, "Ann Zeller",
                                                      "T-1=Ann Zeller,T-2=Bob Adams,T-3=Ann Zeller,T-4=Ann Zeller"}),
                         [](const auto& info) { return std::string(info.param.name); });

// No question where no trip would be left behind, one trip is named as one, and a name that
// another traveller shares leaves keeping the trips as the default.
TEST_F(TravellerTrips, QuestionOnlyWhereTripsCarryTheOldName)
{
    // The lone Yes goes to kUpdated and keeps the window open for the next save. A carry question
    // would have taken it first and shown up in the texts.
    save("U-3", 0, QStringLiteral("Alan"), {Yes});  // no trips
    EXPECT_EQ(responder.texts(), std::vector<QString>{kUpdated});
    save("U-1", 2, QStringLiteral("9 Elm St"), {Yes});  // the name stays
    EXPECT_EQ(responder.texts(), std::vector<QString>{kUpdated});
    EXPECT_EQ(storedName("U-3"), QStringLiteral("Alan Adams"));
    EXPECT_EQ(tripNames(), kBefore);

    // The first Yes carries the name to T-2, the second keeps the window open. With one trip the
    // count is left out and the wording turns singular.
    save("U-2", 0, QStringLiteral("Robert"), {Yes, Yes});
    EXPECT_EQ(
        responder.texts(),
        (std::vector<QString>{"Bob Adams is now named Robert Adams.\r\n\r\nCarry the new name to the trip stored "
                              "under Bob Adams?\r\n\r\nYes: the trip is listed under Robert Adams.\r\nNo: the trip "
                              "keeps the name Bob Adams.\r\nCancel: nothing is saved.",
                              kUpdated}));
    EXPECT_EQ(tripNames(), QStringLiteral("T-1=Ann Zeller,T-2=Robert Adams,T-3=Ann Zeller,T-4=Ann Zeller"));

    // U-4 gets the same name as U-1 straight in the database, so the open window's list is
    // refilled before the next pick.
    addUser(4, QStringLiteral("Ann"), QStringLiteral("Zeller"));
    window->FillUserList();
    save("U-1", 1, QStringLiteral("O'Hara"), {No, No});
    const auto& shared = responder.asked().front();
    EXPECT_TRUE(shared.text.contains(QStringLiteral(
        "? Another traveller is also named Ann Zeller, and trips know their traveller by name only: Yes renames that "
        "traveller's trips too.\r\n\r\n")))
        << shared.text.toStdString();
    // T-1, T-3 and T-4 could belong to U-1 or U-4, and Yes would rename them all, so plain Enter
    // has to leave them alone.
    EXPECT_EQ(shared.defaultButton, No);
    EXPECT_EQ(tripNames(), QStringLiteral("T-1=Ann Zeller,T-2=Robert Adams,T-3=Ann Zeller,T-4=Ann Zeller"));
}

// A traveller with trips goes only after a question that names them; they stay under the name.
TEST_F(TravellerTrips, DeletionNamesTheTripsItKeeps)
{
    const QString question = QStringLiteral(
        "Ann Zeller has 3 trips.\r\n\r\nDelete the User record and keep the trips? They stay listed under the name "
        "Ann Zeller, in the trip lists, the reports and the choice of traveller.\r\n\r\nOnce deleted the User record "
        "can't be recovered!");
    ASSERT_TRUE(pickRow(list, QStringLiteral("U-1")));
    // One answer for two boxes: the first asks, the second merely reports the outcome.
    responder.answerNext({Cancel});
    click(window.get(), QStringLiteral("cmdDelete"));
    EXPECT_EQ(responder.texts(), (std::vector<QString>{question, "User record was NOT deleted. "}));
    EXPECT_EQ(responder.asked()[0].buttons, Yes | Cancel);
    EXPECT_EQ(responder.asked()[0].defaultButton, Cancel);
    EXPECT_EQ(storedName("U-1"), QStringLiteral("Ann Zeller"));

    // U-1 is still in the form after the Cancel, so it isn't picked again. The first Yes deletes,
    // the second keeps the window open for U-3 below.
    responder.answerNext({Yes, Yes});
    click(window.get(), QStringLiteral("cmdDelete"));
    EXPECT_EQ(responder.texts(),
              (std::vector<QString>{question, "User record deleted. Do you want to delete another User record? "}));
    EXPECT_TRUE(storedName("U-1").isEmpty());
    // T-1, T-3 and T-4 still name Ann Zeller although her record has left tblUsers: deleting a
    // user doesn't reach into the trips.
    EXPECT_EQ(tripNames(), kBefore);

    // Without trips, the question of old.
    ASSERT_TRUE(pickRow(list, QStringLiteral("U-3")));
    responder.answerNext({No});
    click(window.get(), QStringLiteral("cmdDelete"));
    EXPECT_EQ(responder.texts(),
              (std::vector<QString>{"Delete this User record?\r\n\r\nOnce deleted it can't be recovered!",
                                    "User record was NOT deleted. "}));
}

// Trips being corrected in Update Trip follow a rename that carried them: saving the correction
// keeps the new name, and a form left alone still closes without a question.
TEST_F(TravellerTrips, TripsBeingCorrectedFollowACarriedRename)
{
    // Both windows have a trip in the form before the rename, so the test covers forms already
    // open and not just newly opened ones.
    auto saving = showWindow<frmUpdateTrip>();
    auto leaving = showWindow<frmUpdateTrip>();
    ASSERT_TRUE(pickRow(find<QTreeView>(saving.get(), QStringLiteral("lvTrips")), QStringLiteral("T-1")));
    ASSERT_TRUE(pickRow(find<QTreeView>(leaving.get(), QStringLiteral("lvTrips")), QStringLiteral("T-3")));
    // The pointer is taken before the rename and read after it, so the same combo box has to
    // change its entries in place.
    auto* users = find<QComboBox>(saving.get(), QStringLiteral("cboBox"));
    ASSERT_EQ(users->currentText(), QStringLiteral("Ann Zeller"));

    save("U-1", 1, QStringLiteral("O'Hara"), {Yes, No});
    // The cast is unchecked: it holds as long as the view's model is the RecordListModel itself
    // and not a proxy over it. It gives access to rowOfKey, which finds T-1 wherever it is listed.
    auto* listed =
        static_cast<gui::RecordListModel*>(find<QTreeView>(saving.get(), QStringLiteral("lvTrips"))->model());
    EXPECT_EQ(listed->text(listed->rowOfKey(QStringLiteral("T-1")), 1), QStringLiteral("Ann O'Hara")) << "the list";
    EXPECT_EQ(users->currentText(), QStringLiteral("Ann O'Hara"));
    EXPECT_EQ(users->findText(QStringLiteral("Ann Zeller")), -1) << "nobody and no trip has the old name";
    EXPECT_EQ(find<QComboBox>(leaving.get(), QStringLiteral("cboBox"))->currentText(), QStringLiteral("Ann O'Hara"));

    responder.answerNext({No, No});  // update another; review the report
    // Saving writes back the traveller shown in cboBox. Had that stayed at Ann Zeller, this click
    // would undo the carried rename for T-1.
    click(saving.get(), QStringLiteral("cmdSave"));
    EXPECT_EQ(responder.texts().front(),
              QStringLiteral("Trip Record updated. Do you want to update another Trip record? "));
    EXPECT_EQ(tripNames(), QStringLiteral("T-1=Ann O'Hara,T-2=Bob Adams,T-3=Ann O'Hara,T-4=Ann O'Hara"));

    // No answerNext precedes this exit, so the record has to be emptied by hand.
    responder.clear();
    // The rename changed this form's combo box, not the user. If that counted as an edit, leaving
    // would raise the unsaved-work question.
    click(leaving.get(), QStringLiteral("cmdExit"));
    EXPECT_TRUE(responder.asked().empty()) << responder.texts().front().toStdString();
    EXPECT_FALSE(leaving->isVisible());
}

}  // namespace
