// Trip arithmetic: the number rules of the trip boxes, the total buttons, the odometer check and
// the record a save builds.
#include "trips/tripcalc.h"

#include "platform/error.h"
#include "platform/money.h"
#include "platform/numbertext.h"

#include <QLocale>
#include <QStringView>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <iterator>
#include <locale.h>
#include <optional>
#include <stdlib.h>
#include <string>
#include <string_view>

namespace trips {
namespace {

using platform::Error;
namespace err = platform::err;

// Inside the button operations a conversion that fails counts as 0.
qint32 longOrZero(const QString& text)
{
    try {
        return money::TextToLong(text);
    } catch (const Error&) {
        return 0;
    }
}

// An amount box read as a save stores it: in whole units of `decimals` places.
// The rate is kept to the thousandth and refused beyond it: rounding 0.4455 to 0.446 would
// change every mileage worked out from it without a word. Amounts round to the cent as typed.
struct Amount {
    enum Reading { Number, NotNumber, TooLarge, TooPrecise } reading = Number;
    qint64 units = 0;
};

Amount readAmount(const QString& text, int decimals, qint64 limit, bool exact)
{
    if (text.trimmed().isEmpty())
        return {};
    const std::optional<std::string> number = money::regionalDecimal(text);
    if (!number)
        return {Amount::NotNumber};
    const std::optional<qint64> units = money::decimalUnits(*number, decimals);
    if (!units || *units > limit || *units < -limit)
        return {Amount::TooLarge};
    if (exact && money::decimalPlaces(*number) > decimals)
        return {Amount::TooPrecise};
    return {Amount::Number, *units};
}

QString limitText(qint64 limit, int decimals)
{
    return QLocale().toString(double(limit) / std::pow(10.0, decimals), 'f', decimals);
}

Outcome notAnAmount(int index, const QString& text)
{
    return {QStringLiteral("%1 is not an amount: %2").arg(BoxName(index), text), index};
}

Outcome tooLarge(int index, const QString& shown, qint64 limit, int decimals)
{
    return {QStringLiteral("%1 is too large to keep to the cent: %2 (at most %3). ")
                .arg(BoxName(index), shown, limitText(limit, decimals)),
            index};
}

Outcome tooPrecise(int index, const QString& shown)
{
    return {QStringLiteral("%1 keeps three decimals at most: %2. ").arg(BoxName(index), shown), index};
}

// Reads one amount box into `units`, or says why it cannot.
Outcome readBox(const TripEntry& entry, int index, qint64& units)
{
    const bool rate = index == box::RatePerMile;
    const int decimals = rate ? 3 : 2;
    const qint64 limit = rate ? MaxRateThousandths : MaxCents;
    const QString& text = entry.txtBox[size_t(index)];
    const Amount amount = readAmount(text, decimals, limit, rate);
    if (amount.reading == Amount::NotNumber)
        return notAnAmount(index, text);
    if (amount.reading == Amount::TooLarge)
        return tooLarge(index, text, limit, decimals);
    if (amount.reading == Amount::TooPrecise)
        return tooPrecise(index, text);
    units = amount.units;
    return {};
}

// A total worked out in cents, refused when it goes beyond what is kept to the cent.
Outcome checkTotal(int index, qint64 cents)
{
    if (cents > MaxCents || cents < -MaxCents)
        return tooLarge(index, money::regionalUnitsText(cents, 2), MaxCents, 2);
    return {};
}

// The readings a save takes: whole numbers of at most seven digits, so that every report
// prints them. Texts that are no whole number are left for the save itself to refuse.
Outcome checkReading(const TripEntry& entry, int index)
{
    const qint64 reading = longOrZero(entry.txtBox[size_t(index)]);
    if (reading > money::MaxMiles || reading < -money::MaxMiles)
        return {QStringLiteral("%1 is too large: %2 (at most %3). ")
                    .arg(BoxName(index), entry.txtBox[size_t(index)], QLocale().toString(money::MaxMiles)),
                index};
    return {};
}

Outcome checkReadings(const TripEntry& entry)
{
    Outcome outcome = checkReading(entry, box::OdometerStart);
    return outcome.passed() ? checkReading(entry, box::OdometerEnd) : outcome;
}

qint32 milesBetween(qint32 start, qint32 end)
{
    return qint32(money::milesBetween(start, end));
}

// Everything a save stores as money, worked out from the rate and the ten amounts.
struct Figures {
    qint64 rate = 0;  // thousandths
    qint64 mileage = 0;
    std::array<qint64, ExpenseCount> expenses{};
    qint64 expense = 0;
    qint64 grandTotal = 0;
};

Outcome figuresOf(const TripEntry& entry, qint32 miles, Figures& figures)
{
    Outcome outcome = readBox(entry, box::RatePerMile, figures.rate);
    for (int k = 0; k < ExpenseCount && outcome.passed(); ++k) {
        outcome = readBox(entry, box::FirstExpense + k, figures.expenses[size_t(k)]);
        figures.expense += figures.expenses[size_t(k)];
    }
    if (!outcome.passed())
        return outcome;
    figures.mileage = money::mileageCents(miles, figures.rate);
    figures.grandTotal = figures.mileage + figures.expense;
    outcome = checkTotal(box::TotalMileage, figures.mileage);
    if (outcome.passed())
        outcome = checkTotal(box::TotalExpense, figures.expense);
    if (outcome.passed())
        outcome = checkTotal(box::GrandTotal, figures.grandTotal);
    return outcome;
}

float unitsToSingle(qint64 units, int decimals)
{
    return float(double(units) / (decimals == 3 ? 1000.0 : 100.0));
}

QString receiptFlag(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return QStringLiteral("YES");
    case Qt::Unchecked:
        return QStringLiteral("NO");
    default:
        return {};
    }
}

Outcome odometerWarning(QLatin1StringView text, bool arrowPointer)
{
    return {text, box::OdometerStart, arrowPointer};
}

}  // namespace

