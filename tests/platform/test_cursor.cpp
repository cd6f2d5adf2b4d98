// Rows read one at a time: the values, bindings and errors of a whole record set, row by row.
#include "common/seed.h"
#include "common/testfolder.h"
#include "platform/connection.h"
#include "platform/error.h"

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
