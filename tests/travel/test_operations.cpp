// User, owner and trip operations: what they store, in which order they list, how deletes ask.
#include "common/nameorder.h"
#include "travel_fixture.h"

#include <QLocale>
#include <functional>

namespace {
// The four arguments of AddTrip and UpdateTrip, filled with values that are accepted as they
// stand. Position decides the column: text[0] to text[3] are user name, destination, notes and
// trip ID, and text[4] to text[13] are R0X to R9X. Among the costs, 0 is the mileage rate, 2 the
// lodging and 13 the grand total; miles[1] is the odometer's end and miles[2] the total.
struct Trip {
    std::vector<QString> text = std::vector<QString>(14, QStringLiteral("NO"));
    std::vector<float> costs = std::vector<float>(14, 0.0f);
    std::vector<QDate> dates = {QDate(2012, 3, 1), QDate(2012, 3, 5)};
    std::vector<qint32> miles = {1000, 1100, 100};

    Trip(const QString& user, const QString& id, QDate end = QDate(2012, 3, 5))
    {
        // The first four texts are no flags, so the "NO" that fills the vector has to be replaced
        // in each of them.
        text[0] = user;
        text[1] = QStringLiteral("Des Moines");
        text[2] = QString();
        text[3] = id;
        dates[1] = end;
    }
};
}  // namespace

TEST_P(EveryStore, AddUserStoresTrimmedTextsWithOneApostrophe)
{
    auto u = user(QStringLiteral("  Pat "), QStringLiteral("O'Neil"), QStringLiteral("U-1"));
    // Index 7 is the full user name, a column of its own beside first and last name. StripTic
    // doubles apostrophes for SQL text; the stored names must come back with a single one.
    u[7] = QStringLiteral("Pat O'Neil");
    ASSERT_TRUE(travel.AddUser(u));
    auto rs = folder.query(QStringLiteral("SELECT * FROM tblUsers;"));
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->field(QStringLiteral("UserID")).toString(), QStringLiteral("U-1"));
    EXPECT_EQ(rs->field(QStringLiteral("FName")).toString(), QStringLiteral("Pat"));
    EXPECT_EQ(rs->field(QStringLiteral("LName")).toString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(rs->field(QStringLiteral("UserName")).toString(), QStringLiteral("Pat O'Neil"));
    EXPECT_EQ(rs->field(QStringLiteral("Phone1")).toString(), QString());
    // toString() gives an empty text for NULL as well, so the check on Phone1 cannot tell the two
    // apart. This one can: a text left empty is stored as an empty string, not as NULL.
    EXPECT_FALSE(rs->field(QStringLiteral("Notes")).isNull());
    EXPECT_TRUE(responder.asked().empty());
}

TEST_P(EveryStore, UpdateUserOverwritesByIdAndIgnoresUnknownIds)
{
    auto u = user(QStringLiteral("Ann"), QStringLiteral("Zeller"), QStringLiteral("U-1"));
    ASSERT_TRUE(travel.AddUser(u));
    auto changed = user(QStringLiteral("Ann"), QStringLiteral("Young"), QStringLiteral("U-1"));
    changed[8] = QStringLiteral("moved");
    ASSERT_TRUE(travel.UpdateUser(changed));
    // Joins the three columns so that one comparison covers them. In SQL the result would be NULL
    // if one of them were NULL.
    EXPECT_EQ(
        folder.scalar(QStringLiteral("SELECT LName || '/' || UserName || '/' || Notes FROM tblUsers;")).toString(),
        QStringLiteral("Young/Ann Young/moved"));
    auto ghost = user(QStringLiteral("No"), QStringLiteral("One"), QStringLiteral("U-99"));
    // An update that matches no row still counts as success, so true does not prove that the user
    // exists. The count below shows that no row was added either.
    EXPECT_TRUE(travel.UpdateUser(ghost));
    EXPECT_EQ(count("tblUsers"), 1);
}

