// Report test data.
#include "tripdata.h"

#include "reports/reportobjects.h"

#include <QProcess>

void insertTrip(const TestFolder& folder, const TripRow& t)
{
    static const char* const expenses[] = {"Lodging", "Meals", "Fuel", "Phone", "Repairs", "Towing", "Tips", "Parking", "Misc", "Rental"};
    QStringList columns = {QStringLiteral("UserName"),      QStringLiteral("Destination"),  QStringLiteral("TripID"),
                           QStringLiteral("StartDate"),     QStringLiteral("EndDate"),      QStringLiteral("OdometerStart"),
                           QStringLiteral("OdometerEnd"),   QStringLiteral("TotalMiles"),   QStringLiteral("MileageRate"),
                           QStringLiteral("TotalMileage")};
    QVariantList values = {t.userName, t.destination, t.tripID,     t.start, t.end,
                           t.odometerStart, t.odometerEnd, t.totalMiles, t.rate,  t.mileage};
    for (int k = 0; k < 10; ++k) {
        columns << QLatin1String(expenses[k]) << QStringLiteral("R%1X").arg(k);
        values << t.expenses[k] << t.flags[k];
    }
    columns << QStringLiteral("TotalExpense") << QStringLiteral("GrandTotal") << QStringLiteral("Notes");
    values << t.totalExpense << t.grandTotal << t.notes;
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    folder.exec(QStringLiteral("INSERT INTO tblTrips (%1) VALUES (%2);").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                values);
}

void ReportFixture::SetUp()
{
    QDir::setCurrent(folder.path());
}

void ReportFixture::TearDown()
{
    releaseAllReports();
}

ReportFixture::ToolRun ReportFixture::runTool(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(ROADFARER_REPORT_TOOL), args);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}
