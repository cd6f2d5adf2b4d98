// The component's frame: escaping, the existence query and the three ways its methods fail.
#include "travel_fixture.h"

#include "platform/error.h"

#include <QFile>

TEST(StripTic, EscapesTrimsAndDropsNul)
{
    Travel travel;
    // Each apostrophe is doubled, so two become four. Only spaces are trimmed at the ends: "\tx\n
    // " loses its last space but keeps the tab and the newline. NUL characters go wherever they
    // stand, and a text of spaces alone becomes empty.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("O'Neil"), QStringLiteral("O''Neil")},
        {QStringLiteral("''"), QStringLiteral("''''")},
        {QStringLiteral("  abc  "), QStringLiteral("abc")},
        {QStringLiteral("    "), QString()},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b") + QChar(u'\0'), QStringLiteral("ab")},
        {QStringLiteral("\tx\n "), QStringLiteral("\tx\n")},
        {QStringLiteral(" it's a 'test' "), QStringLiteral("it''s a ''test''")},
    };
    for (const auto& [in, out] : cases) {
        QString text = in;
        EXPECT_EQ(travel.StripTic(text), out) << in.toStdString();
    }
}

TEST_F(TravelTest, VerifyFilesTellsWhetherRowsExist)
{
    // A number that stands for no table gives null, while 0 asks for the users and 1 for the
    // trips. An empty table still gives a recordset, with bof and eof both true, so callers must
    // tell null from empty.
    EXPECT_EQ(travel.VerifyFiles(2), nullptr);
    auto users = travel.VerifyFiles(0);
    ASSERT_NE(users, nullptr);
    EXPECT_TRUE(users->bof() && users->eof());
    insertTripColumns(folder, {{"TripID", "T-1"}});
    auto trips = travel.VerifyFiles(1);
    ASSERT_NE(trips, nullptr);
    EXPECT_FALSE(trips->eof());
    EXPECT_EQ(trips->field(QStringLiteral("TripID")).toString(), QStringLiteral("T-1"));
    EXPECT_TRUE(responder.asked().empty());
}

TEST_F(TravelTest, ConnectionStringIsFixedAtConstructionAndHoldsNoPassword)
{
    const QString built = travel.strConnect();
    EXPECT_TRUE(built.contains(QStringLiteral("Data Source=") + folder.databaseFile() + QLatin1Char(';')));
    EXPECT_FALSE(built.contains(QStringLiteral("kx7352")));
    travel.setStrConnect(QStringLiteral("Data Source=/elsewhere;"));
    // A string set later does not reach the connection that already exists: it keeps the one built
    // at construction, and LoadConfig below still reads the test folder's database.
    EXPECT_EQ(travel.conDataBase()->connectionString(), built);
    EXPECT_NE(travel.LoadConfig(), nullptr);
}

// A database the component cannot open: queries give nothing and say nothing; writes fail
// towards the caller with the rollback's error and no component message.
class UnopenableDatabase : public ::testing::TestWithParam<const char*> {};

