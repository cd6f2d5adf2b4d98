// The Add Trip and Update Trip windows, driven as the owner drives them.
#include "common/cputime.h"
#include "common/responder.h"
#include "common/seed.h"
#include "common/showwindow.h"
#include "common/testfolder.h"
#include "common/windowdriver.h"
#include "gui/recordlistmodel.h"
#include "kit/windowkit.h"
#include "platform/numbertext.h"
#include "reports/frmReview.h"
#include "travel/travellog.h"
#include "trips/frmAddTrip.h"
#include "trips/frmUpdateTrip.h"
#include "trips/triplist.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <gtest/gtest.h>

// GoogleTest finds PrintTo through the namespace of the printed type. QString lives in the global
// one, so this must stay outside the unnamed namespace. Without it a failed comparison would list
// the string as a container of characters.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace drive;

// The messages are compared as whole texts, so the trailing blanks in several of them are part of
// what is expected.
const QString kSaved = QStringLiteral("Trip Record Saved. Do you want to add another Trip record? ");
const QString kAddReport = QStringLiteral("Do you want to review or print this Trip Record?");
const QString kUpdated = QStringLiteral("Trip Record updated. Do you want to update another Trip record? ");
const QString kUpdateReport = QStringLiteral("Do you want to review or print this Travel Report?");
const QString kNoRecords = QStringLiteral("No records found! ");

// One stored trip, written straight into the database.
struct StoredTrip {
    // Left empty, it becomes "T-" plus the row's ID in storeTrip. The other defaults fit together:
    // 120 miles at 0.555 are 66.6, and 100 for lodging makes 166.6. The lower-case fuel flag is
    // deliberate, as such a flag must not check its box.
    QString tripID;
    QString userName = QStringLiteral("Ann Lee");
    QDate end{2024, 3, 8};
    double rate = 0.555, lodging = 100, grandTotal = 166.6;
    QString lodgingFlag = QStringLiteral("YES"), mealsFlag = QStringLiteral("NO"), fuelFlag = QStringLiteral("yes");
    QString notes = QStringLiteral("Client visit");
};

class TripWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The windows read and write numbers and dates in the default locale, so it is fixed
        // before any window opens. TearDown puts the C locale back because the setting is global
        // to the process.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QFile icon(QStringLiteral(ROADFARER_ICON));
        // An ASSERT in SetUp skips the test body, so a missing icon is reported once here rather
        // than as odd failures later.
        ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
        folder.writeFile(QStringLiteral("images/mossferry.ico"), icon.readAll());
        addUser(1, QStringLiteral("Zed"), QStringLiteral("Young"));
        addUser(2, QStringLiteral("Ann"), QStringLiteral("Lee"));  // first by last name
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the log is released while
        // the test folder still exists. The windows are locals of the test body and are gone by
        // then.
        travelLog().release();
        QLocale::setDefault(QLocale::c());
    }

    template <typename Window>
    std::unique_ptr<Window> open()
    {
        return showWindow<Window>();
    }

    void addUser(int id, const QString& first, const QString& last)
    {
        // The user name is put together as first and last name with a blank, the form the trips
        // store in UserName and the combo box offers.
        insertUser(folder, {.id = id,
                            .userID = QStringLiteral("U-%1").arg(id),
                            .firstName = first,
                            .lastName = last,
                            .address = "1 Main St",
                            .city = "Tupelo",
                            .state = "MS",
                            .zip = "38801",
                            .userName = first + QLatin1Char(' ') + last});
    }
    void storeTrip(int id, const StoredTrip& t)
    {
        // The start date is two days before the end. The expenses after Fuel are not written and
        // stay null, which lets tests tell an empty amount from 0. TotalExpense stays 100 and the
        // mileage 66.6 whatever lodging or rate a test chooses, so a changed trip has consistent
        // totals only after it is saved.
        insertTripColumns(folder, {{"ID", id},
                                   {"TripID", t.tripID.isEmpty() ? QStringLiteral("T-%1").arg(id) : t.tripID},
                                   {"UserName", t.userName},
                                   {"Destination", "Memphis"},
                                   {"StartDate", t.end.addDays(-2).toString(Qt::ISODate)},
                                   {"EndDate", t.end.toString(Qt::ISODate)},
                                   {"OdometerStart", 1000},
                                   {"OdometerEnd", 1120},
                                   {"TotalMiles", 120},
                                   {"MileageRate", t.rate},
                                   {"TotalMileage", 66.6},
                                   {"Lodging", t.lodging},
                                   {"R0X", t.lodgingFlag},
                                   {"Meals", 0},
                                   {"R1X", t.mealsFlag},
                                   {"Fuel", 0},
                                   {"R2X", t.fuelFlag},
                                   {"TotalExpense", 100},
                                   {"GrandTotal", t.grandTotal},
                                   {"Notes", t.notes}});
    }
    int tripCount() const { return folder.scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(); }
    QVariant stored(const QString& tripID, const QString& column) const
    {
        // A column name cannot be a bound parameter in SQL and is put into the text, while the
        // trip's identifier is bound.
        return folder.scalar(QStringLiteral("SELECT %1 FROM tblTrips WHERE TripID = ?;").arg(column), {tripID});
    }

    static QCheckBox* receipts(QWidget* window, int k)
    {
        return find<QCheckBox>(window, QStringLiteral("chkBox_%1").arg(k));
    }
    // An entry that saves: odometer, miles computed, an amount, a destination and notes.
    static void enterTrip(QWidget* window, const QString& start = QStringLiteral("1000"),
                          const QString& end = QStringLiteral("1120"))
    {
        // The blanks around Memphis and after Fair are typed on purpose: the tests expect the
        // stored texts without them.
        typeKeys(find<QPlainTextEdit>(window, QStringLiteral("txtBox_0")), QStringLiteral("  Memphis "));
        type(window, 1, start);
        type(window, 2, end);
        // Gives 1120 - 1000 = 120 with the default readings. The rate is left empty, so the
        // mileage of such a trip is 0 unless a test types one.
        click(window, "cmdTotalMiles");
        // Box numbers follow one scheme: 1 and 2 are the readings, 3 the miles, 4 the rate, 5 the
        // mileage, 6 to 15 the expenses, 16 and 17 the last two totals. So 7 is Meals, and its
        // receipts box is number 1.
        type(window, 7, QStringLiteral("45.5"));
        typeKeys(find<QTextEdit>(window, QStringLiteral("rtBox")), QStringLiteral("Fair "));
    }
    static QTreeView* list(QWidget* window) { return find<QTreeView>(window, QStringLiteral("lvTrips")); }

    TestFolder folder;
    Responder responder;
};

// ---- The list's cell texts ----

TEST(TripListText, CellsShowThePlainForm)
{
    struct Case {
        QLocale locale;
        QVariant value;
        const char* text;
    };
    // Numbers appear without digit groups, padding zeros or exponent, so 1250.0 is "1250" and a
    // million is "1000000". The decimal mark and the date follow the region, and the year always
    // has four digits.
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
    const Case cases[] = {
        {us, 0.555, "0.555"},
        {us, 66.6, "66.6"},
        {us, 1250.0, "1250"},
        {us, 1000000.0, "1000000"},
        {us, -5.25, "-5.25"},
        {us, qlonglong(123456), "123456"},
        {us, QDate(2024, 3, 8), "3/8/2024"},
        {us, QVariant(), ""},
        {us, QStringLiteral("YES"), "YES"},
        {de, 0.555, "0,555"},
        {de, 1250.5, "1250,5"},
        {de, QDate(2024, 3, 8), "08.03.2024"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(trips::PlainText(c.value), QLatin1String(c.text)) << c.locale.name().toStdString() << " " << c.text;
    }
    // These tests do not use the fixture, so nothing else would put the locale back.
    QLocale::setDefault(QLocale::c());
}

TEST(TripListText, DateCellsReadBackAsTheSameDate)
{
    // The first and last dates are the limits of the date boxes. They would fail with a two-digit
    // year, which cannot tell 2000 from 1900 or hold 9999.
    const QDate dates[] = {QDate(2000, 1, 1), QDate(2024, 12, 31), QDate(9999, 12, 31)};
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        QLocale::setDefault(locale);
        for (const QDate& date : dates) {
            EXPECT_EQ(trips::DateFromText(trips::PlainText(date)), date) << locale.name().toStdString();
            // A value that carries a time shows its date alone and must read back as the same day.
            EXPECT_EQ(trips::DateFromText(trips::PlainText(QDateTime(date, QTime(15, 30)))), date);
        }
    }
    QLocale::setDefault(QLocale::c());
}

