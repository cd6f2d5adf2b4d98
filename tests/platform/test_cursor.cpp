// Rows read one at a time: the values, bindings and errors of a whole record set, row by row.
#include "common/seed.h"
#include "common/testfolder.h"
#include "platform/connection.h"
#include "platform/error.h"
#include "platform/readahead.h"

#include <gtest/gtest.h>

namespace {

const QString kQuery = QStringLiteral(
    "SELECT TripID, UserName, StartDate, EndDate, OdometerStart, MileageRate, Lodging, Notes, "
    "CAST(TripID AS BLOB) AS b FROM tblTrips WHERE StartDate >= ? AND MileageRate = ? AND UserName <> ? "
    "ORDER BY TripID");

}  // namespace

TEST(Cursor, ReadsTheRowsExecuteReadsOneAtATime)
{
    TestFolder folder;
    auto con = folder.open();
    for (int i = 1; i <= 5; ++i)
        insertTripColumns(*con,
                          {{"TripID", QStringLiteral("T-%1").arg(i)},
                           {"UserName", QStringLiteral("Núñez %1").arg(i)},
                           {"StartDate", QDate(2024, 1, i)},
                           {"EndDate", i == 2 ? QVariant(QDateTime(QDate(2024, 1, 3), QTime(8, 30))) : QVariant()},
                           {"OdometerStart", qint32(-i)},
                           {"MileageRate", 0.445f},
                           {"Lodging", i == 3 ? QVariant(QStringLiteral("12.5abc")) : QVariant(1234.56f + i)}});
    const QVariantList params = {QDate(2024, 1, 2), 0.445f, QStringLiteral("x'); DROP TABLE tblTrips; --")};
    const auto whole = con->execute(kQuery, params);
    const auto cursor = con->query(kQuery, params);

    EXPECT_EQ(cursor->columns(), whole->columns());
    EXPECT_EQ(cursor->columnIndex(QStringLiteral("startdate")), 2);
    int r = 0;
    for (; cursor->next(); ++r) {
        ASSERT_LT(r, whole->recordCount());
        for (int c = 0; c < whole->columns().size(); ++c) {
            EXPECT_EQ(cursor->value(c), whole->value(r, c)) << r << "," << c;
            EXPECT_EQ(cursor->value(c).typeId(), whole->value(r, c).typeId()) << r << "," << c;
        }
    }
    EXPECT_EQ(r, 4);
    EXPECT_FALSE(cursor->next());  // and stays past the end
    ASSERT_EQ(whole->recordCount(), 4);
    EXPECT_EQ(whole->value(0, 3), QVariant(QDateTime(QDate(2024, 1, 3), QTime(8, 30))));
    EXPECT_EQ(whole->value(0, 2), QVariant(QDate(2024, 1, 2)));
}

TEST(Cursor, RefusesWhatCannotRun)
{
    TestFolder folder;
    auto con = folder.open();
    EXPECT_THROW(con->query(QStringLiteral("SELECT * FROM tblNothing")), platform::Error);
    // A value the statement has no place for.
    EXPECT_THROW(con->query(QStringLiteral("SELECT ?"), {1, 2}), platform::Error);
    con->close();
    EXPECT_THROW(con->query(QStringLiteral("SELECT 1")), platform::Error);
}

namespace {

// Trips 1..count with a cell of every kind: text beyond ASCII, empty text, dates plain, with a
// time and not dates at all, whole and real numbers, NULL, and blobs empty and not.
void insertMixedTrips(platform::Connection& con, int count)
{
    for (int i = 1; i <= count; ++i)
        insertTripColumns(con, {{"TripID", QStringLiteral("T-%1").arg(i)},
                                {"UserName", i % 3 ? QStringLiteral("Łukasz Żółw %1").arg(i) : QString("")},
                                {"StartDate", i % 4 == 0   ? QVariant(QStringLiteral("not a day"))
                                              : i % 4 == 1 ? QVariant(QDate(2024, 1, 1).addDays(i))
                                                           : QVariant(QDateTime(QDate(2024, 2, 1), QTime(8, i % 60)))},
                                {"OdometerStart", qint32(i * 1000)},
                                {"Lodging", i % 5 ? QVariant(i * 1.25) : QVariant()}});
}

const QString kMixed = QStringLiteral("SELECT *, CAST(TripID AS BLOB) AS b, x'' AS e FROM tblTrips ORDER BY ID");

// A log of 300 such trips, open.
class ReadAhead : public ::testing::Test {
protected:
    void SetUp() override
    {
        con = folder.open();
        con->beginTrans();
        insertMixedTrips(*con, 300);
        con->commitTrans();
    }

    TestFolder folder;
    std::unique_ptr<platform::Connection> con;
};

}  // namespace

// Read ahead on a thread of its own, in batches whose ends fall anywhere in the rows, every
// cell comes as the cursor itself gives it.
TEST_F(ReadAhead, GivesEveryRowAsTheCursorDoes)
{
    const auto direct = con->query(kMixed);
    std::vector<std::vector<QVariant>> expected;
    while (direct->next())
        expected.push_back(direct->row());

    for (const int perBatch : {1, 7, 256, 1000}) {
        SCOPED_TRACE(perBatch);
        const auto cursor = con->query(kMixed);
        platform::ReadAhead ahead(*cursor, perBatch);
        size_t r = 0;
        for (; ahead.next(); ++r) {
            ASSERT_LT(r, expected.size());
            for (int c = 0; c < cursor->columns().size(); ++c) {
                EXPECT_EQ(ahead.value(c), expected[r][size_t(c)]) << r << "," << c;
                EXPECT_EQ(ahead.value(c).typeId(), expected[r][size_t(c)].typeId()) << r << "," << c;
            }
        }
        EXPECT_EQ(r, expected.size());
        EXPECT_FALSE(ahead.next()) << "and stays past the end";
    }
}

// A step that fails half-way is thrown where the reader reaches it, after the rows before it;
// a reader that stops early leaves the thread no work to hang on.
TEST_F(ReadAhead, AFailedStepIsThrownAfterTheRowsBeforeItAndAnEarlyStopEndsTheThread)
{
    const QString failing = QStringLiteral(
        "SELECT ID, CASE WHEN ID = 200 THEN abs(-9223372036854775807 - 1) ELSE ID END FROM tblTrips ORDER BY ID");
    for (const int perBatch : {1, 64}) {
        SCOPED_TRACE(perBatch);
        const auto cursor = con->query(failing);
        platform::ReadAhead ahead(*cursor, perBatch);
        int read = 0;
        try {
            while (ahead.next())
                EXPECT_EQ(ahead.value(0).toInt(), ++read);
            ADD_FAILURE() << "the failure was not thrown";
        } catch (const platform::Error&) {
        }
        EXPECT_EQ(read, 199);
    }

    const auto cursor = con->query(kMixed);
    {
        platform::ReadAhead ahead(*cursor, 1);
        ASSERT_TRUE(ahead.next());
        EXPECT_EQ(ahead.value(cursor->columnIndex(QStringLiteral("TripID"))), QVariant(QStringLiteral("T-1")));
    }
    EXPECT_TRUE(cursor->next()) << "the cursor is the caller's again, further on";
}
