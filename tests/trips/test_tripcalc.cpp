// The trip operations: the four total buttons, the odometer check of a save and the record a save
// builds, each under an English and a German locale. Number texts are written in English form.
#include "platform/error.h"
#include "regions.h"
#include "trips/tripcalc.h"

#include <map>

using namespace trips;

namespace {

// An entry with the given boxes typed (English form, localized when the test runs).
TripEntry Typed(const std::map<int, const char*>& boxes)
{
    // Boxes missing from the map keep the text of a default TripEntry. Localized runs during this
    // call, so a test has to create its RegionScope first; that is how one English text per box
    // can serve both regions.
    TripEntry entry;
    for (const auto& [index, text] : boxes)
        entry.txtBox[index] = Localized(text);
    return entry;
}

// ---- Total Miles

struct Miles {
    const char* start;
    const char* end;
    const char* total;  // before the click
    const char* startAfter;
    const char* endAfter;
    const char* totalAfter;
    // True for the last two rows, 1000 to 1000 and 1500 to 900. The click then has to leave the
    // old total "7" in place, where an accepted or zeroed click overwrites it.
    bool warns;
};

// An empty or unreadable reading turns both readings and the total into 0, so "" to 500 ends as 0,
// 0, 0. A start of 0 or below keeps the typed readings but gives total 0, as 0 to 500 shows.
// Otherwise the rounded readings are subtracted: 12.6 becomes 13 and 20 - 13 = 7, while the start
// box still shows 12.6. Equal readings warn here, although the check before a save accepts them.
const Miles miles[] = {
    {"", "500", "7", "0", "0", "0", false},
    {"1000", "abc", "7", "0", "0", "0", false},
    {"100", "250", "", "100", "250", "150", false},
    {"1,000", "1,250", "", "1,000", "1,250", "250", false},
    {"12.6", "20", "", "12.6", "20", "7", false},  // the start reads as 13
    {"0", "500", "7", "0", "500", "0", false},
    {"-5", "500", "7", "-5", "500", "0", false},
    {"1000", "3000000000", "7", "1000", "3000000000", "0", false},  // beyond 32 bits counts as 0
    {"1000", "1000", "7", "1000", "1000", "7", true},
    {"1500", "900", "7", "1500", "900", "7", true},
};

// The parameter is a tuple because testing::Combine yields one, with the region first. The
// structured binding in the test body relies on that order.
class TotalMiles : public testing::TestWithParam<std::tuple<Region, Miles>> {};

// The three boxes are compared as well as the outcome, since the click may rewrite the readings
// and not just the total. The arrow pointer stays off even for a warning; the odometer check of a
// save is the one that sets it.
TEST_P(TotalMiles, SubtractsTheReadingsOrWarns)
{
    const auto& [region, row] = GetParam();
    // A named object, so that the region stays in force until the test ends. The expected texts
    // below go through Localized too and must be written in the same form as the typed ones.
    const RegionScope scope(region);
    TripEntry entry =
        Typed({{box::OdometerStart, row.start}, {box::OdometerEnd, row.end}, {box::TotalMiles, row.total}});

    const Outcome outcome = CalcTotalMiles(entry);

    EXPECT_EQ(entry.txtBox[box::OdometerStart], Localized(row.startAfter));
    EXPECT_EQ(entry.txtBox[box::OdometerEnd], Localized(row.endAfter));
    EXPECT_EQ(entry.txtBox[box::TotalMiles], Localized(row.totalAfter));
    EXPECT_EQ(outcome.warning, row.warns ? QString(TotalMilesWarning) : QString());
    // -1 is the value of focusBox when no box is to get the focus.
    EXPECT_EQ(outcome.focusBox, row.warns ? box::OdometerStart : -1);
    EXPECT_FALSE(outcome.arrowPointer);
}

INSTANTIATE_TEST_SUITE_P(Table, TotalMiles, testing::Combine(BothRegions(), testing::ValuesIn(miles)), RegionRowName());

// ---- Total Mileage and TOTAL: two boxes in, one total out, or the box that holds no amount

constexpr int kNone = -1;

// The same shape serves mileage, where the two inputs are multiplied, and the grand total, where
// they are added. An accepted row leaves out the last member and gets kNone from its initializer.
struct Product {
    const char* first;
    const char* second;
    const char* total;  // empty when refused
    int refused = kNone;
};

// A refused total names its box, puts the focus there and writes nothing.
void ExpectRefused(const Outcome& outcome, int refused, const TripEntry& before, const TripEntry& after)
{
    // An accepted row needs nothing more here; its caller compares the total text itself.
    if (refused == kNone) {
        EXPECT_TRUE(outcome.passed()) << outcome.warning.toStdString();
        return;
    }
    // The space after the name keeps a box name from matching as the mere beginning of a longer
    // word, so "Meals" has to be followed by the rest of the sentence.
    EXPECT_TRUE(outcome.warning.startsWith(BoxName(refused) + QLatin1Char(' '))) << outcome.warning.toStdString();
    EXPECT_EQ(outcome.focusBox, refused);
    // The whole box array is compared, so a half-finished calculation that changed some other box
    // before refusing would fail too.
    EXPECT_EQ(after.txtBox, before.txtBox) << "nothing written";
}

// 120 x 0.555 gives 66.60. Miles of 12.5 count as 12, a half going to the even neighbour, so 12 x
// 2 = 24.00, whereas money rounds its half up: 1 x 0.005 becomes 0.01. An empty factor counts as
// 0, but text that is no number is refused. When a factor cannot be used its own box is named;
// 200000 x 0.5 has two good factors, so the box of the result is named instead.
const Product mileages[] = {
    {"120", "0.555", "66.60"},
    {"12.5", "2", "24.00"},  // total miles read as a whole number
    {"1,000", "0.5", "500.00"},
    {"", "0.555", "0.00"},
    {"120", "", "0.00"},
    {"3", "0.5555", "", box::RatePerMile},  // a rate is kept to three decimals, never rounded to them
    {"1", "0.005", "0.01"},                 // half a cent goes up
    {"-3", "0.5", "-1.50"},
    {"120", "abc", "", box::RatePerMile},
    {"2147483647", "3e38", "", box::RatePerMile},
    {"200000", "0.5", "", box::TotalMileage},  // 100,000.00 is more than a single keeps to the cent
};

class TotalMileage : public testing::TestWithParam<std::tuple<Region, Product>> {};

TEST_P(TotalMileage, MultipliesMilesByRate)
{
    const auto& [region, row] = GetParam();
    const RegionScope scope(region);
    TripEntry entry = Typed({{box::TotalMiles, row.first}, {box::RatePerMile, row.second}});
    const TripEntry before = entry;

    const Outcome outcome = CalcTotalMileage(entry);

    ExpectRefused(outcome, row.refused, before, entry);
    // This holds for refused rows as well: the total box was never typed into, and the row's
    // expected total is the empty text.
    EXPECT_EQ(entry.txtBox[box::TotalMileage], Localized(row.total));
    // With the total put back to its former text, any difference that remains must come from a box
    // the calculation had no business changing.
    entry.txtBox[box::TotalMileage] = before.txtBox[box::TotalMileage];
    EXPECT_EQ(entry.txtBox, before.txtBox) << "only the total mileage changes";
}

INSTANTIATE_TEST_SUITE_P(Table, TotalMileage, testing::Combine(BothRegions(), testing::ValuesIn(mileages)),
                         RegionRowName());

// Inputs may carry digit groups or a "$", while the result is written without groups, so
// "$1,000.5" plus 0 shows 1000.50. 2.675 must become 2.68 although its nearest double lies
// slightly below the half cent. 50000 + 49999.99 = 99999.99 still fits, and one cent more, 100000,
// is refused under the name of the grand total. With two unusable inputs the first is named.
const Product grandTotals[] = {
    {"", "", "0.00"},
    {"66.60", "120.50", "187.10"},
    {"1,000.5", "0", "1000.50"},
    {"$1,000.5", "0", "1000.50"},
    {"-5", "2.5", "-2.50"},
    {"2.675", "0", "2.68"},
    {"50000", "49999.99", "99999.99"},
    {"abc", "5", "", box::TotalMileage},
    {"5", "abc", "", box::TotalExpense},
    {"3e38", "3e38", "", box::TotalMileage},
    {"50000", "50000", "", box::GrandTotal},
};

class GrandTotal : public testing::TestWithParam<std::tuple<Region, Product>> {};

// The button adds the texts standing in the two total boxes and does not work them out again. That
// differs from a save, which ignores these boxes, so a stale mileage would enter this sum.
TEST_P(GrandTotal, AddsTheTwoTotalsAsShown)
{
    const auto& [region, row] = GetParam();
    const RegionScope scope(region);
    TripEntry entry = Typed({{box::TotalMileage, row.first}, {box::TotalExpense, row.second}});
    const TripEntry before = entry;

    const Outcome outcome = CalcGrandTotal(entry);

    ExpectRefused(outcome, row.refused, before, entry);
    EXPECT_EQ(entry.txtBox[box::GrandTotal], Localized(row.total));
}

INSTANTIATE_TEST_SUITE_P(Table, GrandTotal, testing::Combine(BothRegions(), testing::ValuesIn(grandTotals)),
                         RegionRowName());

// ---- Total Expense adds every amount as a save stores it, whatever the regional form.

using Expenses = std::array<const char*, ExpenseCount>;
constexpr Expenses noneTyped{"", "", "", "", "", "", "", "", "", ""};

// Unlike the other tables, a row brings its own region and its texts are used exactly as written,
// without Localized. That allows regional forms such as "12,50 €". Refused rows leave shown as {},
// which makes its elements null pointers, so the test must return before reading them.
struct Expense {
    Region region;
    Expenses typed;
    Expenses shown;  // after the click
    const char* total;
    int refused = kNone;
};

// Empty amounts count as 0 and are shown as 0.00, while typed ones keep their text: 100 + 25.5 +
// 12.50 - 5 + 1250 = 1383.00. Each amount is brought to the cent before adding, so 2.68 + 112.35 +
// 0.01 - 0.01 = 115.03. In the refused rows the first box that fails is named; 99999.99 + 0.01 has
// no bad amount and names the total box.
const Expense expenses[] = {
    {English, noneTyped, {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}, "0.00"},
    {German, noneTyped, {"0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"}, "0,00"},
    {English,
     {"100", "25.5", "", "$12.50", "-5", "", "", "", "", "1,250.00"},
     {"100", "25.5", "0.00", "$12.50", "-5", "0.00", "0.00", "0.00", "0.00", "1,250.00"},
     "1383.00"},
    {German,
     {"100", "25,5", "", "12,50 €", "-5", "", "", "", "", "1.250,00"},
     {"100", "25,5", "0,00", "12,50 €", "-5", "0,00", "0,00", "0,00", "0,00", "1.250,00"},
     "1383,00"},
    {English,  // cents of the decimal as typed, a half away from zero
     {"2.675", "112.35", "0.005", "-0.005", "", "", "", "", "", ""},
     {"2.675", "112.35", "0.005", "-0.005", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
     "115.03"},
    {English,
     {"0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1"},
     {"0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1"},
     "1.00"},
    {English, {"100", "", "abc", "", "", "", "", "", "", ""}, {}, "", box::FirstExpense + 2},
    {German, {"100", "", "", "", "", "", "", "", "", "66.6"}, {}, "", box::FirstExpense + 9},  // not a German number
    {German, {"1e39", "7", "", "", "", "", "", "", "", ""}, {}, "", box::FirstExpense},
    {English, {"12345678901", "", "", "", "", "", "", "", "", ""}, {}, "", box::FirstExpense},
    {English, {"99999.99", "0.01", "", "", "", "", "", "", "", ""}, {}, "", box::TotalExpense},
};

class TotalExpense : public testing::TestWithParam<Expense> {};

TEST_P(TotalExpense, AddsTheTenAmountsAsSaved)
{
    const Expense& row = GetParam();
    const RegionScope scope(row.region);
    TripEntry entry;
    for (int k = 0; k < ExpenseCount; ++k)
        entry.txtBox[box::FirstExpense + k] = QString::fromUtf8(row.typed[k]);
    // The copy serves twice: to prove that a refusal wrote nothing, and as the untouched entry for
    // the save without a click further down.
    const TripEntry before = entry;

    const Outcome outcome = CalcTotalExpense(entry);

    ExpectRefused(outcome, row.refused, before, entry);
    // Going on would read the null pointers in shown, and building a record from a refused amount
    // throws.
    if (row.refused != kNone)
        return;
    for (int k = 0; k < ExpenseCount; ++k)
        EXPECT_EQ(entry.txtBox[box::FirstExpense + k], QString::fromUtf8(row.shown[k])) << "expense " << k;
    EXPECT_EQ(entry.txtBox[box::TotalExpense], QString::fromUtf8(row.total));
    // A save stores the same total without the click.
    TripEntry unclicked = before;
    // Empty readings make BuildTripRecord throw, so both are set to 0. That gives 0 miles and
    // leaves the expenses alone to decide the total.
    unclicked.txtBox[box::OdometerStart] = unclicked.txtBox[box::OdometerEnd] = QStringLiteral("0");
    const TripRecord record = BuildTripRecord(unclicked, [] { return QStringLiteral("T-1"); });
    // The costs start at the rate, so the index is the box minus box::RatePerMile: 0 rate, 1
    // mileage, 2 to 11 the expenses, 12 their total and 13 the grand total.
    EXPECT_EQ(money::ApplyNumberPattern(record.sngCosts[12], money::AmountPattern), QString::fromUtf8(row.total));
}

INSTANTIATE_TEST_SUITE_P(Table, TotalExpense, testing::ValuesIn(expenses));

TEST(TotalExpenseMessage, NamesTheBoxAndItsText)
{
    const RegionScope scope(English);
    TripEntry entry;
    entry.txtBox[box::FirstExpense + 1] = QStringLiteral("abc");
    EXPECT_EQ(CalcTotalExpense(entry).warning, QStringLiteral("Meals is not an amount: abc"));
    // The same entry can be used again because the first refusal changed nothing. Between 65,536
    // and 131,072 neighbouring singles lie 1/128 apart, less than a cent; above that the gap is
    // 1/64 and cents are lost. The accepted limit of 99,999.99 stays below that point.
    entry.txtBox[box::FirstExpense + 1] = QStringLiteral("123456");
    EXPECT_EQ(CalcTotalExpense(entry).warning,
              QStringLiteral("Meals is too large to keep to the cent: 123456 (at most 99,999.99). "));
}

// ---- The odometer check of a save

struct Check {
    const char* start;
    const char* end;
    bool warns;
};

// Readings are rounded before the comparison, so 12.6 against 12.4 means 13 against 12 and warns.
// An empty or unreadable reading passes this check, since refusing it is left to BuildTripRecord,
// which throws a type mismatch. Equal readings pass as a trip of no miles.
const Check checks[] = {
    {"1500", "900", true}, {"1000", "1000", false}, {"900", "1500", false}, {"", "900", false},
    {"abc", "5", false},   {"12.6", "12.4", true},  {"1,500", "900", true},  // compared as the save stores them, not by
                                                                             // their leading numbers
};

class OdometerCheck : public testing::TestWithParam<std::tuple<Region, Check>> {};

// Here a refusal also sets arrowPointer, which the Total Miles button leaves off, so the two
// warnings are not interchangeable although both focus the start reading.
TEST_P(OdometerCheck, RefusesAStartBeyondTheEnd)
{
    const auto& [region, row] = GetParam();
    const RegionScope scope(region);
    const TripEntry entry = Typed({{box::OdometerStart, row.start}, {box::OdometerEnd, row.end}});

    const Outcome outcome = CheckOdometerReadings(entry);

    EXPECT_EQ(outcome.passed(), !row.warns);
    EXPECT_EQ(outcome.warning, row.warns ? QString(SaveOdometerWarning) : QString());
    EXPECT_EQ(outcome.focusBox, row.warns ? box::OdometerStart : -1);
    EXPECT_EQ(outcome.arrowPointer, row.warns);
}

INSTANTIATE_TEST_SUITE_P(Table, OdometerCheck, testing::Combine(BothRegions(), testing::ValuesIn(checks)),
                         RegionRowName());

// ---- The record a save builds

TripEntry FullEntry()
{
    // Call this with a RegionScope in place. The typed totals contradict the readings and amounts
    // on purpose, so a record that copied any of them would be caught.
    TripEntry entry = Typed({{box::Destination, "Cedar Falls"},
                             {box::OdometerStart, "1,000"},
                             {box::OdometerEnd, "1,250.4"},
                             {box::TotalMiles, "999"},  // recomputed from the readings
                             {box::RatePerMile, "0.555"},
                             {box::TotalMileage, "abc"},  // totals are never read by a save
                             {box::FirstExpense + 0, "$12.50"},
                             {box::FirstExpense + 1, "-5"},
                             {box::FirstExpense + 9, "1e3"},
                             {box::TotalExpense, "7.5"},
                             {box::GrandTotal, ""}});
    entry.cboBox = QStringLiteral("Ann Lee");
    entry.rtBox = QStringLiteral("one\nnote");
    entry.datBox = {QDate(2024, 3, 1), QDate(2024, 3, 4)};
    entry.chkBox[0] = Qt::Checked;
    entry.chkBox[9] = Qt::Checked;
    // A partly checked box is stored as an empty flag, neither YES nor NO; the expected texts show
    // it at index 9, which is 4 + 5.
    entry.chkBox[5] = Qt::PartiallyChecked;
    return entry;
}

class TripRecordLayout : public testing::TestWithParam<Region> {};

// The texts hold user, destination, notes and identifier at 0 to 3 and the ten flags at 4 to 13.
// Each list ends in a slot the entry does not fill: an empty text, an invalid date, 0 miles and 0
// cost.
TEST_P(TripRecordLayout, CarriesEveryBoxAtItsIndex)
{
    const RegionScope scope(GetParam());
    int asked = 0;
    const TripRecord record = BuildTripRecord(FullEntry(), [&] {
        ++asked;
        return QStringLiteral("T-42");
    });

    EXPECT_EQ(asked, 1);
    const std::vector<QString> texts{"Ann Lee", "Cedar Falls", "one\nnote", "T-42", "YES", "NO", "NO", "NO", "NO",
                                     "",        "NO",          "NO",        "NO",   "YES", ""};
    EXPECT_EQ(record.strText, texts);
    EXPECT_EQ(record.datDate, (std::vector<QDate>{QDate(2024, 3, 1), QDate(2024, 3, 4), QDate()}));
    // 1,250.4 is stored as 1250, and 1250 - 1000 = 250 replaces the typed 999.
    EXPECT_EQ(record.lngMiles, (std::vector<qint32>{1000, 1250, 250, 0}));
    // 250 x 0.555 = 138.75, then 12.5 - 5 + 1000 = 1007.5, and together 1146.25. These sums are
    // exact in binary, and 0.555f is rounded just as the stored rate is, so comparing floats for
    // equality is sound.
    EXPECT_EQ(record.sngCosts,
              (std::vector<float>{0.555f, 138.75f, 12.5f, -5, 0, 0, 0, 0, 0, 0, 0, 1000, 1007.5f, 1146.25f, 0}));
}

INSTANTIATE_TEST_SUITE_P(Table, TripRecordLayout, BothRegions(), testing::PrintToStringParamName());

struct BuildFailure {
    int box;
    const char* text;
    int error;
};

// Each row spoils one box of FullEntry. Text that is no number gives a type mismatch; a number too
// big for its place gives an overflow, be it the 32-bit reading, the single or the limit of
// 99,999.99. The last row has good inputs, but (1,000,000 - 1,000) x 0.555 = 554,445 is beyond
// that limit.
const BuildFailure buildFailures[] = {
    {box::OdometerStart, "", platform::err::TypeMismatch},
    {box::OdometerEnd, "abc", platform::err::TypeMismatch},
    {box::OdometerStart, "3000000000", platform::err::Overflow},
    {box::RatePerMile, "1e39", platform::err::Overflow},
    {box::RatePerMile, "abc", platform::err::TypeMismatch},
    {box::FirstExpense + 4, "-1e39", platform::err::Overflow},
    {box::FirstExpense + 4, "abc", platform::err::TypeMismatch},
    {box::FirstExpense + 1, "100000", platform::err::Overflow},
    {box::OdometerEnd, "1,000,000", platform::err::Overflow},  // 999,000 miles at 0.555 are no single's cents
};

class TripRecordFailure : public testing::TestWithParam<std::tuple<Region, BuildFailure>> {};

// The identifier callback runs once even though the build fails, so whatever it does has already
// happened when the error arrives. A callback that used up a number for good would leave a gap
// with every refused save.
TEST_P(TripRecordFailure, EndsTheBuildAfterTheIdentifierWasAskedFor)
{
    const auto& [region, row] = GetParam();
    const RegionScope scope(region);
    TripEntry entry = FullEntry();
    entry.txtBox[row.box] = Localized(row.text);
    int asked = 0;
    try {
        BuildTripRecord(entry, [&] {
            ++asked;
            return QStringLiteral("T-1");
        });
        // Reached when nothing was thrown. Without it a build that succeeded would pass silently,
        // since the error number is checked in the catch block alone.
        ADD_FAILURE() << "the record was built";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.number(), row.error);
    }
    EXPECT_EQ(asked, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, TripRecordFailure, testing::Combine(BothRegions(), testing::ValuesIn(buildFailures)),
                         RegionRowName());

// Total Miles puts "0" into empty readings, after which the same save goes through.
TEST(TripRecord, EmptyReadingsSaveAfterTotalMiles)
{
    // The other boxes stay empty throughout, which the save accepts as 0. Only the readings stand
    // in the way, and the click replaces both with "0".
    TripEntry entry;
    EXPECT_THROW(BuildTripRecord(entry, [] { return QStringLiteral("T-1"); }), platform::Error);
    CalcTotalMiles(entry);
    EXPECT_EQ(BuildTripRecord(entry, [] { return QStringLiteral("T-1"); }).lngMiles, (std::vector<qint32>{0, 0, 0, 0}));
}

// ---- A save works out every total from what it stores, whether or not a button was clicked

struct Unclicked {
    std::map<int, const char*> typed;  // besides readings 1000 and 1120
    const char* miles;
    const char* mileage;
    const char* expense;
    const char* grandTotal;
};

// First row: 120 x 0.555 = 66.60, 2.68 + 112.35 = 115.03, together 181.63. The second types wrong
// totals, which must leave no trace. A start of 0 gives 0 miles here too, just as the button does.
// In the last row $0.995 becomes 1.00, so -5 + 1.00 = -4.00 and 53.40 - 4.00 = 49.40.
const Unclicked unclicked[] = {
    {{{box::RatePerMile, "0.555"}, {box::FirstExpense, "2.675"}, {box::FirstExpense + 1, "112.35"}},
     "120",
     "66.60",
     "115.03",
     "181.63"},
    {{{box::RatePerMile, "0.556"}, {box::TotalMiles, "7"}, {box::TotalExpense, "1.00"}, {box::GrandTotal, "abc"}},
     "120",
     "66.72",
     "0.00",
     "66.72"},
    {{{box::OdometerStart, "0"}, {box::OdometerEnd, "500"}, {box::RatePerMile, "1"}}, "0", "0.00", "0.00", "0.00"},
    {{{box::FirstExpense + 9, "99,999.99"}}, "120", "0.00", "99999.99", "99999.99"},
    {{{box::RatePerMile, "0.445"}, {box::FirstExpense + 3, "-5"}, {box::FirstExpense + 6, "$0.995"}},
     "120",
     "53.40",
     "-4.00",
     "49.40"},
};

class RecordTotals : public testing::TestWithParam<std::tuple<Region, Unclicked>> {};

TEST_P(RecordTotals, AreWorkedOutFromTheStoredValues)
{
    const auto& [region, row] = GetParam();
    const RegionScope scope(region);
    std::map<int, const char*> typed{{box::OdometerStart, "1000"}, {box::OdometerEnd, "1120"}};
    // Assignment rather than insert, because a row may replace the default readings; insert would
    // keep 1000 and 1120.
    for (const auto& [index, text] : row.typed)
        typed[index] = text;
    TripEntry entry = Typed(typed);
    const auto build = [](const TripEntry& e) { return BuildTripRecord(e, [] { return QStringLiteral("T-1"); }); };
    // Stops the test here with a plain failure; otherwise a refused entry would show up as an
    // exception from the build.
    ASSERT_TRUE(CheckAmounts(entry).passed());

    const TripRecord record = build(entry);
    // The totals go into a copy, since the loop below asks the original entry which amounts were
    // empty.
    TripEntry shown = entry;
    ShowStoredTotals(shown, record);

    EXPECT_EQ(shown.txtBox[box::TotalMiles], Localized(row.miles));
    EXPECT_EQ(shown.txtBox[box::TotalMileage], Localized(row.mileage));
    EXPECT_EQ(shown.txtBox[box::TotalExpense], Localized(row.expense));
    EXPECT_EQ(shown.txtBox[box::GrandTotal], Localized(row.grandTotal));
    for (int k = 0; k < ExpenseCount; ++k) {
        if (entry.txtBox[box::FirstExpense + k].isEmpty()) {
            EXPECT_EQ(shown.txtBox[box::FirstExpense + k], Localized("0.00")) << "an empty amount shows 0.00";
        }
    }
    // Clicking the four buttons in order shows the same totals and stores the same record.
    TripEntry clicked = entry;
    // The order matters: the mileage reads the miles box, and the grand total reads the mileage
    // and expense boxes. Another order would work with stale or empty texts.
    CalcTotalMiles(clicked);
    EXPECT_TRUE(CalcTotalMileage(clicked).passed());
    EXPECT_TRUE(CalcTotalExpense(clicked).passed());
    EXPECT_TRUE(CalcGrandTotal(clicked).passed());
    for (int total : {box::TotalMiles, box::TotalMileage, box::TotalExpense, box::GrandTotal})
        EXPECT_EQ(clicked.txtBox[total], shown.txtBox[total]) << BoxName(total).toStdString();
    EXPECT_EQ(build(clicked).sngCosts, record.sngCosts);
    EXPECT_EQ(build(clicked).lngMiles, record.lngMiles);
}

INSTANTIATE_TEST_SUITE_P(Table, RecordTotals, testing::Combine(BothRegions(), testing::ValuesIn(unclicked)),
                         RegionRowName());

// Each typed amount is kept to the cent, the rate to the thousandth, rounding the decimal as typed.
struct Rounding {
    int box;
    const char* typed;
    float stored;
};

// The decimal text is rounded, not its binary value: 2.675 and 1.005 lie just below the half as
// doubles and would otherwise end as 2.67 and 1.00. 2.674999 truly is below and gives 2.67.
// Exponents follow the same rule, so 1.5e-2 gives 0.02. A trailing zero in 0.5550 does not count
// as a fourth decimal of the rate.
const Rounding roundings[] = {
    {box::FirstExpense, "2.675", 2.68f},   {box::FirstExpense, "0.995", 1.0f},
    {box::FirstExpense, "1.005", 1.01f},   {box::FirstExpense, "2.674999", 2.67f},
    {box::FirstExpense, "-2.675", -2.68f}, {box::FirstExpense, "0.004", 0.0f},
    {box::FirstExpense, "1.5e-2", 0.02f},  {box::FirstExpense, "99999.994", 99999.99f},
    {box::RatePerMile, "0.5550", 0.555f},  {box::RatePerMile, "0.445", 0.445f},
    {box::RatePerMile, "4.44e-1", 0.444f},
};

class TypedCents : public testing::TestWithParam<std::tuple<Region, Rounding>> {};

TEST_P(TypedCents, RoundHalfAwayFromZero)
{
    const auto& [region, row] = GetParam();
    const RegionScope scope(region);
    const TripEntry entry = Typed({{box::OdometerStart, "0"}, {box::OdometerEnd, "0"}, {row.box, row.typed}});
    const TripRecord record = BuildTripRecord(entry, [] { return QStringLiteral("T-1"); });
    // The subtraction works because the boxes from the rate onward have the same order as the
    // costs; the first expense lands at index 2.
    EXPECT_EQ(record.sngCosts[size_t(row.box - box::RatePerMile)], row.stored);
}

INSTANTIATE_TEST_SUITE_P(Table, TypedCents, testing::Combine(BothRegions(), testing::ValuesIn(roundings)),
                         RegionRowName());

// The check before a save names the first box the save would refuse.
struct Refusal {
    std::map<int, const char*> typed;
    int named;
};

// Single boxes come before sums: 60000 and 50000 are fine alone, and their sum names the expense
// total. The default start is 1, so 200000 - 1 = 199999 miles at 1 name the mileage, and 99999 x
// 0.55 = 54999.45 plus 50000 names the grand total. The limit on readings applies to their size
// whatever the sign.
const Refusal refusals[] = {
    {{}, kNone},
    {{{box::FirstExpense + 1, "abc"}, {box::FirstExpense + 5, "xyz"}}, box::FirstExpense + 1},
    {{{box::FirstExpense, "12345678901"}}, box::FirstExpense},
    {{{box::RatePerMile, "abc"}}, box::RatePerMile},
    {{{box::FirstExpense, "60000"}, {box::FirstExpense + 1, "50000"}}, box::TotalExpense},
    {{{box::OdometerEnd, "200000"}, {box::RatePerMile, "1"}}, box::TotalMileage},
    {{{box::OdometerEnd, "100000"}, {box::RatePerMile, "0.55"}, {box::FirstExpense, "50000"}}, box::GrandTotal},
    {{{box::TotalExpense, "abc"}, {box::GrandTotal, "1e39"}}, kNone},  // totals are worked out, not read
    // A rate is kept to the thousandth: a fourth decimal would change the mileage unseen.
    {{{box::RatePerMile, "0.4455"}}, box::RatePerMile},
    {{{box::RatePerMile, "0.00001"}}, box::RatePerMile},
    {{{box::RatePerMile, "0.4450"}}, kNone},
    // Readings beyond seven digits would not fit the reports' columns.
    {{{box::OdometerEnd, "10000000"}}, box::OdometerEnd},
    {{{box::OdometerStart, "-10000000"}, {box::OdometerEnd, "5"}}, box::OdometerStart},
    {{{box::OdometerStart, "9999998"}, {box::OdometerEnd, "9999999"}}, kNone},
};

// The messages name the box and what it holds.
TEST(AmountCheckText, SaysWhyInWords)
{
    const RegionScope scope(English);
    EXPECT_EQ(
        CheckAmounts(Typed({{box::OdometerStart, "1"}, {box::OdometerEnd, "2"}, {box::RatePerMile, "0.4455"}})).warning,
        QStringLiteral("Rate Per Mile keeps three decimals at most: 0.4455. "));
    EXPECT_EQ(CheckAmounts(Typed({{box::OdometerStart, "1"}, {box::OdometerEnd, "12345678"}})).warning,
              QStringLiteral("Odometer End is too large: 12345678 (at most 9,999,999). "));
}

class AmountCheck : public testing::TestWithParam<std::tuple<Region, Refusal>> {};

TEST_P(AmountCheck, NamesTheBoxASaveWouldRefuse)
{
    const auto& [region, row] = GetParam();
    const RegionScope scope(region);
    std::map<int, const char*> typed{{box::OdometerStart, "1"}, {box::OdometerEnd, "121"}};
    for (const auto& [index, text] : row.typed)
        typed[index] = text;
    const TripEntry entry = Typed(typed);
    const Outcome outcome = CheckAmounts(entry);
    EXPECT_EQ(outcome.focusBox, row.named) << outcome.warning.toStdString();
    if (row.named != kNone) {
        EXPECT_TRUE(outcome.warning.startsWith(BoxName(row.named) + QLatin1Char(' '))) << outcome.warning.toStdString();
        // Ties the check to the save: whatever it names must also make the build throw. If a limit
        // changes in one of them, it has to change in the other.
        EXPECT_THROW(BuildTripRecord(entry, [] { return QStringLiteral("T-1"); }), platform::Error);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AmountCheck, testing::Combine(BothRegions(), testing::ValuesIn(refusals)),
                         RegionRowName());

// ---- The currency symbol where the locale names none

struct CurrencyCase {
    Region region;
    const char* typed;
    float stored;
};

class CurrencySymbol : public testing::TestWithParam<CurrencyCase> {};

// Under C and POSIX (the C.UTF-8 default of many systems) "$" stands for the missing symbol.
TEST_P(CurrencySymbol, IsAcceptedBeforeOrAfterTheAmount)
{
    const CurrencyCase& c = GetParam();
    const RegionScope scope(c.region);
    const TripEntry entry =
        Typed({{box::OdometerStart, "0"}, {box::OdometerEnd, "0"}, {box::FirstExpense + 1, c.typed}});
    ASSERT_TRUE(CheckAmounts(entry).passed()) << CheckAmounts(entry).warning.toStdString();
    // Index 3 is the second expense, the box filled above: 2 for the first expense plus 1.
    EXPECT_EQ(BuildTripRecord(entry, [] { return QStringLiteral("T-1"); }).sngCosts[3], c.stored);
}

constexpr Region CLocale{"C", QLocale::C, QLocale::AnyTerritory};

INSTANTIATE_TEST_SUITE_P(Table, CurrencySymbol,
                         testing::Values(CurrencyCase{CLocale, "$12.50", 12.5f},
                                         CurrencyCase{CLocale, "-$2.675", -2.68f},
                                         CurrencyCase{CLocale, "12.50$", 12.5f},
                                         CurrencyCase{English, "$12.50", 12.5f}));

// ---- Digit groups typed by region: a group separator stands only before whole groups of three
// and never after a lone leading zero, so a dot meant as a decimal point is refused, not read as
// thousands.

constexpr Region British{"British", QLocale::English, QLocale::UnitedKingdom};

struct GroupTyping {
    Region region;
    int box;
    const char* typed;  // as typed, not localized
    double stored;
    const char* refusal;  // the save's message, or nullptr when the text is kept
};

// The danger is a factor of a thousand: a German "0.445" read with the dot as a group mark would
// be 445. A group needs three digits after the mark, so "12.34" and "1.2345" fail, and a lone
// leading zero fails as well. The C locale follows the English marks.
const GroupTyping groupTypings[] = {
    {English, box::RatePerMile, "0.445", 0.445, nullptr},
    {English, box::RatePerMile, "0,445", 0, "Rate Per Mile is not an amount: 0,445"},
    {English, box::FirstExpense, "1,234.50", 1234.5, nullptr},
    {English, box::FirstExpense, "1,23", 0, "Lodging is not an amount: 1,23"},
    {English, box::FirstExpense, "0,500", 0, "Lodging is not an amount: 0,500"},
    {English, box::OdometerEnd, "12,345", 12345, nullptr},
    {English, box::OdometerEnd, "0,345", 0, "Odometer End is not a whole number: 0,345"},
    {British, box::RatePerMile, "0.445", 0.445, nullptr},
    {British, box::FirstExpense + 2, "1,234.50", 1234.5, nullptr},
    {British, box::FirstExpense + 2, "1,23", 0, "Fuel Cost is not an amount: 1,23"},
    {German, box::RatePerMile, "0.445", 0, "Rate Per Mile is not an amount: 0.445"},
    {German, box::RatePerMile, "0,445", 0.445, nullptr},
    {German, box::FirstExpense, "1.234,50", 1234.5, nullptr},
    {German, box::FirstExpense, "12,50", 12.5, nullptr},
    {German, box::FirstExpense, "12.50", 0, "Lodging is not an amount: 12.50"},
    {German, box::FirstExpense, "0.500", 0, "Lodging is not an amount: 0.500"},
    {German, box::FirstExpense, "1.2345", 0, "Lodging is not an amount: 1.2345"},
    {German, box::OdometerEnd, "12.345", 12345, nullptr},
    {German, box::OdometerEnd, "12.34", 0, "Odometer End is not a whole number: 12.34"},
    {German, box::OdometerEnd, "0.345", 0, "Odometer End is not a whole number: 0.345"},
    {CLocale, box::RatePerMile, "0.445", 0.445, nullptr},
    {CLocale, box::FirstExpense, "1,234.50", 1234.5, nullptr},
    {CLocale, box::FirstExpense, "1,23", 0, "Lodging is not an amount: 1,23"},
    {CLocale, box::FirstExpense, "12,50", 0, "Lodging is not an amount: 12,50"},
    {CLocale, box::OdometerEnd, "0,345", 0, "Odometer End is not a whole number: 0,345"},
};

class GroupSeparator : public testing::TestWithParam<GroupTyping> {};

TEST_P(GroupSeparator, IsKeptOnlyBeforeWholeGroups)
{
    const GroupTyping& row = GetParam();
    const RegionScope scope(row.region);
    TripEntry entry;
    // With both readings at 0 the miles are 0, so neither a mileage nor a grand total can refuse
    // the row in place of the box under test.
    entry.txtBox[box::OdometerStart] = entry.txtBox[box::OdometerEnd] = QStringLiteral("0");
    entry.txtBox[size_t(row.box)] = QString::fromUtf8(row.typed);
    const auto build = [&] { return BuildTripRecord(entry, [] { return QStringLiteral("T-1"); }); };
    if (row.refusal) {
        const QString refusal = QString::fromUtf8(row.refusal);
        if (row.box != box::OdometerEnd) {  // a reading that is no whole number is refused by the save alone
            EXPECT_EQ(CheckAmounts(entry).warning, refusal);
        }
        try {
            build();
            ADD_FAILURE() << "kept " << row.typed;
        } catch (const platform::Error& error) {
            EXPECT_EQ(error.number(), platform::err::TypeMismatch);
            // The error carries the same sentence the check shows, so the user reads one wording
            // whichever of the two refuses.
            EXPECT_EQ(error.description(), refusal);
        }
        return;
    }
    ASSERT_TRUE(CheckAmounts(entry).passed()) << CheckAmounts(entry).warning.toStdString();
    const TripRecord record = build();
    if (row.box == box::OdometerEnd)
        EXPECT_EQ(record.lngMiles[1], qint32(row.stored));
    else
        EXPECT_EQ(record.sngCosts[size_t(row.box - box::RatePerMile)], float(row.stored));
}

INSTANTIATE_TEST_SUITE_P(Table, GroupSeparator, testing::ValuesIn(groupTypings));

// ---- Receipts flags shown again

struct Flag {
    const char* flag;
    Qt::CheckState state;
};

class ReceiptFlag : public testing::TestWithParam<Flag> {};

// The comparison is exact: lower case or a leading space does not count as YES and leaves the box
// unchecked.
TEST_P(ReceiptFlag, ChecksTheBoxOnlyForYes)
{
    EXPECT_EQ(ReceiptState(QString::fromUtf8(GetParam().flag)), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(Table, ReceiptFlag,
                         testing::Values(Flag{"YES", Qt::Checked}, Flag{"yes", Qt::Unchecked},
                                         Flag{"NO", Qt::Unchecked}, Flag{"", Qt::Unchecked},
                                         Flag{" YES", Qt::Unchecked}));

}  // namespace

// A single that is exactly a short decimal reads as itself; one that only comes near its typed
// decimal (45.67 kept as a single) reads as that decimal, at any size.
TEST(MoneyReading, SinglesReadAsTheirDecimals)
{
    QStringList columns = {money::RateColumn, money::MileageColumn, money::TotalExpenseColumn, money::GrandTotalColumn};
    for (const QString& expense : schema::expenseColumns())
        columns << expense;
    const money::TripColumns found = money::tripColumns(columns);
    // The positions in found are used as indexes below, so a missing column has to end the test
    // here.
    ASSERT_TRUE(found.complete);
    // readTrip changes the row in place. The other columns stay 0.0, and the pair returns what the
    // rate and the first expense have become.
    const auto read = [&](double rate, double amount) {
        std::vector<QVariant> row(size_t(columns.size()), QVariant(0.0));
        row[size_t(found.rate)] = rate;
        row[size_t(found.expenses[0])] = amount;
        money::readTrip(row, found);
        return std::pair{row[size_t(found.rate)].toDouble(), row[size_t(found.expenses[0])].toDouble()};
    };
    // Quarters and eighths of this size are exact in a single, so reading must not shift them at
    // all. The step of 97 samples about 5,400 values; since % keeps the sign in C++, negative
    // rates are covered too.
    for (int k = -262143; k <= 262143; k += 97) {  // quarters up to 65,536 and eighths within a rate's limit
        const double eighths = (k % 80000) / 8.0;
        const auto [rate, amount] = read(eighths, k / 4.0);
        ASSERT_EQ(rate, eighths) << k;
        ASSERT_EQ(amount, k / 4.0) << k;
    }
    // Widening a single exposes its error: 45.67f becomes 45.669998..., which has to read as 45.67
    // again. 70000.25 is exact and sits among them to show that it stays as it is.
    const struct {
        double stored, shown;
    } near[] = {{double(45.67f), 45.67},       {double(0.1f), 0.1},       {double(65535.99f), 65535.99},
                {double(70000.25f), 70000.25}, {double(-12.34f), -12.34}, {double(0.445f), 0.445}};
    for (const auto& n : near)
        EXPECT_EQ(read(n.stored, n.stored).second, n.shown) << n.stored;
    EXPECT_EQ(read(double(0.445f), 0).first, 0.445);
}