// ---- Add Trip ----

TEST_F(TripWindows, AddTripOpensWithFirstUserAndToday)
{
    auto window = open<frmAddTrip>();
    // Opening must not raise a dialog. An unexpected message box would otherwise be missed, since
    // the responder answers in the user's place.
    EXPECT_TRUE(responder.asked().empty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Add Trip Records    Roadfarer  1.0.0"));
    EXPECT_EQ(find<QLabel>(window.get(), QStringLiteral("lblHeader"))->text(),
              QStringLiteral("ADD  NEW  TRIP  EXPENSE  RECORD"));
    auto* users = find<QComboBox>(window.get(), QStringLiteral("cboBox"));
    EXPECT_EQ(users->count(), 2);
    EXPECT_EQ(users->currentText(), QStringLiteral("Ann Lee"));
    for (int i = 0; i < 2; ++i) {
        auto* picker = find<QDateEdit>(window.get(), QStringLiteral("datBox_%1").arg(i));
        EXPECT_EQ(picker->date(), QDate::currentDate());
        EXPECT_EQ(picker->minimumDate(), QDate(2000, 1, 1));
        EXPECT_EQ(picker->maximumDate(), QDate(9999, 12, 31));
    }
    EXPECT_EQ(window->size(), QSize(745, 516));
}

TEST_F(TripWindows, FieldsHaveTheirLimitsAndTooltips)
{
    struct Case {
        int box;
        int maxLength;
        bool readOnly;
        const char* toolTip;
    };
    // The totals are read-only and keep Qt's default length of 32767, so a long total cannot be
    // shortened by the box. The boxes a user types into have limits of 10 or 35 characters.
    const Case cases[] = {
        {1, 10, false, " Enter the Odometer reading at the start of your trip  "},
        {2, 10, false, " Enter the Odometer reading at the end of your trip  "},
        {3, 32767, true, ""},  // totals are written whole, never cut
        {4, 10, false, " Enter the amount you are allowed per mile for travel in your own vehicle  "},
        {5, 32767, true, ""},
        {6, 35, false, ""},
        {15, 35, false, ""},
        {16, 32767, true, ""},
        {17, 32767, true, ""},
    };
    auto window = open<frmAddTrip>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        QLineEdit* edit = textBox(window.get(), c.box);
        EXPECT_EQ(edit->maxLength(), c.maxLength);
        EXPECT_EQ(edit->isReadOnly(), c.readOnly);
        EXPECT_EQ(edit->toolTip(), QLatin1String(c.toolTip));
        EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
    }
    auto* destination = find<QPlainTextEdit>(window.get(), QStringLiteral("txtBox_0"));
    // More characters than allowed go in as key presses, because these two editors have no
    // maxLength property to read. The test sees the limit by its effect: 100 of 120 and 255 of 300
    // remain.
    QTest::keyClicks(destination, QString(120, QLatin1Char('d')));
    EXPECT_EQ(destination->toPlainText().size(), 100);
    auto* notes = find<QTextEdit>(window.get(), QStringLiteral("rtBox"));
    QTest::keyClicks(notes, QString(300, QLatin1Char('n')));
    EXPECT_EQ(notes->toPlainText().size(), 255);
    EXPECT_EQ(receipts(window.get(), 0)->text(), QStringLiteral("Receipts"));
    EXPECT_EQ(receipts(window.get(), 0)->toolTip(), QStringLiteral(" Click if you have receipts for this expense  "));
    EXPECT_TRUE(receipts(window.get(), 9)->toolTip().isEmpty());
    EXPECT_EQ(find<QPushButton>(window.get(), QStringLiteral("cmdTotal"))->toolTip(),
              QStringLiteral(" Click to calculate the total amount of this expense record  "));
}

TEST_F(TripWindows, TotalButtonsShowTheirOutcomes)
{
    auto window = open<frmAddTrip>();
    type(window.get(), 1, QStringLiteral("1000"));
    type(window.get(), 2, QStringLiteral("1120"));
    click(window.get(), "cmdTotalMiles");
    type(window.get(), 4, QStringLiteral("0.555"));
    click(window.get(), "cmdTotalMileage");
    type(window.get(), 6, QStringLiteral("100"));
    type(window.get(), 8, QStringLiteral("abc"));
    click(window.get(), "cmdTotalExpense");
    // An amount the save would refuse is named, gets the focus, and no total is written.
    ASSERT_EQ(responder.texts(), (std::vector<QString>{QStringLiteral("Fuel Cost is not an amount: abc")}));
    EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(textBox(window.get(), 8)->hasFocus());
    // The refused text is selected, so the next key typed replaces it.
    EXPECT_EQ(textBox(window.get(), 8)->selectedText(), QStringLiteral("abc"));
    EXPECT_EQ(textBox(window.get(), 16)->text(), QString());
    // The responder keeps what it was asked until it is cleared. Without this the checks below
    // would still see the earlier warning.
    responder.clear();

    textBox(window.get(), 8)->clear();
    // The amount keeps the form it was typed in, and the totals are written without groups: 100 +
    // 1250 = 1350.00, and with 66.60 from the mileage 1416.60.
    type(window.get(), 7, QStringLiteral("1,250.00"));
    click(window.get(), "cmdTotalExpense");
    click(window.get(), "cmdTotal");
    EXPECT_EQ(textBox(window.get(), 3)->text(), QStringLiteral("120"));
    EXPECT_EQ(textBox(window.get(), 5)->text(), QStringLiteral("66.60"));
    EXPECT_EQ(textBox(window.get(), 7)->text(), QStringLiteral("1,250.00"));
    EXPECT_EQ(textBox(window.get(), 8)->text(), QStringLiteral("0.00")) << "an empty amount counts as 0.00";
    EXPECT_EQ(textBox(window.get(), 16)->text(), QStringLiteral("1350.00"));
    EXPECT_EQ(textBox(window.get(), 17)->text(), QStringLiteral("1416.60"));
    EXPECT_TRUE(responder.asked().empty());

    type(window.get(), 1, QStringLiteral("1500"));
    type(window.get(), 2, QStringLiteral("900"));
    click(window.get(), "cmdTotalMiles");
    ASSERT_EQ(responder.asked().size(), 1u);
    EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Warning);
    // The readings 1500 and 900 warn, and the 120 from the earlier click stays although it no
    // longer belongs to them. A save would not store it, as it checks the readings and works out
    // the miles itself.
    EXPECT_EQ(textBox(window.get(), 3)->text(), QStringLiteral("120")) << "total miles keeps its text";
    EXPECT_TRUE(textBox(window.get(), 1)->hasFocus());
    EXPECT_EQ(textBox(window.get(), 1)->selectedText(), QStringLiteral("1500"));
}

