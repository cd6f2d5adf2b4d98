// Every report and the CSV over a log of a few thousand trips, held to the pages and bytes they
// gave before the engine streamed its rows: the same texts in the same places on the same number
// of pages, the traveller groups continued across pages, the totals to the cent.
#include "longlog.h"
#include "pagecheck.h"
#include "reports/csvexport.h"
#include "reports/reportobjects.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

// Renders reports and writes CSV files from a long log, then compares page counts, trip counts and
// shortened SHA-256 digests with the values in two tables. executeCommand() gives a report its
// trip and filter, and render() turns it into pages for US Letter paper. A digest says only that
// something differs, so the counts beside it give the first hint of where. A wanted change of the
// log's rows, fonts or layout needs new table values.
class SamePages : public LongLogFixture {};

// Everything a page shows, in order: each item's kind, box, text, font and alignment.
QByteArray pagesDigest(const report::Document& document)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const report::Page& page : document.pages) {
        // Marks the start of a page, so the same items divided differently among pages give
        // another digest.
        hash.addData("\f");
        for (const report::Primitive& p : page.items) {
            const QString line = QStringLiteral("%1 %2,%3,%4,%5 %6 %7/%8/%9 %10 %11%12\n")
                                     .arg(int(p.kind))
                                     .arg(p.rect.x())
                                     .arg(p.rect.y())
                                     .arg(p.rect.width())
                                     .arg(p.rect.height())
                                     .arg(p.text, p.font.family)
                                     .arg(p.font.points)
                                     .arg(p.font.bold)
                                     .arg(int(p.align))
                                     .arg(p.oneLine)
                                     .arg(p.fits);
            hash.addData(line.toUtf8());
        }
    }
    // Keeps 16 of the 64 hex digits, the length the tables hold.
    return hash.result().toHex().left(16);
}

// tripID matters to the single trip report; the other rows leave it empty and use filter instead.
struct ReportCase {
    const char* name;
    ReportId id;
    const char* tripID;
    report::TripFilter filter;
    int pages;
    const char* digest;
};

// A null date leaves that end of the period open and an empty user means every traveller:
// period({}, {}, "Bo Ray") takes the trips of one traveller at any date.
report::TripFilter period(QDate from, QDate to, const char* user = "")
{
    report::TripFilter filter;
    filter.from = from;
    filter.to = to;
    filter.user = QString::fromUtf8(user);
    return filter;
}

const ReportCase kReports[] = {
    {"trip", ReportId::TripReport, "T-1", {}, 1, "bf1084fdcff41bf8"},
    {"trip with long destination", ReportId::TripReport, "T-1100", {}, 1, "a5c687f98a8b2aae"},
    {"trips", ReportId::Trips, "", {}, kLongLogTripsPages, "ccdcb94bd85e3905"},
    {"trips in a period", ReportId::Trips, "", period({2021, 1, 1}, {2022, 6, 30}), 57, "2245e861649964d4"},
    {"trips of one traveller", ReportId::Trips, "", period({}, {}, "Bo Ray"), 75, "0a7e695001a71b7f"},
    {"trips of one traveller in a period", ReportId::Trips, "", period({2020, 3, 1}, {}, "Núñez, Ana"), 39,
     "277a015e35f4b797"},
    {"by traveller", ReportId::UserTrips, "", {}, 307, "b49f8da10fd021a0"},
    {"by traveller in a period", ReportId::UserTrips, "", period({2021, 1, 1}, {2022, 6, 30}), 60, "1b17f5c8ae9de6d0"},
    {"by traveller, one traveller", ReportId::UserTrips, "", period({}, {}, "Bo Ray"), 77, "35acaeb6bbc9cd91"},
    {"by traveller, one in a period", ReportId::UserTrips, "", period({}, {2023, 12, 31}, "Pat Traveler"), 77,
     "a787c960924b7581"},
};

TEST_F(SamePages, EveryReportPrintsTheSamePages)
{
    for (const ReportCase& c : kReports) {
        SCOPED_TRACE(c.name);
        // Several rows share a report ID, so each run must replace the filter of the row before;
        // one left over would change the page count.
        executeCommand(c.id, QString::fromLatin1(c.tripID), c.filter);
        const report::Document doc = reportObject(c.id).render(usLetter());
        EXPECT_EQ(int(doc.pages.size()), c.pages);
        EXPECT_EQ(pagesDigest(doc), QByteArray(c.digest));
    }
}

// sha256 holds only the first 16 hex digits.
struct CsvCase {
    const char* name;
    report::TripFilter filter;
    int trips;
    const char* sha256;
};

const CsvCase kCsv[] = {
    {"every trip", {}, kLongLogTrips, "7b6db013596806fc"},
    {"a period", period({2021, 1, 1}, {2022, 6, 30}), 563, "4a6bde377fbcb5f2"},
    {"a traveller in a period", period({2020, 3, 1}, {}, "Núñez, Ana"), 381, "c26f58f68a35aa9d"},
};

TEST_F(SamePages, TheCsvKeepsEveryByte)
{
    // One file serves all cases. The full export comes first and the shorter ones go over it, so
    // bytes left from the longer file would change the checksum.
    const QString file = log().path() + QStringLiteral("/trips.csv");
    for (const CsvCase& c : kCsv) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(report::exportTripsCsv(file, c.filter), c.trips);
        EXPECT_EQ(fileChecksum(file).left(16), QByteArray(c.sha256));
    }
}

}  // namespace
