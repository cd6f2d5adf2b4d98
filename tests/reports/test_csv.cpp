// The CSV export and roadfarer-report's summary and csv commands: awkward texts survive a round
// trip, the rows and columns a spreadsheet gets, and the tool's answers.
#include "common/csvread.h"
#include "platform/recordset.h"
#include "reports/csvexport.h"
#include "reports/dataReport.h"
#include "reports/exportfolder.h"
#include "reports/reportobjects.h"
#include "tripdata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Checks the trips CSV as the export functions build it and as roadfarer-report writes it, and
// also where the export dialogs start. The Csv tests insert trips into the fixture's folder,
// export them, read the text back with parseCsv and find cells by the names in row 0. Trips follow
// the header with the newest start date first, so the start dates a test gives decide which row
// holds which trip. The export folder test stands apart from the fixture and works in a temporary
// home.
class Csv : public ReportFixture {
protected:
    // Puts --folder in front, so args begin with the command, such as csv or trips.
    ToolRun run(const QStringList& args)
    {
        return runTool(QStringList{QStringLiteral("--folder"), folder.path()} + args);
    }
    // Returns the header and then one row for each trip, so three trips give four rows. The count
    // the export reports is checked against tblTrips itself. The checks are EXPECT because ASSERT
    // can only be used in a function that returns void.
    std::vector<QStringList> exported()
    {
        const QString file = folder.path() + QStringLiteral("/trips.csv");
        EXPECT_EQ(report::exportTripsCsv(file), folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblTrips")).toInt());
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return parseCsv(QString::fromUtf8(in.readAll()));
    }
};

TEST_F(Csv, AwkwardTextsSurviveARoundTrip)
{
    // Covers what a CSV field must quote or double: commas, quotes, LF and CR LF, and a text made
    // of nothing but two quotes. The empty QString must come back as an empty cell.
    const QString texts[][3] = {
        // user name, destination, notes
        {QStringLiteral("Ann \"Red\" O'Neil, Jr."), QStringLiteral("Gdańsk, \"Old Town\""),
         QStringLiteral("Line one,\nline \"two\"\r\nline three")},
        {QStringLiteral("Bo Ray"), QStringLiteral("Zürich"), QStringLiteral("\"\"")},
        {QStringLiteral("Cy = Young"), QStringLiteral(",,,"), QString()},
    };
    for (int i = 0; i < 3; ++i) {
        TripRow t;
        t.tripID = QStringLiteral("T-%1").arg(i + 1);
        t.userName = texts[i][0];
        t.destination = texts[i][1];
        t.notes = texts[i][2];
        // T-1 to T-3 start on 1, 2 and 3 March, so T-3 is expected in row 1 and T-1 in row 3.
        t.start = QDate(2024, 3, 1 + i);
        insertTrip(folder, t);
    }
    const std::vector<QStringList> rows = exported();
    ASSERT_EQ(rows.size(), 4u);
    const QStringList& header = rows[0];
    ASSERT_EQ(header.size(), 34);  // every column but ID, then Receipts attached
    for (int r = 1; r <= 3; ++r) {
        const int i = 3 - r;  // newest start date first
        EXPECT_EQ(rows[r][header.indexOf(QStringLiteral("UserName"))], texts[i][0]);
        EXPECT_EQ(rows[r][header.indexOf(QStringLiteral("Destination"))], texts[i][1]);
        EXPECT_EQ(rows[r][header.indexOf(QStringLiteral("Notes"))], texts[i][2]);
        EXPECT_EQ(rows[r].size(), header.size()) << "no text splits its row";
    }
}

// A spreadsheet would run these texts as formulas; the apostrophe makes them text. Numbers,
// negative ones too, stay numbers.
TEST_F(Csv, FormulaTextsGetALeadingApostrophe)
{
    // Each pair is the stored text and the cell expected. An apostrophe goes before =, +, -, @,
    // tab or CR at the start of the text and straight after a ';' or ',': "=1;+2,-3;@4" gets four.
    // A blank after the separator, as in "Graz; =1", leaves the text alone, and an apostrophe
    // already there is not doubled.
    const QString texts[][2] = {
        {QStringLiteral("=HYPERLINK(\"http://x.example\",\"y\")"),
         QStringLiteral("'=HYPERLINK(\"http://x.example\",\"y\")")},
        {QStringLiteral("+cmd|' /C calc'!A0"), QStringLiteral("'+cmd|' /C calc'!A0")},
        {QStringLiteral("-2+3"), QStringLiteral("'-2+3")},
        {QStringLiteral("@SUM(A1:A9)"), QStringLiteral("'@SUM(A1:A9)")},
        {QStringLiteral("\t=1"), QStringLiteral("'\t=1")},
        {QStringLiteral("\r=1"), QStringLiteral("'\r=1")},
        {QStringLiteral("Ames = home"), QStringLiteral("Ames = home")},
        // Read with ';' or ',' as the separator, whatever follows one starts a cell.
        {QStringLiteral("Berlin;=cmd|' /C calc'!A0"), QStringLiteral("Berlin;'=cmd|' /C calc'!A0")},
        {QStringLiteral("Berlin;=1+2;"), QStringLiteral("Berlin;'=1+2;")},
        {QStringLiteral("=1;+2,-3;@4"), QStringLiteral("'=1;'+2,'-3;'@4")},
        {QStringLiteral("Lyon,\t=1;\r=2"), QStringLiteral("Lyon,'\t=1;'\r=2")},
        {QStringLiteral("Nice;;=1,,@2"), QStringLiteral("Nice;;'=1,,'@2")},
        {QStringLiteral("Graz; =1, -2"), QStringLiteral("Graz; =1, -2")},
        {QStringLiteral("Ulm;'=1"), QStringLiteral("Ulm;'=1")},
        {QStringLiteral("'already"), QStringLiteral("'already")},
        {QString(), QString()},
    };
    const int count = int(std::size(texts));
    for (int i = 0; i < count; ++i) {
        TripRow t;
        t.tripID = QStringLiteral("T-%1").arg(i + 1);
        t.start = QDate(2024, 1, 1).addDays(count - i);  // newest first keeps the table's order
        t.destination = texts[i][0];
        t.notes = texts[i][0];
        // The empty text is tried only in Destination and Notes; the user name is Pat there, and
        // the check below expects Pat unchanged.
        t.userName = texts[i][0].isEmpty() ? QStringLiteral("Pat") : texts[i][0];
        // The first expense is Lodging. Its minus sign must not be taken for the start of a
        // formula, so -5.00 is expected without an apostrophe.
        t.expenses[0] = -5;
        insertTrip(folder, t);
    }
    const std::vector<QStringList> rows = exported();
    ASSERT_EQ(rows.size(), size_t(count) + 1);
    const QStringList& header = rows[0];
    for (int i = 0; i < count; ++i) {
        const QStringList& row = rows[i + 1];
        EXPECT_EQ(row[header.indexOf(QStringLiteral("Destination"))], texts[i][1]) << i;
        EXPECT_EQ(row[header.indexOf(QStringLiteral("Notes"))], texts[i][1]) << i;
        EXPECT_EQ(row[header.indexOf(QStringLiteral("UserName"))],
                  texts[i][0].isEmpty() ? QStringLiteral("Pat") : texts[i][1])
            << i;
        EXPECT_EQ(row[header.indexOf(QStringLiteral("Lodging"))], QStringLiteral("-5.00")) << i;
    }
}

// A spreadsheet may split the file at ';' (or a tab) instead of ','. A field holding one is
// quoted, so read either way no cell starts with a formula character; and one that splits at
// every ';' or ',', quotes or none (LibreOffice in de_DE or fr_FR), finds none after either.
TEST_F(Csv, NoSeparatorStartsAFormulaCell)
{
    const QString texts[][2] = {
        // destination, notes
        {QStringLiteral("Berlin;=cmd|' /C calc'!A0"), QStringLiteral("Tab\t+1, then;@SUM(A1)")},
        {QStringLiteral("Berlin;=1+2;"), QStringLiteral("a,=1;-2,+3;@4")},
        {QStringLiteral("Lyon,\t=1;\r=2"), QStringLiteral("\"q\";=1,\"=2\"")},
        {QStringLiteral("Nice;;=1,,@2"), QStringLiteral("line,\n=1;\r\n+2")},
    };
    const int count = int(std::size(texts));
    for (int i = 0; i < count; ++i) {
        TripRow t;
        t.tripID = QStringLiteral("T-%1").arg(i + 1);
        // The dates rise with i here, so the export turns the order round: the first text ends up
        // in the last row.
        t.start = QDate(2024, 1, 1).addDays(i);
        t.destination = texts[i][0];
        t.notes = texts[i][1];
        insertTrip(folder, t);
    }
    ReportDataSource source;
    source.cmdTrips();
    // The raw text is examined before parsing, because the place of the quotes is part of what is
    // tested.
    const QString csv = QString::fromUtf8(report::tripsCsv(*source.rscmdTrips()));
    // The field holds a semicolon but no comma, and still has to be quoted.
    EXPECT_TRUE(csv.contains(QStringLiteral("\"Berlin;'=cmd|' /C calc'!A0\""))) << csv.toStdString();
    const QString formulaStarts = QStringLiteral("=+-@\t\r");
    bool quoted = false;
    // Stops one short of the end, because each check looks at the character after the separator.
    for (qsizetype i = 0; i + 1 < csv.size(); ++i) {
        // Every quote flips the state. A doubled quote inside a field flips it twice, so the field
        // still counts as quoted after it.
        if (csv[i] == QLatin1Char('"'))
            quoted = !quoted;
        const bool separator = csv[i] == QLatin1Char(',') || csv[i] == QLatin1Char(';') || csv[i] == QLatin1Char('\t');
        // This is the reader that respects quotes, for which a tab separates cells as well. A
        // negative amount would also fail here, its minus sign following a comma, so these trips
        // set none.
        if (!quoted && separator) {
            EXPECT_FALSE(QStringLiteral("=+-@").contains(csv[i + 1])) << csv.mid(i, 20).toStdString();
        }
        // This is the reader that ignores quotes and splits at ',' and ';' alone. Tab is left out,
        // since a quoted field may hold "\t+1" unchanged.
        if (csv[i] == QLatin1Char(',') || csv[i] == QLatin1Char(';')) {
            EXPECT_FALSE(formulaStarts.contains(csv[i + 1]))
                << "split at every separator: " << csv.mid(i, 20).toStdString();
        }
    }
    // The texts themselves come back whole, each split point neutralised and nothing else.
    const std::vector<QStringList> rows = parseCsv(csv);
    ASSERT_EQ(rows.size(), size_t(count) + 1);
    const int notes = int(rows[0].indexOf(QStringLiteral("Notes")));
    // The first text, in the last row. The plus after the tab keeps its form, while the @ after
    // the semicolon gets an apostrophe.
    EXPECT_EQ(rows[count][notes], QStringLiteral("Tab\t+1, then;'@SUM(A1)"));
    EXPECT_EQ(rows[3][notes], QStringLiteral("a,'=1;'-2,'+3;'@4"));
    // After the comma comes a quote, not the equals sign, so "=2" gets no apostrophe; the =1
    // straight after the semicolon does.
    EXPECT_EQ(rows[2][notes], QStringLiteral("\"q\";'=1,\"=2\""));
    // A line feed is not among the characters that get an apostrophe, so the =1 after ",\n" stays
    // as it is. The CR after the semicolon is, and the apostrophe goes in front of it.
    EXPECT_EQ(rows[1][notes], QStringLiteral("line,\n=1;'\r\n+2"));
}

TEST_F(Csv, EveryColumnButIdWithIsoDatesAndPointAmounts)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // a decimal comma must not leak in
    insertTrip(folder, TripRow{});
    TripRow newer;
    newer.tripID = QStringLiteral("T-2");
    // Later than T-1's start of 4 March 2024, so T-2 is row 1 and T-1 is row 2.
    newer.start = QDate(2024, 12, 30);
    insertTrip(folder, newer);
    // Set by SQL after the insert, so that the export meets a real NULL, which must differ from an
    // amount of 0.00.
    folder.exec(QStringLiteral("UPDATE tblTrips SET Fuel = NULL WHERE TripID = 'T-2'"));
    // Two receipts kept with T-1, as the receipts table holds them; the CSV counts them.
    for (const char* name : {"a.pdf", "b.pdf"})
        folder.exec(QStringLiteral("INSERT INTO tblReceipts (TripID, Expense, FileName, MediaType, Bytes, Sha256) "
                                   "VALUES ('T-1', 0, ?, 'application/pdf', x'00', ?);"),
                    {QLatin1String(name), QString(64, QLatin1Char('0'))});
    const std::vector<QStringList> rows = exported();
    // The default locale belongs to the whole process. It is changed back before the first ASSERT,
    // which would return on failure and leave German in force for later tests.
    QLocale::setDefault(QLocale::c());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].mid(0, 11),
              (QStringList{QStringLiteral("UserName"), QStringLiteral("Destination"), QStringLiteral("TripID"),
                           QStringLiteral("StartDate"), QStringLiteral("EndDate"), QStringLiteral("OdometerStart"),
                           QStringLiteral("OdometerEnd"), QStringLiteral("TotalMiles"), QStringLiteral("MileageRate"),
                           QStringLiteral("TotalMileage"), QStringLiteral("Lodging")}));
    EXPECT_FALSE(rows[0].contains(QStringLiteral("ID")));
    EXPECT_EQ(rows[0].back(), QStringLiteral("Receipts attached"));
    EXPECT_EQ(rows[0][rows[0].size() - 2], QStringLiteral("Notes"));
    // Finds a cell by its column name. The name must be in the header, since indexOf gives -1 for
    // one that is not.
    const auto at = [&](int row, const char* column) { return rows[row][rows[0].indexOf(QLatin1String(column))]; };
    EXPECT_EQ(at(1, "TripID"), QStringLiteral("T-2"));
    EXPECT_EQ(at(1, "Fuel"), QString()) << "null stays empty";
    EXPECT_EQ(at(2, "TripID"), QStringLiteral("T-1"));
    EXPECT_EQ(at(2, "StartDate"), QStringLiteral("2024-03-04"));
    EXPECT_EQ(at(2, "TotalMiles"), QStringLiteral("1234"));
    EXPECT_EQ(at(2, "MileageRate"), QStringLiteral("0.445"));
    EXPECT_EQ(at(2, "Lodging"), QStringLiteral("1234.50"));
    EXPECT_EQ(at(2, "Fuel"), QStringLiteral("180.00"));
    EXPECT_EQ(at(2, "Lodging receipts"), QStringLiteral("YES"));
    EXPECT_EQ(at(2, "GrandTotal"), QStringLiteral("2715.22"));
    EXPECT_EQ(at(2, "Receipts attached"), QStringLiteral("2"));
    // A trip without receipts gets 0, not an empty cell as a null amount does.
    EXPECT_EQ(at(1, "Receipts attached"), QStringLiteral("0"));
}

