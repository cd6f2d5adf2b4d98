// A new owner's first session, told as one story through the real program: first start, users,
// trips, a correction, a deletion, a rename, the three reports as PDF, the CSV export and eXit.
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "app/modMain.h"
#include "app/shell_fixture.h"
#include "common/programrun.h"
#include "journeyhelpers.h"
#include "reports/frmReportPreview.h"
#include "travel/travellog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <map>
#include <ostream>
#include <set>

// Runs a new owner's whole session against the real program and checks what the owner would see
// and what is stored after each step. The fixture gives the run its own folder, settings location
// and locale. The steps then drive the forms by menu, keys and clicks, with message boxes answered
// from a queue prepared in advance. Each step builds on the database and the user and trip records
// left by the ones before, so their order is part of the test. The three trip constants feed both
// the typing and the arithmetic behind the expected totals, PDF texts and CSV rows.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace drive;
using programrun::trigger;

using Texts = std::vector<QString>;

// What the owner types for one trip; the four totals come from the buttons.
struct TripInput {
    // Must match an entry of the user list exactly, which means first and last name as addTwoUsers
    // enters them.
    QString user;
    QDate start, end;
    QString destination;
    // Kept as typed text, not as numbers, so the program does the parsing and formatting: a rate
    // typed as 0.5 is expected as 0.500 in the summary by user.
    QString odometerStart, odometerEnd, rate;
    // Expense k is typed into text box 6 + k. Box 16 already holds the expense total, so k has to
    // stay within 0 to 9.
    std::map<int, QString> expenses;  // expense k -> amount as typed
    std::set<int> receipts;           // expense k with receipts
    QString notes;
};

const TripInput kMemphis{QStringLiteral("Pat O'Neil"),
                         {2024, 3, 4},
                         {2024, 3, 6},
                         QStringLiteral("Memphis, TN"),
                         QStringLiteral("12000"),
                         QStringLiteral("12240"),
                         QStringLiteral("0.555"),
                         {{0, QStringLiteral("189.50")}, {1, QStringLiteral("62.25")}, {2, QStringLiteral("40")}},
                         {0},
                         QStringLiteral("Trade fair")};
// Miles 150, mileage 150 x 0.5 = 75.00, expenses 30 + 12.5 = 42.50, grand total 117.50. Only
// expense 7, which the reports call parking, has receipts.
const TripInput kJackson{QStringLiteral("Ann Lee"),
                         {2024, 4, 10},
                         {2024, 4, 11},
                         QStringLiteral("Jackson"),
                         QStringLiteral("30100"),
                         QStringLiteral("30250"),
                         QStringLiteral("0.5"),
                         {{1, QStringLiteral("30")}, {7, QStringLiteral("12.5")}},
                         {7},
                         QString()};
// Miles 360, mileage 360 x 0.555 = 199.80, expenses 220 + 45.30 = 265.30, grand total 465.10. This
// trip is deleted again, so none of its values may turn up in the summary of trips.
const TripInput kNashville{QStringLiteral("Pat O'Neil"),
                           {2024, 5, 20},
                           {2024, 5, 22},
                           QStringLiteral("Nashville"),
                           QStringLiteral("12500"),
                           QStringLiteral("12860"),
                           QStringLiteral("0.555"),
                           {{0, QStringLiteral("220")}, {1, QStringLiteral("45.30")}},
                           {},
                           QStringLiteral("Entered twice")};

// The space at the end belongs to the message; the texts are compared character by character.
const QString kTripSaved = QStringLiteral("Trip Record Saved. Do you want to add another Trip record? ");
const QString kTripReportQuestion = QStringLiteral("Do you want to review or print this Trip Record?");