TEST_F(TripWindows, SavesNumberTripsOneAfterAnother)
{
    auto window = open<frmAddTrip>();
    enterTrip(window.get());
    find<QComboBox>(window.get(), QStringLiteral("cboBox"))->setCurrentIndex(1);
    receipts(window.get(), 1)->click();
    // Answers are queued before the click, because the dialogs open and are answered while the
    // click is being handled. Their order is the order of the questions.
    responder.answer(QMessageBox::Yes);  // another
    responder.answer(QMessageBox::No);   // no report
    click(window.get(), "cmdSave");
    ASSERT_EQ(responder.texts(), (std::vector<QString>{kSaved, kAddReport}));
    EXPECT_EQ(responder.asked()[0].defaultButton, QMessageBox::No);

    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("UserName")).toString(), QStringLiteral("Zed Young"));
    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("Destination")).toString(), QStringLiteral("Memphis"));
    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("Notes")).toString(), QStringLiteral("Fair"));
    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("TotalMiles")).toInt(), 120);
    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("Meals")).toDouble(), 45.5);
    // One trip is stored at this point, so row 0 is that trip. Only box 1 was clicked, and the
    // others must be stored as NO rather than left empty.
    auto flags = folder.query(QStringLiteral("SELECT R0X,R1X,R2X,R3X,R4X,R5X,R6X,R7X,R8X,R9X FROM tblTrips;"));
    QStringList texts;
    for (int k = 0; k < 10; ++k)
        texts << flags->value(0, k).toString();
    EXPECT_EQ(texts.join(QLatin1Char(',')), QStringLiteral("NO,YES,NO,NO,NO,NO,NO,NO,NO,NO"));

    // Yes cleared everything but the chosen user.
    EXPECT_EQ(find<QComboBox>(window.get(), QStringLiteral("cboBox"))->currentText(), QStringLiteral("Zed Young"));
    EXPECT_TRUE(find<QComboBox>(window.get(), QStringLiteral("cboBox"))->hasFocus());
    for (int i = 1; i < 18; ++i)
        EXPECT_TRUE(textBox(window.get(), i)->text().isEmpty()) << i;
    EXPECT_TRUE(find<QPlainTextEdit>(window.get(), QStringLiteral("txtBox_0"))->toPlainText().isEmpty());
    EXPECT_TRUE(find<QTextEdit>(window.get(), QStringLiteral("rtBox"))->toPlainText().isEmpty());
    EXPECT_FALSE(receipts(window.get(), 1)->isChecked());

    responder.clear();
    // No user is chosen this time. That the second trip also belongs to Zed Young shows that the
    // kept choice is really used, not just displayed.
    enterTrip(window.get());
    responder.answer(QMessageBox::No);  // no other trip
    responder.answer(QMessageBox::No);  // no report
    click(window.get(), "cmdSave");
    EXPECT_EQ(responder.texts(), (std::vector<QString>{kSaved, kAddReport}));
    EXPECT_EQ(tripCount(), 2);
    EXPECT_EQ(stored(QStringLiteral("T-2"), QStringLiteral("UserName")).toString(), QStringLiteral("Zed Young"));
    EXPECT_FALSE(window->isVisible()) << "No closes the window";
}

TEST_F(TripWindows, RefusedSavesStoreNothingAndUseNoIdentifier)
{
    auto window = open<frmAddTrip>();
    // The first save finds both readings empty and names the start. This case gets its own advice
    // instead of the general error text used for the unreadable reading below.
    click(window.get(), "cmdSave");  // empty odometer boxes: named, with the way out
    ASSERT_EQ(responder.asked().size(), 1u);
    EXPECT_EQ(responder.texts()[0], QStringLiteral("Odometer Start is empty. Type the reading, or 0 in both odometer "
                                                   "boxes for a trip without a vehicle. "));
    EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(textBox(window.get(), 1)->hasFocus());

    responder.clear();
    // "12x" passes the checks made before the save and is refused while the record is built, so
    // the message arrives as an error with its number 13.
    type(window.get(), 1, QStringLiteral("12x"));
    type(window.get(), 2, QStringLiteral("900"));
    click(window.get(), "cmdSave");
    ASSERT_EQ(responder.asked().size(), 1u);
    EXPECT_EQ(responder.texts()[0], QStringLiteral("SAVE ERROR: 13   Odometer Start is not a whole number: 12x"));

    responder.clear();
    // The start reading still holds "12x", yet the one message is about the dates. The dates are
    // therefore checked before the readings are converted.
    find<QDateEdit>(window.get(), QStringLiteral("datBox_0"))->setDate(QDate(2026, 3, 5));
    find<QDateEdit>(window.get(), QStringLiteral("datBox_1"))->setDate(QDate(2026, 3, 4));
    click(window.get(), "cmdSave");
    ASSERT_EQ(responder.asked().size(), 1u);
    EXPECT_TRUE(responder.texts()[0].startsWith(QLatin1String("The End Date ("))) << responder.texts()[0].toStdString();
    EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(find<QDateEdit>(window.get(), QStringLiteral("datBox_1"))->hasFocus());
    // Puts the dates in order again, so that the next save gets as far as the odometer check.
    find<QDateEdit>(window.get(), QStringLiteral("datBox_1"))->setDate(QDate(2026, 3, 5));
    EXPECT_EQ(tripCount(), 0);

    responder.clear();
    type(window.get(), 1, QStringLiteral("1500"));
    type(window.get(), 2, QStringLiteral("900"));
    type(window.get(), 3, QStringLiteral("1"));
    click(window.get(), "cmdSave");
    ASSERT_EQ(responder.asked().size(), 1u);
    EXPECT_EQ(responder.texts()[0],
              QStringLiteral("The Odometer Start reading is greater than The Odometer End Reading! "));
    EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(textBox(window.get(), 1)->hasFocus());
    EXPECT_EQ(textBox(window.get(), 1)->selectedText(), QStringLiteral("1500"));
    EXPECT_EQ(tripCount(), 0);

    responder.clear();
    // 1600 - 1500 = 100 miles. The trip is stored as T-1, which shows that none of the four
    // refused saves used up a number.
    type(window.get(), 2, QStringLiteral("1600"));
    click(window.get(), "cmdTotalMiles");
    responder.answer(QMessageBox::Yes);
    responder.answer(QMessageBox::No);
    click(window.get(), "cmdSave");
    EXPECT_EQ(responder.texts(), (std::vector<QString>{kSaved, kAddReport}));
    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("TotalMiles")).toInt(), 100);
}

// A save stores totals worked out from what it stores, whichever buttons were clicked, and
// refuses an amount it cannot store, naming its box.
TEST_F(TripWindows, SaveWorksOutTheTotalsAndNamesARefusedAmount)
{
    auto window = open<frmAddTrip>();
    enterTrip(window.get());  // Total Miles clicked, Meals 45.5
    type(window.get(), 4, QStringLiteral("0.555"));
    type(window.get(), 6, QStringLiteral("2.675"));
    type(window.get(), 9, QStringLiteral("abc"));
    click(window.get(), "cmdSave");
    ASSERT_EQ(responder.texts(), (std::vector<QString>{QStringLiteral("Telephone is not an amount: abc")}));
    EXPECT_TRUE(textBox(window.get(), 9)->hasFocus());
    EXPECT_EQ(textBox(window.get(), 9)->selectedText(), QStringLiteral("abc"));
    EXPECT_EQ(tripCount(), 0);

    responder.clear();
    type(window.get(), 9, QStringLiteral("$12.50"));
    // The total box is read-only to the user, so the stale value is set directly.
    textBox(window.get(), 17)->setText(QStringLiteral("1"));  // a stale total is not what gets stored
    responder.answer(QMessageBox::Yes);
    responder.answer(QMessageBox::No);
    click(window.get(), "cmdSave");
    EXPECT_EQ(responder.texts(), (std::vector<QString>{kSaved, kAddReport}));
    // 120 x 0.555 = 66.6; 2.68 + 45.5 + 12.5 = 60.68; together 127.28. The comparison is exact, so
    // the columns must hold these decimals: a single widened to a double, such as 66.5999985 for
    // 66.6, would fail.
    const std::pair<const char*, double> expected[] = {
        {"TotalMiles", 120}, {"TotalMileage", 66.6},  {"Lodging", 2.68},     {"Meals", 45.5}, {"Phone", 12.5},
        {"Fuel", 0},         {"TotalExpense", 60.68}, {"GrandTotal", 127.28}};
    for (const auto& [column, value] : expected)
        EXPECT_EQ(stored(QStringLiteral("T-1"), QLatin1String(column)).toDouble(), value) << column;
}

// ---- Update Trip ----

