// Summaries and the CSV export for a period and a traveller, through the preview's bar, the
// export's dialog and the tool; and the overview's figures against the summaries.
#include "app/frmMain.h"
#include "common/csvread.h"
#include "common/programrun.h"
#include "common/responder.h"
#include "kit/host.h"
#include "kit/windowkit.h"
#include "pagecheck.h"
#include "reports/dataReport.h"
#include "reports/frmOverview.h"
#include "reports/frmReportPreview.h"
#include "reports/overviewchart.h"
#include "reports/periodbar.h"
#include "reports/reportsmenu.h"
#include "reports/rptTrips.h"
#include "travel/travellog.h"
#include "tripdata.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <limits>

namespace {

// Trips around the edges of 2024, two travellers, with amounts in odd cents.
struct Stored {
    const char* id;
    const char* user;
    QDate start;
};
// The position in this table is part of the data: SetUp numbers the rows from 1 and tripOf derives
// the amounts from that number, so tests name T-B, T-D and T-G as 2, 4 and 7. Moving a row changes
// its money. T-G stands last although it starts before T-C, so a listing in insertion order can't
// pass for one in date order.
const Stored kTrips[] = {
    {"T-A", "Pat Traveler", {2023, 12, 31}}, {"T-B", "Pat Traveler", {2024, 1, 1}}, {"T-C", "Bo Ray", {2024, 3, 15}},
    {"T-D", "Pat Traveler", {2024, 6, 30}},  {"T-E", "Bo Ray", {2024, 12, 31}},     {"T-F", "Bo Ray", {2025, 1, 1}},
    {"T-G", "Pat Traveler", {2024, 3, 2}},
};

TripRow tripOf(const Stored& s, int n)
{
    TripRow t;
    t.tripID = QLatin1String(s.id);
    t.userName = QLatin1String(s.user);
    t.start = s.start;
    t.end = s.start.addDays(1);
    t.totalMiles = 10 * n + 1;
    t.mileage = 4.45 * n + 0.01;
    double expense = 0;
    for (int k = 0; k < 10; ++k) {
        t.expenses[k] = 1.01 * (k + 1) + 0.07 * n;
        expense += t.expenses[k];
    }
    // Adding ten doubles leaves a binary residue; rounding to the cent makes the stored totals
    // what a person adding the printed amounts would get. The grand total is built on the rounded
    // expense total, so the two agree to the cent.
    t.totalExpense = std::round(expense * 100) / 100;
    t.grandTotal = std::round((t.totalExpense + t.mileage) * 100) / 100;
    return t;
}

// Fills the report folder with the trips of kTrips and gives the tests two ways to the summaries:
// rendered in this process, or written by the tool to a path from out().
class Period : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // Counts from 1, in step with the kTrips[n - 1] lookups by which the tests recompute their
        // totals.
        int n = 1;
        for (const Stored& s : kTrips)
            insertTrip(folder, tripOf(s, n++));
    }

    // Renders a report under a choice of trips. The command has to run first, since it hands the
    // filter to the report that is then rendered. The trip ID is empty because the choice is made
    // by the filter. The locale replaces the one in the US Letter setup, so the region can vary
    // while the paper stays the same.
    report::Document render(ReportId id, const report::TripFilter& filter = {},
                            const QLocale& locale = usLetter().locale)
    {
        executeCommand(id, QString(), filter);
        report::PageSetup setup = usLetter();
        setup.locale = locale;
        return reportObject(id).render(setup);
    }

    // The trip IDs a trips summary printed, in order.
    static QStringList printedTrips(const report::Document& doc)
    {
        // Trip IDs are recognised by their "T-" prefix alone, so a trip added to these tests needs
        // an ID of that form to be seen. The total labels begin with "TO" and are not mistaken for
        // one.
        QStringList ids;
        for (const report::Page& page : doc.pages)
            for (const QString& text : pageTexts(page))
                if (text.startsWith(QLatin1String("T-")))
                    ids << text;
        return ids;
    }

    QString out(const QString& name) const { return folder.path() + QLatin1Char('/') + name; }
};

