// The text rules of the trip boxes: which texts are numbers, how they convert and how numbers are
// written back, under an English and a German locale.
#include "platform/error.h"
#include "platform/numbertext.h"
#include "regions.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

using namespace money;

namespace {

// Runs tables of texts and numbers through the reading and writing functions of the trip boxes.
// Most rows are written once in English form; a RegionScope sets the default locale, then
// Localized rewrites the row for it, and that order matters because both Localized and the tested
// functions go by the default locale. The foreign rows skip Localized, to show that a text of one
// region is not misread in another. Failures are expected as platform::Error numbers, with 0
// standing for no error.
constexpr int Mismatch = platform::err::TypeMismatch;
constexpr int Overflow = platform::err::Overflow;

// An expected conversion: the value, or the number of the platform::Error it throws.
struct Converted {
    // A double holds every value the tables need for both conversions, up to 2147483647 exactly;
    // the comparison narrows it to the result type.
    double value;
    int error;
};
constexpr Converted is(double value)
{
    return {value, 0};
}
constexpr Converted fails(int error)
{
    return {0, error};
}

// Takes either conversion and works out its result type from the call. A value where an error was
// expected fails on the nonzero error, and an error where a value was expected fails on its
// number. Exceptions of other types are left to the test framework.
template <typename Convert>
void ExpectConversion(Convert convert, const QString& text, Converted expected)
{
    using Result = decltype(convert(text));
    try {
        const Result result = convert(text);
        EXPECT_EQ(expected.error, 0) << "converted to " << result;
        // The expected value is narrowed first: 66.6 as a float differs from 66.6 as a double, so
        // comparing a float result with the plain double would fail.
        EXPECT_EQ(result, Result(expected.value));
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.number(), expected.error);
    }
}

// ---- IsNumberText, TextToSingle, TextToLong: texts written in English form, run in both regions

struct Reading {
    const char* text;
    // Tells only whether the text is a number, not whether it fits: "1e39" is true here although
    // both conversions overflow.
    bool number;
    Converted single;
    Converted whole;
};

// Whole numbers are rounded before the range check. 2147483647.5 goes to the even 2147483648 and
// overflows, while -2147483648.5 goes to the even -2147483648 and just fits. A value too small for
// a single, such as 1e-400, becomes 0 and is no error.
const Reading readings[] = {
    {"66.6", true, is(66.6), is(67)},
    {"12.5", true, is(12.5), is(12)},  // a half goes to the even neighbour
    {"13.5", true, is(13.5), is(14)},
    {"-12.5", true, is(-12.5), is(-12)},
    {".5", true, is(0.5), is(0)},
    {"5.", true, is(5), is(5)},
    {" 1,250.00 ", true, is(1250), is(1250)},
    {"1,234,567", true, is(1234567), is(1234567)},
    {"$1,250.00", true, is(1250), is(1250)},
    {"-$5", true, is(-5), is(-5)},
    {"$-5", true, is(-5), is(-5)},
    {"5 $", true, is(5), is(5)},
    {"+5", true, is(5), is(5)},
    {"1.5e3", true, is(1500), is(1500)},
    {"2E-2", true, is(0.02), is(0)},
    {"", false, fails(Mismatch), fails(Mismatch)},
    {"   ", false, fails(Mismatch), fails(Mismatch)},
    {"abc", false, fails(Mismatch), fails(Mismatch)},
    {"12abc", false, fails(Mismatch), fails(Mismatch)},
    {"nan", false, fails(Mismatch), fails(Mismatch)},
    {"inf", false, fails(Mismatch), fails(Mismatch)},
    {"-Infinity", false, fails(Mismatch), fails(Mismatch)},
    {"0x10", false, fails(Mismatch), fails(Mismatch)},
    {"1,25", false, fails(Mismatch), fails(Mismatch)},  // a group needs three digits
    {"1234,567", false, fails(Mismatch), fails(Mismatch)},
    {"1.2.3", false, fails(Mismatch), fails(Mismatch)},
    {"--5", false, fails(Mismatch), fails(Mismatch)},
    {"5-", false, fails(Mismatch), fails(Mismatch)},
    {"1e", false, fails(Mismatch), fails(Mismatch)},
    {".", false, fails(Mismatch), fails(Mismatch)},
    {"$", false, fails(Mismatch), fails(Mismatch)},
    {"2147483647", true, is(2147483647.0), is(2147483647)},
    {"2147483647.5", true, is(2147483647.5), fails(Overflow)},
    {"-2147483648.5", true, is(-2147483648.5), is(-2147483648.0)},
    {"2147483648", true, is(2147483648.0), fails(Overflow)},
    {"3.4e38", true, is(3.4e38), fails(Overflow)},
    {"1e39", true, fails(Overflow), fails(Overflow)},
    {"-1e400", true, fails(Overflow), fails(Overflow)},
    {"1e-400", true, is(0), is(0)},
};

