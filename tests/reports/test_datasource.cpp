// The report data source: its commands, the bound TripID, the grouping and the open state.
#include "platform/error.h"
#include "reports/dataReport.h"
#include "tripdata.h"

namespace {

using DataSource = ReportFixture;

// Sets just the three columns these tests filter, group or sort by; the rest keep TripRow's
// defaults. The texts pass through QLatin1String, so give plain ASCII: each byte of a UTF-8 accent
// would become a character of its own.
TripRow trip(const char* id, const char* user, QDate start)
{
    TripRow t;
    t.tripID = QLatin1String(id);
    t.userName = QLatin1String(user);
    t.start = start;
    return t;
}

// Two trips are stored so that a command ignoring its argument would give two rows instead of one.
TEST_F(DataSource, TripCommandBindsTheTripIDAsAParameter)
{
    insertTrip(folder, trip("T-1", "Ann Lee", QDate(2024, 1, 1)));
    insertTrip(folder, trip("T-2", "Bo Ray", QDate(2024, 2, 1)));
    dataReport().cmdTrip(QStringLiteral("T-2"));
    auto rs = dataReport().rscmdTrip();
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->field(QStringLiteral("UserName")).toString(), QStringLiteral("Bo Ray"));
    EXPECT_EQ(rs->columns().size(), 34) << "every column of tblTrips";

    // Pasted between quotes into a WHERE clause, this text would make the condition true for both
    // trips. Bound as a parameter it is compared whole with TripID and matches neither.
    dataReport().cmdTrip(QStringLiteral("T-1' OR '1'='1"));
    EXPECT_EQ(dataReport().rscmdTrip()->recordCount(), 0) << "the text is a value, never SQL";
}

// The trips go in as January, March, February, so neither insertion order nor an ascending sort
// could pass for the expected T-2, T-3, T-1.
TEST_F(DataSource, TripsComeNewestStartDateFirst)
{
    insertTrip(folder, trip("T-1", "Ann Lee", QDate(2024, 1, 1)));
    insertTrip(folder, trip("T-2", "Bo Ray", QDate(2024, 3, 1)));
    insertTrip(folder, trip("T-3", "Ann Lee", QDate(2024, 2, 1)));
    dataReport().cmdTrips();
    auto rs = dataReport().rscmdTrips();
    QStringList ids;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        ids << rs->field(QStringLiteral("TripID")).toString();
    EXPECT_EQ(ids, (QStringList{"T-2", "T-3", "T-1"}));
}

// Zed is stored before Ann and their trips alternate, so the groups must come from sorting by user
// and not from neighbouring rows in the table.
TEST_F(DataSource, GroupingGivesOneParentPerUserAscendingWithTheirTrips)
{
    insertTrip(folder, trip("T-1", "Zed Moss", QDate(2024, 1, 1)));
    insertTrip(folder, trip("T-2", "Ann Lee", QDate(2024, 3, 1)));
    insertTrip(folder, trip("T-3", "Zed Moss", QDate(2024, 2, 1)));
    insertTrip(folder, trip("T-4", "Ann Lee", QDate(2024, 4, 1)));
    insertTrip(folder, trip("T-5", "Cy Pell", QDate(2024, 4, 1)));
    dataReport().cmdUserTrips_Grouping();
    auto rs = dataReport().rscmdUserTrips_Grouping();
    QStringList groups;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        // The child set belongs to the parent row the cursor stands on, so it is fetched again
        // after each moveNext.
        platform::Recordset* child = rs->child(QStringLiteral("cmdUserTrips"));
        ASSERT_TRUE(child);
        QStringList ids;
        for (child->moveFirst(); !child->eof(); child->moveNext()) {
            EXPECT_EQ(child->field(QStringLiteral("UserName")), rs->field(QStringLiteral("UserName")));
            ids << child->field(QStringLiteral("TripID")).toString();
        }
        ids.sort();  // no order is fixed inside a group
        groups << rs->field(QStringLiteral("UserName")).toString() + QLatin1Char(':') + ids.join(QLatin1Char(','));
    }
    EXPECT_EQ(groups, (QStringList{"Ann Lee:T-2,T-4", "Cy Pell:T-5", "Zed Moss:T-1,T-3"}));
}

// The trip IDs the feed hands on, in order, as one line.
std::string tripIDs(report::RowFeed& feed)
{
    QStringList ids;
    const auto rows = feed.walk();
    // Steps other than Detail are passed over, so the same walk serves the flat feed and the
    // grouped one.
    for (auto step = rows->next(); step != report::RowSource::Step::End; step = rows->next())
        if (step == report::RowSource::Step::Detail)
            ids << rows->row().field(QStringLiteral("TripID")).toString();
    return ids.join(QLatin1Char(' ')).toStdString();
}