// The summaries' dates, their period line and their money, region by region, in the owner's
// currency where the owner chose one: under en_GB 30 June is 30/06/2024, never 6/30/2024.
TEST_F(Period, DatesThePeriodAndMoneyPrintAsTheRegionWritesThem)
{
    // The German cases expect a no-break space between amount and currency; an ordinary space
    // looks the same in a failure message but does not compare equal.
    const QChar nbsp(0x00A0);
    const struct {
        QLocale locale;
        const char* currency;  // the owner's; empty: none chosen
        const char* date;      // T-D's start, 2024-06-30
        const char* period;
        QString before, after;  // around the TOTAL COSTS digits
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "", "6/30/2024", "1/1/2024 to 12/31/2024", "$", ""},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "", "30/06/2024", "01/01/2024 to 31/12/2024", "£", ""},
        {QLocale(QLocale::German, QLocale::Germany), "", "30.06.2024", "01.01.2024 to 31.12.2024", "",
         QString(nbsp) + "€"},
        {QLocale::c(), "", "30 Jun 2024", "1 Jan 2024 to 31 Dec 2024", "$", ""},
        {QLocale(QLocale::German, QLocale::Germany), "CHF", "30.06.2024", "01.01.2024 to 31.12.2024", "",
         QString(nbsp) + "CHF"},
    };
    // The three trips of Pat Traveler that start in 2024: 65.86 + 76.16 + 91.61 = 233.63. With the
    // German locale and no chosen currency this becomes 233,63, a no-break space and the euro
    // sign.
    double grand = 0;
    for (int n : {2, 4, 7})
        grand += tripOf(kTrips[n - 1], n).grandTotal;
    // Both parts of the filter matter here: T-E starts within the year and is left out only by the
    // traveller, T-A has the right traveller and is left out only by the date.
    const report::TripFilter year{QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("Pat Traveler")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.currency);
        // Written in every round, as '' when none is chosen, so that no case inherits the currency
        // of the one before it. It must precede the two renders that are to show it.
        folder.exec(
            QStringLiteral("UPDATE tblConfig SET Currency = %1")
                .arg(*c.currency ? QStringLiteral("'%1'").arg(QLatin1String(c.currency)) : QStringLiteral("''")));
        const QString money = c.before + c.locale.toString(grand, 'f', 2) + c.after;
        const report::Document trips = render(ReportId::Trips, year, c.locale);
        ASSERT_FALSE(trips.pages.empty());
        const report::Page& first = trips.pages.front();
        const report::Primitive* date = itemWithText(first, QLatin1String(c.date));
        // Stops the test before the pointer is used below; the page's texts in the message show
        // what was printed instead of the date.
        ASSERT_TRUE(date) << pageTexts(first).join(u'|').toStdString();
        // Region formats differ in length: 30/06/2024 has one character more than 6/30/2024. The
        // text is measured in its own report font and must fit the width of its box.
        EXPECT_LE(QFontMetricsF(report::reportFont(date->font)).horizontalAdvance(date->text), date->rect.width())
            << "the date stays on its line";
        EXPECT_TRUE(
            itemWithText(first, QStringLiteral("Period: %1   Traveller: Pat Traveler").arg(QLatin1String(c.period))));
        // The totals stand at the end of the report, so they are looked for on the last page,
        // while the period line above is looked for on the first.
        EXPECT_EQ(besides(trips.pages.back(), QStringLiteral("TOTAL COSTS (INCLUDES (MILEAGE):")), money);
        const report::Document users = render(ReportId::UserTrips, year, c.locale);
        ASSERT_FALSE(users.pages.empty());
        EXPECT_EQ(besides(users.pages.back(), QStringLiteral("TOTAL TRAVEL:")), money);
    }
}

// One run of the tool. In these cases exit code 0 means a file was written, 1 that the choice
// holds no trips, and 2 that the options themselves were refused; trips is compared only for code
// 0.
struct ChoiceCase {
    const char* name;
    QStringList args;  // tool options
    int exitCode;
    QStringList trips;  // CSV rows, newest start first
};

