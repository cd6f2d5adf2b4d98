// roadfarer-report end to end: a PDF written, nothing to report, and bad requests.
#include "tripdata.h"

#include <QFile>

namespace {

// Runs roadfarer-report through runTool and checks its exit code, its error text and the file it
// leaves. Trips are first inserted into the fixture's folder, which the tool is then given with
// --folder. The code is 0 when the report was written, 1 when no trip matched, and 2 for a bad
// request or a failed export.
class Cli : public ReportFixture {
protected:
    ToolRun run(const QStringList& args) { return runTool(args); }
};

TEST_F(Cli, WritesTheTripReportAsPdf)
{
    TripRow trip;
    trip.destination =
        QStringLiteral("Springfield, by way of Shelbyville, Capital City and the long road along the lake shore");
    insertTrip(folder, trip);
    const QString pdf = folder.path() + QStringLiteral("/out/trip.pdf");
    // The tool does not make missing folders for its output, as the Export Error case below shows.
    QDir().mkpath(folder.path() + QStringLiteral("/out"));
    const ToolRun r =
        run({QStringLiteral("--folder"), folder.path(), QStringLiteral("trip"), QStringLiteral("T-1"), pdf});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The character after "/Page" is part of the search, so that the "/Type /Pages" node of the
    // page tree is not counted as a page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1)
        << "one page";
    if (const QString keep = qEnvironmentVariable("ROADFARER_KEEP_SAMPLE_PDF"); !keep.isEmpty()) {
        // QFile::copy does not overwrite, so an earlier sample has to go first.
        QFile::remove(keep);
        QFile::copy(pdf, keep);
    }
}

TEST_F(Cli, NothingToReportAndBadRequests)
{
    const QString pdf = folder.path() + QStringLiteral("/none.pdf");
    ToolRun r = run({QStringLiteral("--folder"), folder.path(), QStringLiteral("trip"), QStringLiteral("T-7"), pdf});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("No Trip records were found! "))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    // The trip ID is left out, so the file name stands in its place and the command is one
    // argument short.
    r = run({QStringLiteral("--folder"), folder.path(), QStringLiteral("trip"), pdf});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("usage")));

    r = run({QStringLiteral("--folder"), folder.path() + QStringLiteral("/missing"), QStringLiteral("trip"),
             QStringLiteral("T-1"), pdf});
    EXPECT_EQ(r.code, 2);
    EXPECT_FALSE(r.err.isEmpty());

    // The trip must exist now, or the run would end with code 1 as above and not reach the export.
    insertTrip(folder, TripRow{});
    r = run({QStringLiteral("--folder"), folder.path(), QStringLiteral("trip"), QStringLiteral("T-1"),
             folder.path() + QStringLiteral("/no/such/folder/x.pdf")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Export Error: 75"))) << r.err.toStdString();
}

}  // namespace
