// A traveller's trips across a rename or a deletion: counted by name, carried to a new name in
// the user's own transaction, kept under the old name when the user goes.
#include "travel_fixture.h"

#include <QMessageBox>
#include <string>

namespace {

// Seeds two users and five trips, then drives the Travel component and checks what the database
// holds afterwards. Users go in through the component, while trips go straight into their table,
// tied to a user by nothing but the name text. Each test acts through travel and then reads the
// rows back through folder, so a wrong return value and a wrong row show up separately. The list
// named before is the shared baseline for "no trip changed", and responder shows whether the
// component put up a box.
class TravellerTrips : public TravelTest {
protected:
    // A failed ASSERT here ends the setup and gtest skips the test body, so no test runs on half
    // the users. Changing a trip below means changing the list in before as well.
    void SetUp() override
    {
        const char* const users[][3] = {{"Ann", "Zeller", "U-1"}, {"Bob", "Adams", "U-2"}};
        for (const auto& [first, last, id] : users) {
            auto u = user(QLatin1String(first), QLatin1String(last), QLatin1String(id));
            ASSERT_TRUE(travel.AddUser(u));
        }
        // A name that differs only in case belongs to someone else.
        const char* const trips[][2] = {{"T-1", "Ann Zeller"},
                                        {"T-2", "Bob Adams"},
                                        {"T-3", "Ann Zeller"},
                                        {"T-4", "ann zeller"},
                                        {"T-5", "Ann Zeller"}};
        for (const auto& [id, name] : trips)
            insertTripColumns(folder, {{"TripID", id}, {"UserName", name}});
    }
    // "TripID=UserName" of every trip, in TripID order.
    QStringList tripNames() const
    {
        // The inner SELECT sorts the rows before group_concat joins them, so the result can be
        // compared as a whole list. Splitting at commas works because no seeded ID or name holds
        // one.
        return folder
            .scalar(QStringLiteral("SELECT group_concat(TripID || '=' || UserName, ',') "
                                   "FROM (SELECT TripID, UserName FROM tblTrips ORDER BY TripID);"))
            .toString()
            .split(QLatin1Char(','));
    }
    QString storedUser(const char* id) const
    {
        return folder
            .scalar(QStringLiteral("SELECT LName || '/' || UserName FROM tblUsers WHERE UserID = ?;"),
                    {QLatin1String(id)})
            .toString();
    }
    // The name is awkward on purpose: its apostrophe would end a quoted SQL literal if it were
    // pasted into a statement, and its trailing space also ends up in the full name that user()
    // builds. The rename test expects "O'Hara/Ann O'Hara" back, with the space gone.
    std::vector<QString> annRenamed() const
    {
        return user(QStringLiteral("Ann"), QStringLiteral("O'Hara "), QStringLiteral("U-1"));
    }
    const QStringList before{"T-1=Ann Zeller", "T-2=Bob Adams", "T-3=Ann Zeller", "T-4=ann zeller", "T-5=Ann Zeller"};
};

TEST_F(TravellerTrips, TripsAreCountedByTheirExactName)
{
    // Outer spaces are ignored but case is not: "  Ann Zeller " finds T-1, T-3 and T-5, while "ann
    // zeller" finds T-4 alone. An empty name counts 0, not a failure.
    const std::pair<const char*, qint32> cases[] = {{"Ann Zeller", 3}, {"  Ann Zeller ", 3}, {"ann zeller", 1},
                                                    {"Bob Adams", 1},  {"Nobody", 0},        {"", 0}};
    for (const auto& [name, trips] : cases)
        EXPECT_EQ(travel.CountUserTrips(QLatin1String(name)), trips) << name;
    // Without a connection the count fails. It must give -1, since 0 would tell a caller that the
    // user has no trips, and it must do so without a box.
    travel.setConDataBase(nullptr);
    EXPECT_EQ(travel.CountUserTrips(QStringLiteral("Ann Zeller")), -1) << "not counted is not none";
    EXPECT_TRUE(responder.asked().empty());
}

// Carried (the parameter) or not.
class Rename : public TravellerTrips, public ::testing::WithParamInterface<bool> {
protected:
    // The record is taken by value, so the call works on a copy of its own and callers can pass a
    // temporary.
    bool rename(std::vector<QString> record)
    {
        return GetParam() ? travel.UpdateUserAndTrips(record) : travel.UpdateUser(record);
    }
};

TEST_P(Rename, CarriesTheTripsOnlyWhenAsked)
{
    const bool carried = GetParam();
    EXPECT_TRUE(rename(annRenamed()));
    EXPECT_EQ(storedUser("U-1"), QStringLiteral("O'Hara/Ann O'Hara"));
    EXPECT_EQ(storedUser("U-2"), QStringLiteral("Adams/Bob Adams"));
    const QStringList carriedNames{"T-1=Ann O'Hara", "T-2=Bob Adams", "T-3=Ann O'Hara", "T-4=ann zeller",
                                   "T-5=Ann O'Hara"};
    EXPECT_EQ(tripNames(), carried ? carriedNames : before);
    // Counting under both names shows that the three trips moved together or not at all: 3 and 0
    // when carried, 0 and 3 when not.
    EXPECT_EQ(travel.CountUserTrips(QStringLiteral("Ann O'Hara")), carried ? 3 : 0);
    EXPECT_EQ(travel.CountUserTrips(QStringLiteral("Ann Zeller")), carried ? 0 : 3);

    // A user no row holds changes nothing and still succeeds, as UpdateUser does.
    const QStringList now = tripNames();
    EXPECT_TRUE(rename(user(QStringLiteral("No"), QStringLiteral("One"), QStringLiteral("U-99"))));
    EXPECT_EQ(tripNames(), now);
    EXPECT_TRUE(responder.asked().empty());
}

INSTANTIATE_TEST_SUITE_P(Travel, Rename, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Carried" : "NotCarried"; });

// A failure at either statement, or a database that takes no writes, leaves the user and every
// trip as they were, and says so in the component's box.
class FailedRename : public TravellerTrips, public ::testing::WithParamInterface<const char*> {};

TEST_P(FailedRename, ChangesNeitherUserNorTrips)
{
    const std::string refusal = GetParam();
    if (refusal == "ReadOnly") {
        // A second connection to the same file, so the checks made through folder still see the
        // real rows.
        auto readOnly = std::make_shared<platform::Connection>();
        readOnly->setDatabaseFile(folder.databaseFile());
        readOnly->setPassword(QStringLiteral("kx7352"));
        readOnly->setMode(platform::Connection::Mode::ReadOnly);
        travel.setConDataBase(readOnly);
    } else {
        // ABORT undoes only the statement that fired the trigger and leaves the transaction open.
        // With tblUsers refusing, the trips are back under the old name only if the component
        // rolls back.
        folder.exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                .arg(QString::fromStdString(refusal)));
    }
    auto renamed = annRenamed();
    EXPECT_FALSE(travel.UpdateUserAndTrips(renamed));
    // Must be an ASSERT, because the next line indexes the first box.
    ASSERT_EQ(responder.asked().size(), 1u);
    const auto& box = responder.asked()[0];
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("ERROR # "))) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("\r\nIn the Dynamic Link Library\r\nFunction: UpdateUserAndTrips")));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.title, Travel::componentTitle());
    EXPECT_EQ(storedUser("U-1"), QStringLiteral("Zeller/Ann Zeller"));
    EXPECT_EQ(tripNames(), before);
    EXPECT_EQ(travel.CountUserTrips(QStringLiteral("Ann Zeller")), 3) << "the object stays usable";
}