TEST_F(Period, ToolChoosesTripsByStartDateBothBoundsIncludedAndTraveller)
{
    // The bounds fall exactly on trips. For the year 2024, T-B on 1 January and T-E on 31 December
    // are kept, while T-A and T-F, one day outside at either end, are not. A single day given as
    // both bounds still finds T-D.
    const ChoiceCase cases[] = {
        {"year", {"--from", "2024-01-01", "--to", "2024-12-31"}, 0, {"T-E", "T-D", "T-C", "T-G", "T-B"}},
        {"one day", {"--from", "2024-06-30", "--to", "2024-06-30"}, 0, {"T-D"}},
        {"from only", {"--from", "2024-12-31"}, 0, {"T-F", "T-E"}},
        {"to only", {"--to", "2024-01-01"}, 0, {"T-B", "T-A"}},
        {"traveller", {"--user", "Bo Ray"}, 0, {"T-F", "T-E", "T-C"}},
        {"traveller in year",
         {"--user", "Pat Traveler", "--from", "2024-01-01", "--to", "2024-12-31"},
         0,
         {"T-D", "T-G", "T-B"}},
        {"empty period", {"--from", "2022-01-01", "--to", "2022-12-31"}, 1, {}},
        {"traveller with none in period", {"--user", "Bo Ray", "--to", "2024-01-31"}, 1, {}},
        {"unknown traveller", {"--user", "Nobody"}, 1, {}},
        {"from after to", {"--from", "2024-02-01", "--to", "2024-01-31"}, 2, {}},
        {"not a date", {"--from", "2024-13-01"}, 2, {}},
        {"not iso", {"--to", "1/31/2024"}, 2, {}},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString csv = out(QStringLiteral("choice.csv"));
        // The cases share one file name. Without this a file left by an earlier successful case
        // would make the check that a failed run writes nothing fail.
        QFile::remove(csv);
        const ToolRun r = runTool(QStringList{QStringLiteral("--folder"), folder.path()} + c.args +
                                  QStringList{QStringLiteral("csv"), csv});
        EXPECT_EQ(r.code, c.exitCode) << r.err.toStdString();
        // Code 2 covers a reversed period, a month 13 and a date that is not in ISO form. The
        // message has to name the problem, so the general usage text must not appear in it.
        if (c.exitCode == 2) {
            EXPECT_FALSE(r.err.contains(QLatin1String("usage")))
                << "a clear message, not the usage: " << r.err.toStdString();
        }
        if (c.exitCode != 0) {
            EXPECT_FALSE(QFile::exists(csv));
            continue;
        }
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::vector<QStringList> rows = parseCsv(QString::fromUtf8(file.readAll()));
        // The column is found by its heading, so the test does not depend on where TripID stands
        // among the exported columns.
        const int idColumn = int(rows.front().indexOf(QStringLiteral("TripID")));
        QStringList ids;
        // Row 0 is the heading row. The rows are collected in file order, so the comparison checks
        // newest-first sorting as well as the choice.
        for (size_t r = 1; r < rows.size(); ++r)
            ids << rows[r][idColumn];
        EXPECT_EQ(ids, c.trips);
    }
    // The summaries take the same choice; the trip report and the overview do not.
    EXPECT_EQ(runTool({QStringLiteral("--folder"), folder.path(), QStringLiteral("--from"),
                       QStringLiteral("2024-01-01"), QStringLiteral("users"), out(QStringLiteral("u.pdf"))})
                  .code,
              0);
    // T-C belongs to Bo Ray, so the trip and the traveller agree; the refusal with code 2 is for
    // combining the option with a single trip's report, not for a mismatch.
    EXPECT_EQ(runTool({QStringLiteral("--folder"), folder.path(), QStringLiteral("--user"), QStringLiteral("Bo Ray"),
                       QStringLiteral("trip"), QStringLiteral("T-C"), out(QStringLiteral("t.pdf"))})
                  .code,
              2);
}

TEST_F(Period, UntouchedSummariesAndCsvAreThoseOfEveryTrip)
{
    // Without a choice the page header has no caption and every trip is printed, as always.
    const report::Document all = render(ReportId::Trips);
    // Newest start first, which puts T-G of 2 March between T-C and T-B although it was inserted
    // last.
    EXPECT_EQ(printedTrips(all), (QStringList{"T-F", "T-E", "T-D", "T-C", "T-G", "T-B", "T-A"}));
    for (const report::Page& page : all.pages)
        for (const QString& text : pageTexts(page))
            EXPECT_FALSE(text.startsWith(QLatin1String("Period")) || text.startsWith(QLatin1String("Traveller")))
                << text.toStdString();
    // Paginating the report's own definition directly must need as many pages as render did, so
    // the code that adds a caption for a choice takes no room when there is none. The temporary
    // that owns the records lives until the end of the whole expression, long enough for paginate
    // to use the raw pointer.
    report::Definition plain = reportObject(ReportId::Trips).definition();
    EXPECT_EQ(report::paginate(plain, boundRecords(ReportId::Trips).get(), usLetter()).pages.size(), all.pages.size());

    const QString before = out(QStringLiteral("plain.csv"));
    const QString chosen = out(QStringLiteral("all.csv"));
    ASSERT_EQ(runTool({QStringLiteral("--folder"), folder.path(), QStringLiteral("csv"), before}).code, 0);
    // A real lower bound, but one earlier than the oldest trip, T-A of 2023. The filter is active
    // and drops nothing, so the two files must match byte for byte, row order included.
    ASSERT_EQ(runTool({QStringLiteral("--folder"), folder.path(), QStringLiteral("--from"),
                       QStringLiteral("1900-01-01"), QStringLiteral("csv"), chosen})
                  .code,
              0);
    EXPECT_EQ(fileChecksum(before), fileChecksum(chosen)) << "a period holding every trip changes nothing";
}