// Holds the state the steps share: the test folder with the database, the responder that answers
// and records message boxes, and the global settings to put back afterwards. Steps are void
// methods because the ASSERT macros can only return from a void function.
class Journey : public ::testing::Test {
protected:
    // Everything here changes process-wide state, so each change needs its counterpart in
    // TearDown. It has to be done before firstStart calls Main().
    void SetUp() override
    {
        // The expected texts are in US English form, such as "Monday, March 4, 2024" and
        // "3/4/2024", so the locale is fixed here instead of being taken from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The file dialogs remember their folders in the user's settings: keep that in the test folder.
        if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
            m_previousConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path() + QStringLiteral("/config")));
        folder.installResources();
        // The hook reads the owner's name while the splash is up, since firstStart can only check
        // it after Main() has returned. It captures this, so it must be replaced before the
        // fixture is destroyed.
        m_previousPace = frmSplash::setPace([this](qint16) {
            if (QWidget* splash = topLevel(QStringLiteral("frmSplash")))
                if (auto* owner = splash->findChild<QLabel*>(QStringLiteral("lblCompany")))
                    m_splashOwner = owner->text();
            // Gives the splash a chance to handle its pending events, such as painting, between
            // two steps.
            QCoreApplication::processEvents();
            return true;
        });
    }
    // Also runs when a step failed half-way, so it can't assume that the program was ended by
    // exitProgram.
    void TearDown() override
    {
        // Unset and set-to-empty are different states: a variable that didn't exist before must be
        // removed, not left behind as an empty one.
        if (m_previousConfigHome)
            qputenv("XDG_CONFIG_HOME", *m_previousConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
        frmSplash::setPace(m_previousPace);
        // Only needed when the journey stopped early; after a complete run the eXit menu has
        // already ended the program.
        if (!ProgramEnded())
            ShutDown();
        flushClosedWindows();
        QLocale::setDefault(QLocale::c());
    }

    // ---- the steps of the story ----

    void firstStart();
    void addTwoUsers();
    void addThreeTrips();
    void correctTheMemphisTrip();
    void deleteTheDuplicateTrip();
    void renamePat();
    void tripReportOfMemphis();
    void tripsSummary();
    void summaryByUser();
    void exportCsv();
    void exitProgram();

    // ---- helpers ----

    static frmMain* mainWindow() { return frmMain::instance(); }
    // Fills in the form and presses the total buttons but doesn't save. A failed ASSERT only
    // leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    static void enterTrip(QWidget* window, const TripInput& trip);
    // Returns miles, mileage, expense total and grand total in that order; the expected lists in
    // the steps follow it.
    static QStringList totalsShown(QWidget* window)
    {
        return {textBox(window, 3)->text(), textBox(window, 5)->text(), textBox(window, 16)->text(),
                textBox(window, 17)->text()};
    }
    // SQL can't bind a column name as a parameter, so it is put into the statement text; pass only
    // literals. The trip ID is bound. A NULL value comes back as an empty string.
    QString storedTrip(const QString& tripID, const char* column) const
    {
        return folder
            .scalar(QStringLiteral("SELECT %1 FROM tblTrips WHERE TripID = ?;").arg(QLatin1String(column)), {tripID})
            .toString();
    }
    // Exports the preview's pages through its Export PDF button and reads their text back.
    // Nothing when pdftotext is missing (the journey then ends as skipped).
    std::optional<QString> exportedPdfText(frmReportPreview* preview, const QString& name);

    TestFolder folder;
    Responder responder;
    // Text of the last owner label seen on the splash; stays empty if no splash was found.
    QString m_splashOwner;
    // Once false it stays false, and the test then ends as skipped instead of passed.
    bool m_pdfTextRead = true;

private:
    frmSplash::Pace m_previousPace;
    // Has a value only if the variable was set before the test. qgetenv alone returns an empty
    // array both for unset and for empty.
    std::optional<QByteArray> m_previousConfigHome;
};

// ---- helpers ----

void Journey::enterTrip(QWidget* window, const TripInput& trip)
{
    auto* users = find<QComboBox>(window, QStringLiteral("cboBox"));
    // findText gives -1 for an unknown name, and setCurrentIndex(-1) would just clear the choice,
    // so the trip would be entered without a user.
    ASSERT_GE(users->findText(trip.user), 0) << trip.user.toStdString();
    users->setCurrentIndex(users->findText(trip.user));
    find<QDateEdit>(window, QStringLiteral("datBox_0"))->setDate(trip.start);
    find<QDateEdit>(window, QStringLiteral("datBox_1"))->setDate(trip.end);
    typeKeys(find<QPlainTextEdit>(window, QStringLiteral("txtBox_0")), trip.destination);
    type(window, 1, trip.odometerStart);
    type(window, 2, trip.odometerEnd);
    type(window, 4, trip.rate);
    // For example, meals are expense 1 and go into box 7, the same box correctTheMemphisTrip
    // changes later.
    for (const auto& [k, amount] : trip.expenses)
        type(window, 6 + k, amount);
    for (int k : trip.receipts) {
        auto* receipts = find<QCheckBox>(window, QStringLiteral("chkBox_%1").arg(k));
        // A check box reacts only on its indicator and label. The default click position is the
        // middle of the widget, which can lie to the right of a short label, so the click goes to
        // the left edge at half height.
        QTest::mouseClick(receipts, Qt::LeftButton, {}, QPoint(6, receipts->height() / 2));
        EXPECT_TRUE(receipts->isChecked()) << k;
    }
    typeKeys(find<QTextEdit>(window, QStringLiteral("rtBox")), trip.notes);
    // The parts come before the sum: miles give the mileage, and the grand total is mileage plus
    // expenses, so cmdTotal is pressed last.
    for (const char* total : {"cmdTotalMiles", "cmdTotalMileage", "cmdTotalExpense", "cmdTotal"})
        click(window, total);
}