// The CSV carries the figures the trips summary prints: amounts to the cent as printed (2.675
// gives 2.68, 0.995 gives 1.00), negative amounts as plain numbers, the rate with its own digits.
TEST_F(Csv, AmountsAreTheFiguresTheSummaryPrints)
{
    TripRow trip;
    // Four decimals, so a rate rounded to cents, or to the three digits of the usual 0.445, would
    // be noticed.
    trip.rate = 0.4445;
    // Most of these end in half a cent. As doubles, 2.675, 0.995, 1.005 and 0.285 lie just below
    // the half, so rounding the binary value would give 2.67 or 1.00 where 2.68 and 1.01 are
    // wanted. Halves go away from zero, so -0.005 becomes -0.01.
    const double amounts[] = {2.675, -5, 0.995, 1.005, 1234.565, 0.285, 12345.675, 0, 8.1, -0.005};
    std::copy(std::begin(amounts), std::end(amounts), std::begin(trip.expenses));
    trip.totalExpense = 1.005;
    trip.grandTotal = -2.675;
    insertTrip(folder, trip);
    const std::vector<QStringList> rows = exported();
    ASSERT_EQ(rows.size(), 2u);
    const auto at = [&](const char* column) { return rows[1][rows[0].indexOf(QLatin1String(column))]; };
    EXPECT_EQ(at("MileageRate"), QStringLiteral("0.4445"));

    executeCommand(ReportId::Trips);
    report::PageSetup setup;
    setup.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    const report::Document doc = reportObject(ReportId::Trips).render(setup);
    // Columns of the summary's detail band, by their left edge.
    const std::pair<const char*, int> printed[] = {{"Fuel", 3744},    {"Meals", 4608},         {"Lodging", 5472},
                                                   {"Parking", 6336}, {"Repairs", 7200},       {"Towing", 8064},
                                                   {"Tips", 8928},    {"Misc", 9792},          {"Phone", 10656},
                                                   {"Rental", 11520}, {"TotalExpense", 12384}, {"GrandTotal", 13392}};
    // Looks up each column's figure on the first page by position. The page adds 500 to the left
    // edges in the table, so Fuel, at 3744, is sought at 4244, and only below 400 + 1308 = 1708.
    // If nothing stands there, figure stays empty and the comparison fails.
    for (const auto& [column, left] : printed) {
        // The trip's row, the first below the header; a footer total may stand at the same left.
        QString figure;
        for (const report::Primitive& p : doc.pages[0].items)
            if (p.kind == report::Primitive::Text && p.rect.left() == 500 + left && p.rect.top() > 400 + 1308) {
                figure = p.text;
                break;
            }
        // The US locale prints 12,345.68 where the CSV has 12345.68, so the grouping commas are
        // taken out before comparing.
        EXPECT_EQ(at(column), figure.remove(QLatin1Char(','))) << column;
    }
    EXPECT_EQ(at("Lodging"), QStringLiteral("2.68"));
    EXPECT_EQ(at("Meals"), QStringLiteral("-5.00"));
    EXPECT_EQ(at("Fuel"), QStringLiteral("1.00"));
    EXPECT_EQ(at("Tips"), QStringLiteral("12345.68"));
    EXPECT_EQ(at("Rental"), QStringLiteral("-0.01"));
    // The stored totals disagree with the amounts; both carry the totals of the amounts as printed.
    EXPECT_EQ(at("TotalExpense"), QStringLiteral("13588.32"));
    // The rounded amounts, 2.68 - 5.00 + 1.00 + 1.01 + 1234.57 + 0.29 + 12345.68 + 0.00 + 8.10 -
    // 0.01, make 13588.32. The grand total adds 549.13 for mileage. That is 1234 miles at 0.445,
    // so the mileage is not worked out again from the 0.4445 set above, which would give 548.51.
    EXPECT_EQ(at("GrandTotal"), QStringLiteral("14137.45"));
}

