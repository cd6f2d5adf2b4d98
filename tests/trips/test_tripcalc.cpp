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
    bool warns;
};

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

class TotalMiles : public testing::TestWithParam<std::tuple<Region, Miles>> {};

TEST_P(TotalMiles, SubtractsTheReadingsOrWarns)
{
    const auto& [region, row] = GetParam();
    const RegionScope scope(region);
    TripEntry entry =
        Typed({{box::OdometerStart, row.start}, {box::OdometerEnd, row.end}, {box::TotalMiles, row.total}});

    const Outcome outcome = CalcTotalMiles(entry);

    EXPECT_EQ(entry.txtBox[box::OdometerStart], Localized(row.startAfter));
    EXPECT_EQ(entry.txtBox[box::OdometerEnd], Localized(row.endAfter));
    EXPECT_EQ(entry.txtBox[box::TotalMiles], Localized(row.totalAfter));
    EXPECT_EQ(outcome.warning, row.warns ? QString(TotalMilesWarning) : QString());
    EXPECT_EQ(outcome.focusBox, row.warns ? box::OdometerStart : -1);
    EXPECT_FALSE(outcome.arrowPointer);
}

INSTANTIATE_TEST_SUITE_P(Table, TotalMiles, testing::Combine(BothRegions(), testing::ValuesIn(miles)),
                         RegionRowName());

// ---- Total Mileage and TOTAL: two boxes in, one total out

struct Product {
    const char* first;
    const char* second;
    const char* total;
};

const Product mileages[] = {
    {"120", "0.555", "66.60"},
    {"12.5", "2", "24.00"},  // total miles read as a whole number
    {"1,000", "0.5", "500.00"},
    {"", "0.555", "0.00"},
    {"120", "", "0.00"},
    {"120", "abc", "0.00"},
    {"2147483647", "3e38", "0.00"},  // a product no single can hold counts as 0
};

class TotalMileage : public testing::TestWithParam<std::tuple<Region, Product>> {};

TEST_P(TotalMileage, MultipliesMilesByRate)
{
    const auto& [region, row] = GetParam();
    const RegionScope scope(region);
    TripEntry entry = Typed({{box::TotalMiles, row.first}, {box::RatePerMile, row.second}});
    const TripEntry before = entry;

    CalcTotalMileage(entry);

    EXPECT_EQ(entry.txtBox[box::TotalMileage], Localized(row.total));
    entry.txtBox[box::TotalMileage] = before.txtBox[box::TotalMileage];
    EXPECT_EQ(entry.txtBox, before.txtBox) << "only the total mileage changes";
}

INSTANTIATE_TEST_SUITE_P(Table, TotalMileage, testing::Combine(BothRegions(), testing::ValuesIn(mileages)),
                         RegionRowName());

const Product grandTotals[] = {
    {"", "", "0.00"},
    {"66.60", "120.50", "187.10"},
    {"1,000.5", "0", "1000.50"},
    {"abc", "5", "5.00"},
    {"-5", "2.5", "-2.50"},
    {"3e38", "3e38", "0.00"},
};

class GrandTotal : public testing::TestWithParam<std::tuple<Region, Product>> {};

TEST_P(GrandTotal, AddsTheTwoTotalsAsShown)
{
    const auto& [region, row] = GetParam();
    const RegionScope scope(region);
    TripEntry entry = Typed({{box::TotalMileage, row.first}, {box::TotalExpense, row.second}});

    CalcGrandTotal(entry);

    EXPECT_EQ(entry.txtBox[box::GrandTotal], Localized(row.total));
}

INSTANTIATE_TEST_SUITE_P(Table, GrandTotal, testing::Combine(BothRegions(), testing::ValuesIn(grandTotals)),
                         RegionRowName());

// ---- Total Expense. The test of each box follows the regional rules but the amount added is its
// leading number, read with "." as the decimal point; so the rows are written per region.

using Expenses = std::array<const char*, ExpenseCount>;
constexpr Expenses noneTyped{"", "", "", "", "", "", "", "", "", ""};
constexpr Expenses allZero{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};

struct Expense {
    Region region;
    Expenses typed;
    Expenses shown;  // after the click
    const char* total;
};

const Expense expenses[] = {
    {English, noneTyped, allZero, "0.00"},
    {German, noneTyped, allZero, "0,00"},
    {English,
     {"100", "25.5", "abc", "", "-5", "", "", "", "", "7"},
     {"100", "25.5", "0", "0", "-5", "0", "0", "0", "0", "7"},
     "127.50"},
    {German,  // 25,5 passes the test and adds its leading number 25
     {"100", "25,5", "abc", "", "-5", "", "", "", "", "7"},
     {"100", "25,5", "0", "0", "-5", "0", "0", "0", "0", "7"},
     "127,00"},
    {English,
     {"0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1"},
     {"0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1"},
     "1.00"},
    {German,  // an amount no single can hold counts as 0
     {"1e39", "7", "", "", "", "", "", "", "", ""},
     {"1e39", "7", "0", "0", "0", "0", "0", "0", "0", "0"},
     "7,00"},
};

class TotalExpense : public testing::TestWithParam<Expense> {};

TEST_P(TotalExpense, AddsTheTenAmounts)
{
    const Expense& row = GetParam();
    const RegionScope scope(row.region);
    TripEntry entry;
    for (int k = 0; k < ExpenseCount; ++k)
        entry.txtBox[box::FirstExpense + k] = QString::fromUtf8(row.typed[k]);

    CalcTotalExpense(entry);

    for (int k = 0; k < ExpenseCount; ++k)
        EXPECT_EQ(entry.txtBox[box::FirstExpense + k], QString::fromUtf8(row.shown[k])) << "expense " << k;
    EXPECT_EQ(entry.txtBox[box::TotalExpense], QString::fromUtf8(row.total));
}