TEST_P(EveryStore, DeleteUserAsksAndTheAnswerDecides)
{
    auto u = user(QStringLiteral("Bob"), QStringLiteral("Adams"), QStringLiteral("U-1"));
    ASSERT_TRUE(travel.AddUser(u));
    // This trip refers to the user by name, so the test can show that deleting the user leaves it
    // in place.
    insertTripColumns(folder, {{"TripID", "T-1"}, {"UserName", "Bob Adams"}});
    QString id = QStringLiteral("U-1");

    // The answer has to be set before the call, because DeleteUser asks and acts on the reply
    // before it returns. No gives false and keeps the row.
    responder.answer(QMessageBox::No);
    EXPECT_FALSE(travel.DeleteUser(id));
    ASSERT_EQ(responder.asked().size(), 1u);
    const auto& box = responder.asked()[0];
    EXPECT_EQ(box.text, QStringLiteral("Delete this User record?\r\n\r\nOnce deleted it can't be recovered!"));
    EXPECT_EQ(box.icon, QMessageBox::Question);
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
    // With No as the default button, a hasty Enter keeps the record.
    EXPECT_EQ(box.defaultButton, QMessageBox::No);
    EXPECT_EQ(box.title, QStringLiteral("** WARNING **"));
    EXPECT_EQ(count("tblUsers"), 1);

    responder.answer(QMessageBox::Yes);
    EXPECT_TRUE(travel.DeleteUser(id));
    EXPECT_EQ(count("tblUsers"), 0);
    EXPECT_EQ(count("tblTrips"), 1) << "a user's trips stay";

    QString ghost = QStringLiteral("U-42");
    responder.answer(QMessageBox::Yes);
    // The question comes even for an ID that matches nothing, and Yes then returns true. That
    // makes three questions in all: one declined and two accepted.
    EXPECT_TRUE(travel.DeleteUser(ghost));
    EXPECT_EQ(responder.asked().size(), 3u);
}

TEST_P(EveryStore, ListsComeInTheirSortOrders)
{
    for (auto [first, last, id] :
         {std::tuple{"Ann", "Zeller", "U-1"}, {"Bob", "Adams", "U-2"}, {"Al", "Adams", "U-3"}}) {
        auto u = user(QLatin1String(first), QLatin1String(last), QLatin1String(id));
        ASSERT_TRUE(travel.AddUser(u));
    }
    auto users = travel.LoadUsers();
    QStringList names;
    for (users->moveFirst(); !users->eof(); users->moveNext())
        names << users->field(QStringLiteral("UserName")).toString();
    // Last name decides first, then first name: both Adams rows come before Zeller, and Al before
    // Bob. The users were added in the opposite order, so insertion order cannot pass.
    EXPECT_EQ(names, QStringList({"Al Adams", "Bob Adams", "Ann Zeller"}));

    // End date decides first: T-4 ends in 2011 and T-2 on 2 March. T-3 and T-1 share 5 March and
    // fall back on the user name as written, so "Al Brown" comes before "Bob Adams" although Adams
    // is the earlier last name.
    for (Trip t : {Trip(QStringLiteral("Bob Adams"), QStringLiteral("T-1"), QDate(2012, 3, 5)),
                   Trip(QStringLiteral("Zoe Lane"), QStringLiteral("T-2"), QDate(2012, 3, 2)),
                   Trip(QStringLiteral("Al Brown"), QStringLiteral("T-3"), QDate(2012, 3, 5)),
                   Trip(QStringLiteral("Cy Dee"), QStringLiteral("T-4"), QDate(2011, 12, 30))})
        ASSERT_TRUE(travel.AddTrip(t.text, t.costs, t.dates, t.miles));
    auto trips = travel.LoadTrips();
    QStringList ids;
    for (; !trips->eof(); trips->moveNext())
        ids << trips->field(QStringLiteral("TripID")).toString();
    EXPECT_EQ(ids, QStringList({"T-4", "T-2", "T-3", "T-1"}));
}