// Expects exactly one message, the export confirmation, so the caller must have cleared the
// responder before opening the preview. It is cleared again here, so that a caller finding it
// non-empty afterwards knows something else was asked.
std::optional<QString> Journey::exportedPdfText(frmReportPreview* preview, const QString& name)
{
    const QString file = folder.path() + QStringLiteral("/out/") + name + QStringLiteral(".pdf");
    // The folder for the exports is created here and nowhere else; exportCsv later writes into it
    // too.
    QDir().mkpath(folder.path() + QStringLiteral("/out"));
    const bool answered = answerFileDialog(file, [&] { click(preview, "cmdExportPdf"); });
    EXPECT_TRUE(answered) << "Export PDF asked for no file";
    EXPECT_EQ(responder.texts(), Texts{QStringLiteral("The report was exported to %1 ").arg(file)});
    responder.clear();
    QFile pdf(file);
    // Checks the signature at the start of the file, so a valid export is recognised even where
    // pdftotext is missing.
    EXPECT_TRUE(pdf.open(QIODevice::ReadOnly) && pdf.read(4) == "%PDF") << file.toStdString();
    if (const QString keep = qEnvironmentVariable("ROADFARER_KEEP_JOURNEY_PDFS");
        !keep.isEmpty()) {  // a folder, to look at
        QFile::copy(file, keep + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        mainWindow()->grab().save(keep + QLatin1Char('/') + name + QStringLiteral("-window.png"));
    }
    const std::optional<QString> text = pdfText(file);
    // Keeps an earlier miss: if one of the three PDFs couldn't be read, a later success doesn't
    // hide it.
    m_pdfTextRead = m_pdfTextRead && text.has_value();
    return text;
}

// ---- the steps ----

// Start-up asks for the owner once, shows the owner on the splash and opens the main window.
void Journey::firstStart()
{
    // Main() doesn't return while the owner form is open, so the form is filled in from the second
    // callback while the first is still running.
    whileModal(
        QStringLiteral("frmConfig"), [] { Main(); },
        [](QWidget* owner) {
            // The position in the list is the number of the text box. The empty entries keep the
            // later values in step with their boxes.
            const QStringList values = {"Dana", "Whitfield", "400 River Rd", "", "Tupelo", "MS", "38801", "", "", ""};
            for (int i = 0; i < values.size(); ++i)
                typeKeys(textBox(owner, i), values[i]);
            click(owner, "cmdSave");
        });
    EXPECT_EQ(responder.texts(), Texts{QStringLiteral("Owner information updated. ")});
    ASSERT_FALSE(ProgramEnded());
    // Every later step looks up its windows from the main window, so going on without it makes no
    // sense.
    ASSERT_TRUE(mainWindow() && mainWindow()->isVisible());
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("Roadfarer  1.0.0"));
    EXPECT_EQ(m_splashOwner, QStringLiteral("Dana Whitfield"));
    // Both columns are read in one go. If either were NULL, the whole concatenation would be NULL
    // and the comparison would fail.
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT FullName || '|' || OneUse FROM tblConfig;")).toString(),
              QStringLiteral("Dana Whitfield|1"));
}

