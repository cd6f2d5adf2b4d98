// The Excel export, read back from the workbook's own XML: typed cells that agree with the CSV,
// texts that never run as formulas, the totals row, the period and traveller choice through the
// library, the tool and the Reports menu's dialog, and a failed write that changes nothing.
#include "app/frmMain.h"
#include "common/csvread.h"
#include "common/programrun.h"
#include "common/responder.h"
#include "platform/error.h"
#include "platform/schema.h"
#include "reports/csvexport.h"
#include "reports/exportfolder.h"
#include "reports/periodbar.h"
#include "reports/reportsmenu.h"
#include "reports/xlsxexport.h"
#include "tripdata.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>
#include <map>
#include <unistd.h>

namespace {

// One cell as the file holds it: its type attribute ("" for a number, "s" or "inlineStr" for
// a text), its value or text, its number format, whether its font is bold and whether it holds
// a formula.
struct Cell {
    QString type;
    QString value;
    QString format;  // the format code, or "builtin N"
    bool bold = false;
    bool formula = false;
    // Gives 0 for a blank or unreadable value, so check the type or the value first where that
    // matters.
    double number() const { return value.toDouble(); }
    // Rounds to whole cents, as a decimal amount times 100 can land a hair beside the integer:
    // 2715.22 becomes 271522 either way.
    qint64 cents() const { return std::llround(number() * 100); }
    // Other types, such as "str" for a formula's text result, are not counted as text.
    bool isText() const { return type == QLatin1String("s") || type == QLatin1String("inlineStr"); }
};

// Holds only the cells the sheet really has, so a missing cell and a present but empty one can be
// told apart.
struct Workbook {
    std::map<std::pair<int, int>, Cell> cells;  // (row, column), from 0
    std::map<int, double> widths;               // by column, from 0
    bool headerFrozen = false;
    int rows = 0;

    // Null when the sheet has no such cell. The pointer goes into the map, so it is good only
    // while the workbook lives.
    const Cell* at(int row, int column) const
    {
        const auto found = cells.find({row, column});
        return found == cells.end() ? nullptr : &found->second;
    }
    // Searches the header row alone and gives -1 for an unknown heading, for which at() then finds
    // no cell.
    int column(const QString& heading) const
    {
        for (const auto& [where, cell] : cells)
            if (where.first == 0 && cell.value == heading)
                return where.second;
        return -1;
    }
};

// Unpacks one member with the system's unzip program, which must be installed, so the check does
// not lean on the code that wrote the file. A member that is not in the archive comes back empty.
QByteArray member(const QString& file, const char* name)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QLatin1String(name)});
    EXPECT_TRUE(unzip.waitForFinished(60000));
    return unzip.readAllStandardOutput();
}

// "AB12" as (11, 27).
std::pair<int, int> cellPlace(const QString& ref)
{
    // Column letters count in base 26 without a zero, A = 1 to Z = 26: "AB" is 1 * 26 + 2 = 28, so
    // index 27 from 0, and row 12 is index 11.
    int column = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter())
        column = column * 26 + (ref[i++].unicode() - 'A' + 1);
    return {ref.mid(i).toInt() - 1, column - 1};
}

// The text of the element the reader stands on, every <t> inside it joined.
QString innerTexts(QXmlStreamReader& xml)
{
    // Copied to a string because the reader's name() changes with the next token.
    const QString end = xml.name().toString();
    QString text;
    // readElementText() consumes the closing t itself, so the loop ends at the outer element. A
    // text split into runs, "Ann" and " Ray", comes back as "Ann Ray".
    while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::EndElement && xml.name() == end))
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            text += xml.readElementText();
    return text;
}