TEST_F(TripWindows, UpdateTripListsEveryTripInPlainText)
{
    // The trip with the later end date is stored first, so the expected order cannot come from the
    // order of insertion.
    storeTrip(1, {});
    StoredTrip earlier;
    earlier.end = QDate(2023, 12, 1);
    earlier.notes = QString();
    storeTrip(2, earlier);
    auto window = open<frmUpdateTrip>();
    EXPECT_TRUE(responder.asked().empty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Update Trip Records    Roadfarer  1.0.0"));
    EXPECT_EQ(find<QLabel>(window.get(), QStringLiteral("lblHeader"))->text(),
              QStringLiteral("UPDATE  TRIP  EXPENSE  RECORD"));
    EXPECT_FALSE(find<QLabel>(window.get(), QStringLiteral("lblID"))->isVisible());
    EXPECT_EQ(window->size(), QSize(745, 692));

    auto* model = qobject_cast<gui::RecordListModel*>(list(window.get())->model());
    ASSERT_NE(model, nullptr);
    // Ten columns run from the identifier to the mileage, then twenty hold the amounts and flags
    // in pairs, then come the two totals and the notes. Lodging is therefore column 10, the grand
    // total 31 and the notes 32.
    ASSERT_EQ(model->columnCount(), 33);
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("ODOMETER"));
    EXPECT_EQ(model->headerData(6, Qt::Horizontal).toString(), QStringLiteral("ODOMETER"));
    EXPECT_EQ(model->headerData(32, Qt::Horizontal).toString(), QStringLiteral("NOTES"));
    // At 15 twips to the pixel, 3000 / 15 = 200.
    EXPECT_EQ(list(window.get())->header()->sectionSize(4), 200);  // 3000 twips
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->key(0), QStringLiteral("T-2")) << "by end date";
    const QStringList expected = {"T-1", "Ann Lee", "3/6/2024", "3/8/2024", "Memphis", "1000", "1120",
                                  "120", "0.555",   "66.6",     "100",      "YES",     "0",    "NO"};
    for (int c = 0; c < expected.size(); ++c)
        EXPECT_EQ(model->text(1, c), expected[c]) << c;
    EXPECT_EQ(model->text(1, 31), QStringLiteral("166.6"));
    EXPECT_EQ(model->text(1, 32), QStringLiteral("Client visit"));
    EXPECT_EQ(model->text(0, 32), QString()) << "a null cell stays empty";
}

// Keyboard first: Enter picks the highlighted trip as a click does; a click below the rows picks
// nothing and says nothing.
TEST_F(TripWindows, EnterPicksTheHighlightedTripAndAClickBelowTheRowsIsNoError)
{
    storeTrip(1, {});
    storeTrip(2, {});
    auto window = open<frmUpdateTrip>();
    QTreeView* view = list(window.get());
    // Five pixels above the lower edge of the view, well below the two rows.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, view->viewport()->height() - 5));
    EXPECT_TRUE(responder.asked().empty());
    EXPECT_TRUE(find<QLabel>(window.get(), QStringLiteral("lblID"))->text().isEmpty());

    view->setFocus();
    // Making a row current is only highlighting. Down then moves to the second row, and Return is
    // what picks it.
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(responder.asked().empty());
    // Both trips end on the same day, so the expected identifier is read from the list instead of
    // assuming which one comes second.
    EXPECT_EQ(find<QLabel>(window.get(), QStringLiteral("lblID"))->text(),
              view->model()->index(1, 0).data().toString());
}

TEST_F(TripWindows, RowClickFillsTheFieldsWithPatterns)
{
    storeTrip(1, {});
    auto window = open<frmUpdateTrip>();
    // Another user is chosen first, so the name seen after the click must come from the trip and
    // not from the state at opening.
    find<QComboBox>(window.get(), QStringLiteral("cboBox"))->setCurrentIndex(1);
    clickRow(list(window.get()), 0);
    EXPECT_TRUE(responder.asked().empty());
    EXPECT_EQ(find<QLabel>(window.get(), QStringLiteral("lblID"))->text(), QStringLiteral("T-1"));
    EXPECT_EQ(find<QComboBox>(window.get(), QStringLiteral("cboBox"))->currentText(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(find<QDateEdit>(window.get(), QStringLiteral("datBox_0"))->date(), QDate(2024, 3, 6));
    EXPECT_EQ(find<QDateEdit>(window.get(), QStringLiteral("datBox_1"))->date(), QDate(2024, 3, 8));
    EXPECT_EQ(find<QPlainTextEdit>(window.get(), QStringLiteral("txtBox_0"))->toPlainText(), QStringLiteral("Memphis"));
    EXPECT_EQ(textBox(window.get(), 3)->text(), QStringLiteral("120"));
    EXPECT_EQ(textBox(window.get(), 4)->text(), QStringLiteral("0.555"));
    // The list shows this value as 66.6; the form writes amounts with two decimals and the rate
    // with three. A null stays empty rather than becoming 0.00, so the user can see that nothing
    // was entered.
    EXPECT_EQ(textBox(window.get(), 5)->text(), QStringLiteral("66.60"));
    EXPECT_EQ(textBox(window.get(), 6)->text(), QStringLiteral("100.00"));
    EXPECT_EQ(textBox(window.get(), 10)->text(), QString()) << "a null amount stays empty";
    EXPECT_EQ(textBox(window.get(), 17)->text(), QStringLiteral("166.60"));
    EXPECT_TRUE(receipts(window.get(), 0)->isChecked());
    EXPECT_FALSE(receipts(window.get(), 1)->isChecked());
    EXPECT_FALSE(receipts(window.get(), 2)->isChecked()) << "only YES checks";
    EXPECT_EQ(find<QTextEdit>(window.get(), QStringLiteral("rtBox"))->toPlainText(), QStringLiteral("Client visit"));
}

// The form takes the trip's values, not the list's texts: in a region whose list writes digits
// that it cannot read back, a picked trip still shows its dates and amounts, and a save of it
// unchanged keeps what was stored.
TEST_F(TripWindows, UpdateTripFillsTheFormFromTheTripsValues)
{
    struct Case {
        const char* name;
        QLocale locale;
    };
    const Case cases[] = {
        {"Chakma digits in the dates", QLocale(QLocale::Chakma, QLocale::Bangladesh)},
        {"Arabic-Indic digits in the amounts", QLocale(QLocale::Arabic, QLocale::Egypt)},
    };
    storeTrip(1, {});
    const QStringList columns = {"StartDate",   "EndDate",      "OdometerStart", "OdometerEnd", "TotalMiles",
                                 "MileageRate", "TotalMileage", "Lodging",       "GrandTotal"};
    QVariantList before;
    // The stored values are kept as they came from the database, to be compared without tolerance
    // after the save.
    for (const QString& column : columns)
        before << stored(QStringLiteral("T-1"), column);
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        auto window = open<frmUpdateTrip>();
        auto* model = qobject_cast<gui::RecordListModel*>(list(window.get())->model());
        const bool datesReadBack = trips::DateFromText(model->text(0, trips::col::StartDate)).isValid();
        const bool amountsReadBack = money::IsNumberText(model->text(0, trips::col::FirstExpense));
        // Checks the premise of the test. If both texts could be read back in this region, a form
        // filled from the list would pass as well and the case would prove nothing.
        EXPECT_FALSE(datesReadBack && amountsReadBack) << c.name << ": the list's text reads back";

        clickRow(list(window.get()), 0);
        EXPECT_TRUE(responder.asked().empty()) << c.name;
        EXPECT_EQ(find<QDateEdit>(window.get(), QStringLiteral("datBox_0"))->date(), QDate(2024, 3, 6)) << c.name;
        EXPECT_EQ(find<QDateEdit>(window.get(), QStringLiteral("datBox_1"))->date(), QDate(2024, 3, 8)) << c.name;
        const std::pair<int, double> boxes[] = {{1, 1000}, {3, 120}, {4, 0.555}, {5, 66.6}, {6, 100}, {17, 166.6}};
        for (const auto& [box, number] : boxes) {
            const QString text = textBox(window.get(), box)->text();
            // The box may show the digits of its region, so the number is read out of the text
            // instead of comparing the text. IsNumberText comes first, so a text that is no number
            // fails by itself.
            EXPECT_TRUE(money::IsNumberText(text) && money::regionalNumber(text) == number)
                << c.name << ": txtBox_" << box << " shows " << text.toStdString();
        }

        responder.answerNext({QMessageBox::No, QMessageBox::No});
        click(window.get(), "cmdSave");
        EXPECT_EQ(responder.texts(), (std::vector<QString>{kUpdated, kUpdateReport})) << c.name;
        for (int i = 0; i < columns.size(); ++i)
            EXPECT_EQ(stored(QStringLiteral("T-1"), columns[i]), before[i])
                << c.name << " " << columns[i].toStdString();
        responder.clear();
        // The window goes before the log is released, and both before the next region is set, so
        // each case opens with nothing left from the last one.
        window.reset();
        travelLog().release();
    }
}

// Everything the form shows, to see that nothing of it changed.
QStringList formState(QWidget* window)
{
    QStringList state;
    // findChildren goes through all levels, so the line edits inside the date and combo boxes are
    // included, as is the filter box. The names in front make a failure readable. Two states can
    // be compared if they come from the same window, where the order of the children stays the
    // same.
    for (auto* w : window->findChildren<QLineEdit*>())
        state << w->objectName() + QLatin1Char('=') + w->text();
    for (auto* w : window->findChildren<QDateEdit*>())
        state << w->objectName() + QLatin1Char('=') + w->date().toString(Qt::ISODate);
    for (auto* w : window->findChildren<QCheckBox*>())
        state << w->objectName() + QLatin1Char('=') + QString::number(w->checkState());
    for (auto* w : window->findChildren<QComboBox*>())
        state << w->objectName() + QLatin1Char('=') + w->currentText();
    for (auto* w : window->findChildren<QPlainTextEdit*>())
        state << w->objectName() + QLatin1Char('=') + w->toPlainText();
    for (auto* w : window->findChildren<QTextEdit*>())
        state << w->objectName() + QLatin1Char('=') + w->toPlainText();
    state << QStringLiteral("lblID=") + window->findChild<QLabel*>(QStringLiteral("lblID"))->text();
    return state;
}

TEST_F(TripWindows, ARowThatCannotBeShownLeavesTheFormAsItWas)
{
    // The first value is no date at all. The second is a real date but lies before 2000-01-01, the
    // earliest the date boxes accept.
    const std::pair<const char*, const char*> damaged[] = {{"not a date", "StartDate"}, {"1899-12-31", "EndDate"}};
    for (const auto& [value, column] : damaged) {
        folder.exec(QStringLiteral("DELETE FROM tblTrips;"));
        StoredTrip good;
        // The good trip has another user than the damaged one, so a form filled halfway before the
        // error would show up in the user box.
        good.userName = QStringLiteral("Zed Young");
        storeTrip(1, good);
        storeTrip(2, {});
        folder.exec(QStringLiteral("UPDATE tblTrips SET %1 = ? WHERE ID = 2;").arg(QLatin1String(column)),
                    {QLatin1String(value)});
        auto window = open<frmUpdateTrip>();
        auto* model = qobject_cast<gui::RecordListModel*>(list(window.get())->model());
        // The damaged date takes part in the sorting, so the position of the good trip differs
        // between the rounds and has to be looked up.
        const int goodRow = model->text(0, 0) == QStringLiteral("T-1") ? 0 : 1;
        clickRow(list(window.get()), goodRow);
        ASSERT_TRUE(responder.asked().empty()) << value;
        const QStringList before = formState(window.get());
        // The list has two rows, so 1 - goodRow is the damaged one.
        clickRow(list(window.get()), 1 - goodRow);
        EXPECT_EQ(formState(window.get()), before) << value;
        ASSERT_EQ(responder.asked().size(), 1u) << value;
        EXPECT_TRUE(responder.asked()[0].text.contains(QStringLiteral("Trip T-2 could not be shown")))
            << responder.asked()[0].text.toStdString();
        responder.clear();
        window.reset();
        travelLog().release();
    }
}

TEST_F(TripWindows, TripOfDeletedUserKeepsItsUserWhenCorrected)
{
    StoredTrip orphan;
    orphan.userName = QStringLiteral("Gone Away");
    storeTrip(1, orphan);
    auto window = open<frmUpdateTrip>();
    find<QComboBox>(window.get(), QStringLiteral("cboBox"))->setCurrentIndex(1);
    clickRow(list(window.get()), 0);
    EXPECT_TRUE(responder.asked().empty());
    // The name is not among the users and must still become the current text. Otherwise saving a
    // corrected amount would hand the trip to whichever user was showing.
    EXPECT_EQ(find<QComboBox>(window.get(), QStringLiteral("cboBox"))->currentText(), QStringLiteral("Gone Away"));
    EXPECT_EQ(textBox(window.get(), 4)->text(), QStringLiteral("0.555"));

    type(window.get(), 6, QStringLiteral("150"));
    responder.answer(QMessageBox::Yes);  // update another
    responder.answer(QMessageBox::No);   // no report
    click(window.get(), "cmdSave");
    EXPECT_EQ(responder.texts(), (std::vector<QString>{kUpdated, kUpdateReport}));
    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("UserName")).toString(), QStringLiteral("Gone Away"));
    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("Lodging")).toDouble(), 150);
    // Yes reloaded the list with the change and left no trip selected.
    auto* model = qobject_cast<gui::RecordListModel*>(list(window.get())->model());
    EXPECT_EQ(model->text(0, 10), QStringLiteral("150"));
    EXPECT_TRUE(find<QLabel>(window.get(), QStringLiteral("lblID"))->text().isEmpty());
    EXPECT_TRUE(textBox(window.get(), 6)->text().isEmpty());
}