void Journey::addTwoUsers()
{
    trigger("mnuFileAddUser");
    QWidget* window = findShown(mainWindow(), QStringLiteral("frmAddUser"));
    ASSERT_TRUE(window);
    // The first user has an apostrophe in the name and a lower-case state. The name must survive
    // storage and look-up unchanged, while "ms" is expected back as "MS".
    const QStringList users[] = {{"Pat", "O'Neil", "12 Oak Rd", "Jackson", "ms", "39201", "601-555-0142"},
                                 {"Ann", "Lee", "3 Elm St", "Oxford", "MS", "38655", ""}};
    // One answer is used per save: Yes keeps the form open for the second user, No closes it after
    // that.
    responder.answerNext({QMessageBox::Yes, QMessageBox::No});  // another user, then no more
    for (const QStringList& fields : users) {
        for (int i = 0; i < fields.size(); ++i)
            type(window, i, fields[i]);
        click(window, "cmdSave");
    }
    EXPECT_EQ(responder.texts(),
              Texts(2, QStringLiteral("User Record Saved. Do you want to add another User record? ")));
    EXPECT_FALSE(window->isVisible()) << "No closes Add User";
    // Sorted by ID, so the rows come back in the order in which the users were entered.
    auto rs = folder.query(QStringLiteral("SELECT UserID, UserName, State FROM tblUsers ORDER BY ID;"));
    ASSERT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(rs->value(0, 0).toString() + rs->value(0, 1).toString() + rs->value(0, 2).toString(),
              QStringLiteral("U-1Pat O'NeilMS"));
    EXPECT_EQ(rs->value(1, 1).toString(), QStringLiteral("Ann Lee"));
}

// Three trips, each total from its button; the third goes in twice by mistake (deleted later).
void Journey::addThreeTrips()
{
    trigger("mnuFileAddTrip");
    QWidget* window = findShown(mainWindow(), QStringLiteral("frmAddTrip"));
    ASSERT_TRUE(window);
    // Expected miles, mileage, expense total and grand total per trip, in the order of
    // totalsShown. For Memphis: 240, 240 x 0.555 = 133.20, 291.75, and 133.20 + 291.75 = 424.95.
    const std::pair<const TripInput*, QStringList> trips[] = {
        {&kMemphis, {"240", "133.20", "291.75", "424.95"}},
        {&kJackson, {"150", "75.00", "42.50", "117.50"}},
        {&kNashville, {"360", "199.80", "265.30", "465.10"}},
    };
    for (size_t i = 0; i < std::size(trips); ++i) {
        // Adds the destination to any failure message in this round, as the same checks run for
        // all three trips.
        SCOPED_TRACE(trips[i].first->destination.toStdString());
        ASSERT_NO_FATAL_FAILURE(enterTrip(window, *trips[i].first));
        EXPECT_EQ(totalsShown(window), trips[i].second);
        // Only the last round answers No to another trip; that closes the form, which is checked
        // after the loop.
        const bool last = i + 1 == std::size(trips);
        responder.answerNext({last ? QMessageBox::No : QMessageBox::Yes, QMessageBox::No});  // another trip; no report
        click(window, "cmdSave");
        // Compares the complete list, so it counts on the messages of the previous round being
        // gone by now.
        EXPECT_EQ(responder.texts(), (Texts{kTripSaved, kTripReportQuestion}));
    }
    EXPECT_FALSE(window->isVisible());
    // The inner query sorts first, so the names are joined in order of entry. The IDs T-1 to T-3
    // are what the later steps use to find their trips.
    EXPECT_EQ(folder
                  .scalar(QStringLiteral("SELECT group_concat(TripID || ' ' || UserName, ', ') FROM "
                                         "(SELECT * FROM tblTrips ORDER BY ID);"))
                  .toString(),
              QStringLiteral("T-1 Pat O'Neil, T-2 Ann Lee, T-3 Pat O'Neil"));
    EXPECT_EQ(storedTrip(QStringLiteral("T-1"), "StartDate"), QStringLiteral("2024-03-04"));
    EXPECT_EQ(storedTrip(QStringLiteral("T-1"), "GrandTotal"), QStringLiteral("424.95"));
    // Memphis has receipts for expense 0 but not for expense 1, hence YES followed by NO.
    EXPECT_EQ(storedTrip(QStringLiteral("T-1"), "R0X") + storedTrip(QStringLiteral("T-1"), "R1X"),
              QStringLiteral("YESNO"));
    EXPECT_EQ(storedTrip(QStringLiteral("T-2"), "R7X"), QStringLiteral("YES"));
    // Jackson has no notes; a NULL and an empty text both pass here.
    EXPECT_EQ(storedTrip(QStringLiteral("T-2"), "Notes"), QString());
}