class NumberText : public testing::TestWithParam<std::tuple<Region, Reading>> {};

TEST_P(NumberText, ReadsTheWholeTextByTheRegionalRules)
{
    const auto& [region, row] = GetParam();
    const RegionScope scope(region);
    // Must follow the scope: under German rules "1,250.00" becomes "1.250,00" and "$" becomes the
    // euro sign.
    const QString text = Localized(row.text);
    EXPECT_EQ(IsNumberText(text), row.number) << text.toStdString();
    ExpectConversion(TextToSingle, text, row.single);
    ExpectConversion(TextToLong, text, row.whole);
}

INSTANTIATE_TEST_SUITE_P(Table, NumberText, testing::Combine(BothRegions(), testing::ValuesIn(readings)),
                         RegionRowName());

// ---- The same text under the other region's rules

struct Foreign {
    // The region whose rules apply while reading; the text is used exactly as written.
    Region region;
    const char* text;
    Converted single;
};

class ForeignText : public testing::TestWithParam<Foreign> {};

TEST_P(ForeignText, IsReadOnlyByItsOwnRegionsRules)
{
    const Foreign& row = GetParam();
    const RegionScope scope(row.region);
    const QString text = QString::fromUtf8(row.text);
    // The expected error doubles as the answer to whether this is a number. That holds while the
    // failing rows are mismatches; an overflowing row would be a number text with an error.
    EXPECT_EQ(IsNumberText(text), row.single.error == 0);
    ExpectConversion(TextToSingle, text, row.single);
}

// In German the point separates groups, so "66.6" has a group of one digit and is refused. "0.445"
// does have three digits after the point, but a lone leading zero does not make a valid first
// group.
INSTANTIATE_TEST_SUITE_P(Table, ForeignText,
                         testing::Values(Foreign{German, "66.6", fails(Mismatch)},  // never 666
                                         Foreign{German, "66,6", is(66.6)}, Foreign{German, "1.250,00", is(1250)},
                                         Foreign{German, "1,250.00", fails(Mismatch)}, Foreign{German, "5 €", is(5)},
                                         Foreign{German, "$5", fails(Mismatch)},
                                         Foreign{English, "66,6", fails(Mismatch)},
                                         Foreign{English, "1.250,00", fails(Mismatch)},
                                         Foreign{German, "0.445", fails(Mismatch)},  // never 445
                                         Foreign{German, "0,445", is(0.445)},
                                         Foreign{English, "0,445", fails(Mismatch)}));

// ---- ApplyNumberPattern: expected texts in English form

struct Pattern {
    // Singles such as 66.6f are widened to double on entering the table, so they arrive with their
    // binary error, as about 66.5999985.
    double value;
    QLatin1StringView pattern;
    const char* text;
};

// Rounding follows the decimal digits, not the stored binary value: 2.675 is held slightly below
// the half yet gives 2.68. A carry may lengthen the number, as 999.995 becomes 1000.00, and a
// negative that rounds to zero loses its sign. No group separators are written.
const Pattern patterns[] = {
    {66.6, AmountPattern, "66.60"},
    {0, AmountPattern, "0.00"},
    {1234.5, AmountPattern, "1234.50"},
    {123456789, WideAmountPattern, "123456789.00"},
    {0.555, RatePattern, "0.555"},
    {0.0005, RatePattern, "0.001"},
    {66.6f, RatePattern, "66.600"},
    {0.125, AmountPattern, "0.13"},  // a half goes away from zero
    {-0.125, AmountPattern, "-0.13"},
    {2.675, AmountPattern, "2.68"},
    {2.675f, AmountPattern, "2.68"},  // a single is taken as the digits it was typed with
    {999.995, WideAmountPattern, "1000.00"},
    {-0.001, AmountPattern, "0.00"},
    {1e20f, AmountPattern, "100000000000000000000.00"},
};