// A name that belongs to no user now is offered only while its trip is being corrected.
TEST_F(TripWindows, StoredNameOfAGoneUserIsOfferedOnlyForItsTrip)
{
    StoredTrip orphan;
    orphan.userName = QStringLiteral("Ann Lee-Old");  // renamed since
    storeTrip(1, orphan);
    storeTrip(2, StoredTrip{});
    auto window = open<frmUpdateTrip>();
    auto* users = find<QComboBox>(window.get(), QStringLiteral("cboBox"));
    // Reads the names from the box at each call, because picking a trip adds or removes an entry.
    auto listed = [users] {
        QStringList names;
        for (int i = 0; i < users->count(); ++i)
            names << users->itemText(i);
        return names;
    };
    const QStringList current{QStringLiteral("Ann Lee"), QStringLiteral("Zed Young")};
    auto* model = qobject_cast<gui::RecordListModel*>(list(window.get())->model());
    const int orphanRow = model->rowOfKey(QStringLiteral("T-1")), otherRow = model->rowOfKey(QStringLiteral("T-2"));
    clickRow(list(window.get()), orphanRow);
    EXPECT_EQ(listed(), current + QStringList{QStringLiteral("Ann Lee-Old")});
    EXPECT_EQ(users->currentText(), QStringLiteral("Ann Lee-Old"));
    clickRow(list(window.get()), otherRow);
    EXPECT_EQ(listed(), current) << "another trip picked";
    EXPECT_EQ(users->currentText(), QStringLiteral("Ann Lee"));
    // Picks the orphan again so that Clear has an extra name to remove; the list was already back
    // to the current users after the other trip.
    clickRow(list(window.get()), orphanRow);
    click(window.get(), "cmdClear");
    EXPECT_EQ(listed(), current) << "cleared";
    EXPECT_TRUE(responder.asked().empty());
}

// One line per row, however many lines a note holds; the cell's tooltip has the whole note.
TEST_F(TripWindows, TripListsKeepOneLineRows)
{
    StoredTrip noted;
    noted.notes = QStringLiteral("Client visit\nHotel by the river\r\nCall back Monday");
    storeTrip(1, noted);
    storeTrip(2, StoredTrip{});
    // Both windows name their list lvTrips and keep the notes in column 32, so one check serves
    // both.
    auto check = [this](QWidget* window) {
        QTreeView* view = list(window);
        const QModelIndex note = view->model()->index(0, 32);
        // Either kind of line break, \n or \r\n, becomes a single mark in the cell, while the
        // tooltip keeps the stored text unchanged.
        EXPECT_EQ(note.data().toString(),
                  QStringLiteral("Client visit \u23CE Hotel by the river \u23CE Call back Monday"));
        EXPECT_EQ(note.data(Qt::ToolTipRole).toString(),
                  QStringLiteral("Client visit\nHotel by the river\r\nCall back Monday"));
        EXPECT_FALSE(view->model()->index(1, 32).data(Qt::ToolTipRole).isValid())
            << "a one-line cell keeps the list's tooltip";
        const int lineHeight = view->fontMetrics().lineSpacing();
        // Twice the line height leaves room for the padding of a row, yet a second line of text
        // would exceed it.
        for (int row = 0; row < 2; ++row)
            EXPECT_LT(view->visualRect(view->model()->index(row, 32)).height(), 2 * lineHeight) << "row " << row;
    };
    auto update = open<frmUpdateTrip>();
    check(update.get());
    clickRow(list(update.get()), 0);
    // The text box has its own line breaks, so the stored \r\n comes back as a plain \n here.
    EXPECT_EQ(find<QTextEdit>(update.get(), QStringLiteral("rtBox"))->toPlainText(),
              QStringLiteral("Client visit\nHotel by the river\nCall back Monday"))
        << "a row click still copies the whole note";
    // Open returns a plain pointer, and the test takes ownership so the window is destroyed at its
    // end.
    std::unique_ptr<frmReview> review(frmReview::Open());
    review->show();
    check(review.get());
    EXPECT_TRUE(responder.asked().empty());
}