// Names sort as they are read, whatever the regional settings: the user list by last name and
// first name, and trips that end on the same day by user name.
TEST_P(EveryStore, NamesListInReadingOrderUnderEveryRegion)
{
    int id = 0;
    for (const auto& [first, last] : UsersAsEntered()) {
        auto u = user(first, last, QStringLiteral("U-%1").arg(++id));
        ASSERT_TRUE(travel.AddUser(u));
    }
    id = 0;
    for (const QString& name : NamesAsEntered()) {
        // The default end date is the same for each of these trips, so the name alone decides
        // their order.
        Trip t(name, QStringLiteral("T-%1").arg(++id));
        ASSERT_TRUE(travel.AddTrip(t.text, t.costs, t.dates, t.miles));
    }
    // Swedish, Turkish and German each have sorting rules of their own. The default locale changes
    // while the same Travel object stays in use, so both lists must be ordered by a rule that does
    // not follow it.
    for (const char* region : {"en_US", "sv_SE", "tr_TR", "de_DE"}) {
        QLocale::setDefault(QLocale(QLatin1String(region)));
        auto users = travel.LoadUsers();
        ASSERT_TRUE(users);
        QStringList userNames;
        for (users->moveFirst(); !users->eof(); users->moveNext())
            userNames << users->field(QStringLiteral("UserName")).toString();
        EXPECT_EQ(userNames, UserNamesInListOrder()) << region;
        auto trips = travel.LoadTrips();
        ASSERT_TRUE(trips);
        QStringList tripNames;
        for (; !trips->eof(); trips->moveNext())
            tripNames << trips->field(QStringLiteral("UserName")).toString();
        EXPECT_EQ(tripNames, NamesInReadingOrder()) << region;
    }
    // The default locale belongs to the whole process and would otherwise carry over into later
    // tests.
    QLocale::setDefault(QLocale::c());
    // The schema names no collation of ours, so the plain sqlcipher tool still reads the file.
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE%';")).toInt(),
              0);
}

// Each identifier query names the largest ID its table ever issued: numbers are never given
// out twice, also after the newest rows were deleted or the table emptied.
TEST_P(EveryStore, FetchIdsGiveTheLargestIdEverIssuedOrNull)
{
    // Holds what differs between the trip and the user table, so that one sequence of steps checks
    // both ID queries.
    struct Table {
        const char* name;
        const char* key;
        const char* column;
        std::function<std::unique_ptr<Recordset>()> fetch;
        std::function<void(const QString&)> add;  // stores a row of this key
    };
    const Table tables[] = {{"tblTrips", "TripID", "NewTripID", [&] { return travel.FetchTripID(); },
                             [&](const QString& id) {
                                 insertTripColumns(folder, {{"TripID", id}});
                             }},
                            {"tblUsers", "UserID", "NewUserID", [&] { return travel.FetchUserID(); },
                             [&](const QString& id) { insertUser(folder, {.userID = id}); }}};
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        const QString table = QString::fromLatin1(t.name), key = QString::fromLatin1(t.key);
        // Runs the query anew at each call, so that every check sees the table as it is at that
        // moment.
        const auto largest = [&] { return t.fetch()->field(QString::fromLatin1(t.column)); };
        auto empty = t.fetch();
        ASSERT_NE(empty, nullptr);
        // Even an empty table gives one row, whose field is NULL. Callers have to test the field;
        // testing for the end of the recordset would not tell them that nothing was ever stored.
        ASSERT_EQ(empty->recordCount(), 1);
        EXPECT_TRUE(largest().isNull()) << "nothing ever stored";

        for (int i = 1; i <= 5; ++i)
            t.add(QStringLiteral("X-%1").arg(i));
        // Leaves X-4 and X-5, so a count of the rows would give 2 where 5 is expected.
        folder.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN ('X-1', 'X-2', 'X-3');").arg(table, key));
        EXPECT_EQ(largest().toInt(), 5);
        // Now only X-4 is left. The largest ID still in the table would be 4, and handing out the
        // next number from that would issue 5 a second time.
        folder.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 'X-5';").arg(table, key));
        EXPECT_EQ(largest().toInt(), 5) << "the newest deleted";
        folder.exec(QStringLiteral("DELETE FROM %1;").arg(table));
        EXPECT_EQ(largest().toInt(), 5) << "the table emptied";
        // The number comes from the table's ID column, not from the text key. The emptied table
        // continues at 6, so adding one to the fetched number foretells the ID of the next row.
        t.add(QStringLiteral("X-6"));
        EXPECT_EQ(largest().toInt(), 6);
        EXPECT_EQ(folder.scalar(QStringLiteral("SELECT ID FROM %1;").arg(table)).toInt(), 6)
            << "the next number is the next stored ID";
    }
    EXPECT_TRUE(responder.asked().empty());
}