TEST_F(Period, ChosenSummaryShowsItsChoiceAndTotalsOnlyItsTrips)
{
    const report::TripFilter year{QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("Pat Traveler")};
    const report::Document doc = render(ReportId::Trips, year);
    EXPECT_EQ(printedTrips(doc), (QStringList{"T-D", "T-G", "T-B"}));
    ASSERT_FALSE(doc.pages.empty());
    EXPECT_TRUE(
        itemWithText(doc.pages.front(), QStringLiteral("Period: 1/1/2024 to 12/31/2024   Traveller: Pat Traveler")));

    // Recomputed from the same three trips the page lists, 233.63 in all. A total taken over the
    // whole table instead of the chosen trips would be larger.
    double grand = 0;
    for (int n : {2, 4, 7})
        grand += tripOf(kTrips[n - 1], n).grandTotal;
    EXPECT_EQ(besides(doc.pages.back(), QStringLiteral("TOTAL COSTS (INCLUDES (MILEAGE):")),
              QStringLiteral("$%1").arg(QLocale(QLocale::English).toString(grand, 'f', 2)));

    // A period with no end: T-E starts on the bound itself and T-F a day later, both Bo Ray's,
    // which gives the count of 2 below. The caption then reads "from" and a single date, and is
    // expected on each page.
    const report::Document users = render(ReportId::UserTrips, {QDate(2024, 12, 31), {}, {}});
    QStringList groups;
    for (const report::Page& page : users.pages) {
        EXPECT_TRUE(itemWithText(page, QStringLiteral("Period: from 12/31/2024")));
        for (const QString& name : {QStringLiteral("Bo Ray"), QStringLiteral("Pat Traveler")})
            if (itemWithText(page, name))
                groups << name;
    }
    // Pat Traveler has no trip in this period and so must get no heading, not even an empty group.
    // A name found on two pages would be listed twice here and fail as well.
    EXPECT_EQ(groups, QStringList{QStringLiteral("Bo Ray")});
    EXPECT_EQ(besides(users.pages.back(), QStringLiteral("TRIPS:")), QStringLiteral("2"));
}