// Trips added, corrected or deleted in one window reach the other open lists at once; the
// picked trip stays picked and what is typed stays in the fields.
TEST_F(TripWindows, OpenTripListsFollowTripChanges)
{
    storeTrip(1, StoredTrip{});
    auto update = open<frmUpdateTrip>();
    std::unique_ptr<frmReview> review(frmReview::Open());
    review->show();
    const auto model = [](QWidget* window) { return qobject_cast<gui::RecordListModel*>(list(window)->model()); };
    // Compares by key and not by row number, since a reload may move the trip to another row.
    const auto current = [&](QWidget* window) { return model(window)->key(list(window)->currentIndex().row()); };
    clickRow(list(update.get()), 0);
    clickRow(list(review.get()), 0);
    // Typed but not saved. The reload caused by the next window must not overwrite it with the
    // stored 100.
    type(update.get(), 6, QStringLiteral("150"));

    auto add = open<frmAddTrip>();
    enterTrip(add.get());
    responder.answer(QMessageBox::No);  // no other trip
    responder.answer(QMessageBox::No);  // no report
    click(add.get(), "cmdSave");
    ASSERT_EQ(tripCount(), 2);
    for (QWidget* window : {static_cast<QWidget*>(update.get()), static_cast<QWidget*>(review.get())}) {
        EXPECT_EQ(model(window)->rowCount(), 2);
        EXPECT_EQ(current(window), QStringLiteral("T-1"));
    }
    EXPECT_EQ(find<QLabel>(update.get(), QStringLiteral("lblID"))->text(), QStringLiteral("T-1"));
    EXPECT_EQ(textBox(update.get(), 6)->text(), QStringLiteral("150")) << "the correction being typed stays";
    EXPECT_EQ(review->lblData(0)->text(), QStringLiteral("T-1"));

    // Corrected: the review strip shows the trip as it is now.
    auto* destination = find<QPlainTextEdit>(update.get(), QStringLiteral("txtBox_0"));
    type(destination, QStringLiteral("Nashville"));
    responder.answer(QMessageBox::Yes);  // update another
    responder.answer(QMessageBox::No);   // no report
    click(update.get(), "cmdSave");
    EXPECT_EQ(review->lblData(2)->text(), QStringLiteral("Nashville"));

    // Deleted: the strip forgets it.
    clickRow(list(update.get()), model(update.get())->rowOfKey(QStringLiteral("T-1")));
    responder.answer(QMessageBox::Yes);  // the component's own question
    responder.answer(QMessageBox::No);   // no other deletion
    click(update.get(), "cmdDelete");
    EXPECT_EQ(tripCount(), 1);
    EXPECT_EQ(model(review.get())->rowCount(), 1);
    EXPECT_TRUE(review->lblData(0)->text().isEmpty());
    // With no current index the row is -1, and the list gives an empty key for it. No neighbouring
    // trip may slip into the place of the deleted one.
    EXPECT_EQ(current(review.get()), QString()) << "no row stands for the deleted trip";
}