TEST_P(UnopenableDatabase, QueriesReturnNoneAndWritesThrow)
{
    TestFolder folder;
    const std::string kind = GetParam();
    // Each kind spoils the store in its own way before the Travel object is made. The folder kind
    // puts a directory where the database file should be, so the path exists but cannot be opened
    // as a file.
    if (kind == "missing") {
        QFile::remove(folder.databaseFile());
    } else if (kind == "wrong password") {
        folder.writeFile(QStringLiteral("travel.ini"), "[Database]\nPassword=not-the-key\n");
    } else if (kind == "not a database") {
        QFile::remove(folder.databaseFile());
        folder.writeFile(QStringLiteral("mdb/travel.mdb"), QByteArray(8192, 'x'));
    } else if (kind == "folder") {
        QFile::remove(folder.databaseFile());
        QDir().mkpath(folder.databaseFile());
    }
    // Taken after the damage is done, so that the comparison at the end shows whether a failed
    // call wrote to what lies at the path.
    const QByteArray before = fileChecksum(folder.databaseFile());
    Responder responder;
    Travel travel;
    EXPECT_EQ(travel.LoadUsers(), nullptr);
    EXPECT_EQ(travel.LoadConfig(), nullptr);
    EXPECT_EQ(travel.VerifyFiles(0), nullptr);
    std::vector<QString> user(10, QStringLiteral("x"));
    EXPECT_THROW(travel.AddUser(user), platform::Error);
    QString id = QStringLiteral("U-1");
    // The throw comes before any question: the responder below has seen no box, so the user is not
    // asked to confirm a delete that cannot happen.
    EXPECT_THROW(travel.DeleteUser(id), platform::Error);
    // Fetching an ID throws like the writes, although it only reads; the Load calls and
    // VerifyFiles return null for the same failure.
    EXPECT_THROW(travel.FetchTripID(), platform::Error);
    EXPECT_TRUE(responder.asked().empty());
    EXPECT_EQ(fileChecksum(folder.databaseFile()), before);
    // SQLite by default creates a missing database when it opens one, so this checks that the
    // failed calls left no new file behind.
    EXPECT_FALSE(kind == "missing" && QFile::exists(folder.databaseFile()));
}

// Each text must match a branch of the test above; one without a branch would leave the database
// intact and the expectations would fail.
INSTANTIATE_TEST_SUITE_P(Travel, UnopenableDatabase,
                         ::testing::Values("missing", "wrong password", "not a database", "folder"));

TEST_F(TravelTest, RejectedStatementShowsTheComponentBoxAndChangesNothing)
{
    // The 36-character first name makes the database refuse the row. The connection itself works,
    // so unlike an unopenable database this ends in a message box and a false result, not in an
    // exception. The 19 in the box is SQLite's code for a broken constraint.
    std::vector<QString> u = user(QString(36, 'x'), QStringLiteral("Long"), QStringLiteral("U-1"));
    EXPECT_FALSE(travel.AddUser(u));
    ASSERT_EQ(responder.asked().size(), 1u);
    const auto& box = responder.asked()[0];
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("ERROR # 19\r\n\r\n"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("\r\nIn the Dynamic Link Library\r\nFunction: AddUser")));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.title, Travel::componentTitle());
    EXPECT_EQ(travel.strFunction(), QStringLiteral("AddUser"));
    EXPECT_EQ(count("tblUsers"), 0);

    // The one-line tail of the trip update.
    insertTripColumns(folder, {{"TripID", "T-1"}, {"Destination", "Ames"}});
    std::vector<QString> text(14, QStringLiteral("NO"));
    // The destination of 101 characters is what gets the update refused; text[3] names the
    // existing trip, so the statement does reach a row.
    text[1] = QString(101, 'd');
    text[3] = QStringLiteral("T-1");
    std::vector<float> costs(14, 0.0f);
    std::vector<QDate> dates(2, QDate(2012, 3, 5));
    std::vector<qint32> miles(3, 0);
    EXPECT_FALSE(travel.UpdateTrip(text, costs, dates, miles));
    // The box from AddUser is still first in the list, so the one for this update is taken from
    // the end.
    EXPECT_TRUE(
        responder.asked().back().text.endsWith(QStringLiteral("\r\nIn the Dynamic Link Library Function: UpdateTrip")));
    EXPECT_EQ(travel.strFunction(), QStringLiteral("UpdateTrip"));
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT Destination FROM tblTrips;")).toString(), QStringLiteral("Ames"));
    // The object stays usable after a failure.
    EXPECT_NE(travel.LoadTrips(), nullptr);
}

TEST_F(TravelTest, ObjectWithoutConnectionFailsEveryCall)
{
    // Without a connection object the calls fail as they do for a database that cannot be opened:
    // the load gives null and the write throws.
    travel.setConDataBase(nullptr);
    EXPECT_EQ(travel.LoadTrips(), nullptr);
    std::vector<QString> u = user(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("U-1"));
    EXPECT_THROW(travel.AddUser(u), platform::Error);
}