Outcome CalcTotalMiles(TripEntry& entry)
{
    QString& start = entry.txtBox[box::OdometerStart];
    QString& end = entry.txtBox[box::OdometerEnd];
    QString& total = entry.txtBox[box::TotalMiles];
    if (!money::IsNumberText(start) || !money::IsNumberText(end)) {
        start = end = total = QStringLiteral("0");
        return {};
    }
    const qint32 first = longOrZero(start);
    const qint32 last = longOrZero(end);
    if (first <= 0 || last <= 0) {
        total = QStringLiteral("0");
        return {};
    }
    if (last <= first)
        return odometerWarning(TotalMilesWarning, false);
    total = QString::number(last - first);
    return {};
}

Outcome CalcTotalMileage(TripEntry& entry)
{
    qint64 rate = 0;
    Outcome outcome = readBox(entry, box::RatePerMile, rate);
    const qint64 mileage = money::mileageCents(longOrZero(entry.txtBox[box::TotalMiles]), rate);
    if (outcome.passed())
        outcome = checkTotal(box::TotalMileage, mileage);
    if (outcome.passed())
        entry.txtBox[box::TotalMileage] = money::regionalUnitsText(mileage, 2);
    return outcome;
}

Outcome CalcTotalExpense(TripEntry& entry)
{
    qint64 sum = 0;
    for (int k = 0; k < ExpenseCount; ++k) {
        qint64 cents = 0;
        if (Outcome outcome = readBox(entry, box::FirstExpense + k, cents); !outcome.passed())
            return outcome;
        sum += cents;
    }
    if (Outcome outcome = checkTotal(box::TotalExpense, sum); !outcome.passed())
        return outcome;
    for (int k = 0; k < ExpenseCount; ++k) {
        QString& expense = entry.txtBox[size_t(box::FirstExpense + k)];
        if (expense.trimmed().isEmpty())
            expense = money::regionalUnitsText(0, 2);
    }
    entry.txtBox[box::TotalExpense] = money::regionalUnitsText(sum, 2);
    return {};
}

Outcome CalcGrandTotal(TripEntry& entry)
{
    qint64 mileage = 0;
    qint64 expense = 0;
    Outcome outcome = readBox(entry, box::TotalMileage, mileage);
    if (outcome.passed())
        outcome = readBox(entry, box::TotalExpense, expense);
    if (outcome.passed())
        outcome = checkTotal(box::GrandTotal, mileage + expense);
    if (outcome.passed())
        entry.txtBox[box::GrandTotal] = money::regionalUnitsText(mileage + expense, 2);
    return outcome;
}

// The readings are compared as the save reads them, by the regional rules. Their leading numbers
// would let "1,500" past an end reading of 900, and under a comma-decimal locale would compare
// 12,6 and 12,4 as equal; the record would then store a start beyond the end.
Outcome CheckOdometerReadings(const TripEntry& entry)
{
    const QString& start = entry.txtBox[box::OdometerStart];
    const QString& end = entry.txtBox[box::OdometerEnd];
    if (money::IsNumberText(start) && money::IsNumberText(end) &&
        money::regionalNumber(start) > money::regionalNumber(end))
        return odometerWarning(SaveOdometerWarning, true);
    return {};
}

Outcome CheckReadingsGiven(const TripEntry& entry)
{
    for (const int index : {box::OdometerStart, box::OdometerEnd}) {
        if (!entry.txtBox[size_t(index)].trimmed().isEmpty())
            continue;
        Outcome outcome{QStringLiteral("%1 is empty. Type the reading, or 0 in both odometer boxes for a trip "
                                       "without a vehicle. ")
                            .arg(BoxName(index)),
                        index};
        outcome.arrowPointer = true;
        return outcome;
    }
    return {};
}

