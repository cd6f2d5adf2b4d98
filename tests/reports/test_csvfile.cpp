// The CSV file as a spreadsheet opens it: marked as UTF-8, so accented names arrive as typed,
// and each receipts flag headed by the expense it belongs to.
#include "common/csvread.h"
#include "reports/csvexport.h"
#include "tripdata.h"

#include <QFile>

namespace {

class CsvFile : public ReportFixture {
protected:
    QByteArray exported()
    {
        const QString file = folder.path() + QStringLiteral("/trips.csv");
        EXPECT_EQ(report::exportTripsCsv(file), 1);
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return in.readAll();
    }
};

TEST_F(CsvFile, StartsWithAByteOrderMarkAndKeepsAccentedNames)
{
    TripRow trip;
    trip.userName = QStringLiteral("Ana Núñez");
    trip.destination = QStringLiteral("Göteborg – Łódź");
    insertTrip(folder, trip);
    const QByteArray bytes = exported();
    ASSERT_GE(bytes.size(), 3);
    EXPECT_EQ(bytes.left(3), QByteArray("\xEF\xBB\xBF"));
    EXPECT_NE(bytes.mid(3, 3), QByteArray("\xEF\xBB\xBF")) << "one mark only";
    const std::vector<QStringList> rows = parseCsv(QString::fromUtf8(bytes));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].front(), QStringLiteral("UserName")) << "the mark belongs to no heading";
    EXPECT_EQ(rows[1][rows[0].indexOf(QStringLiteral("UserName"))], trip.userName);
    EXPECT_EQ(rows[1][rows[0].indexOf(QStringLiteral("Destination"))], trip.destination);
}

// Each flag stands right after its amount and is headed by it; every other heading is the
// column's own name.
TEST_F(CsvFile, ReceiptFlagsAreHeadedByTheirExpense)
{
    insertTrip(folder, TripRow{});
    const std::vector<QStringList> rows = parseCsv(QString::fromUtf8(exported()));
    ASSERT_EQ(rows.size(), 2u);
    const QStringList expected = {
        "UserName",     "Destination",      "TripID",      "StartDate",        "EndDate", "OdometerStart",
        "OdometerEnd",  "TotalMiles",       "MileageRate", "TotalMileage",     "Lodging", "Lodging receipts",
        "Meals",        "Meals receipts",   "Fuel",        "Fuel receipts",    "Phone",   "Phone receipts",
        "Repairs",      "Repairs receipts", "Towing",      "Towing receipts",  "Tips",    "Tips receipts",
        "Parking",      "Parking receipts", "Misc",        "Misc receipts",    "Rental",  "Rental receipts",
        "TotalExpense", "GrandTotal",       "Notes",       "Receipts attached"};
    EXPECT_EQ(rows[0], expected);
    const TripRow seeded;
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(rows[1][11 + 2 * k], seeded.flags[k]) << expected[11 + 2 * k].toStdString();
}

}  // namespace