TEST_P(EveryStore, UpdateConfigCountsSavesOnTheOwnerRow)
{
    std::vector<QString> owner = {"Jo", "Roe", "1 Elm", "", "Ames", "IA", "50010", "", "", "", "Jo Roe", "", ""};
    ASSERT_TRUE(travel.UpdateConfig(owner));
    // Index 0 is the first name and 10 the full name, which is stored as given, so both are
    // changed together.
    owner[0] = QStringLiteral("Joan");
    owner[10] = QStringLiteral("Joan Roe");
    ASSERT_TRUE(travel.UpdateConfig(owner));
    auto rs = travel.LoadConfig();
    // Each successful save adds to OneUse, and the second save changes the same row, which keeps
    // its ConfigID.
    EXPECT_EQ(rs->field(QStringLiteral("OneUse")).toInt(), 2);
    EXPECT_EQ(rs->field(QStringLiteral("FullName")).toString(), QStringLiteral("Joan Roe"));
    EXPECT_EQ(rs->field(QStringLiteral("ConfigID")).toString(), QStringLiteral("C-0"));

    folder.exec(QStringLiteral("DELETE FROM tblConfig;"));
    // Saving only updates: with the row gone the call still returns true, but it does not create
    // the row again.
    EXPECT_TRUE(travel.UpdateConfig(owner));
    EXPECT_EQ(count("tblConfig"), 0);
}

TEST_P(EveryStore, AddTripStoresAmountsAsShortestDecimalsInAnyLocale)
{
    // German writes a decimal comma. In SQL text "0,445" would read as two values, so amounts have
    // to be written without regard to the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Trip t(QStringLiteral("Pat O'Neil"), QStringLiteral("T-1"));
    t.text[1] = QStringLiteral("O'Hare ");
    t.text[2] = QStringLiteral(" line one\nline two ");
    t.costs[0] = 0.445f;
    t.costs[2] = 12.5f;
    // A float cannot hold 1234.56 exactly; widened to double it is 1234.56005859375. The shortest
    // decimal that stands for the float is what must be stored, hence "1234.56" below.
    t.costs[13] = 1234.56f;
    // k % 3 is zero for 0, 3, 6 and 9, so those flags are YES and the others NO. A shift by one
    // position would show in the four columns checked below.
    for (int k = 0; k < 10; ++k)
        t.text[4 + k] = k % 3 ? QStringLiteral("NO") : QStringLiteral("YES");
    const bool added = travel.AddTrip(t.text, t.costs, t.dates, t.miles);
    // Restored before the result is asserted, so that a failed AddTrip does not leave the German
    // locale to the tests that follow.
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(added);
    // The casts let the database turn the amounts into text, which shows the stored digits without
    // the rounding or formatting of a conversion in the test. A zero amount reads "0.0", so it is
    // held as a real number and not as an integer.
    auto rs = folder.query(QStringLiteral(
        "SELECT CAST(MileageRate AS TEXT) AS r, CAST(Lodging AS TEXT) AS l, CAST(GrandTotal AS TEXT) AS g, "
        "CAST(Meals AS TEXT) AS m, Destination, Notes, R0X, R1X, R3X, R9X, StartDate, EndDate, TotalMiles FROM "
        "tblTrips;"));
    EXPECT_EQ(rs->field(QStringLiteral("r")).toString(), QStringLiteral("0.445"));
    EXPECT_EQ(rs->field(QStringLiteral("l")).toString(), QStringLiteral("12.5"));
    EXPECT_EQ(rs->field(QStringLiteral("g")).toString(), QStringLiteral("1234.56"));
    EXPECT_EQ(rs->field(QStringLiteral("m")).toString(), QStringLiteral("0.0"));
    EXPECT_EQ(rs->field(QStringLiteral("Destination")).toString(), QStringLiteral("O'Hare"));
    // Spaces at the ends are trimmed, but the line break inside the notes is kept.
    EXPECT_EQ(rs->field(QStringLiteral("Notes")).toString(), QStringLiteral("line one\nline two"));
    const QStringList flags = {rs->field(QStringLiteral("R0X")).toString(), rs->field(QStringLiteral("R1X")).toString(),
                               rs->field(QStringLiteral("R3X")).toString(),
                               rs->field(QStringLiteral("R9X")).toString()};
    EXPECT_EQ(flags, QStringList({"YES", "NO", "YES", "YES"}));
    EXPECT_EQ(rs->field(QStringLiteral("EndDate")).toDate(), QDate(2012, 3, 5));
    EXPECT_EQ(rs->field(QStringLiteral("TotalMiles")).toInt(), 100);
}