// For tests that open real windows. It clears up what they leave in the process, so that a later
// test does not meet an old opener, chooser or main window.
class PeriodWindows : public Period {
protected:
    void TearDown() override
    {
        kit::setOpener(QStringLiteral("mnuReportsExportCsv"), {});
        // An empty chooser takes away the function a test installed, which would otherwise outlive
        // that test.
        setCsvExportChooser({});
        delete frmMain::instance();
        Period::TearDown();
        // Objects released with deleteLater wait for an event loop, and none runs between tests.
        // Sending their deferred deletes by hand destroys them now; it comes last so that those
        // queued by the teardown above are included.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Responder responder;
};

// Works the bar's controls as a user would and reads the result from the open preview. No button
// is pressed between a change and its check: changing a control is enough to rebuild the report.
TEST_F(PeriodWindows, PreviewBarRebuildsTheSummaryInPlace)
{
    OpenSummaryReport(ReportId::Trips);
    frmReportPreview* preview = reportObject(ReportId::Trips).window();
    ASSERT_TRUE(preview);
    auto* bar = preview->findChild<PeriodBar*>(QStringLiteral("barPeriod"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(printedTrips(preview->document()).size(), 7) << "all trips until the bar is used";
    auto* traveller = bar->findChild<QComboBox*>(QStringLiteral("cboTraveller"));
    EXPECT_EQ(traveller->currentText(), QStringLiteral("All travellers"));

    bar->findChild<QCheckBox*>(QStringLiteral("chkFrom"))->setChecked(true);
    bar->findChild<QDateEdit*>(QStringLiteral("datFrom"))->setDate(QDate(2024, 3, 2));
    bar->findChild<QCheckBox*>(QStringLiteral("chkTo"))->setChecked(true);
    bar->findChild<QDateEdit*>(QStringLiteral("datTo"))->setDate(QDate(2024, 12, 31));
    // From 2 March to 31 December both travellers have trips; the traveller leaves T-E and T-C.
    // T-G lies on the first day of the period but is Pat Traveler's.
    traveller->setCurrentText(QStringLiteral("Bo Ray"));
    EXPECT_EQ(reportObject(ReportId::Trips).window(), preview) << "rebuilt in the same window";
    EXPECT_EQ(printedTrips(preview->document()), (QStringList{"T-E", "T-C"}));
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("lblPeriodNote"))->text(), QStringLiteral("2 trips"));

    // From after To: the report stays as it was and the bar says why.
    bar->findChild<QDateEdit*>(QStringLiteral("datFrom"))->setDate(QDate(2025, 1, 2));
    // From is now 2 January 2025, after To at 31 December 2024. The last valid result stays on
    // view, and the reason appears in the bar instead of a message box.
    EXPECT_EQ(printedTrips(preview->document()), (QStringList{"T-E", "T-C"}));
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("lblPeriodNote"))->text(), QStringLiteral("From is after To."));

    // An empty choice prints the empty report.
    bar->findChild<QDateEdit*>(QStringLiteral("datFrom"))->setDate(QDate(2024, 12, 1));
    // From was moved first, which made the period valid again with T-E still in it. Ending it on
    // 30 December leaves out that trip of the 31st, so nothing remains for Bo Ray.
    bar->findChild<QDateEdit*>(QStringLiteral("datTo"))->setDate(QDate(2024, 12, 30));
    EXPECT_TRUE(printedTrips(preview->document()).isEmpty());
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("lblPeriodNote"))->text(),
              QStringLiteral("No trips in this choice."));

    // A quick choice sets both dates; "All trips" returns to everything.
    auto* period = bar->findChild<QComboBox*>(QStringLiteral("cboPeriod"));
    // The traveller is put back to the first entry, "All travellers", because the filter must be
    // wholly empty once "All trips" is chosen below, and a traveller still set would count as a
    // choice.
    traveller->setCurrentIndex(0);
    period->setCurrentText(QStringLiteral("Last year"));
    const int lastYear = QDate::currentDate().year() - 1;
    EXPECT_EQ(bar->filter().from, QDate(lastYear, 1, 1));
    EXPECT_EQ(bar->filter().to, QDate(lastYear, 12, 31));
    period->setCurrentText(QStringLiteral("All trips"));
    EXPECT_TRUE(bar->filter().isEmpty());
    EXPECT_EQ(printedTrips(preview->document()).size(), 7);
    // Nothing the bar did, the reversed dates and the empty result included, may have raised a
    // message box.
    EXPECT_TRUE(responder.asked().empty());
}

