// Trips brought in from a CSV file: what is found in the file, what becomes of each row, what
// is stored and announced, and roadfarer-db import from end to end.
#include "common/seed.h"
#include "common/testfolder.h"
#include "common/toolrun.h"
#include "imports/importstore.h"
#include "platform/error.h"
#include "platform/schema.h"
#include "travel/travellog.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace imports;

namespace {

// Looks the mapping up backwards: it is indexed by trip column and holds file columns, counted
// from 0. Gives the first trip column fed by fileColumn, or an empty string when none is.
QString mappedTo(const Mapping& mapping, int fileColumn)
{
    const auto at = std::find(mapping.begin(), mapping.end(), fileColumn);
    return at == mapping.end() ? QString() : schema::tripColumns()[int(at - mapping.begin())];
}

// Takes the detected choices as they are and touches no folder. With the default Known there is no
// stored trip or traveller to compare with, so a lone row can't come out as a duplicate.
Preview previewOf(const QByteArray& bytes, const Known& known = {})
{
    const CsvFile file = readCsv(bytes);
    return preview(file, detectChoices(file), known);
}

QString text(const QVariant& value)
{
    return value.toString();
}

}  // namespace

// Each way a file is written is read as written, and said in the preview.
TEST(ImportDetection, ReadsEachFileAsItIsWritten)
{
    // The separator and the mark are plain chars here, widened to QLatin1Char where they are
    // compared.
    struct Case {
        const char* what;
        QByteArray bytes;
        QString encoding;
        char separator;
        char decimalMark;
        bool markFound;
        std::optional<DateOrder> dateOrder;  // nothing: the file says none
        QString traveller, start, lodging;   // the first trip as read
    };
    // In the first case the apostrophe before "=Ana" is dropped on reading. "1,234" is read as
    // 1234 with a point as the mark, while "0,445" makes the comma the mark. The Latin-1 case
    // fills Tips and not Lodging, so its lodging is 0; its literal is split because \xf1 followed
    // by "e" would be taken as one longer hex escape. The last case has no amounts: the mark stays
    // a point and is reported as not found.
    const std::vector<Case> cases = {
        {"our export: BOM, comma, point, ISO", "\xEF\xBB\xBFUserName,StartDate,Lodging\r\n'=Ana,2026-03-25,1234.56\r\n",
         "UTF-8 with BOM", ',', '.', true, std::nullopt, "=Ana", "2026-03-25", "1234.56"},
        {"semicolon, grouped comma decimal, day first", "Name;Date;Hotel\nAna;25/03/2026;1.234,56\n", "UTF-8", ';', ',',
         true, DateOrder::DayFirst, "Ana", "2026-03-25", "1234.56"},
        {"tab, a rate with a decimal comma, month first",
         "Traveler\tStart Date\tRate\tLodging\nAna\t03/25/2026\t0,445\t7\n", "UTF-8", '\t', ',', true,
         DateOrder::MonthFirst, "Ana", "2026-03-25", "7"},
        // no day past the 12th: dots, or a decimal comma, say the day comes first whatever the region
        {"dotted dates, day first assumed", "Name;Date;Hotel\nAna;03.11.2026;1,50\n", "UTF-8", ';', ',', true,
         std::nullopt, "Ana", "2026-11-03", "1.5"},
        {"decimal comma, day first assumed", "Name;Date;Hotel\nAna;03/11/2026;1,50\n", "UTF-8", ';', ',', true,
         std::nullopt, "Ana", "2026-11-03", "1.5"},
        {"grouping by commas is no decimal comma", "Traveller,Date,Lodging\nAna,2026-03-25,\"1,234\"\n", "UTF-8", ',',
         '.', true, std::nullopt, "Ana", "2026-03-25", "1234"},
        {"not UTF-8: Latin-1",
         "Name;Date;Tips\nN\xfa\xf1"
         "ez;2026-03-25;3,50\n",
         "Latin-1 (not valid UTF-8)", ';', ',', true, std::nullopt, QStringLiteral("Núñez"), "2026-03-25", "0"},
        {"UTF-8 without BOM, LF", "User,Start\nJos\xc3\xa9,2026-03-25\n", "UTF-8", ',', '.', false, std::nullopt,
         QStringLiteral("José"), "2026-03-25", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Preview p = previewOf(c.bytes);
        EXPECT_EQ(p.file.encoding, c.encoding);
        EXPECT_EQ(p.file.separator, QLatin1Char(c.separator));
        EXPECT_EQ(p.choices.decimalMark, QLatin1Char(c.decimalMark));
        EXPECT_EQ(p.choices.decimalMarkFound, c.markFound);
        // An order that was only assumed counts as not found. "03.11.2026" leaves this flag false,
        // and the assumption shows in the start date read below, 2026-11-03.
        EXPECT_EQ(p.choices.dateOrderFound, c.dateOrder.has_value());
        if (c.dateOrder) {
            EXPECT_EQ(p.choices.dateOrder, *c.dateOrder);
        }
        // These two stop the case at once, because the checks after them index the first row and
        // its values.
        ASSERT_EQ(p.rows.size(), 1u);
        ASSERT_EQ(p.rows[0].kind, RowFate::New) << p.rows[0].reason.toStdString();
        // The values stand in the order of the trip columns, not of the file: 0 is the traveller,
        // 3 the start date and 10 the lodging, wherever the file had them.
        const QVariantList& v = p.rows[0].trip.values;
        EXPECT_EQ(text(v[0]), c.traveller);
        EXPECT_EQ(v[3].toDate().toString(Qt::ISODate), c.start);
        // The default format gives six significant digits, which hides the float's rounding:
        // 1234.56 comes back as "1234.56" and not with the float's further digits. An expected
        // amount with more than six digits would not match.
        EXPECT_EQ(QString::number(v[10].toFloat()), c.lodging);
        EXPECT_TRUE(previewLines(p).join(QLatin1Char('\n')).contains(c.encoding));
    }
}

TEST(ImportDetection, QuotedFieldsKeepTheirQuotesAndLineBreaks)
{
    const Preview p =
        previewOf("Name,Date,Notes\r\nAna,2026-03-25,\"said \"\"hi\"\"\r\nthen left\"\r\nBo,2026-03-26,x\r\n");
    ASSERT_EQ(p.rows.size(), 2u);
    // The doubled quotes become single ones, and the CR LF inside the field is kept as a bare line
    // feed.
    EXPECT_EQ(text(p.rows[0].trip.values[32]), QStringLiteral("said \"hi\"\nthen left"));
    EXPECT_EQ(p.rows[1].line, 4);  // the quoted line break counts
}

// The header's names, in any order, find their trip columns.
TEST(ImportDetection, HeaderNamesFindTheirColumns)
{
    // An empty second name means that the header must stay unmatched: "Receipts attached" belongs
    // to no one receipt column. "Miles" is the distance but "Mileage" the amount paid for it, so
    // the two must not be swapped.
    const std::vector<std::pair<QString, QString>> names = {
        {"UserName", "UserName"},
        {"Traveller", "UserName"},
        {"Traveler", "UserName"},
        {"Name", "UserName"},
        {"User", "UserName"},
        {"Destination", "Destination"},
        {"To", "Destination"},
        {"Place", "Destination"},
        {"Date", "StartDate"},
        {"Start", "StartDate"},
        {"Start Date", "StartDate"},
        {"End", "EndDate"},
        {"End Date", "EndDate"},
        {"Odometer Start", "OdometerStart"},
        {"Miles", "TotalMiles"},
        {"Km", "TotalMiles"},
        {"Distance", "TotalMiles"},
        {"Rate", "MileageRate"},
        {"Mileage", "TotalMileage"},
        {"Lodging", "Lodging"},
        {"Fuel Cost", "Fuel"},
        {"Telephone", "Phone"},
        {"Tips", "Tips"},
        {"Gratuities", "Tips"},
        {"Gratuties", "Tips"},
        {"Parking Expense", "Parking"},
        {"Miscellaneous", "Misc"},
        {"Rental Car", "Rental"},
        {"Lodging receipts", "R0X"},
        {"Rental receipts", "R9X"},
        {"total_expense", "TotalExpense"},
        {"GRAND TOTAL", "GrandTotal"},
        {"Notes", "Notes"},
        {"Receipts attached", ""},
    };
    // The header under test comes second, after a name that matches nothing, so its file column is
    // 1 and a match has to come from the name. An unmatched column gives a null string, which Qt
    // holds equal to the expected "".
    for (const auto& [header, column] : names)
        EXPECT_EQ(mappedTo(matchColumns({QStringLiteral("Something else"), header}), 1), column)
            << header.toStdString();
}

// A column the file names its own way is matched by the caller, and the preview follows.
TEST(ImportDetection, TheCallerMatchesAColumnAndThePreviewFollows)
{
    const CsvFile file = readCsv("Name,Date,Spent on food\nAna,2026-03-25,12.50\n");
    Choices choices = detectChoices(file);
    EXPECT_EQ(mappedTo(choices.mapping, 2), QString());
    // An unmatched column adds nothing to the sums, even though its 12.50 would read as an amount.
    EXPECT_EQ(preview(file, choices, {}).expenseCents, 0);
    // The slot is the trip column's index and the value the file column, from 0. The name has to
    // be one of tripColumns(), since indexOf gives -1 for any other.
    choices.mapping[size_t(schema::tripColumns().indexOf(QStringLiteral("Meals")))] = 2;
    // The same parsed file serves again; only the choices differ, so 12.50 now counts as 1250
    // cents.
    const Preview p = preview(file, choices, {});
    EXPECT_EQ(p.expenseCents, 1250);
    EXPECT_TRUE(previewLines(p).contains(QStringLiteral("  Spent on food -> Meals")));
}

// A log with one trip and its traveller already in it, made anew for each test, for imports that
// run inside the test's own process.
class ImportLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        insertTrip(folder, TripRow{});  // T-1: Pat Traveler, Springfield, 2024-03-04 to 08
        // With Pat in the user table, a row of Pat's adds no traveller, and the next user number
        // to give is U-2.
        insertUser(folder, {0,
                            QStringLiteral("U-1"),
                            QStringLiteral("Pat"),
                            QStringLiteral("Traveler"),
                            {},
                            {},
                            {},
                            {},
                            {},
                            QStringLiteral("Pat Traveler")});
        // The travel log is shared by the whole process, so it is renewed for each test, after the
        // rows above are in place.
        travelLog().renew();
    }
    // Runs before the fixture's members are destroyed, so the shared log is let go while the
    // folder still exists.
    void TearDown() override { travelLog().release(); }

    // The name is the same at each call, so a path returned earlier stands for the bytes written
    // last. Preview one file before writing the next.
    QString csvFile(const QByteArray& bytes) const
    {
        folder.writeFile(QStringLiteral("in.csv"), bytes);
        return folder.path() + QStringLiteral("/in.csv");
    }
    // The name goes into the SQL as text because a table can't be a bound parameter; pass literals
    // only.
    int count(const char* table) const
    {
        return folder.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
    }

    TestFolder folder;
};