TEST_F(Csv, ToolWritesCsvAndBothSummariesAndSaysWhenThereIsNothing)
{
    const QString csv = folder.path() + QStringLiteral("/out.csv");
    // Runs before any trip is inserted: an empty log must give code 1 and leave no file, not even
    // one with only a header.
    ToolRun r = run({QStringLiteral("csv"), csv});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("No Trip records were found! "))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(csv));

    TripRow trip;
    trip.notes = QStringLiteral("two\nlines, \"quoted\"");
    insertTrip(folder, trip);
    r = run({QStringLiteral("csv"), csv});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile in(csv);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const std::vector<QStringList> rows = parseCsv(QString::fromUtf8(in.readAll()));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][rows[0].indexOf(QStringLiteral("Notes"))], trip.notes);

    for (const char* command : {"trips", "users"}) {
        const QString pdf = folder.path() + QStringLiteral("/%1.pdf").arg(QLatin1String(command));
        r = run({QLatin1String(command), pdf});
        EXPECT_EQ(r.code, 0) << command << r.err.toStdString();
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << command;
        EXPECT_TRUE(file.readAll().startsWith("%PDF")) << command;
    }
    // A trip exists by now, so code 2 comes from the folder that is not there and not from an
    // empty log.
    r = run({QStringLiteral("csv"), folder.path() + QStringLiteral("/no/such/folder/x.csv")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Export Error: 75"))) << r.err.toStdString();
}

}  // namespace