// Tab passes through the fields in screen order, skipping the four totals the buttons fill.
TEST_F(TripWindows, TabSkipsTheTotalBoxes)
{
    QStringList form{"cboBox",   "datBox_0",      "datBox_1", "txtBox_0",        "txtBox_1",
                     "txtBox_2", "cmdTotalMiles", "txtBox_4", "cmdTotalMileage", "rtBox"};
    // Each expense: its amount, its receipts panel's button, its receipts box.
    for (int k = 0; k < 10; ++k)
        form << QStringLiteral("txtBox_%1").arg(6 + k) << QStringLiteral("cmdReceipts_%1").arg(k)
             << QStringLiteral("chkBox_%1").arg(k);
    form << "cmdTotalExpense"
         << "cmdTotal";
    // Each step notes the focused widget before pressing Tab. The expected lists end with the name
    // they began with, so the walk also shows that the order closes into a ring.
    auto walk = [](QWidget* window, const QString& first, int steps) {
        window->findChild<QWidget*>(first)->setFocus(Qt::TabFocusReason);
        QStringList visited;
        for (int i = 0; i < steps; ++i) {
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return visited;
    };
    // Within the scroll area the frame puts a form in, as the owner meets it.
    auto add = open<frmAddTrip>();
    kit::letFormScroll(add.get());
    const QStringList addOrder = form + QStringList{"cmdSave", "cmdClear", "cmdExit", "cboBox"};
    EXPECT_EQ(walk(add.get(), QStringLiteral("cboBox"), int(addOrder.size())), addOrder);
    storeTrip(1, StoredTrip{});
    auto update = open<frmUpdateTrip>();
    kit::letFormScroll(update.get());
    const QStringList updateOrder = QStringList{"lvTrips"} + form +
                                    QStringList{"cmdSave", "cmdDelete", "cmdClear", "cmdExit", "txtFilter", "lvTrips"};
    EXPECT_EQ(walk(update.get(), QStringLiteral("lvTrips"), int(updateOrder.size())), updateOrder);
    // A click still reaches a total, to select and copy it.
    QTest::mouseClick(textBox(add.get(), 17), Qt::LeftButton);
    // Leaving the totals out of the Tab order must not take away their focus altogether, which
    // disabling them would do.
    EXPECT_EQ(add->focusWidget(), textBox(add.get(), 17));
}

// How the focus came to the date box, what was typed, and the date it holds once left.
struct TypedDate {
    const char* region;
    const char* arrival;  // "tab", "backtab", "click", "click+home"
    const char* typed;
    QDate expected;  // invalid: no date; the box says so, and Escape gives back its date
};

// Takes the folder, users and locale from the window fixture and adds the parameter. SetUp sets
// the US locale first; the test replaces it before opening its window, and TearDown resets it.
class DateTyping : public TripWindows, public ::testing::WithParamInterface<TypedDate> {};

TEST_P(DateTyping, LandsAsTypedOrNotAtAll)
{
    const TypedDate& c = GetParam();
    QLocale::setDefault(QLocale(QLatin1String(c.region)));
    auto window = open<frmAddTrip>();
    auto* end = find<QDateEdit>(window.get(), QStringLiteral("datBox_1"));
    const QDate before(2026, 2, 3);
    end->setDate(before);
    const QString arrival = QLatin1String(c.arrival);
    if (arrival == QLatin1String("tab")) {
        // Focus is put on the neighbouring box and moved by key, since a date box may treat
        // arrival by Tab or Backtab differently from a focus set in code.
        find<QDateEdit>(window.get(), QStringLiteral("datBox_0"))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else if (arrival == QLatin1String("backtab")) {
        find<QPlainTextEdit>(window.get(), QStringLiteral("txtBox_0"))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    } else {
        // A click on the year, where a part-by-part editor would start typing.
        auto* edit = end->findChild<QLineEdit*>();
        // Two thirds of the way across the inner line edit. Whatever part was hit, the typed text
        // has to replace the date as a whole.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() * 2 / 3, edit->height() / 2));
        if (arrival == QLatin1String("click+home"))
            QTest::keyClick(end, Qt::Key_Home);
    }
    ASSERT_TRUE(end->hasFocus()) << c.arrival;
    // The typed text is judged when the focus tries to leave, so the Tab that follows is what
    // accepts or refuses it.
    QTest::keyClicks(end, QLatin1String(c.typed));
    QTest::keyClick(end, Qt::Key_Tab);
    if (!c.expected.isValid()) {
        EXPECT_TRUE(end->hasFocus()) << "an unreadable date keeps the focus";
        ASSERT_EQ(responder.texts().size(), 1u);
        EXPECT_TRUE(responder.texts()[0].startsWith(QLatin1String("End Date: ") + QLatin1String(c.typed)));
        // Escape brings back the former date; without it the box would refuse to let the focus go
        // a second time.
        QTest::keyClick(end, Qt::Key_Escape);
        QTest::keyClick(end, Qt::Key_Tab);
    }
    ASSERT_FALSE(end->hasFocus());
    const QDate expected = c.expected.isValid() ? c.expected : before;
    EXPECT_EQ(end->date(), expected);
    EXPECT_EQ(end->text(), QLocale().toString(expected, trips::ShortDateFormat())) << "the box shows its date";
    EXPECT_FALSE(end->text().contains(QStringLiteral("0000")));
}

// Dates without separators follow the order of the region: 01122025 is 1 December 2025 in German.
// 3/15 has no year and 3/15/199 falls in the year 199, so both are refused and the date from
// before must return.
INSTANTIATE_TEST_SUITE_P(Regions, DateTyping,
                         ::testing::Values(TypedDate{"en_US", "tab", "3/15/2026", QDate(2026, 3, 15)},
                                           TypedDate{"en_US", "tab", "12/25/2026", QDate(2026, 12, 25)},
                                           TypedDate{"en_US", "backtab", "03032026", QDate(2026, 3, 3)},
                                           TypedDate{"en_US", "click", "03032026", QDate(2026, 3, 3)},
                                           TypedDate{"en_US", "click+home", "03032026", QDate(2026, 3, 3)},
                                           TypedDate{"en_US", "backtab", "1/5/2026", QDate(2026, 1, 5)},
                                           TypedDate{"en_US", "tab", "3/15", QDate()},   // no year
                                           TypedDate{"en_US", "backtab", "0", QDate()},  // never a year 0000
                                           TypedDate{"en_US", "tab", "3/15/199",
                                                     QDate()},  // before the first date allowed
                                           TypedDate{"de_DE", "tab", "15.03.2026", QDate(2026, 3, 15)},
                                           TypedDate{"de_DE", "click", "01122025", QDate(2025, 12, 1)},
                                           TypedDate{"en_GB", "backtab", "31/12/2026", QDate(2026, 12, 31)}));

// A trip entered with the keyboard alone: Tab between the fields, dates typed, Space on the buttons.
TEST_F(TripWindows, TripCanBeEnteredWithoutTheMouse)
{
    auto window = open<frmAddTrip>();
    find<QComboBox>(window.get(), QStringLiteral("cboBox"))->setFocus(Qt::TabFocusReason);
    // Keys go to whatever has the focus, so a change in the Tab order would put texts into the
    // wrong boxes. The two checks of the focused name show where that happened.
    auto keys = [](const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    auto tab = [](int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // the second user
    tab();
    keys(QStringLiteral("3/1/2026"));
    tab();
    keys(QStringLiteral("3/4/2026"));
    tab();
    keys(QStringLiteral("Memphis"));
    tab();
    keys(QStringLiteral("1000"));
    tab();
    keys(QStringLiteral("1120"));
    tab();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // Total Miles
    tab();
    keys(QStringLiteral("0.5"));
    tab();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // Total Mileage
    tab();
    keys(QStringLiteral("Fair"));
    tab();
    keys(QStringLiteral("80"));  // Lodging
    tab();
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cmdReceipts_0"));  // its receipts panel
    tab();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // its receipts box
    responder.answer(QMessageBox::No);                            // no other trip
    responder.answer(QMessageBox::No);                            // no report
    // From the first receipts box, 9 expenses with 3 stops each make 27 steps to the last one,
    // then come the two total buttons and the save button: 27 + 3 = 30. The expense total and
    // grand total are passed without a click, which the save does not need.
    tab(30);  // past the other expenses (amount, receipts panel, receipts box) and the two total buttons
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cmdSave"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(responder.texts(), (std::vector<QString>{kSaved, kAddReport}));
    ASSERT_EQ(tripCount(), 1);
    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("UserName")).toString(), QStringLiteral("Zed Young"));
    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("StartDate")).toString(), QStringLiteral("2026-03-01"));
    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("EndDate")).toString(), QStringLiteral("2026-03-04"));
    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("TotalMiles")).toInt(), 120);
    // 1120 - 1000 = 120 miles at 0.5 give 60.
    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("TotalMileage")).toDouble(), 60);
    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("Lodging")).toDouble(), 80);
    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("R0X")).toString(), QStringLiteral("YES"));
    EXPECT_EQ(stored(QStringLiteral("T-1"), QStringLiteral("Notes")).toString(), QStringLiteral("Fair"));
}

TEST_F(TripWindows, SaveAndDeleteNeedASelectedTrip)
{
    storeTrip(1, {});
    auto window = open<frmUpdateTrip>();
    click(window.get(), "cmdSave");
    click(window.get(), "cmdDelete");
    EXPECT_EQ(responder.texts(), (std::vector<QString>{QStringLiteral("Please select a Trip record to update. "),
                                                       QStringLiteral("Please select a Trip record to delete. ")}));
    EXPECT_EQ(responder.asked()[1].icon, QMessageBox::Warning);

    responder.clear();
    clickRow(list(window.get()), 0);
    // The trip is still picked, so the save gets past the first check and stops at the empty
    // reading.
    textBox(window.get(), 1)->clear();
    click(window.get(), "cmdSave");
    EXPECT_EQ(responder.texts(),
              (std::vector<QString>{QStringLiteral("Odometer Start is empty. Type the reading, or 0 in "
                                                   "both odometer boxes for a trip without a vehicle. ")}));

    responder.clear();
    click(window.get(), "cmdClear");
    click(window.get(), "cmdDelete");
    EXPECT_EQ(responder.texts(), (std::vector<QString>{QStringLiteral("Please select a Trip record to delete. ")}))
        << "Clear forgets the trip although the row stays highlighted";
    EXPECT_EQ(tripCount(), 1);
}

TEST_F(TripWindows, DeletingTheLastTripLeavesAnEmptyList)
{
    storeTrip(1, {});
    auto window = open<frmUpdateTrip>();
    clickRow(list(window.get()), 0);
    // Declined first, so the trip is still stored and still picked for the second attempt, which
    // clicks delete without choosing a row again.
    responder.answer(QMessageBox::No);  // the component's confirmation
    click(window.get(), "cmdDelete");
    EXPECT_EQ(responder.texts().back(), QStringLiteral("Trip record was NOT deleted. "));
    EXPECT_EQ(tripCount(), 1);

    responder.clear();
    responder.answer(QMessageBox::Yes);  // confirm
    responder.answer(QMessageBox::Yes);  // delete another
    click(window.get(), "cmdDelete");
    // Three dialogs for one click: the confirmation, the question about another deletion, and the
    // notice that no records are left, which comes from going on with an empty list.
    ASSERT_EQ(responder.texts().size(), 3u);
    EXPECT_EQ(responder.texts()[1], QStringLiteral("Trip record deleted. Do you want to delete another Trip record? "));
    EXPECT_EQ(responder.texts()[2], kNoRecords);
    EXPECT_EQ(responder.asked()[2].icon, QMessageBox::Critical);
    EXPECT_EQ(tripCount(), 0);
    EXPECT_EQ(list(window.get())->model()->rowCount(), 0);

    responder.clear();
    QTest::mouseClick(list(window.get())->viewport(), Qt::LeftButton);
    EXPECT_EQ(responder.texts(), std::vector<QString>()) << "a click on the empty list picks nothing and says nothing";
}