class PatternOfValue : public testing::TestWithParam<std::tuple<Region, Pattern>> {};

TEST_P(PatternOfValue, WritesTheRoundedNumber)
{
    const auto& [region, row] = GetParam();
    const RegionScope scope(region);
    EXPECT_EQ(ApplyNumberPattern(row.value, row.pattern), Localized(row.text));
}

INSTANTIATE_TEST_SUITE_P(Table, PatternOfValue, testing::Combine(BothRegions(), testing::ValuesIn(patterns)),
                         RegionRowName());

// Here the value is itself a text, read by the regional rules before it is written back.
struct TextPattern {
    const char* value;
    QLatin1StringView pattern;
    const char* text;
};

const TextPattern textPatterns[] = {
    {"66.6", AmountPattern, "66.60"},    {" 1,234.5 ", AmountPattern, "1234.50"},
    {"$12", WideAmountPattern, "12.00"}, {"0.555", RatePattern, "0.555"},
    {"-0.125", AmountPattern, "-0.13"},  {"abc", AmountPattern, "abc"},  // not a number: returned unchanged
    {"12abc", AmountPattern, "12abc"},   {"", AmountPattern, ""},
};

class PatternOfText : public testing::TestWithParam<std::tuple<Region, TextPattern>> {};

TEST_P(PatternOfText, WritesANumberTextAsItsNumber)
{
    const auto& [region, row] = GetParam();
    const RegionScope scope(region);
    // Input and expectation are localized alike, so in German "66,6" must give "66,60". Spaces,
    // group separators and the currency symbol are dropped on the way: " 1,234.5 " gives
    // "1234.50".
    EXPECT_EQ(ApplyNumberPattern(Localized(row.value), row.pattern), Localized(row.text));
}

INSTANTIATE_TEST_SUITE_P(Table, PatternOfText, testing::Combine(BothRegions(), testing::ValuesIn(textPatterns)),
                         RegionRowName());

// Holding the call as a function lets one table mix number and text arguments. It also delays the
// call until the test body, where the exception can be caught, instead of throwing while the table
// is built.
struct PatternFailure {
    std::function<QString()> apply;
    int error;
};

class PatternFails : public testing::TestWithParam<PatternFailure> {};

TEST_P(PatternFails, WithAPlatformError)
{
    try {
        const QString text = GetParam().apply();
        // Reached only when the call returned, which is itself the failure; the text written helps
        // to find out why.
        ADD_FAILURE() << "wrote " << text.toStdString();
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.number(), GetParam().error);
    }
}

constexpr int Invalid = platform::err::InvalidProcedureCall;

// The pattern counts even when there is no number to write: "abc" comes back unchanged under
// AmountPattern but fails with a QString() pattern. NaN is an invalid call, whereas infinity, and
// a number text beyond the range of a double such as "1e400", are overflows.
INSTANTIATE_TEST_SUITE_P(
    Table, PatternFails,
    testing::Values(PatternFailure{[] { return ApplyNumberPattern(1.0, QStringLiteral("0.00")); }, Invalid},
                    PatternFailure{[] { return ApplyNumberPattern(QStringLiteral("abc"), QString()); }, Invalid},
                    PatternFailure{[] { return ApplyNumberPattern(std::nan(""), AmountPattern); }, Invalid},
                    PatternFailure{[] { return ApplyNumberPattern(HUGE_VAL, AmountPattern); }, Overflow},
                    PatternFailure{[] { return ApplyNumberPattern(QStringLiteral("1e400"), AmountPattern); },
                                   Overflow}));

}  // namespace