// Today is passed in, so the expected dates are fixed. For 20 May 2024 the current quarter is
// April to June and the one before it January to March; last month ends on 30 April, so month
// lengths count. All trips gives two null dates, meaning no bound on either side.
TEST(QuickPeriods, BoundsRelativeToToday)
{
    using report::QuickPeriod;
    const QDate today(2024, 5, 20);
    const struct {
        QuickPeriod choice;
        QDate from, to;
    } cases[] = {
        {QuickPeriod::ThisYear, {2024, 1, 1}, {2024, 12, 31}},
        {QuickPeriod::LastYear, {2023, 1, 1}, {2023, 12, 31}},
        {QuickPeriod::ThisQuarter, {2024, 4, 1}, {2024, 6, 30}},
        {QuickPeriod::LastQuarter, {2024, 1, 1}, {2024, 3, 31}},
        {QuickPeriod::ThisMonth, {2024, 5, 1}, {2024, 5, 31}},
        {QuickPeriod::LastMonth, {2024, 4, 1}, {2024, 4, 30}},
        {QuickPeriod::AllTrips, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(report::quickPeriodName(c.choice).toStdString());
        EXPECT_EQ(report::quickPeriod(c.choice, today), std::make_pair(c.from, c.to));
    }
    // Going back from the first quarter, or below from January, has to cross into the year before:
    // a February day in 2024 gives October to December 2023.
    EXPECT_EQ(report::quickPeriod(QuickPeriod::LastQuarter, QDate(2024, 2, 10)),
              std::make_pair(QDate(2023, 10, 1), QDate(2023, 12, 31)));
    EXPECT_EQ(report::quickPeriod(QuickPeriod::LastMonth, QDate(2024, 1, 10)),
              std::make_pair(QDate(2023, 12, 1), QDate(2023, 12, 31)));
}

TEST_F(PeriodWindows, ExportDialogOffersTheChoice)
{
    // The main window is loaded before the report commands are registered, and the menu entry is
    // triggered only after both.
    frmMain::Load();
    RegisterReportCommands();
    responder.clear();  // what start-up asked
    const QString file = out(QStringLiteral("bo.csv"));
    bool sawBar = false;
    QString formatText;
    // The real dialog: choose a traveller in its bar, name the file, save.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto* bar = dialog->findChild<PeriodBar*>(QStringLiteral("barPeriod"));
        // Noted here and checked after the dialog has closed. A failed assertion at this point
        // would leave the function before accept, and the dialog would stay open with the test
        // waiting on it.
        sawBar = bar != nullptr;
        auto* format = dialog->findChild<QLabel*>(QStringLiteral("lblCsvFormat"));
        formatText = format ? format->text() : QString();
        if (bar)
            bar->findChild<QComboBox*>(QStringLiteral("cboTraveller"))->setCurrentText(QStringLiteral("Bo Ray"));
        dialog->selectFile(file);
        // accept is a protected slot of QFileDialog, so it is called by name through the
        // meta-object system.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    programrun::trigger(QStringLiteral("mnuReportsExportCsv"));
    EXPECT_TRUE(sawBar);
    EXPECT_EQ(formatText, QStringLiteral("The file is written with , between fields and . as the decimal point, "
                                         "for spreadsheets of every region. Where a spreadsheet expects ; and a "
                                         "decimal comma, Export Trips to Excel (.xlsx) gives it numbers and dates "
                                         "with no import settings."));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(parseCsv(QString::fromUtf8(written.readAll())).size(), 4u) << "the header and Bo Ray's three trips";
    // Checked for size before the text is indexed. The list keeps growing through the test, so the
    // second export's message is found at index 1.
    ASSERT_EQ(responder.texts().size(), 1u);
    EXPECT_EQ(responder.texts()[0],
              QStringLiteral("3 Trip records were exported to %1 ").arg(QDir::toNativeSeparators(file)));

    // A choice with no trips writes nothing and says so.
    const QString none = out(QStringLiteral("none.csv"));
    // Takes the place of the dialog for the second export. The path is captured by value because
    // the chooser stays installed until TearDown, after this function's locals are gone.
    setCsvExportChooser([none](QWidget*) {
        return CsvExportChoice{none, {QDate(2020, 1, 1), QDate(2020, 12, 31), {}}};
    });
    programrun::trigger(QStringLiteral("mnuReportsExportCsv"));
    EXPECT_FALSE(QFile::exists(none));
    ASSERT_EQ(responder.texts().size(), 2u);
    EXPECT_EQ(responder.texts()[1],
              QStringLiteral("No Trip records were found for the chosen period and traveller. Nothing was exported. "));
}

TEST_F(Period, OverviewTableEqualsTheSummaryOfTheSameYear)
{
    // Amounts at half a cent, whose binary values lie just below it; the stored totals are the
    // sums of the cents, as a save works them out.
    TripRow halves = tripOf({"T-H", "Bo Ray", {2024, 3, 9}}, 8);
    // Each amount has to be rounded half up to the cent on its own. 1.005 is held as slightly less
    // and, multiplied by 100, comes to just under 100.5, yet must count 101. 8.125 is held exactly
    // and must count 813, which rounding halves to even would miss.
    const double awkward[10] = {2.675, 0.285, 1.005, 1.115, 4.015, 0.145, 8.125, 2.675, 0.285, 1.005};
    // The cents add up to 2138, so 21.38 is stored, while the unrounded amounts add up to 21.33.
    // The five cents between them show up in the comparisons below if the overview or the summary
    // adds first and rounds afterwards.
    const int awkwardCents = 268 + 29 + 101 + 112 + 402 + 15 + 813 + 268 + 29 + 101;
    std::copy(std::begin(awkward), std::end(awkward), halves.expenses);
    halves.mileage = 10.005;
    halves.totalExpense = awkwardCents / 100.0;
    halves.grandTotal = (awkwardCents + 1001) / 100.0;
    insertTrip(folder, halves);
    const report::OverviewData data = report::LoadOverview(2024);
    // The five trips of kTrips that start in 2024 and the one just inserted.
    EXPECT_EQ(data.trips, 6);
    // Months count from 0, so 2 is March, and kind 0 is the mileage. T-C gives 1336 cents, T-G
    // 3116 and the new trip 1001, together 5453.
    EXPECT_EQ(data.cents[2][0],
              qRound64(tripOf(kTrips[2], 3).mileage * 100) + qRound64(tripOf(kTrips[6], 7).mileage * 100) + 1001)
        << "March mileage: 10.005 counts 1001 cents";
    const report::Document doc = render(ReportId::Trips, {QDate(2024, 1, 1), QDate(2024, 12, 31), {}});
    const report::Page& last = doc.pages.back();
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char* label;
        const char* kind;
    } totals[] = {{"TOTAL FUEL:", "Fuel"},       {"TOTAL MEALS:", "Meals"},     {"TOTAL LODGING:", "Lodging"},
                  {"TOTAL PARKING:", "Parking"}, {"TOTAL REPAIRS:", "Repairs"}, {"TOTAL TOWING:", "Towing"},
                  {"TOTAL MISC:", "Misc"},       {"TOTAL PHONE:", "Phone"},     {"TOTAL RENTAL:", "Rental"},
                  {"TOTAL TIPS:", "Tips"}};
    for (const auto& t : totals) {
        SCOPED_TRACE(t.kind);
        // Kinds are looked up by name, so the overview may keep them in another order than the
        // summary prints them. Row 12 of overviewCell, after the twelve months, is the year's
        // total; the column after the last kind, used below, is the total over the kinds.
        const int kind = int(report::overviewKinds().indexOf(QLatin1String(t.kind)));
        EXPECT_EQ(besides(last, QLatin1String(t.label)), QLatin1Char('$') + report::overviewCell(data, 12, kind, us));
    }
    EXPECT_EQ(besides(last, QStringLiteral("TOTAL COSTS (INCLUDES (MILEAGE):")),
              QLatin1Char('$') + report::overviewCell(data, 12, report::kOverviewKinds, us));
    // March holds T-C and T-G; every row total is the sum of its cells.
    for (int m = 0; m < report::kMonths; ++m) {
        // Added in whole cents, so the comparison is exact and needs no tolerance.
        qint64 row = 0;
        for (int k = 0; k < report::kOverviewKinds; ++k)
            row += data.cents[size_t(m)][size_t(k)];
        EXPECT_EQ(row, data.monthTotal(m));
    }
    EXPECT_GT(data.monthTotal(2), 0);
    // No trip starts in February, and such a month still has its row, with a total of zero.
    EXPECT_EQ(data.monthTotal(1), 0);
    ASSERT_EQ(data.travellers.size(), 2u);
    // Bo Ray comes first with 183.71 against Pat Traveler's 233.63, so the list does not run from
    // the largest amount down. The two together must make up the year's total, with no trip lost
    // or counted twice.
    EXPECT_EQ(data.travellers[0].name, QStringLiteral("Bo Ray"));
    EXPECT_EQ(data.travellers[0].cents + data.travellers[1].cents, data.total());
}