TEST_F(TripWindows, UpdateTripWithoutUsersStillListsTheTrips)
{
    // The users added by SetUp are removed before the window opens. Failing to load them gives one
    // critical message and must not keep the trips from being listed.
    folder.exec(QStringLiteral("DELETE FROM tblUsers;"));
    storeTrip(1, {});
    auto window = open<frmUpdateTrip>();
    ASSERT_EQ(responder.asked().size(), 1u);
    EXPECT_TRUE(responder.texts()[0].startsWith(QStringLiteral("Add Trip LoadUsers Error: 3021  ")));
    EXPECT_EQ(responder.asked()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(list(window.get())->model()->rowCount(), 1);
}

TEST_F(TripWindows, ExitClosesTheFrameAroundTheWindow)
{
    QMdiArea area;
    // A plain new without delete, because the sub-window takes ownership of the form put into it.
    auto* window = new frmAddTrip;
    QMdiSubWindow* frame = area.addSubWindow(window);
    // Otherwise the frame could be deleted on closing, and asking it below whether it is visible
    // would use a dead object.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    area.show();
    frame->show();
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    click(window, "cmdExit");
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(responder.asked().empty());
}

// Loading the list must not make the owner wait as the log grows: all 10,000 trips are listed
// at once, and ten times the trips cost about ten times the work, not a hundred times (a list
// that did per row what it should do per list). How long it takes is bench_program's figure.
TEST_F(TripWindows, TenThousandTripsListAtOnce)
{
    auto addTrips = [this](int from, int to) {
        auto con = folder.open();
        // One transaction around all rows, so the inserts are not committed one by one.
        con->beginTrans();
        insertTrips(*con, to - from + 1, [from](int n) {
            // The callback counts from 1, so the first row gets the ID from and the last one to.
            // The second call can then continue at 1001 without a clash.
            const int id = from + n - 1;
            return Columns{{"ID", id},
                           {"TripID", QStringLiteral("T-%1").arg(id)},
                           {"UserName", "Ann Lee"},
                           {"Destination", "Memphis"},
                           {"StartDate", "2024-03-06"},
                           {"EndDate", QDate(2024, 1, 1).addDays(id % 300).toString(Qt::ISODate)},
                           {"OdometerStart", 1000},
                           {"OdometerEnd", 1120},
                           {"TotalMiles", 120},
                           {"MileageRate", 0.555},
                           {"TotalMileage", 66.6},
                           {"Lodging", 100},
                           {"R0X", "YES"},
                           {"TotalExpense", 100},
                           {"GrandTotal", 166.6},
                           {"Notes", "A note"}};
        });
        con->commitTrans();
        con->close();
    };
    addTrips(1, 1000);
    auto window = open<frmUpdateTrip>();
    auto listAndPaint = [&window] {
        // Processor time is measured instead of elapsed time, so waiting for other programs does
        // not count. The repaint belongs to the work, since drawing could also depend on the
        // number of rows.
        return processorSecondsOf([&window] {
            window->LoadTripList();
            window->repaint();
        });
    };
    const double thousand = listAndPaint();
    EXPECT_EQ(list(window.get())->model()->rowCount(), 1000);
    addTrips(1001, 10000);
    const double tenThousand = listAndPaint();
    EXPECT_EQ(list(window.get())->model()->rowCount(), 10000);
    EXPECT_EQ(travelLog().LoadTrips()->recordCount(), 10000);
    RecordProperty("growth_tenfold_trips", QString::number(tenThousand / thousand, 'f', 1).toStdString());
    // Linear work would give a factor of about 10 and quadratic work about 100. A limit of 30 lies
    // between them, with room for noise on either side.
    EXPECT_LT(tenThousand, 30 * thousand)
        << "1,000 trips in " << thousand << " s of processor time, 10,000 in " << tenThousand << " s";
}

}  // namespace

// ---- Finding trips: the filter box and the column headers ----

namespace {

QStringList shownTrips(QTreeView* view)
{
    // Reads the model the view shows, so filtered rows are missing and the order is the one on
    // screen.
    QStringList ids;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        ids << view->model()->index(row, 0).data().toString();
    return ids;
}

void clickHeader(QTreeView* view, int column)
{
    QHeaderView* header = view->header();
    // The middle of the section, away from its edges, where a press would start resizing the
    // column instead of sorting.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

TEST_F(TripWindows, UpdateTripFilterAndSortingKeepThePickedTripsFields)
{
    StoredTrip a;  // T-1, Ann Lee, ends 3/8/2024, lodging 100
    storeTrip(1, a);
    StoredTrip b;
    b.userName = QStringLiteral("Zed Young");
    b.end = QDate(2023, 12, 1);
    b.lodging = 25;
    b.notes = QStringLiteral("Lunch at Café Zürich");
    storeTrip(2, b);
    StoredTrip c;
    c.end = QDate(2024, 11, 30);
    c.lodging = 9;
    c.notes = QStringLiteral("ZURICH office");
    // The number 10 is chosen to tell the two ways of sorting apart: as plain text T-10 would come
    // before T-2.
    storeTrip(10, c);
    auto window = open<frmUpdateTrip>();
    QTreeView* view = list(window.get());
    EXPECT_EQ(shownTrips(view), (QStringList{"T-2", "T-1", "T-10"})) << "untouched: the component's order";
    auto* filter = find<QLineEdit>(window.get(), QStringLiteral("txtFilter"));

    // Case and accents ignored, in notes, names and shown dates; rows narrow as one types.
    const struct {
        const char* typed;
        QStringList shown;
    } filters[] = {{"zürich", {"T-2", "T-10"}}, {"zurich off", {"T-10"}}, {"ZED", {"T-2"}},
                   {"12/1/2023", {"T-2"}},      {"t-1", {"T-1", "T-10"}}, {"nothing like it", {}}};
    for (const auto& f : filters) {
        filter->clear();
        const QString typed = QString::fromUtf8(f.typed);
        // QTest types ASCII only; a text with accents goes in as an input method would put it.
        if (typed.toLatin1() == f.typed)
            QTest::keyClicks(filter, typed);
        else
            filter->insert(typed);
        EXPECT_EQ(shownTrips(view), f.shown) << f.typed;
    }
    type(filter, QStringLiteral("zurich"));
    // Row 1 of the filtered list is T-10, while row 1 of the full list is T-1. The form must
    // follow the row as shown.
    clickRow(list(window.get()), 1);
    EXPECT_EQ(find<QLabel>(window.get(), QStringLiteral("lblID"))->text(), QStringLiteral("T-10"));
    EXPECT_EQ(find<QTextEdit>(window.get(), QStringLiteral("rtBox"))->toPlainText(), QStringLiteral("ZURICH office"));
    EXPECT_EQ(textBox(window.get(), 6)->text(), QStringLiteral("9.00"));

    // Headers sort dates as dates and numbers as numbers; a second click reverses.
    filter->clear();
    EXPECT_EQ(shownTrips(view), (QStringList{"T-2", "T-1", "T-10"}));
    clickHeader(view, trips::col::EndDate);
    // The first click sorts upward by end date, which is also the order of the untouched list; the
    // second click makes the difference visible.
    EXPECT_EQ(shownTrips(view), (QStringList{"T-2", "T-1", "T-10"}));
    clickHeader(view, trips::col::EndDate);
    EXPECT_EQ(shownTrips(view), (QStringList{"T-10", "T-1", "T-2"}));
    // Sorted as text the order would be 100, 25, 9. As numbers 9 comes first, so T-10 leads.
    clickHeader(view, trips::col::FirstExpense);  // lodging: 9, 25, 100
    EXPECT_EQ(shownTrips(view), (QStringList{"T-10", "T-2", "T-1"}));
    clickHeader(view, trips::col::TripID);  // trip numbers with their digits as numbers
    EXPECT_EQ(shownTrips(view), (QStringList{"T-1", "T-2", "T-10"}));
    clickRow(list(window.get()), 1);
    EXPECT_EQ(find<QLabel>(window.get(), QStringLiteral("lblID"))->text(), QStringLiteral("T-2"));
    EXPECT_EQ(textBox(window.get(), 6)->text(), QStringLiteral("25.00"));
    EXPECT_EQ(find<QTextEdit>(window.get(), QStringLiteral("rtBox"))->toPlainText(),
              QStringLiteral("Lunch at Café Zürich"));

    // A filtered, sorted list keeps both after a save reloads it.
    QTest::keyClicks(filter, QStringLiteral("ann"));
    responder.answer(QMessageBox::Yes);
    responder.answer(QMessageBox::No);
    clickRow(list(window.get()), 0);
    click(window.get(), "cmdSave");
    // "ann" leaves the two trips of Ann Lee, and the order by identifier chosen before is still in
    // force after the save has reloaded the list.
    EXPECT_EQ(shownTrips(view), (QStringList{"T-1", "T-10"}));
    EXPECT_TRUE(responder.texts().size() >= 1u);
}