// The export dialogs start in the folder last used for that export, else in the Documents
// folder, else at home; never in the program folder.
TEST(ExportFolder, LastUsedThenDocumentsNeverTheProgramFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    // On Unix, Qt takes the home folder from HOME and looks for settings and the user's folder
    // names under XDG_CONFIG_HOME. Pointing both at the temporary folder keeps the test away from
    // the real ones.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    const QDir dir(home.path());
    // The program runs in its own folder, which a bare file name would land in.
    QTemporaryDir program;
    const QString savedCurrent = QDir::currentPath();
    QDir::setCurrent(program.path());

    // Has to come before Documents is made, since this is the only point at which the fallback to
    // home can be seen.
    EXPECT_EQ(report::exportStartPath(QStringLiteral("pdf"), QStringLiteral("rptTrips.pdf")),
              dir.filePath(QStringLiteral("rptTrips.pdf")))
        << "no Documents folder: home";
    ASSERT_TRUE(dir.mkpath(QStringLiteral("Documents")));
    const QString documents = dir.filePath(QStringLiteral("Documents"));
    EXPECT_EQ(report::exportStartPath(QStringLiteral("pdf"), QStringLiteral("rptTrips.pdf")),
              documents + QStringLiteral("/rptTrips.pdf"));

    ASSERT_TRUE(dir.mkpath(QStringLiteral("reports/2026")));
    const QString chosen = dir.filePath(QStringLiteral("reports/2026"));
    // Takes the full path of the file chosen but keeps only its folder: the next start path is
    // that folder with T-7.pdf.
    report::rememberExportFolder(QStringLiteral("pdf"), chosen + QStringLiteral("/rptUserTrips.pdf"));
    // An empty path must leave nothing remembered, so the csv export still starts in Documents
    // below.
    report::rememberExportFolder(QStringLiteral("csv"), QString());  // a cancelled dialog
    EXPECT_EQ(report::exportStartPath(QStringLiteral("pdf"), QStringLiteral("T-7.pdf")),
              chosen + QStringLiteral("/T-7.pdf"));
    EXPECT_EQ(report::exportStartPath(QStringLiteral("csv"), QStringLiteral("trips.csv")),
              documents + QStringLiteral("/trips.csv"))
        << "each export keeps its own folder";
    // The remembered folder is removed, and the start path must then fall back to Documents
    // instead of naming a folder that is gone.
    ASSERT_TRUE(QDir(chosen).removeRecursively());
    EXPECT_EQ(report::exportStartPath(QStringLiteral("pdf"), QStringLiteral("T-7.pdf")),
              documents + QStringLiteral("/T-7.pdf"))
        << "a folder gone since";
    for (const char* kind : {"csv", "pdf"})
        EXPECT_FALSE(report::exportStartPath(QLatin1String(kind), QStringLiteral("x")).startsWith(program.path()));

    // The current folder is still inside program, which is deleted when the test returns, so it is
    // changed back first.
    QDir::setCurrent(savedCurrent);

    qputenv("HOME", savedHome);
    // qgetenv gives a null array for a variable that was not set. Putting that back with qputenv
    // would leave it set but empty, so it is removed instead.
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}