Outcome CheckDates(const TripEntry& entry)
{
    if (entry.datBox[1] >= entry.datBox[0])
        return {};
    Outcome outcome{QStringLiteral("The End Date (%1) is before the Start Date (%2). ")
                        .arg(QLocale().toString(entry.datBox[1], QLocale::ShortFormat),
                             QLocale().toString(entry.datBox[0], QLocale::ShortFormat))};
    outcome.focusDate = 1;
    outcome.arrowPointer = true;
    return outcome;
}

// Readings that are not whole numbers leave the mileage at 0 here; the save itself then
// fails on them.
Outcome CheckAmounts(const TripEntry& entry)
{
    if (Outcome outcome = checkReadings(entry); !outcome.passed())
        return outcome;
    const qint32 miles =
        milesBetween(longOrZero(entry.txtBox[box::OdometerStart]), longOrZero(entry.txtBox[box::OdometerEnd]));
    Figures figures;
    return figuresOf(entry, miles, figures);
}

namespace {

// The box is named when its text is not a whole number.
qint32 readingToSave(const std::array<QString, box::Count>& txt, int index)
{
    const QString& text = txt[size_t(index)];
    try {
        return money::TextToLong(text);
    } catch (const Error& e) {
        throw Error(e.number(), QStringLiteral("%1 is not a whole number: %2").arg(BoxName(index), text));
    }
}

}  // namespace

TripRecord BuildTripRecord(const TripEntry& entry, const std::function<QString()>& tripId)
{
    // Braced lists are evaluated left to right, so the elements are read in the order of the
    // layout: the identifier is asked for after the notes, and the first failure ends the build.
    const auto& txt = entry.txtBox;
    TripRecord record;
    record.strText = {entry.cboBox, txt[box::Destination], entry.rtBox, tripId()};
    for (Qt::CheckState state : entry.chkBox)
        record.strText.push_back(receiptFlag(state));
    record.strText.emplace_back();
    record.datDate = {entry.datBox[0], entry.datBox[1], QDate()};
    const qint32 start = readingToSave(txt, box::OdometerStart);
    const qint32 end = readingToSave(txt, box::OdometerEnd);
    record.lngMiles = {start, end, milesBetween(start, end), 0};
    if (const Outcome readings = checkReadings(entry); !readings.passed())
        throw Error(err::Overflow, readings.warning);
    Figures figures;
    const Outcome outcome = figuresOf(entry, record.lngMiles[2], figures);
    if (!outcome.passed()) {
        const int index = outcome.focusBox;
        const bool amountBox = index == box::RatePerMile || (index >= box::FirstExpense && index < box::TotalExpense);
        const bool notNumber = amountBox && !money::IsNumberText(txt[size_t(index)]);
        throw Error(notNumber ? err::TypeMismatch : err::Overflow, outcome.warning);
    }
    record.sngCosts = {unitsToSingle(figures.rate, 3), unitsToSingle(figures.mileage, 2)};
    for (qint64 cents : figures.expenses)
        record.sngCosts.push_back(unitsToSingle(cents, 2));
    record.sngCosts.push_back(unitsToSingle(figures.expense, 2));
    record.sngCosts.push_back(unitsToSingle(figures.grandTotal, 2));
    record.sngCosts.push_back(0.0f);
    return record;
}

void ShowStoredTotals(TripEntry& entry, const TripRecord& record)
{
    entry.txtBox[box::TotalMiles] = QString::number(record.lngMiles[2]);
    entry.txtBox[box::RatePerMile] = money::ApplyNumberPattern(record.sngCosts[0], money::RatePattern);
    entry.txtBox[box::TotalMileage] = money::ApplyNumberPattern(record.sngCosts[1], money::AmountPattern);
    for (int k = 0; k < ExpenseCount; ++k)
        entry.txtBox[size_t(box::FirstExpense + k)] =
            money::ApplyNumberPattern(record.sngCosts[size_t(2 + k)], money::AmountPattern);
    entry.txtBox[box::TotalExpense] = money::ApplyNumberPattern(record.sngCosts[12], money::AmountPattern);
    entry.txtBox[box::GrandTotal] = money::ApplyNumberPattern(record.sngCosts[13], money::AmountPattern);
}

QString BoxName(int index)
{
    if (index >= box::FirstExpense && index < box::FirstExpense + ExpenseCount)
        return QString(ExpenseLabels[size_t(index - box::FirstExpense)]);
    switch (index) {
    case box::OdometerStart:
        return QStringLiteral("Odometer Start");
    case box::OdometerEnd:
        return QStringLiteral("Odometer End");
    case box::TotalMiles:
        return QString(TotalMilesButton.caption);
    case box::RatePerMile:
        return QStringLiteral("Rate Per Mile");
    case box::TotalMileage:
        return QString(TotalMileageButton.caption);
    case box::TotalExpense:
        return QString(TotalExpenseButton.caption);
    case box::GrandTotal:
        return QString(GrandTotalButton.caption);
    default:
        return QStringLiteral("Destination");
    }
}

Qt::CheckState ReceiptState(const QString& flag)
{
    return flag == QLatin1StringView("YES") ? Qt::Checked : Qt::Unchecked;
}

}  // namespace trips