// Reads the shared strings and the styles first, as the sheet's cells refer to both by index, and
// then resolves each cell while walking the sheet.
Workbook readWorkbook(const QString& file)
{
    Workbook book;
    QStringList shared;
    QXmlStreamReader strings(member(file, "xl/sharedStrings.xml"));
    // readNextStartElement() also returns false at a closing tag, so atEnd() is what ends the
    // loop; the test inside skips those turns.
    while (strings.readNextStartElement() || !strings.atEnd())
        if (strings.isStartElement() && strings.name() == QLatin1String("si"))
            shared << innerTexts(strings);

    std::map<int, QString> codes;
    std::vector<bool> boldFonts;
    // A cell's style number is an index into this list; its font id is in turn an index into
    // boldFonts, and its format id a key of codes.
    std::vector<std::pair<int, int>> styles;  // number format id, font id
    QXmlStreamReader css(member(file, "xl/styles.xml"));
    // xf elements also occur in cellStyleXfs. Counting those would shift the style numbers, so
    // only the ones inside cellXfs are taken.
    bool inCellXfs = false;
    while (!css.atEnd()) {
        css.readNext();
        if (css.isEndElement() && css.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (!css.isStartElement())
            continue;
        // A missing attribute reads as 0.
        const auto attr = [&css](const char* name) { return css.attributes().value(QLatin1String(name)).toInt(); };
        // Only custom formats are listed with a code; an id that is not here is a built-in one and
        // is shown later as "builtin 14", for example.
        if (css.name() == QLatin1String("numFmt"))
            codes[attr("numFmtId")] = css.attributes().value(QLatin1String("formatCode")).toString();
        else if (css.name() == QLatin1String("font"))
            boldFonts.push_back(false);
        else if (css.name() == QLatin1String("b") && !boldFonts.empty())
            boldFonts.back() = true;
        else if (css.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (inCellXfs && css.name() == QLatin1String("xf"))
            styles.emplace_back(attr("numFmtId"), attr("fontId"));
    }

    QXmlStreamReader xml(member(file, "xl/worksheets/sheet1.xml"));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // Counts as a frozen header only if the split is exactly one row deep.
        if (xml.name() == QLatin1String("pane"))
            book.headerFrozen = a.value(QLatin1String("state")) == QLatin1String("frozen") &&
                                a.value(QLatin1String("ySplit")) == QLatin1String("1");
        // One col element may cover a range, numbered from 1: min 3 and max 5 set the widths at
        // indexes 2, 3 and 4.
        if (xml.name() == QLatin1String("col"))
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                book.widths[c - 1] = a.value(QLatin1String("width")).toDouble();
        if (xml.name() != QLatin1String("c"))
            continue;
        const std::pair<int, int> place = cellPlace(a.value(QLatin1String("r")).toString());
        Cell cell;
        cell.type = a.value(QLatin1String("t")).toString();
        // A cell without a style attribute gets style 0, the format's default.
        const int style = a.value(QLatin1String("s")).toInt();
        if (style < int(styles.size())) {
            const int id = styles[size_t(style)].first;
            cell.format = codes.count(id) ? codes[id] : QStringLiteral("builtin %1").arg(id);
            const int font = styles[size_t(style)].second;
            cell.bold = font < int(boldFonts.size()) && boldFonts[size_t(font)];
        }
        // Reads on to the cell's own closing tag. The calls inside consume the closing tags of v
        // and is, so the next c is never swallowed.
        while (!(xml.readNext() == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c")) && !xml.atEnd()) {
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("f"))
                cell.formula = true;
            else if (xml.name() == QLatin1String("v"))
                cell.value = xml.readElementText();
            else if (xml.name() == QLatin1String("is"))
                cell.value = innerTexts(xml);
        }
        // A shared text's v holds an index, not the text. value() gives an empty string for an
        // index out of range.
        if (cell.type == QLatin1String("s"))
            cell.value = shared.value(cell.value.toInt());
        book.cells[place] = cell;
        // One past the highest row seen, so a sheet that ends with its totals has them at rows -
        // 1.
        book.rows = std::max(book.rows, place.first + 1);
    }
    // Broken or missing XML also ends the loop; without this check a cut-off sheet would pass for
    // a short one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return book;
}

// Adding a cell's serial number to this day gives its date from March 1900 on: 45413 is
// 2024-05-01. Excel's day 1 is 1900-01-01, but it counts a 29 February 1900 that never was, hence
// the earlier start.
const QDate kExcelDayZero(1899, 12, 30);

// The columns the CSV writes as numbers; every other one is a date or a text.
bool isFigure(const QString& heading)
{
    // The amount columns come from the schema, so a new one is treated as a figure without a
    // change here.
    static const QStringList figures =
        QStringList{QStringLiteral("OdometerStart"), QStringLiteral("OdometerEnd"), QStringLiteral("TotalMiles"),
                    QStringLiteral("MileageRate"), QStringLiteral("Receipts attached")} +
        schema::tripAmountColumns();
    return figures.contains(heading);
}

// Uses the CSV export of the same folder as the reference: csv() gives the rows and tripIds() the
// workbook's trips, so both exports can be compared for any filter.
class Xlsx : public ReportFixture {
protected:
    QString out(const QString& name) const { return folder.path() + QLatin1Char('/') + name; }
    std::vector<QStringList> csv(const report::TripFilter& filter = {})
    {
        const QString file = out(QStringLiteral("trips.csv"));
        // The name is the same for each call; without the removal an export that wrote nothing
        // would show the rows of an earlier filter.
        QFile::remove(file);
        report::exportTripsCsv(file, filter);
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        return parseCsv(QString::fromUtf8(in.readAll()));
    }
    // Starts below the header. The totals row drops out by itself, as it has no cell in the TripID
    // column.
    static QStringList tripIds(const Workbook& book)
    {
        QStringList ids;
        const int column = book.column(QStringLiteral("TripID"));
        for (int r = 1; r < book.rows; ++r)
            if (const Cell* cell = book.at(r, column))
                ids << cell->value;
        return ids;
    }
};

// Walks the sheet column by column, checking heading, three trips, width and total, with the CSV's
// fields as the expected values except for the texts, which are compared with what was stored.
TEST_F(Xlsx, CellsAreTypedAgreeWithTheCsvAndAreTotalledInCents)
{
    // Texts a spreadsheet would run as formulas, amounts at half a cent, a null amount, receipts.
    TripRow first;
    first.destination = QStringLiteral("=1+2");
    // Longer than 50 characters, so its column meets the cap in the width check below.
    first.notes = QStringLiteral("A very long note about the client visit, the receipts and the road back home");
    insertTrip(folder, first);
    TripRow awkward;
    awkward.tripID = QStringLiteral("T-2");
    awkward.start = QDate(2024, 5, 1);
    awkward.end = QDate(2024, 5, 2);
    awkward.userName = QStringLiteral("-2+3");
    awkward.destination = QStringLiteral("Berlin;=1+2;");
    awkward.notes = QStringLiteral("@SUM(A1:A9)");
    awkward.rate = 0.4445;
    // Values such as 2.675 have no exact binary form, so they show any difference in rounding
    // between the exports. The 0 must stay a number, unlike the null amount set below.
    const double amounts[] = {2.675, -5, 0.995, 1.005, 1234.565, 0.285, 12345.675, 0, 8.1, -0.005};
    std::copy(std::begin(amounts), std::end(amounts), std::begin(awkward.expenses));
    insertTrip(folder, awkward);
    TripRow third;
    third.tripID = QStringLiteral("T-3");
    third.start = QDate(2024, 6, 1);
    third.destination = QStringLiteral("+cmd|' /C calc'!A0");
    third.notes = QString();
    third.expenses[6] = 99999.99;  // the trip's totals pass what one amount may hold
    insertTrip(folder, third);
    folder.exec(QStringLiteral("UPDATE tblTrips SET Fuel = NULL WHERE TripID = 'T-3'"));
    for (const char* name : {"a.pdf", "b.pdf"})
        folder.exec(QStringLiteral("INSERT INTO tblReceipts (TripID, Expense, FileName, MediaType, Bytes, Sha256) "
                                   "VALUES ('T-1', 0, ?, 'application/pdf', x'00', ?);"),
                    {QLatin1String(name), QString(64, QLatin1Char('0'))});
    // The texts as stored, by trip, since the CSV's own fields are not the measure for texts that
    // look like formulas.
    const std::map<QString, TripRow> typed = {{first.tripID, first}, {awkward.tripID, awkward}, {third.tripID, third}};

    const std::vector<QStringList> rows = csv();
    const QString file = out(QStringLiteral("trips.xlsx"));
    EXPECT_EQ(report::exportTripsXlsx(file), 3);
    const Workbook book = readWorkbook(file);
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_EQ(book.rows, 5) << "the header, three trips and the totals";
    EXPECT_TRUE(book.headerFrozen);
    EXPECT_FALSE(member(file, "xl/worksheets/sheet1.xml").contains("<f")) << "no formula anywhere";

    const QStringList& header = rows[0];
    const int tripColumn = int(header.indexOf(QStringLiteral("TripID")));
    for (int c = 0; c < header.size(); ++c) {
        SCOPED_TRACE(header[c].toStdString());
        const Cell* heading = book.at(0, c);
        ASSERT_TRUE(heading);
        EXPECT_TRUE(heading->isText());
        EXPECT_EQ(heading->value, header[c]);
        EXPECT_TRUE(heading->bold);
        // Added up as integers so that the comparison with the totals row is exact.
        qint64 cents = 0;
        double longest = header[c].size();
        for (int r = 1; r <= 3; ++r) {
            const QString& field = rows[size_t(r)][c];
            const Cell* cell = book.at(r, c);
            SCOPED_TRACE(rows[size_t(r)][tripColumn].toStdString());
            // Covers the null Fuel and the missing notes of T-3; the cell may be left out or be
            // there without a value.
            if (field.isEmpty()) {
                EXPECT_TRUE(!cell || cell->value.isEmpty()) << "null stays blank";
                continue;
            }
            ASSERT_TRUE(cell);
            EXPECT_FALSE(cell->formula);
            if (header[c].endsWith(QLatin1String("Date"))) {
                EXPECT_EQ(cell->type, QString());
                EXPECT_EQ(cell->format, QStringLiteral("builtin 14")) << "the reader's own short date";
                EXPECT_EQ(kExcelDayZero.addDays(qint64(cell->number())).toString(Qt::ISODate), field);
            } else if (isFigure(header[c])) {
                EXPECT_EQ(cell->type, QString()) << "a number cell";
                // Amounts must agree to the cent after rounding; miles, rate and counts must be
                // the very same number, so a rate of 0.4445 may not be shortened.
                if (schema::tripAmountColumns().contains(header[c])) {
                    EXPECT_EQ(cell->format, QStringLiteral("#,##0.00"));
                    EXPECT_EQ(cell->cents(), std::llround(field.toDouble() * 100)) << field.toStdString();
                    // Takes the rounded cents of each cell, so the total has to match what a
                    // reader adds up: two amounts of 0.005 make 0.02, not 0.01.
                    cents += cell->cents();
                } else {
                    EXPECT_EQ(cell->number(), field.toDouble());
                }
            } else {
                EXPECT_TRUE(cell->isText()) << cell->type.toStdString();
                const TripRow& trip = typed.at(rows[size_t(r)][tripColumn]);
                const QString expected = header[c] == QLatin1String("Destination") ? trip.destination
                                         : header[c] == QLatin1String("Notes")     ? trip.notes
                                         : header[c] == QLatin1String("UserName")  ? trip.userName
                                                                                   : field;
                EXPECT_EQ(cell->value, expected) << "as typed, no apostrophe";
                longest = std::max(longest, double(expected.size()));
            }
        }
        // The 50 is a cap: the long note needs only 50, a column of short texts as much as its
        // longest text or heading. Figures and dates are not measured.
        EXPECT_GE(book.widths.at(c), std::min(longest, 50.0)) << "wide enough for its longest text";
        // The totals row: sums of the amounts in cents and of the miles, blank elsewhere.
        const Cell* total = book.at(4, c);
        if (c == 0) {
            ASSERT_TRUE(total);
            EXPECT_EQ(total->value, QStringLiteral("TOTAL"));
        } else if (schema::tripAmountColumns().contains(header[c])) {
            ASSERT_TRUE(total);
            EXPECT_EQ(total->type, QString());
            EXPECT_EQ(total->cents(), cents);
        } else if (header[c] == QLatin1String("TotalMiles")) {
            ASSERT_TRUE(total);
            // None of the three trips changes the odometer readings, so each has 13234 - 12000 =
            // 1234 miles.
            EXPECT_EQ(total->number(), 3 * 1234);
        } else {
            // The cell must be absent here, not just empty; a sum of rates or odometer readings
            // would mean nothing.
            EXPECT_FALSE(total);
        }
    }
    // Trips are listed with the latest start first, so row 1 is T-3, row 2 is T-2, row 3 is T-1
    // and row 4 the totals. The row and the heading must exist, as the result of at() is
    // dereferenced.
    const auto cellOf = [&](int row, const char* column) { return *book.at(row, book.column(QLatin1String(column))); };
    EXPECT_EQ(cellOf(2, "Tips").cents(), 1234568) << "12345.675 as every report prints it";
    EXPECT_EQ(cellOf(2, "MileageRate").number(), 0.4445) << "the rate with its own digits";
    EXPECT_EQ(cellOf(3, "Receipts attached").number(), 2);
    EXPECT_EQ(cellOf(4, "GrandTotal").cents(),
              cellOf(1, "GrandTotal").cents() + cellOf(2, "GrandTotal").cents() + cellOf(3, "GrandTotal").cents());
}

// The name serves both as the trace of a failure and as the workbook's file name.
struct Choice {
    const char* name;
    report::TripFilter filter;
};

TEST_F(Xlsx, ThePeriodAndTravellerChooseTheCsvTrips)
{
    // The starts lie on the first and last day of 2024 and one day outside each, so the exports
    // would differ if they took a bound differently.
    const struct {
        const char* id;
        const char* user;
        QDate start;
    } trips[] = {{"T-A", "Pat Traveler", {2023, 12, 31}},
                 {"T-B", "Pat Traveler", {2024, 1, 1}},
                 {"T-C", "Bo Ray", {2024, 3, 15}},
                 {"T-D", "Bo Ray", {2024, 12, 31}},
                 {"T-E", "Pat Traveler", {2025, 1, 1}}};
    for (const auto& t : trips) {
        TripRow row;
        row.tripID = QLatin1String(t.id);
        row.userName = QLatin1String(t.user);
        row.start = t.start;
        row.end = t.start;
        insertTrip(folder, row);
    }
    // A filter is the first day, the last day and the traveller; a part left empty does not
    // restrict.
    const Choice choices[] = {
        {"every trip", {}},
        {"2024", {QDate(2024, 1, 1), QDate(2024, 12, 31), {}}},
        {"from 2024-12-31", {QDate(2024, 12, 31), {}, {}}},
        {"Bo Ray", {{}, {}, QStringLiteral("Bo Ray")}},
        {"Pat Traveler until 2024", {{}, QDate(2024, 12, 31), QStringLiteral("Pat Traveler")}},
    };
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.name);
        QStringList chosen;
        // Field 2 is the TripID. The order is kept, so the workbook must list the trips as the CSV
        // does.
        for (const QStringList& row : csv(choice.filter))
            chosen << row[2];
        // Needs a list that is not empty, so each choice above has to match at least one trip.
        chosen.removeFirst();  // the header
        const QString file = out(QStringLiteral("%1.xlsx").arg(QLatin1String(choice.name)));
        EXPECT_EQ(report::exportTripsXlsx(file, choice.filter), chosen.size());
        const Workbook book = readWorkbook(file);
        EXPECT_EQ(tripIds(book), chosen);
        EXPECT_EQ(book.at(book.rows - 1, 0)->value, QStringLiteral("TOTAL"));
    }
    const QString none = out(QStringLiteral("none.xlsx"));
    EXPECT_EQ(report::exportTripsXlsx(none, {QDate(2020, 1, 1), QDate(2020, 12, 31), {}}), 0);
    EXPECT_FALSE(QFile::exists(none)) << "nothing chosen, nothing written";
}