// The Memphis meals were 72.25, not 62.25: corrected and totalled again in Update Trip.
void Journey::correctTheMemphisTrip()
{
    // Lets windows closed by the previous step be destroyed first, so that findShown can't come
    // across an old one.
    flushClosedWindows();
    trigger("mnuUtilsUpdateTripRecord");
    QWidget* window = findShown(mainWindow(), QStringLiteral("frmUpdateTrip"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(pickRow(find<QTreeView>(window, QStringLiteral("lvTrips")), QStringLiteral("T-1")));
    // Picking the row must have loaded the stored trip into the form; otherwise the edit below
    // would be saved over the wrong values.
    EXPECT_EQ(find<QLabel>(window, QStringLiteral("lblID"))->text(), QStringLiteral("T-1"));
    EXPECT_EQ(find<QComboBox>(window, QStringLiteral("cboBox"))->currentText(), QStringLiteral("Pat O'Neil"));
    EXPECT_EQ(textBox(window, 7)->text(), QStringLiteral("62.25"));
    type(window, 7, QStringLiteral("72.25"));
    // Only the expenses changed, so miles and mileage aren't totalled again. The grand total
    // depends on the new expense total and therefore comes second: 291.75 + 10 = 301.75, then
    // 133.20 + 301.75 = 434.95.
    click(window, "cmdTotalExpense");
    click(window, "cmdTotal");
    EXPECT_EQ(totalsShown(window), (QStringList{"240", "133.20", "301.75", "434.95"}));
    responder.answerNext({QMessageBox::No, QMessageBox::No});  // no other update; no report
    click(window, "cmdSave");
    EXPECT_EQ(responder.texts(),
              (Texts{QStringLiteral("Trip Record updated. Do you want to update another Trip record? "),
                     QStringLiteral("Do you want to review or print this Travel Report?")}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(storedTrip(QStringLiteral("T-1"), "Meals"), QStringLiteral("72.25"));
    EXPECT_EQ(storedTrip(QStringLiteral("T-1"), "TotalExpense"), QStringLiteral("301.75"));
    EXPECT_EQ(storedTrip(QStringLiteral("T-1"), "GrandTotal"), QStringLiteral("434.95"));
    // A field that wasn't touched must come through the update unchanged.
    EXPECT_EQ(storedTrip(QStringLiteral("T-1"), "Destination"), QStringLiteral("Memphis, TN"));
}

// Takes out T-3 through the same form that made the correction. From here on Pat has a single
// trip, which renamePat and all the report totals depend on.
void Journey::deleteTheDuplicateTrip()
{
    flushClosedWindows();
    trigger("mnuUtilsUpdateTripRecord");
    QWidget* window = findShown(mainWindow(), QStringLiteral("frmUpdateTrip"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(pickRow(find<QTreeView>(window, QStringLiteral("lvTrips")), QStringLiteral("T-3")));
    responder.answerNext({QMessageBox::Yes, QMessageBox::No});  // the component's confirmation; no other deletion
    click(window, "cmdDelete");
    // Has to be fatal, because the lines below index both entries.
    ASSERT_EQ(responder.asked().size(), 2u);
    EXPECT_EQ(responder.asked()[0].title, QStringLiteral("** WARNING **"));
    EXPECT_EQ(responder.texts()[1], QStringLiteral("Trip record deleted. Do you want to delete another Trip record? "));
    EXPECT_FALSE(window->isVisible());
    // The remaining trips keep their IDs; nothing is renumbered.
    EXPECT_EQ(
        folder
            .scalar(QStringLiteral("SELECT group_concat(TripID, ',') FROM (SELECT TripID FROM tblTrips ORDER BY ID);"))
            .toString(),
        QStringLiteral("T-1,T-2"));
}

// Pat's first name is completed. The owner keeps the trip under the name it was saved with,
// so the reports below still print "Pat O'Neil".
void Journey::renamePat()
{
    flushClosedWindows();
    trigger("mnuUtilsUpdateUserRecord");
    QWidget* window = findShown(mainWindow(), QStringLiteral("frmUpdateUser"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(pickRow(find<QTreeView>(window, QStringLiteral("lvUsers")), QStringLiteral("U-1")));
    EXPECT_EQ(textBox(window, 1)->text(), QStringLiteral("O'Neil"));
    type(window, 0, QStringLiteral("Patrick"));
    // No to the first question still saves the user; only Cancel would save nothing. The stored
    // names checked below show both halves of that.
    responder.answerNext({QMessageBox::No, QMessageBox::No});  // the trip keeps its name; no other update
    click(window, "cmdSave");
    // The message speaks of "the trip" in the singular because T-1 is the only one left under Pat
    // O'Neil after the deletion.
    EXPECT_EQ(responder.texts(),
              (Texts{QStringLiteral("Pat O'Neil is now named Patrick O'Neil.\r\n\r\nCarry the new name to the trip "
                                    "stored under Pat O'Neil?\r\n\r\nYes: the trip is listed under Patrick O'Neil.\r\n"
                                    "No: the trip keeps the name Pat O'Neil.\r\nCancel: nothing is saved."),
                     QStringLiteral("User Record Updated. Do you want to update another User record? ")}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT UserName FROM tblUsers WHERE UserID = 'U-1';")).toString(),
              QStringLiteral("Patrick O'Neil"));
    EXPECT_EQ(storedTrip(QStringLiteral("T-1"), "UserName"), QStringLiteral("Pat O'Neil"));
    // Still two users: the rename changed the row and didn't add one.
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) FROM tblUsers;")).toInt(), 2);
}

// Reaches the report by way of the review window: the trip is picked there, its grand total
// checked, and the preview opened from it. The PDF text must show the corrected figures.
void Journey::tripReportOfMemphis()
{
    flushClosedWindows();
    // The two messages from renamePat are still recorded, and exportedPdfText expects only its
    // own.
    responder.clear();
    trigger("mnuReportsReviewReports");
    QWidget* review = findShown(mainWindow(), QStringLiteral("frmReview"));
    ASSERT_TRUE(review);
    ASSERT_TRUE(pickRow(find<QTreeView>(review, QStringLiteral("lvTrips")), QStringLiteral("T-1")));
    EXPECT_EQ(find<QLabel>(review, QStringLiteral("lblData_5"))->text(), QStringLiteral("434.95"));
    click(review, "cmdReview");
    auto* preview = findShown<frmReportPreview>(mainWindow(), QStringLiteral("rptTripReport"));
    ASSERT_TRUE(preview);
    ASSERT_EQ(preview->document().pages.size(), 1u);
    const std::optional<QString> pdf = exportedPdfText(preview, QStringLiteral("trip"));
    // Without pdftotext there is no text to check. The step ends quietly, and m_pdfTextRead makes
    // the test end as skipped.
    if (!pdf)
        return;
    const QString& text = *pdf;
    for (const char* shown : {"TRAVEL EXPENSE REPORT", "T-1", "Pat O'Neil", "Memphis, TN", "Monday, March 4, 2024",
                              "Wednesday, March 6, 2024", "12000", "12240", "240", "0.555", "133.20", "189.50", "72.25",
                              "40.00", "YES", "NO", "301.75", "434.95", "Trade fair"})
        EXPECT_TRUE(showsPhrase(text, QLatin1String(shown))) << shown;
    EXPECT_FALSE(showsPhrase(text, QStringLiteral("62.25"))) << "the corrected meals";
    // The text after << is evaluated only when the check fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(responder.asked().empty()) << responder.texts().front().toStdString();
}

// Opens straight from the menu without choosing a trip, and covers T-1 and T-2.
void Journey::tripsSummary()
{
    responder.clear();
    trigger("mnuReportsTripSummary");
    auto* preview = findShown<frmReportPreview>(mainWindow(), QStringLiteral("rptTrips"));
    ASSERT_TRUE(preview);
    const std::optional<QString> pdf = exportedPdfText(preview, QStringLiteral("trips"));
    if (!pdf)
        return;
    // The totals add up T-1 and T-2: miles 240 + 150 = 390, expenses 301.75 + 42.50 = 344.25,
    // costs 434.95 + 117.50 = 552.45, meals 72.25 + 30 = 102.25. Nobody entered a phone expense,
    // so that total must still be printed, as $0.00.
    const QString& text = *pdf;
    // Both trips, the newer first, and the totals over them; the deleted trip nowhere.
    for (const char* shown : {"TRAVEL REPORTS SUMMARY",
                              "T-1",
                              "T-2",
                              "Memphis, TN",
                              "Jackson",
                              "3/4/2024",
                              "4/10/2024",
                              "240",
                              "150",
                              "189.50",
                              "72.25",
                              "30.00",
                              "40.00",
                              "12.50",
                              "301.75",
                              "42.50",
                              "434.95",
                              "117.50",
                              "TOTAL MILES: 390",
                              "TOTAL EXPENSE: $344.25",
                              "TOTAL COSTS (INCLUDES (MILEAGE): $552.45",
                              "TOTAL FUEL: $40.00",
                              "TOTAL MEALS: $102.25",
                              "TOTAL LODGING: $189.50",
                              "TOTAL PARKING: $12.50",
                              "TOTAL PHONE: $0.00"})
        EXPECT_TRUE(showsPhrase(text, QLatin1String(shown))) << shown;
    // indexOf gives -1 for a missing text, which would also count as "before"; the loop above has
    // already checked that both IDs are there.
    EXPECT_LT(text.indexOf(QStringLiteral("T-2")), text.indexOf(QStringLiteral("T-1")));
    for (const char* gone : {"T-3", "Nashville", "465.10"})
        EXPECT_FALSE(showsPhrase(text, QLatin1String(gone))) << gone;
    EXPECT_TRUE(responder.asked().empty()) << responder.texts().front().toStdString();
}

// One page per user, then the totals over all trips.
void Journey::summaryByUser()
{
    responder.clear();
    trigger("mnuReportsTripSummaryByRoadfarer");
    auto* preview = findShown<frmReportPreview>(mainWindow(), QStringLiteral("rptUserTrips"));
    ASSERT_TRUE(preview);
    const std::optional<QString> pdf = exportedPdfText(preview, QStringLiteral("users"));
    if (!pdf)
        return;
    const QString& text = *pdf;
    // pdftotext puts a form feed after each page. Skipping empty parts drops the piece after the
    // last one, so the index is the page number counted from 0.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // Gives the first page that shows the phrase, or -1 if none does; the ASSERTs below catch -1
    // before it is used as an index.
    const auto pageOf = [&](const QString& phrase) {
        for (int p = 0; p < pages.size(); ++p)
            if (showsPhrase(pages[p], phrase))
                return p;
        return -1;
    };
    const int ann = pageOf(QStringLiteral("Ann Lee")), pat = pageOf(QStringLiteral("Pat O'Neil"));
    ASSERT_GE(ann, 0);
    ASSERT_GE(pat, 0);
    // Strictly less covers both claims: with the two users on one page the indexes would be equal.
    EXPECT_LT(ann, pat) << "users in name order, each on a page of its own";
    for (const char* shown : {"T-2", "Jackson", "0.500", "75.00", "TRIPS: 1", "TOTAL MILES: 150",
                              "TOTAL MILEAGE: $75.00", "TOTAL EXPENSE: $42.50", "TOTAL COSTS: $117.50"})
        EXPECT_TRUE(showsPhrase(pages[ann], QLatin1String(shown))) << "Ann: " << shown;
    for (const char* shown : {"T-1", "Memphis, TN", "0.555", "133.20", "TRIPS: 1", "TOTAL MILES: 240",
                              "TOTAL MILEAGE: $133.20", "TOTAL EXPENSE: $301.75", "TOTAL COSTS: $434.95"})
        EXPECT_TRUE(showsPhrase(pages[pat], QLatin1String(shown))) << "Pat: " << shown;
    const int totals = pageOf(QStringLiteral("SUMMARY TOTALS"));
    // The totals may follow on Pat's page or stand on a later one.
    ASSERT_GE(totals, pat);
    // Cuts off whatever stands before the heading, so that a user's own figures on the same page
    // can't pass for the overall totals. Mileage, for example, must be 133.20 + 75.00 = 208.20.
    const QString summary = pages[totals].mid(pages[totals].indexOf(QStringLiteral("SUMMARY")));
    for (const char* shown :
         {"TRIPS: 2", "TOTAL MILES: 390", "TOTAL MILEAGE: $208.20", "TOTAL EXPENSES: $344.25", "TOTAL TRAVEL: $552.45"})
        EXPECT_TRUE(showsPhrase(summary, QLatin1String(shown))) << "totals: " << shown;
    EXPECT_FALSE(showsPhrase(text, QStringLiteral("Patrick"))) << "trips keep the name they were saved with";
    EXPECT_TRUE(responder.asked().empty()) << responder.texts().front().toStdString();
}

// Compares the exported file with the same figures as the reports. It writes into the out folder,
// which the PDF steps have created, so it has to run after them.
void Journey::exportCsv()
{
    responder.clear();
    const QString file = folder.path() + QStringLiteral("/out/trips.csv");
    EXPECT_TRUE(answerFileDialog(file, [] { trigger("mnuReportsExportCsv"); })) << "the export asked for no file";
    EXPECT_EQ(responder.texts(), Texts{QStringLiteral("2 Trip records were exported to %1 ").arg(file)});
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const std::vector<QStringList> rows = parseCsv(QString::fromUtf8(in.readAll()));
    // One header row and two trips; the message above counts only the trips. Being fatal, this
    // also makes rows[1] and rows[2] valid below.
    ASSERT_EQ(rows.size(), 3u);
    const QStringList& header = rows[0];
    // Finds the value by its header name, so the order of the columns doesn't matter. An unknown
    // column or a short row gives "<missing>", which shows up as a normal mismatch instead of an
    // index out of range.
    const auto at = [&](size_t row, const char* column) {
        const qsizetype c = header.indexOf(QLatin1String(column));
        return c < 0 || c >= rows[row].size() ? QStringLiteral("<missing>") : rows[row][c];
    };
    EXPECT_EQ(at(1, "TripID") + QLatin1Char(' ') + at(2, "TripID"), QStringLiteral("T-2 T-1")) << "newest first";
    // "Memphis, TN" contains the separator, so it only arrives whole if the export quotes it
    // properly.
    const std::pair<const char*, const char*> memphis[] = {{"UserName", "Pat O'Neil"},  {"Destination", "Memphis, TN"},
                                                           {"StartDate", "2024-03-04"}, {"EndDate", "2024-03-06"},
                                                           {"TotalMiles", "240"},       {"MileageRate", "0.555"},
                                                           {"TotalMileage", "133.20"},  {"Meals", "72.25"},
                                                           {"Lodging receipts", "YES"}, {"TotalExpense", "301.75"},
                                                           {"GrandTotal", "434.95"},    {"Notes", "Trade fair"}};
    for (const auto& [column, value] : memphis)
        EXPECT_EQ(at(2, column), QLatin1String(value)) << column;
    EXPECT_EQ(at(1, "UserName"), QStringLiteral("Ann Lee"));
    EXPECT_EQ(at(1, "Parking"), QStringLiteral("12.50"));
    EXPECT_EQ(at(1, "GrandTotal"), QStringLiteral("117.50"));
}

void Journey::exitProgram()
{
    // A QPointer becomes null when its object is destroyed, so it can still be tested after the
    // window is gone; a plain pointer would dangle.
    QPointer<frmMain> main = mainWindow();
    responder.clear();
    trigger("mnuFileExit");
    EXPECT_TRUE(ProgramEnded());
    // The closed main window is destroyed only here, so this has to come before the null check.
    flushClosedWindows();
    EXPECT_TRUE(main.isNull()) << "the main window is unloaded";
    EXPECT_FALSE(travelLog().hasComponent());
    // Widgets may still exist at this point, but none may be visible.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(responder.asked().empty());
    // What the session stored is all there for the next start.
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT count(*) || ' ' || sum(GrandTotal) FROM tblTrips;")).toString(),
              QStringLiteral("2 552.45"));
}

// A single test, because each TEST_F gets a new fixture and with it a new folder, while every step
// needs what the earlier ones stored. A failed ASSERT leaves only its own step; the macro around
// each call then stops the journey, whereas a failed EXPECT lets it go on.
TEST_F(Journey, NewOwnerKeepsATripLogFromFirstStartToExit)
{
    ASSERT_NO_FATAL_FAILURE(firstStart());
    ASSERT_NO_FATAL_FAILURE(addTwoUsers());
    ASSERT_NO_FATAL_FAILURE(addThreeTrips());
    ASSERT_NO_FATAL_FAILURE(correctTheMemphisTrip());
    ASSERT_NO_FATAL_FAILURE(deleteTheDuplicateTrip());
    ASSERT_NO_FATAL_FAILURE(renamePat());
    ASSERT_NO_FATAL_FAILURE(tripReportOfMemphis());
    ASSERT_NO_FATAL_FAILURE(tripsSummary());
    ASSERT_NO_FATAL_FAILURE(summaryByUser());
    ASSERT_NO_FATAL_FAILURE(exportCsv());
    ASSERT_NO_FATAL_FAILURE(exitProgram());
    // Comes last, so a missing pdftotext doesn't keep any step from running.
    if (!m_pdfTextRead)
        GTEST_SKIP() << "pdftotext is not installed: the PDFs were written but their text was not read";
}

}  // namespace
