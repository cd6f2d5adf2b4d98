// Update User with a traveller's trips: a rename asks whether the trips take the new name, a
// deletion names the trips it keeps, and the open trip windows follow.
#include "common/responder.h"
#include "common/showwindow.h"
#include "common/testfolder.h"
#include "kit/modGlobal.h"
#include "platform/recordlistmodel.h"
#include "trips/frmUpdateTrip.h"
#include "users/frmUpdateUser.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

constexpr auto Yes = QMessageBox::Yes;
constexpr auto No = QMessageBox::No;
constexpr auto Cancel = QMessageBox::Cancel;

const QString kCarryAnn = QStringLiteral(
    "Ann Zeller is now named Ann O'Hara.\r\n\r\nCarry the new name to the 3 trips stored under Ann Zeller?\r\n\r\n"
    "Yes: the trips are listed under Ann O'Hara.\r\nNo: the trips keep the name Ann Zeller.\r\nCancel: nothing is saved.");
const QString kUpdated = QStringLiteral("User Record Updated. Do you want to update another User record? ");

// Ann Zeller has three trips, Bob Adams one, Al Adams none.
class TravellerTrips : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.installResources();
        const char* const users[][4] = {{"1", "Ann", "Zeller", "Ann Zeller"}, {"2", "Bob", "Adams", "Bob Adams"},
                                        {"3", "Al", "Adams", "Al Adams"}};
        for (const auto& [id, first, last, name] : users)
            folder.exec(QStringLiteral("INSERT INTO tblUsers (UserID,FName,LName,Add1,City,State,Zip,UserName) "
                                       "VALUES ('U-' || ?,?,?,'1 Main St','Tupelo','MS','38801',?);"),
                        {QLatin1String(id), QLatin1String(first), QLatin1String(last), QLatin1String(name)});
        const char* const trips[][2] = {{"T-1", "Ann Zeller"}, {"T-2", "Bob Adams"}, {"T-3", "Ann Zeller"}, {"T-4", "Ann Zeller"}};
        for (const auto& [id, name] : trips)
            folder.exec(QStringLiteral("INSERT INTO tblTrips (TripID, UserName, StartDate, EndDate, Destination, "
                                       "OdometerStart, OdometerEnd, TotalMiles) "
                                       "VALUES (?, ?, '2024-03-06', '2024-03-08', 'Memphis', 1000, 1100, 100);"),
                        {QLatin1String(id), QLatin1String(name)});
        window = showWindow<frmUpdateUser>();
        list = window->findChild<QTreeView*>(QStringLiteral("lvUsers"));
    }
    void TearDown() override
    {
        objTravel.reset();
        CloseRecordset();
    }

    void pick(const char* userID)
    {
        auto* model = static_cast<platform::RecordListModel*>(list->model());
        const QModelIndex index = model->index(model->rowOfKey(QLatin1String(userID)), 2);
        ASSERT_TRUE(index.isValid()) << userID;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
    QLineEdit* box(int i) const { return window->findChild<QLineEdit*>(QStringLiteral("txtBox_%1").arg(i)); }
    void retype(int i, const QString& text)
    {
        box(i)->clear();
        QTest::keyClicks(box(i), text);
    }
    void click(QWidget* in, const char* button)
    {
        QTest::mouseClick(in->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }
    void answer(std::initializer_list<QMessageBox::StandardButton> answers)
    {
        for (auto a : answers)
            responder.answer(a);
    }
    // "TripID=UserName" of every trip, in TripID order.
    QString tripNames() const
    {
        return folder.scalar(QStringLiteral("SELECT group_concat(TripID || '=' || UserName, ',') "
                                            "FROM (SELECT TripID, UserName FROM tblTrips ORDER BY TripID);"))
            .toString();
    }
    QString storedName(const char* userID) const
    {
        return folder.scalar(QStringLiteral("SELECT UserName FROM tblUsers WHERE UserID = ?;"), {QLatin1String(userID)})
            .toString();
    }

    TestFolder folder;
    Responder responder;
    std::unique_ptr<frmUpdateUser> window;
    QTreeView* list = nullptr;
    const QString before = QStringLiteral("T-1=Ann Zeller,T-2=Bob Adams,T-3=Ann Zeller,T-4=Ann Zeller");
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
    pick("U-1");
    retype(1, QStringLiteral("O'Hara"));
    answer({c.answer, No});
    click(window.get(), "cmdSave");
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
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblID"))->text(), QStringLiteral("U-1"));
        EXPECT_EQ(box(1)->text(), QStringLiteral("O'Hara"));
    } else {
        EXPECT_EQ(responder.texts(), (std::vector<QString>{kCarryAnn, kUpdated}));
        EXPECT_FALSE(window->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(
    UpdateUser, RenameAnswer,
    ::testing::Values(RenameCase{"Carried", Yes, "Ann O'Hara", "T-1=Ann O'Hara,T-2=Bob Adams,T-3=Ann O'Hara,T-4=Ann O'Hara"},
                      RenameCase{"Kept", No, "Ann O'Hara", "T-1=Ann Zeller,T-2=Bob Adams,T-3=Ann Zeller,T-4=Ann Zeller"},
                      RenameCase{"Cancelled", Cancel, "Ann Zeller",
                                 "T-1=Ann Zeller,T-2=Bob Adams,T-3=Ann Zeller,T-4=Ann Zeller"}),
    [](const auto& info) { return std::string(info.param.name); });

// No question where no trip would be left behind, one trip is named as one, and a name that
// another traveller shares leaves keeping the trips as the default.
TEST_F(TravellerTrips, QuestionOnlyWhereTripsCarryTheOldName)
{
    pick("U-3");  // no trips
    retype(0, QStringLiteral("Alan"));
    answer({Yes});
    click(window.get(), "cmdSave");
    pick("U-1");  // the name stays
    retype(2, QStringLiteral("9 Elm St"));
    answer({Yes});
    click(window.get(), "cmdSave");
    EXPECT_EQ(responder.texts(), (std::vector<QString>{kUpdated, kUpdated}));
    EXPECT_EQ(storedName("U-3"), QStringLiteral("Alan Adams"));
    EXPECT_EQ(tripNames(), before);

    responder.clear();
    pick("U-2");
    retype(0, QStringLiteral("Robert"));
    answer({Yes, Yes});
    click(window.get(), "cmdSave");
    EXPECT_EQ(responder.texts().front(),
              QStringLiteral("Bob Adams is now named Robert Adams.\r\n\r\nCarry the new name to the trip stored under "
                             "Bob Adams?\r\n\r\nYes: the trip is listed under Robert Adams.\r\nNo: the trip keeps the "
                             "name Bob Adams.\r\nCancel: nothing is saved."));
    EXPECT_EQ(tripNames(), QStringLiteral("T-1=Ann Zeller,T-2=Robert Adams,T-3=Ann Zeller,T-4=Ann Zeller"));

    responder.clear();
    folder.exec(QStringLiteral("UPDATE tblUsers SET FName = 'Ann', LName = 'Zeller', UserName = 'Ann Zeller' WHERE UserID = 'U-3';"));
    click(window.get(), "cmdClear");
    window->FillUserList();
    pick("U-1");
    retype(1, QStringLiteral("O'Hara"));
    answer({No, No});
    click(window.get(), "cmdSave");
    const auto& shared = responder.asked().front();
    EXPECT_TRUE(shared.text.contains(QStringLiteral(
        "? Another traveller is also named Ann Zeller, and trips know their traveller by name only: Yes renames that "
        "traveller's trips too.\r\n\r\n")))
        << shared.text.toStdString();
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
    pick("U-1");
    answer({Cancel});
    click(window.get(), "cmdDelete");
    EXPECT_EQ(responder.texts(), (std::vector<QString>{question, "User record was NOT deleted. "}));
    EXPECT_EQ(responder.asked()[0].buttons, Yes | Cancel);
    EXPECT_EQ(responder.asked()[0].defaultButton, Cancel);
    EXPECT_EQ(storedName("U-1"), QStringLiteral("Ann Zeller"));

    responder.clear();
    answer({Yes, Yes});
    click(window.get(), "cmdDelete");
    EXPECT_EQ(responder.texts(),
              (std::vector<QString>{question, "User record deleted. Do you want to delete another User record? "}));
    EXPECT_TRUE(storedName("U-1").isEmpty());
    EXPECT_EQ(tripNames(), before);

    // Without trips, the question of old.
    responder.clear();
    pick("U-3");
    answer({No});
    click(window.get(), "cmdDelete");
    EXPECT_EQ(responder.texts(), (std::vector<QString>{"Delete this User record?\r\n\r\nOnce deleted it can't be recovered!",
                                                       "User record was NOT deleted. "}));
}

// The trip being corrected in Update Trip follows a rename that carried its trips, so saving
// the correction keeps the new name.
TEST_F(TravellerTrips, TripBeingCorrectedFollowsACarriedRename)
{
    auto updateTrip = showWindow<frmUpdateTrip>();
    auto* trips = updateTrip->findChild<QTreeView*>(QStringLiteral("lvTrips"));
    auto* users = updateTrip->findChild<QComboBox*>(QStringLiteral("cboBox"));
    auto* model = static_cast<platform::RecordListModel*>(trips->model());
    const QModelIndex t1 = model->index(model->rowOfKey(QStringLiteral("T-1")), 0);
    QTest::mouseClick(trips->viewport(), Qt::LeftButton, {}, trips->visualRect(t1).center());
    ASSERT_EQ(users->currentText(), QStringLiteral("Ann Zeller"));

    pick("U-1");
    retype(1, QStringLiteral("O'Hara"));
    answer({Yes, No});
    click(window.get(), "cmdSave");
    EXPECT_EQ(model->text(model->rowOfKey(QStringLiteral("T-1")), 1), QStringLiteral("Ann O'Hara")) << "the list";
    EXPECT_EQ(users->currentText(), QStringLiteral("Ann O'Hara"));
    EXPECT_EQ(users->findText(QStringLiteral("Ann Zeller")), -1) << "nobody and no trip has the old name";

    responder.clear();
    answer({No, No});  // update another; review the report
    click(updateTrip.get(), "cmdSave");
    EXPECT_EQ(responder.texts().front(), QStringLiteral("Trip Record updated. Do you want to update another Trip record? "));
    EXPECT_EQ(tripNames(), QStringLiteral("T-1=Ann O'Hara,T-2=Bob Adams,T-3=Ann O'Hara,T-4=Ann O'Hara"));
}

}  // namespace
