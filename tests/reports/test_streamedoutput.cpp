// The summaries and the CSV of a long log leave the program as they are read: a write cut off
// by the file size limit half way leaves the earlier file, the preview shows its first page
// before the rest is laid out, a period reads only its own trips through the start-day index, and
// the whole log is read through indexes with no sort of its trips.
#include "common/testfolder.h"
#include "longlog.h"
#include "pagecheck.h"
#include "reports/dataReport.h"
#include "reports/frmReportPreview.h"
#include "reports/reportobjects.h"
#include "reports/tripfilter.h"
#include "tripdata.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

namespace {

// The tool's own process is limited; it ignores SIGXFSZ itself, so a write past the limit fails
// and is reported rather than ending the tool.
class StreamedOutput : public LongLogFixture {};

TEST_F(StreamedOutput, AWriteCutOffHalfWayLeavesTheEarlierFile)
{
    QTemporaryDir out;
    const QString target = out.path() + QStringLiteral("/earlier");
    const QByteArray earlier = "an earlier export\r\n";
    for (const char* command : {"csv", "trips", "users"}) {
        SCOPED_TRACE(command);
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
        file.close();
        const ToolRun r =
            runLimited({QStringLiteral("--folder"), log().path(), QLatin1String(command), target}, 96 * 1024);
        EXPECT_EQ(r.code, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Export Error: 75 - "))) << r.err.toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), earlier);
        file.close();
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("earlier")});
    }
    // Without the limit the same files are written whole.
    const ToolRun r =
        runLimited({QStringLiteral("--folder"), log().path(), QStringLiteral("users"), target}, RLIM_INFINITY);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_GT(QFileInfo(target).size(), 96 * 1024);
}

TEST_F(StreamedOutput, ThePreviewShowsItsFirstPageBeforeTheRestIsLaidOut)
{
    executeCommand(ReportId::Trips);
    reportObject(ReportId::Trips).Show();
    frmReportPreview* preview = reportObject(ReportId::Trips).window();
    ASSERT_NE(preview, nullptr);
    auto* label = preview->findChild<QLabel*>(QStringLiteral("lblPage"));
    ASSERT_NE(label, nullptr);

    // Shown at once, before the report has been measured: its first page, its count to come.
    EXPECT_EQ(preview->knownPageCount(), -1);
    EXPECT_EQ(label->text(), QStringLiteral("Page 1 of \u2026"));
    ASSERT_NE(preview->shownPage(), nullptr);
    EXPECT_NE(itemWithText(*preview->shownPage(), QStringLiteral("TRAVEL  REPORTS  SUMMARY")), nullptr);
    EXPECT_NE(itemWithText(*preview->shownPage(), QStringLiteral("\u2026")), nullptr);

    // Then counted, on the preview's own paper, as every page laid out at once counts them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->knownPageCount() >= 0; }, 60000));
    const int pages = int(reportObject(ReportId::Trips).render().pages.size());
    EXPECT_EQ(preview->knownPageCount(), pages);
    EXPECT_EQ(label->text(), QStringLiteral("Page 1 of %1").arg(pages));
    EXPECT_NE(itemWithText(*preview->shownPage(), QString::number(pages)), nullptr);
    EXPECT_EQ(itemWithText(*preview->shownPage(), QStringLiteral("\u2026")), nullptr);
}

QString queryPlan(const TestFolder& folder, const QString& sql, const QVariantList& params = {})
{
    QStringList steps;
    const auto plan = folder.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    for (plan->moveFirst(); !plan->eof(); plan->moveNext())
        steps << plan->field(QStringLiteral("detail")).toString();
    return steps.join(QLatin1Char('|'));
}

TEST_F(StreamedOutput, TheWholeLogIsReadThroughIndexesWithoutASortOfItsTrips)
{
    QVariantList params;
    const QString trips = queryPlan(log(), summarySql({}, false, params));
    EXPECT_TRUE(trips.contains(QStringLiteral("idxTripsStartDate"))) << trips.toStdString();
    EXPECT_FALSE(trips.contains(QStringLiteral("TEMP B-TREE"))) << trips.toStdString();

    const QString byTraveller = queryPlan(log(), summarySql({}, true, params));
    EXPECT_TRUE(byTraveller.contains(QStringLiteral("SEARCH TABLE tblTrips AS t USING INDEX idxTripsUserName")))
        << byTraveller.toStdString();
    EXPECT_EQ(byTraveller.count(QStringLiteral("TEMP B-TREE")), 1) << "the names alone: " << byTraveller.toStdString();
}

TEST_F(StreamedOutput, APeriodReadsOnlyItsTripsThroughTheStartDayIndex)
{
    const report::TripFilter filters[] = {
        {QDate(2021, 1, 1), QDate(2022, 6, 30), {}},
        {QDate(2021, 1, 1), {}, {}},
        {{}, QDate(2020, 6, 30), {}},
        {QDate(2021, 1, 1), QDate(2021, 12, 31), QStringLiteral("Bo Ray")},
    };
    for (const report::TripFilter& filter : filters) {
        for (const bool byTraveller : {false, true}) {
            QVariantList params;
            const QString sql = summarySql(filter, byTraveller, params);
            SCOPED_TRACE(sql.toStdString());
            // With a traveller the summary of trips may read that traveller's through the
            // traveller index instead: either reads only the trips chosen.
            const QString read = queryPlan(log(), sql, params);
            const bool throughIndex = read.contains(QStringLiteral("USING INDEX idxTripsStartDay")) ||
                                      (!filter.user.isEmpty() && !byTraveller &&
                                       read.contains(QStringLiteral("USING INDEX idxTripsUserName")));
            EXPECT_TRUE(throughIndex) << read.toStdString();
        }
    }
}

}  // namespace