TEST_P(EveryStore, UpdateAndDeleteTripWorkByTripId)
{
    Trip t(QStringLiteral("Al Brown"), QStringLiteral("T-1"));
    ASSERT_TRUE(travel.AddTrip(t.text, t.costs, t.dates, t.miles));
    // Kept to show that the update changes the row in place; deleting and inserting it again would
    // give it a new ID.
    const int id = folder.scalar(QStringLiteral("SELECT ID FROM tblTrips;")).toInt();

    Trip changed(QStringLiteral("Zoe Lane"), QStringLiteral("T-1"), QDate(2013, 1, 2));
    changed.text[1] = QStringLiteral("Omaha");
    changed.costs[13] = 99.5f;
    changed.miles = {5, 15, 10};
    changed.text[13] = QStringLiteral("YES");
    ASSERT_TRUE(travel.UpdateTrip(changed.text, changed.costs, changed.dates, changed.miles));
    auto rs = folder.query(QStringLiteral("SELECT * FROM tblTrips;"));
    EXPECT_EQ(rs->field(QStringLiteral("ID")).toInt(), id);
    EXPECT_EQ(rs->field(QStringLiteral("TripID")).toString(), QStringLiteral("T-1"));
    EXPECT_EQ(rs->field(QStringLiteral("UserName")).toString(), QStringLiteral("Zoe Lane"));
    EXPECT_EQ(rs->field(QStringLiteral("Destination")).toString(), QStringLiteral("Omaha"));
    EXPECT_EQ(rs->field(QStringLiteral("EndDate")).toDate(), QDate(2013, 1, 2));
    EXPECT_EQ(rs->field(QStringLiteral("OdometerEnd")).toInt(), 15);
    // 99.5 has an exact binary form, so passing through float loses nothing and the value can be
    // compared as a double.
    EXPECT_DOUBLE_EQ(rs->field(QStringLiteral("GrandTotal")).toDouble(), 99.5);
    EXPECT_EQ(rs->field(QStringLiteral("R9X")).toString(), QStringLiteral("YES"));

    Trip ghost(QStringLiteral("Nobody"), QStringLiteral("T-9"));
    // As with users, updating an unknown trip ID is a success that changes nothing.
    EXPECT_TRUE(travel.UpdateTrip(ghost.text, ghost.costs, ghost.dates, ghost.miles));

    QString tripId = QStringLiteral("T-1");
    responder.answer(QMessageBox::No);
    // False here means only that the user declined, not that something failed; callers cannot tell
    // the two apart by the result.
    EXPECT_FALSE(travel.DeleteTrip(tripId));
    EXPECT_EQ(count("tblTrips"), 1);
    EXPECT_EQ(responder.asked().back().text,
              QStringLiteral("Delete this Trip record?\r\n\r\nOnce deleted it can't be recovered!"));
    responder.answer(QMessageBox::Yes);
    EXPECT_TRUE(travel.DeleteTrip(tripId));
    EXPECT_EQ(count("tblTrips"), 0);
    // The two boxes are the two delete questions. Neither the update of an unknown trip nor the
    // declined delete added one.
    EXPECT_EQ(responder.asked().size(), 2u) << "no error box after a declined delete";
}

// Tests written with TEST_P run only once their suite is given parameters, so the EveryStore tests
// above depend on this line.
ROADFARER_OVER_EVERY_STORE(EveryStore);