// The whole log is read through indexes rather than sorted, yet in the order a sort of the
// whole table gives: trips that start alike, and one traveller's trips, in the table's order.
TEST_F(DataSource, TheWholeLogComesInTheOrderASortOfTheTableGives)
{
    const QVariant none;
    // Several names differ only in case or accent and one is empty: there the NAMES collation, and
    // not the plain bytes, decides the order.
    const QVariant names[] = {
        QStringLiteral("emile"), QStringLiteral("Ann"),   QStringLiteral("\u00c9mile"), QString(""),
        QStringLiteral("Zed"),   QStringLiteral("Emile"), QStringLiteral("ann")};
    // One day with and without a time, a missing date and a text that is no date, so the order of
    // odd values is compared too.
    const QVariant starts[] = {QStringLiteral("2024-01-02"), none, QStringLiteral("2024-01-02 09:30:00"),
                               QStringLiteral("2023-12-31"), QStringLiteral("no date")};
    // The steps 3 and 2 run through all seven names and all five starts, and a pairing comes back
    // only after 35 rows. Rows 35 to 39 therefore repeat the pairs of rows 0 to 4, which gives
    // full ties.
    for (int i = 0; i < 40; ++i)
        insertTripColumns(folder, {{QStringLiteral("TripID"), QStringLiteral("T-%1").arg(i)},
                                   {QStringLiteral("UserName"), names[(i * 3) % 7]},
                                   {QStringLiteral("StartDate"), starts[(i * 2) % 5]}});
    // The reference order. DESC in the argument applies to StartDate alone, so trips that tie
    // still follow ascending ID.
    const auto sorted = [&](const char* order) {
        QStringList ids;
        for (auto rs =
                 folder.query(QStringLiteral("SELECT TripID FROM tblTrips ORDER BY %1, ID").arg(QLatin1String(order)));
             !rs->eof(); rs->moveNext())
            ids << rs->field(QStringLiteral("TripID")).toString();
        return ids.join(QLatin1Char(' ')).toStdString();
    };

    // The same on a log that has not yet gained the indexes, as an older backup restored.
    for (const bool indexed : {true, false}) {
        // The indexed pass has to come first, because the indexes dropped in the second are not
        // created again.
        SCOPED_TRACE(indexed ? "indexed" : "without the indexes");
        if (!indexed) {
            folder.exec(QStringLiteral("DROP INDEX idxTripsUserName;"));
            folder.exec(QStringLiteral("DROP INDEX idxTripsStartDate;"));
        }
        dataReport().cmdTrips();
        EXPECT_EQ(tripIDs(*dataReport().tripsFeed()), sorted("StartDate DESC"));
        dataReport().cmdUserTrips_Grouping();
        EXPECT_EQ(tripIDs(*dataReport().userTripsFeed()), sorted("UserName COLLATE NAMES"));
    }
}

TEST_F(DataSource, SetsStayOpenUntilClosedAndReplacedByTheNextRun)
{
    EXPECT_FALSE(isOpen(dataReport().rscmdTrip())) << "nothing ran yet";
    dataReport().cmdTrip(QStringLiteral("T-1"));
    auto first = dataReport().rscmdTrip();
    EXPECT_TRUE(isOpen(first)) << "open even with no row";
    closeSet(first);
    EXPECT_FALSE(isOpen(dataReport().rscmdTrip()));
    dataReport().cmdTrip(QStringLiteral("T-1"));
    EXPECT_TRUE(isOpen(dataReport().rscmdTrip()));
    // A new run hands out another set; the closed one is not opened again.
    EXPECT_NE(dataReport().rscmdTrip(), first);
}

TEST_F(DataSource, ReadsTheDatabaseBelowTheCurrentDirectoryReadOnly)
{
    EXPECT_TRUE(dataReport().conReport().contains(folder.databaseFile()));
    EXPECT_FALSE(dataReport().conReport().contains(QStringLiteral("kx7352")));
    const QByteArray before = fileChecksum(folder.databaseFile());
    dataReport().cmdTrips();
    EXPECT_EQ(fileChecksum(folder.databaseFile()), before);

    // Leaving the folder is enough to make the command fail, since the database is looked for
    // below the directory current at that time.
    QDir::setCurrent(QDir::tempPath());
    try {
        dataReport().cmdTrips();
        ADD_FAILURE() << "no database below the current directory";
    } catch (const platform::Error& e) {
        // The number that goes with the message "unable to open database file".
        EXPECT_EQ(e.number(), 14);
    }
}

}  // namespace