// Every traveller's total shows to the cent whatever the name: a long name is wrapped whole by
// us rather than cut by the chart, which would drop the total with it; a name is never markup.
// The dollar axis groups its thousands.
TEST(OverviewChart, EachTravellerLabelKeepsItsTotal)
{
    // The chart takes its number format from the default locale, which belongs to the whole
    // process; the last line of the test sets it back to C for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    report::OverviewData data;
    data.year = 2024;
    // Amounts are in cents, 8188098 being $81,880.98. The names are a short one, one that wraps at
    // a space, one with markup characters and one with a word too long for a line.
    data.travellers = {{QStringLiteral("Ann Lee"), 8188098},
                       {QStringLiteral("Bartholomew Featherstonehaugh-Smythe"), 12345},
                       {QStringLiteral("Jo <b>& Al"), 5},
                       {QStringLiteral("Maximiliansupercalifragilistic Von Habsburg"), 100}};
    std::unique_ptr<QChart> chart(report::buildTravellerChart(data));
    QStringList labels;
    for (QAbstractAxis* axis : chart->axes(Qt::Vertical))
        if (auto* names = qobject_cast<QBarCategoryAxis*>(axis))
            labels = names->categories();
    // The categories run from the bottom of the chart up; reversed, they can be compared in the
    // order the travellers were given.
    std::reverse(labels.begin(), labels.end());  // drawn bottom up
    // A short name shares its line with the total; a wrapped one puts the total on a line of its
    // own. "Featherstonehaugh-Smythe", 24 characters, stays whole, while the 30 characters of
    // "Maximiliansupercalifragilistic" are broken after the 24th. Markup characters in a name are
    // escaped, so the only tags are the chart's own.
    EXPECT_EQ(labels,
              (QStringList{"Ann Lee <b>$81,880.98</b>", "Bartholomew<br>Featherstonehaugh-Smythe<br><b>$123.45</b>",
                           "Jo &lt;b&gt;&amp; Al <b>$0.05</b>",
                           "Maximiliansupercalifragi<br>listic Von Habsburg<br><b>$1.00</b>"}));
    // The amounts along the bars are written in dollars with thousands separated.
    const QList<QAbstractAxis*> across = chart->axes(Qt::Horizontal);
    ASSERT_EQ(across.size(), 1);
    ASSERT_TRUE(qobject_cast<QCategoryAxis*>(across[0]));
    // The largest total is 81,880.98, so the axis runs on to the round 100,000 with one step
    // halfway.
    EXPECT_EQ(qobject_cast<QCategoryAxis*>(across[0])->categoriesLabels(), (QStringList{"$0", "$50,000", "$100,000"}));

    // In the owner's currency, placed as the region writes money.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    data.currency = QStringLiteral("CHF");
    const QString chf = QString(QChar(0x00A0)) + QStringLiteral("CHF");
    // This deletes the first chart and its axes with it, so the pointers gathered in across are no
    // longer valid and the axes are fetched again from the new chart.
    chart.reset(report::buildTravellerChart(data));
    for (QAbstractAxis* axis : chart->axes(Qt::Vertical))
        if (auto* names = qobject_cast<QBarCategoryAxis*>(axis))
            EXPECT_EQ(names->categories().constLast(), "Ann Lee <b>81.880,98" + chf + "</b>");
    EXPECT_EQ(qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0))->categoriesLabels(),
              (QStringList{"0" + chf, "50.000" + chf, "100.000" + chf}));
    QLocale::setDefault(QLocale::c());
}