INSTANTIATE_TEST_SUITE_P(Table, TotalExpense, testing::ValuesIn(expenses));

// A grouped amount passes the regional test, but the total adds only its leading number while a
// save stores the whole amount.
struct Grouped {
    Region region;
    const char* typed;
    const char* total;
};

class GroupedExpense : public testing::TestWithParam<Grouped> {};

TEST_P(GroupedExpense, AddsItsLeadingNumberAndSavesItsValue)
{
    const Grouped& row = GetParam();
    const RegionScope scope(row.region);
    TripEntry entry = Typed({{box::OdometerStart, "0"}, {box::OdometerEnd, "0"}, {box::TotalMiles, "0"}});
    entry.txtBox[box::FirstExpense] = QString::fromUtf8(row.typed);

    CalcTotalExpense(entry);

    EXPECT_EQ(entry.txtBox[box::FirstExpense], QString::fromUtf8(row.typed));
    EXPECT_EQ(entry.txtBox[box::TotalExpense], QString::fromUtf8(row.total));
    EXPECT_EQ(BuildTripRecord(entry, [] { return QStringLiteral("T-1"); }).sngCosts[2], 1250.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, GroupedExpense,
                         testing::Values(Grouped{English, "1,250.00", "1.00"}, Grouped{German, "1.250,00", "1,25"}));

// ---- The odometer check of a save

struct Check {
    const char* start;
    const char* end;
    bool warns;
};

const Check checks[] = {
    {"1500", "900", true},   {"1000", "1000", false}, {"900", "1500", false},
    {"", "900", false},      {"abc", "5", false},     {"12.6", "12.4", true},
    {"1,500", "900", true},  // compared as the save stores them, not by their leading numbers
};

class OdometerCheck : public testing::TestWithParam<std::tuple<Region, Check>> {};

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
    TripEntry entry = Typed({{box::Destination, "Cedar Falls"},
                             {box::OdometerStart, "1,000"},
                             {box::OdometerEnd, "1,250.4"},
                             {box::TotalMiles, "999"},  // saved as shown, not recomputed
                             {box::RatePerMile, "0.555"},
                             {box::TotalMileage, "abc"},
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
    entry.chkBox[5] = Qt::PartiallyChecked;
    return entry;
}

class TripRecordLayout : public testing::TestWithParam<Region> {};

TEST_P(TripRecordLayout, CarriesEveryBoxAtItsIndex)
{
    const RegionScope scope(GetParam());
    int asked = 0;
    const TripRecord record = BuildTripRecord(FullEntry(), [&] {
        ++asked;
        return QStringLiteral("T-42");
    });

    EXPECT_EQ(asked, 1);
    const std::vector<QString> texts{"Ann Lee", "Cedar Falls", "one\nnote", "T-42", "YES", "NO", "NO", "NO",
                                     "NO",      "",            "NO",       "NO",   "NO",  "YES", ""};
    EXPECT_EQ(record.strText, texts);
    EXPECT_EQ(record.datDate, (std::vector<QDate>{QDate(2024, 3, 1), QDate(2024, 3, 4), QDate()}));
    EXPECT_EQ(record.lngMiles, (std::vector<qint32>{1000, 1250, 999, 0}));
    EXPECT_EQ(record.sngCosts, (std::vector<float>{0.555f, 0, 12.5f, -5, 0, 0, 0, 0, 0, 0, 0, 1000, 7.5f, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Table, TripRecordLayout, BothRegions(), testing::PrintToStringParamName());

struct BuildFailure {
    int box;
    const char* text;
    int error;
};

const BuildFailure buildFailures[] = {
    {box::OdometerStart, "", platform::err::TypeMismatch},
    {box::OdometerEnd, "abc", platform::err::TypeMismatch},
    {box::TotalMiles, "", platform::err::TypeMismatch},
    {box::OdometerStart, "3000000000", platform::err::Overflow},
    {box::RatePerMile, "1e39", platform::err::Overflow},
    {box::FirstExpense + 4, "-1e39", platform::err::Overflow},
    {box::GrandTotal, "1e39", platform::err::Overflow},
};

class TripRecordFailure : public testing::TestWithParam<std::tuple<Region, BuildFailure>> {};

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
        ADD_FAILURE() << "the record was built";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.number(), row.error);
    }
    EXPECT_EQ(asked, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, TripRecordFailure,
                         testing::Combine(BothRegions(), testing::ValuesIn(buildFailures)), RegionRowName());

// Total Miles puts "0" into empty readings, after which the same save goes through.
TEST(TripRecord, EmptyReadingsSaveAfterTotalMiles)
{
    TripEntry entry;
    EXPECT_THROW(BuildTripRecord(entry, [] { return QStringLiteral("T-1"); }), platform::Error);
    CalcTotalMiles(entry);
    EXPECT_EQ(BuildTripRecord(entry, [] { return QStringLiteral("T-1"); }).lngMiles,
              (std::vector<qint32>{0, 0, 0, 0}));
}

// ---- Receipts flags shown again

struct Flag {
    const char* flag;
    Qt::CheckState state;
};

class ReceiptFlag : public testing::TestWithParam<Flag> {};

TEST_P(ReceiptFlag, ChecksTheBoxOnlyForYes)
{
    EXPECT_EQ(ReceiptState(QString::fromUtf8(GetParam().flag)), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(Table, ReceiptFlag,
                         testing::Values(Flag{"YES", Qt::Checked}, Flag{"yes", Qt::Unchecked},
                                         Flag{"NO", Qt::Unchecked}, Flag{"", Qt::Unchecked},
                                         Flag{" YES", Qt::Unchecked}));

}  // namespace