// Eleven columns, so a whole row has ten commas. The error columns expected below are positions in
// this header counted from 1: Start is 3, Rate 8, Lodging 9, Meals 10. Moving a column here means
// changing them there.
const QByteArray kHeader =
    "Traveller,Destination,Start,End,Odometer Start,Odometer End,Miles,Rate,Lodging,Meals,"
    "Total Expense\r\n";

// What becomes of a row: its last line is the row looked at.
TEST_F(ImportLog, EachRowHasItsFate)
{
    struct Case {
        const char* what;
        QByteArray lines;
        RowFate::Kind kind;
        int column;    // an error's
        QString says;  // in the reason, the duplicate's trip or a note
    };
    // The same traveller, destination and dates make a duplicate whatever the letter case; another
    // destination is still one when the dates and figures agree. A rate may have three decimals,
    // an amount only two. A total that disagrees with its parts, 99.00 against 10.00 + 5.50,
    // leaves the row new and adds a note.
    const std::vector<Case> cases = {
        {"new", "Sam Lee,Boston,2026-03-02,2026-03-03,100,200,,0.5,10.00,5.5,\r\n", RowFate::New, 0, ""},
        {"the same trip", "pat traveler,SPRINGFIELD,2024-03-04,2024-03-08,12000,13234,,0.1,1,2,\r\n",
         RowFate::Duplicate, 0, "T-1"},
        {"the same figures", "Pat Traveler,Elsewhere,2024-03-04,2024-03-08,,,1234,0.445,2166.09,,\r\n",
         RowFate::Duplicate, 0, "T-1"},
        {"an earlier row of the file", "Sam Lee,Boston,2026-03-02,,,,,,1,,\r\nSam Lee,Boston,2026-03-02,,,,,,1,,\r\n",
         RowFate::Duplicate, 0, "line 2"},
        {"ragged", "Sam Lee,Boston,2026-03-02\r\n", RowFate::Error, 0, "3 fields"},
        {"an impossible date", "Sam Lee,Boston,2026-02-30,,,,,,,,\r\n", RowFate::Error, 3, "not a date"},
        {"the end before the start", "Sam Lee,Boston,2026-03-05,2026-03-04,,,,,,,\r\n", RowFate::Error, 4,
         "ends before"},
        {"text in an amount", "Sam Lee,Boston,2026-03-02,,,,,0.5,ten,,\r\n", RowFate::Error, 9, "not a number"},
        {"an amount with three decimals", "Sam Lee,Boston,2026-03-02,,,,,0.5,1.50,2.345,\r\n", RowFate::Error, 10,
         "more than two decimals"},
        {"a rate with four decimals", "Sam Lee,Boston,2026-03-02,,,,,0.4455,,,\r\n", RowFate::Error, 8,
         "more than three decimals"},
        {"no traveller", ",Boston,2026-03-02,,,,,,,,\r\n", RowFate::Error, 1, "empty"},
        {"a total that disagrees", "Sam Lee,Boston,2026-03-02,,,,,,10.00,5.50,99.00\r\n", RowFate::New, 0,
         "99.00 in the file, 15.50 from its parts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Unlike previewOf, this compares the rows with the trips in the folder's log, which is
        // how T-1 can be named as the one repeated.
        const Preview p = previewFile(csvFile(kHeader + c.lines), folder.path());
        ASSERT_FALSE(p.rows.empty());
        const RowFate& row = p.rows.back();
        EXPECT_EQ(row.kind, c.kind) << row.reason.toStdString();
        EXPECT_EQ(row.column, c.column);
        // A row explains itself in one of three places depending on its kind; joined, they can be
        // searched with one expected text. An empty text is found in any string, so the plain new
        // row passes here.
        const QString said = row.reason + row.duplicateOf + row.notes.join(QLatin1Char(' '));
        EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
        EXPECT_EQ(row.line, int(c.lines.count('\n')) + 1);
    }
}

// One transaction: the trips numbered after the last, the new traveller, one notice of each,
// the totals to the cent, a backup first and a note in error.log.
TEST_F(ImportLog, StoresWhatThePreviewShowsAndAnnouncesIt)
{
    // Sam's row comes to 44.50 + 15.50 = 60.00 and Chicago's to 3.50 + 0.30 = 3.80. The middle row
    // repeats T-1 and must count in neither the sums nor the numbering.
    const Preview p =
        previewFile(csvFile(kHeader + "Sam Lee,Boston,2026-03-02,2026-03-03,100,200,,0.445,10.00,5.5,\r\n"
                                      "Pat Traveler,Springfield,2024-03-04,2024-03-08,12000,13234,,,,,\r\n"
                                      "Pat Traveler,Chicago,2026-04-01,,,,7,0.5,0.1,0.2,\r\n"),
                    folder.path());
    EXPECT_EQ(p.incoming, 2);
    EXPECT_EQ(p.duplicates, 1);
    EXPECT_EQ(p.newTravellers, QStringList{QStringLiteral("Sam Lee")});
    // Summed in whole cents, 6380 here, because 0.1 + 0.2 is not exactly 0.3 in floating point.
    EXPECT_EQ(p.grandCents, 4450 + 1550 + 350 + 30);  // 100 mi at 0.445 and 7 mi at 0.5 to the cent, and the parts
    int tripNotices = 0, userNotices = 0;
    // Ends both connections when the test does. The lambdas hold the counters by reference and the
    // travel log outlives them, so this has to be declared after the counters, to be destroyed
    // first.
    QObject context;
    QObject::connect(&travelLog(), &TravelLog::tripsChanged, &context, [&](const QObject*, const TripChange& change) {
        EXPECT_EQ(change.kind, TripChange::Several);
        ++tripNotices;
    });
    QObject::connect(&travelLog(), &TravelLog::usersChanged, &context, [&](const QObject*) { ++userNotices; });

    // The listeners have to be connected by now, as the notices are counted straight after the
    // call.
    const Outcome outcome = storeImport(p, folder.path());

    // The skipped duplicate uses up no number: the rows before and after it get T-2 and T-3.
    EXPECT_EQ(outcome.tripIDs, (QStringList{QStringLiteral("T-2"), QStringLiteral("T-3")}));
    EXPECT_EQ(outcome.userIDs, QStringList{QStringLiteral("U-2")});
    EXPECT_EQ(outcome.skipped, 1);
    EXPECT_EQ(tripNotices, 1);
    EXPECT_EQ(userNotices, 1);
    EXPECT_EQ(count("tblTrips"), 3);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT GrandTotal FROM tblTrips WHERE TripID = 'T-2'")).toDouble(), 60.0);
    // Read as text so that a rate which had passed through a float would show its extra digits.
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT MileageRate FROM tblTrips WHERE TripID = 'T-2'")).toString(),
              QStringLiteral("0.445"));
    EXPECT_EQ(folder
                  .scalar(QStringLiteral("SELECT FName || '|' || LName || '|' || UserID FROM tblUsers "
                                         "WHERE UserName = 'Sam Lee'"))
                  .toString(),
              QStringLiteral("Sam|Lee|U-2"));
    EXPECT_TRUE(QFile::exists(outcome.backup));
    QFile log(folder.path() + QStringLiteral("/error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("2 trip(s) imported (1 duplicate(s) skipped, 1 traveller(s) added)"));
}

// A row the database refuses (a destination longer than it keeps) after others went in: none stays.
TEST_F(ImportLog, AFailureHalfWayStoresNothing)
{
    const QByteArray longName = QByteArray(101, 'x');
    const Preview p = previewFile(
        csvFile(kHeader + "Sam Lee,Boston,2026-03-02,,,,,,1,,\r\nSam Lee," + longName + ",2026-03-09,,,,,,1,,\r\n"),
        folder.path());
    // The preview lets the long name through, so the refusal comes only while storing. Were it
    // caught here, the throw below would say nothing about undoing the first row.
    ASSERT_EQ(p.incoming, 2);
    EXPECT_THROW(storeImport(p, folder.path()), platform::Error);
    EXPECT_EQ(count("tblTrips"), 1);
    // Sam Lee is new to the log, so the traveller has to go back along with the trip; only Pat is
    // left.
    EXPECT_EQ(count("tblUsers"), 1);
}

// roadfarer-db import, as a user runs it.
class ImportCommand : public ::testing::Test {
protected:
    // Runs a tool as a separate process on the given folder, with the caller's environment.
    // ROADFARER_KILL_AT is added only when a point is named, so other runs go to their end.
    ToolRun run(const TestFolder& in, const QString& program, const QStringList& args, const QString& killAt = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!killAt.isEmpty())
            env.insert(QStringLiteral("ROADFARER_KILL_AT"), killAt);
        return runProcess(program, QStringList{QStringLiteral("--folder"), in.path()} + args, {}, env);
    }
    ToolRun import(const TestFolder& in, const QStringList& args, const QString& killAt = {})
    {
        return run(in, QStringLiteral(ROADFARER_DB_TOOL), QStringList{QStringLiteral("import")} + args, killAt);
    }
    // The trips of a folder as roadfarer-report writes them, the trip numbers blanked.
    QList<QStringList> exported(const TestFolder& in, const QString& file)
    {
        const ToolRun report = run(in, QStringLiteral(ROADFARER_REPORT_TOOL), {QStringLiteral("csv"), file});
        // EXPECT and not ASSERT, here and below, because gtest's ASSERT macros return without a
        // value and so can't be used in a function that returns one.
        EXPECT_EQ(report.exitCode, 0) << report.err.toStdString();
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QList<QStringList> rows;
        // The loop keeps the temporary file alive because rows is a data member of it; behind an
        // accessor that returned a reference, it could be gone before the first pass. The header
        // is among the rows and has its third field blanked too, on both sides of a comparison.
        for (CsvRow& row : readCsv(f.readAll()).rows) {
            row.fields[2].clear();
            rows << row.fields;
        }
        return rows;
    }
    static int trips(const TestFolder& in)
    {
        return in.scalar(QStringLiteral("SELECT count(*) FROM tblTrips")).toInt();
    }
};

// Our own CSV, imported into an empty log, exports again as it was but for the trip numbers.
TEST_F(ImportCommand, TheExportComesBackAsItWas)
{
    TestFolder source;
    TripRow first;
    // Holds what a CSV can spoil: a leading "=", a separator, quotes and a line break.
    first.notes = QStringLiteral("=SUM(A1); \"quoted\"\nsecond line,+1");
    TripRow second;
    second.tripID = QStringLiteral("T-7");
    second.userName = QStringLiteral("José Núñez");
    second.destination = QStringLiteral("Köln; Bonn");
    second.start = QDate(2025, 11, 30);
    second.end = QDate(2025, 12, 2);
    // The three figures go together: 1234 miles at 0.585 make 721.89, which is part of the grand
    // total. Change one and the others must follow, or the import's own sums will differ from the
    // export.
    second.rate = 0.585;
    second.mileage = 721.89;
    second.grandTotal = 2888.98;
    insertTrip(source, first);
    insertTrip(source, second);
    const QString file = source.path() + QStringLiteral("/trips.csv");
    const QList<QStringList> before = exported(source, file);
    // The header and two trips.
    ASSERT_EQ(before.size(), 3);

    TestFolder target;
    // The target numbers its trips afresh, so the source's T-7 arrives as T-2; this is why
    // exported() blanks the numbers.
    const ToolRun imported = import(target, {file, QStringLiteral("--yes")});
    ASSERT_EQ(imported.exitCode, 0) << imported.out.toStdString() << imported.err.toStdString();
    EXPECT_TRUE(imported.out.contains(QStringLiteral("Imported 2 trip(s) (T-1 to T-2), 2 traveller(s) added")))
        << imported.out.toStdString();
    EXPECT_EQ(exported(target, target.path() + QStringLiteral("/again.csv")), before);
}

// Without --yes, with --dry-run, or with a row in error nothing is stored; the errors are named.
TEST_F(ImportCommand, StoresOnlyWhenToldAndClean)
{
    // One log serves the cases in turn, and the stored count is what it holds after each run. The
    // case that stores must stay last, or the zeros before it would no longer hold.
    TestFolder log;
    log.writeFile(QStringLiteral("good.csv"), "Name,Date,Meals\nAna,2026-03-25,12.50\n");
    log.writeFile(QStringLiteral("bad.csv"), "Name,Date,Meals\nAna,2026-03-25,12.50\nBo,2026-03-26,1.234\n");
    const QString good = log.path() + QStringLiteral("/good.csv"), bad = log.path() + QStringLiteral("/bad.csv");
    struct Case {
        QStringList args;
        int exitCode;
        int stored;
        QString says;
    };
    // --dry-run wins over --yes, and leaving out --yes is no failure: both exit with 0. In bad.csv
    // Ana's row is good, yet Bo's three decimals keep it out too.
    const std::vector<Case> cases = {
        {{good}, 0, 0, "give --yes"},
        {{good, QStringLiteral("--yes"), QStringLiteral("--dry-run")}, 0, 0, "Nothing was stored."},
        {{bad, QStringLiteral("--yes")}, 1, 0, "Line 3, column 3: error: Meals: \"1.234\" has more than two decimals"},
        {{good, QStringLiteral("--yes")},
         0,
         1,
         "Coming in: 1 trip(s); mileage 0.00, expenses 12.50, grand total 12.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const ToolRun r = import(log, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(trips(log), c.stored);
        // The row errors are looked for on standard output, as part of the preview, and not on
        // standard error.
        EXPECT_TRUE(r.out.contains(c.says)) << r.out.toStdString();
    }
}

// Killed just before the commit: the log opens as it was.
TEST_F(ImportCommand, AKillBeforeTheCommitLeavesTheLogAsItWas)
{
    TestFolder log;
    insertTrip(log, TripRow{});
    log.writeFile(QStringLiteral("in.csv"), "Name,Date,Meals\nAna,2026-03-25,12.50\nBo,2026-03-26,1\n");
    const ToolRun r = import(log, {log.path() + QStringLiteral("/in.csv"), QStringLiteral("--yes")},
                             QStringLiteral("travel:before-commit"));
    // Shows that the kill took place. A run that got to its end would exit with 0, and the counts
    // below would then test nothing.
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_EQ(trips(log), 1);
    // The seeded trip brings no user row with it, so any found here would be left over from the
    // import.
    EXPECT_EQ(log.scalar(QStringLiteral("SELECT count(*) FROM tblUsers")).toInt(), 0);
}

TEST_F(ImportCommand, RefusesTheLogItself)
{
    TestFolder log;
    const ToolRun r = import(log, {log.databaseFile(), QStringLiteral("--yes")});
    // A refused file exits with 2 and explains itself on standard error, apart from the 1 given
    // for a row in error.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("is the log itself"))) << r.err.toStdString();
    EXPECT_EQ(trips(log), 0);
}