TEST_F(Period, OverviewWindowAndTool)
{
    frmOverview* window = frmOverview::Open();
    // Owns the window for the rest of the test, so it is deleted even when an ASSERT returns
    // early.
    std::unique_ptr<frmOverview> owner(window);
    EXPECT_EQ(window->findChild<QSpinBox*>(QStringLiteral("spnYear"))->value(), 2025) << "the newest trip's year";
    window->findChild<QSpinBox*>(QStringLiteral("spnYear"))->setValue(2024);
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("tblOverview"));
    // Twelve months and the total row; the twelve columns are the mileage, the ten kinds of
    // expense and the total. The cell at row 12, column 11 is therefore the total of the year.
    ASSERT_EQ(table->rowCount(), 13);
    ASSERT_EQ(table->columnCount(), 12);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Mileage"));
    EXPECT_EQ(table->horizontalHeaderItem(11)->text(), QStringLiteral("Total"));
    EXPECT_EQ(table->item(12, 11)->text(), report::centsText(report::LoadOverview(2024).total()));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblTrips"))->text(), QStringLiteral("5 trips in 2024"));
    // A trip saved in another window shows at once in the year on view.
    insertTrip(folder, tripOf({"T-N", "Bo Ray", {2024, 7, 1}}, 9));
    // The test emits the signal itself, in place of another window's save. The overview must read
    // the folder again on hearing it: the count goes from 5 to 6 with the year left at 2024.
    emit travelLog().tripsChanged(nullptr, TripChange());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblTrips"))->text(), QStringLiteral("6 trips in 2024"));
    EXPECT_EQ(table->item(12, 11)->text(), report::centsText(report::LoadOverview(2024).total()));
    auto* months = window->findChild<QChartView*>(QStringLiteral("chvMonths"));
    ASSERT_TRUE(months && months->chart());
    EXPECT_EQ(months->chart()->series().size(), 1);
    EXPECT_TRUE(months->chart()->legend()->isVisible());

    const QString pdf = out(QStringLiteral("overview.pdf"));
    window->exportPdf(pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));

    const QString toolPdf = out(QStringLiteral("tool.pdf"));
    EXPECT_EQ(runTool({QStringLiteral("--folder"), folder.path(), QStringLiteral("overview"), QStringLiteral("2024"),
                       toolPdf})
                  .code,
              0);
    EXPECT_TRUE(QFile::exists(toolPdf));
    // 2019 is a valid year without trips, which ends with code 1 and the message; a year that is
    // not a number is a wrong argument and ends with 2.
    const ToolRun empty = runTool({QStringLiteral("--folder"), folder.path(), QStringLiteral("overview"),
                                   QStringLiteral("2019"), out(QStringLiteral("none.pdf"))});
    EXPECT_EQ(empty.code, 1);
    EXPECT_TRUE(empty.err.contains(QStringLiteral("No Trip records were found! ")));
    EXPECT_EQ(runTool({QStringLiteral("--folder"), folder.path(), QStringLiteral("overview"), QStringLiteral("twenty"),
                       out(QStringLiteral("x.pdf"))})
                  .code,
              2);
}

}  // namespace