// tblUsers refuses after the trips were renamed; tblTrips refuses first.
INSTANTIATE_TEST_SUITE_P(Travel, FailedRename, ::testing::Values("tblUsers", "tblTrips", "ReadOnly"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(TravellerTrips, DeletingKeepsTheTripsAfterAQuestionNamingThem)
{
    insertUser(folder, {.userID = "U-3", .firstName = "Cy", .lastName = "Moss", .userName = "Cy Moss"});
    const QString annQuestion = QStringLiteral(
        "Ann Zeller has 3 trips.\r\n\r\nDelete the User record and keep the trips? They stay listed under the name "
        "Ann Zeller, in the trip lists, the reports and the choice of traveller.\r\n\r\nOnce deleted the User record "
        "can't be recovered!");
    struct Case {
        const char* id;
        QMessageBox::StandardButton answer;
        QString question;
        QMessageBox::StandardButtons buttons;
        bool deleted;
    };
    // The order matters, as the cases share one database: Ann's Cancel has to come before her Yes,
    // which removes the row. Her question says 3 trips, not 4, because T-4 differs in case.
    const Case cases[] = {
        {"U-1", QMessageBox::Cancel, annQuestion, QMessageBox::Yes | QMessageBox::Cancel, false},
        {"U-1", QMessageBox::Yes, annQuestion, QMessageBox::Yes | QMessageBox::Cancel, true},
        {"U-2", QMessageBox::Yes,
         QStringLiteral("Bob Adams has 1 trip.\r\n\r\nDelete the User record and keep the trip? It stays listed under "
                        "the name Bob Adams, in the trip lists, the reports and the choice of traveller.\r\n\r\nOnce "
                        "deleted the User record can't be recovered!"),
         QMessageBox::Yes | QMessageBox::Cancel, true},
        // Without trips, the plain question.
        {"U-3", QMessageBox::No, QStringLiteral("Delete this User record?\r\n\r\nOnce deleted it can't be recovered!"),
         QMessageBox::Yes | QMessageBox::No, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.deleted ? " deleted" : " declined"));
        // Clearing drops the previous case's box, so the size check below counts this call alone.
        // The answer is queued first because the box opens inside the call.
        responder.clear();
        responder.answer(c.answer);
        QString id = QLatin1String(c.id);
        EXPECT_EQ(travel.DeleteUserKeepingTrips(id), c.deleted);
        ASSERT_EQ(responder.asked().size(), 1u);
        const auto& box = responder.asked()[0];
        EXPECT_EQ(box.text, c.question);
        EXPECT_EQ(box.icon, QMessageBox::Question);
        EXPECT_EQ(box.buttons, c.buttons);
        // The default is the button that deletes nothing: Cancel where it is offered, otherwise
        // No.
        EXPECT_EQ(box.defaultButton, c.buttons & QMessageBox::Cancel ? QMessageBox::Cancel : QMessageBox::No);
        EXPECT_EQ(box.title, QStringLiteral("** WARNING **"));
        EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblUsers WHERE UserID = ?;"), {id}).toInt(),
                  c.deleted ? 0 : 1);
        EXPECT_EQ(tripNames(), before) << "trips are never touched";
    }
}

}  // namespace