// A workbook that cannot be written whole is error 75, and the folder is as it was: an earlier
// file unchanged, no new or temporary file.
TEST_F(Xlsx, AFailedWriteLeavesTheFolderAsItWas)
{
    // A trip is needed for the failures to happen at all, since an export that chooses none writes
    // no file.
    insertTrip(folder, TripRow{});
    // Apart from the fixture's folder, so that neither the listing nor the permission changes
    // touch the database.
    QTemporaryDir target;
    const QString earlier = target.path() + QStringLiteral("/earlier.xlsx");
    {
        // The block closes the file, so its full size is on disk before the first listing.
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an earlier workbook");
    }
    // Name and size of each entry, hidden ones included, as a temporary file may have a name that
    // starts with a dot.
    const auto listing = [&] {
        QStringList entries;
        for (const QFileInfo& entry :
             QDir(target.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            entries << entry.fileName() + QLatin1Char(' ') + QString::number(entry.size());
        return entries;
    };
    const QStringList before = listing();
    const struct {
        const char* name;
        QString file;
        // fault brings about the failure just before the export, and mend takes it back straight
        // after.
        std::function<void()> fault, mend;
        bool byPermissions;  // which do not hold for root
    } cases[] = {
        {"a folder that cannot be written", target.path() + QStringLiteral("/new.xlsx"),
         [&] { QFile::setPermissions(target.path(), QFile::ReadOwner | QFile::ExeOwner); },
         [&] { QFile::setPermissions(target.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }, true},
        {"the same over an earlier file", earlier,
         [&] { QFile::setPermissions(target.path(), QFile::ReadOwner | QFile::ExeOwner); },
         [&] { QFile::setPermissions(target.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }, true},
        // No file may grow: the workbook's own writes fail, after its temporary file was made.
        {"a full disk over an earlier file", earlier,
         [] {
             // The limit holds for the whole process, so until mend runs no other file can grow
             // either. getrlimit fills in the hard limit, which has to be kept.
             rlimit none{0, RLIM_INFINITY};
             ::getrlimit(RLIMIT_FSIZE, &none);
             // Lowers the soft limit alone: a process without privileges may raise that again, but
             // not a lowered hard limit.
             none.rlim_cur = 0;
             ::setrlimit(RLIMIT_FSIZE, &none);
         },
         [] {
             rlimit any{};
             ::getrlimit(RLIMIT_FSIZE, &any);
             // Goes back up to the hard limit, the highest value allowed without privileges.
             any.rlim_cur = any.rlim_max;
             ::setrlimit(RLIMIT_FSIZE, &any);
         },
         false},
        {"a folder that is not there", target.path() + QStringLiteral("/no/such/trips.xlsx"), [] {}, [] {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Root may write in spite of the permission bits, so the export would succeed there.
        if (c.byPermissions && ::geteuid() == 0)
            continue;
        c.fault();
        // Stays 0 if the export does not throw, which then fails the check for 75.
        int number = 0;
        try {
            report::exportTripsXlsx(c.file);
        } catch (const platform::Error& e) {
            number = e.number();
        }
        // Before the checks, so that a failed assertion cannot leave the folder locked or the
        // limit in force.
        c.mend();
        EXPECT_EQ(number, 75);
        EXPECT_EQ(listing(), before);
        QFile kept(earlier);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("an earlier workbook"));
    }
}

TEST_F(Xlsx, ToolWritesTheChosenTripsAndSaysWhenItCannot)
{
    // T-3 starts one day after the last day given to the tool, so it must be missing from the
    // file.
    for (const auto& [id, start] : {std::pair{"T-1", QDate(2024, 2, 1)}, std::pair{"T-2", QDate(2024, 7, 1)},
                                    std::pair{"T-3", QDate(2025, 1, 1)}}) {
        TripRow row;
        row.tripID = QLatin1String(id);
        row.start = start;
        insertTrip(folder, row);
    }
    const QString file = out(QStringLiteral("year.xlsx"));
    ToolRun r =
        runTool({QStringLiteral("--folder"), folder.path(), QStringLiteral("--from"), QStringLiteral("2024-01-01"),
                 QStringLiteral("--to"), QStringLiteral("2024-12-31"), QStringLiteral("xlsx"), file});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const Workbook book = readWorkbook(file);
    EXPECT_EQ(tripIds(book), (QStringList{QStringLiteral("T-2"), QStringLiteral("T-1")}));
    // Row 3 follows the header and two trips, so it is the totals: twice a default trip's
    // 2,715.22, or 5,430.44.
    EXPECT_EQ(book.at(3, book.column(QStringLiteral("GrandTotal")))->cents(), 2 * 271522);

    r = runTool({QStringLiteral("--folder"), folder.path(), QStringLiteral("xlsx"),
                 out(QStringLiteral("no/such/folder/x.xlsx"))});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Export Error: 75"))) << r.err.toStdString();
    // The output file is left out, so the tool has to answer with its usage line rather than an
    // export error.
    r = runTool({QStringLiteral("--user"), QStringLiteral("Bo"), QStringLiteral("xlsx")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("[PERIOD] xlsx OUT.xlsx"))) << r.err.toStdString();
}

// Adds the main window and a responder for its message boxes to the fixture, as the menu's item
// runs the whole way from the dialog to the closing message.
class XlsxMenu : public Xlsx {
protected:
    void TearDown() override
    {
        setXlsxExportChooser({});
        // The window goes while the fixture's folder is still set up. Deleting is harmless if no
        // window was loaded.
        delete frmMain::instance();
        Xlsx::TearDown();
        // Objects given to deleteLater() wait for an event loop, and none runs between tests, so
        // their deletion is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Responder responder;
};

// The Reports menu's item opens the CSV's dialog for a workbook: the same period and traveller
// bar, its own file type and its own remembered folder.
TEST_F(XlsxMenu, TheDialogChoosesTheTripsAndRemembersItsFolder)
{
    for (const auto& [id, user] : {std::pair{"T-1", "Pat Traveler"}, std::pair{"T-2", "Bo Ray"}}) {
        TripRow row;
        row.tripID = QLatin1String(id);
        row.userName = QLatin1String(user);
        insertTrip(folder, row);
    }
    QTemporaryDir home;
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // Points the settings to a temporary folder before the window loads, so the remembered export
    // folder neither comes from nor lands in the user's own settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    frmMain::Load();
    RegisterReportCommands();
    // Drops messages from loading, as exactly one text is expected after the export.
    responder.clear();
    const QString file = out(QStringLiteral("bo.xlsx"));
    QString filters, csvNote;
    // The trigger below does not return while the modal dialog is open, so the timer has to be set
    // first; it fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        filters = dialog->nameFilters().join(QLatin1String(";;"));
        auto* bar = dialog->findChild<PeriodBar*>(QStringLiteral("barPeriod"));
        ASSERT_TRUE(bar);
        bar->findChild<QComboBox*>(QStringLiteral("cboTraveller"))->setCurrentText(QStringLiteral("Bo Ray"));
        dialog->selectFile(file);
        // accept() is protected in QFileDialog, so it is called by name through the meta object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    programrun::trigger(QStringLiteral("mnuReportsExportXlsx"));
    EXPECT_TRUE(filters.startsWith(QLatin1String("Excel workbooks (*.xlsx)"))) << filters.toStdString();
    EXPECT_EQ(tripIds(readWorkbook(file)), QStringList{QStringLiteral("T-2")});
    ASSERT_EQ(responder.texts().size(), 1u);
    EXPECT_EQ(responder.texts()[0],
              QStringLiteral("1 Trip record was exported to %1 ").arg(QDir::toNativeSeparators(file)));
    // The export made the fixture's folder the start for workbooks, while the CSV's start path
    // must not have followed.
    EXPECT_EQ(report::exportStartPath(QStringLiteral("xlsx"), QStringLiteral("t.xlsx")), out(QStringLiteral("t.xlsx")));
    EXPECT_NE(report::exportStartPath(QStringLiteral("csv"), QStringLiteral("t.csv")), out(QStringLiteral("t.csv")));

    // The CSV's dialog points a spreadsheet of another region to the workbook.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // If the label is missing, csvNote stays empty and the check after the dialog fails.
        if (auto* note = dialog->findChild<QLabel*>(QStringLiteral("lblCsvFormat")))
            csvNote = note->text();
        // Closes the dialog without exporting, as only its note is wanted.
        dialog->reject();
    });
    programrun::trigger(QStringLiteral("mnuReportsExportCsv"));
    EXPECT_TRUE(csvNote.contains(QLatin1String("Excel (.xlsx)"))) << csvNote.toStdString();
    // A null array means the variable was not set before, so it is removed again rather than set
    // to an empty value.
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

}  // namespace
