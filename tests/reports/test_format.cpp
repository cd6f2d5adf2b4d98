// The report formatter: every pattern the layouts use, against the values they meet.
#include "platform/numbertext.h"
#include "reports/reportformat.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Checks report::formatValue through value, pattern and locale alone, with no database or report
// involved. One parameterised test runs a table of cases under a fixed US locale. Two further
// tests pass other locales to show that separators, date order and currency placement come from
// the locale, not from the pattern. The currency test first builds its pattern with
// report::currencyPattern, then feeds that same pattern to formatValue for a positive and a
// negative amount.
struct Case {
    // The stored type matters as well as the number: text "1234.5" is formatted like a number,
    // while text "YES" comes back unchanged.
    QVariant value;
    const char* pattern;
    // Compared as Latin-1, so expectations outside that range cannot go in this table.
    const char* expected;
};

class Format : public ::testing::TestWithParam<Case> {};

// Passed explicitly to each call in the table test, so the results do not hang on the machine's
// default locale.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

TEST_P(Format, FormatsAsTheLayoutsExpect)
{
    const Case& c = GetParam();
    EXPECT_EQ(report::formatValue(c.value, QLatin1String(c.pattern), kUs), QLatin1String(c.expected))
        << "value " << c.value.toString().toStdString() << " pattern " << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, Format,
    ::testing::Values(Case{QVariant(qlonglong(13234)), "0", "13234"}, Case{QVariant(12.5), "0", "13"},
                      Case{QVariant(-12.5), "0", "-13"}, Case{QVariant(qlonglong(1234567)), "#,##0", "1,234,567"},
                      Case{QVariant(qlonglong(999)), "#,##0", "999"}, Case{QVariant(0), "#,##0", "0"},
                      Case{QVariant(1234.5), "0.00", "1234.50"}, Case{QVariant(2.675), "0.00", "2.68"},
                      Case{QVariant(0.445), "0.00", "0.45"}, Case{QVariant(0.004), "0.00", "0.00"},
                      Case{QVariant(-0.004), "0.00", "0.00"}, Case{QVariant(9.995), "0.00", "10.00"},
                      Case{QVariant(1234567.891), "#,##0.00", "1,234,567.89"},
                      Case{QVariant(-1234.5), "#,##0.00", "-1,234.50"}, Case{QVariant(0.445), "0.000", "0.445"},
                      Case{QVariant(double(0.445f)), "0.000", "0.445"}, Case{QVariant(0.5), "0.000", "0.500"},
                      Case{QVariant(2715.22), "\"$\"#,##0.00", "$2,715.22"},
                      Case{QVariant(-5), "\"$\"#,##0.00", "-$5.00"}, Case{QVariant(0), "\"$\"#,##0.00", "$0.00"},
                      Case{QVariant(QDate(2024, 3, 4)), "Short Date", "3/4/2024"},
                      Case{QVariant(QDate(2024, 12, 25)), "Short Date", "12/25/2024"},
                      Case{QVariant(QDate(2024, 3, 4)), "dddddd", "Monday, March 4, 2024"},
                      Case{QVariant(QStringLiteral("1234.5")), "#,##0.00", "1,234.50"},
                      // Values the pattern does not fit print as stored; nothing prints for a null value.
                      Case{QVariant(QStringLiteral("YES")), "0.00", "YES"},
                      Case{QVariant(QStringLiteral("Springfield")), "", "Springfield"},
                      Case{QVariant(QStringLiteral("n/a")), "Short Date", "n/a"}, Case{QVariant(12.5), "", "12.5"},
                      Case{QVariant(qlonglong(7)), "", "7"}, Case{QVariant(), "#,##0.00", ""}));

TEST(FormatLocale, UsesTheLocaleSeparators)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // The comma and point in a pattern only mark grouping and decimals; German output swaps them.
    EXPECT_EQ(report::formatValue(1234.5, QStringLiteral("#,##0.00"), german), QStringLiteral("1.234,50"));
    // The expected text is taken from QLocale itself, which ties "dddddd" to the locale's long
    // date without fixing its wording here.
    EXPECT_EQ(report::formatValue(QDate(2024, 3, 4), QStringLiteral("dddddd"), german),
              german.toString(QDate(2024, 3, 4), QLocale::LongFormat));
}

// A date and an amount in the region's currency, as each region writes them.
TEST(FormatLocale, DatesAndMoneyReadAsTheRegionWritesThem)
{
    // An ordinary space would look the same in a failure message but would not compare equal.
    const QChar nbsp(0x00A0);
    const struct {
        QLocale locale;
        const char* symbol;  // the owner's; empty: the region's
        const char* date;
        QString money;
        QString refund;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "", "11/4/2026", "$1,514.06", "-$5.00"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "", "04/11/2026", "£1,514.06", "-£5.00"},
        {QLocale(QLocale::German, QLocale::Germany), "", "04.11.2026", "1.514,06" + QString(nbsp) + "€",
         "-5,00" + QString(nbsp) + "€"},
        {QLocale::c(), "", "4 Nov 2026", "$1,514.06", "-$5.00"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "CHF", "11/4/2026", "CHF" + QString(nbsp) + "1,514.06",
         "-CHF" + QString(nbsp) + "5.00"},
        {QLocale(QLocale::German, QLocale::Germany), "$", "04.11.2026", "1.514,06" + QString(nbsp) + "$",
         "-5,00" + QString(nbsp) + "$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.symbol);
        EXPECT_EQ(report::formatValue(QDate(2026, 11, 4), report::kShortDate, c.locale), QLatin1String(c.date));
        // An empty symbol falls back to the region's currency.
        const QString symbol = *c.symbol ? QString::fromUtf8(c.symbol) : money::regionalCurrency(c.locale);
        const QString pattern = report::currencyPattern(symbol, c.locale);
        EXPECT_EQ(report::formatValue(1514.06, pattern, c.locale), c.money);
        // The pattern holds no separate negative form here; the minus is expected ahead of a
        // leading symbol, as in -$5.00.
        EXPECT_EQ(report::formatValue(-5, pattern, c.locale), c.refund);
    }
}

}  // namespace
