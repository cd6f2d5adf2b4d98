// Trip arithmetic shared by the Add Trip and Update Trip windows: the four total buttons, the
// checks before a save, and the record a save hands to the Travel component. Number text is
// platform/numbertext.h. Nothing here touches a widget or the database.
#pragma once

#include "platform/money.h"
#include "platform/numbertext.h"
#include "platform/schema.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace trips {

// Indexes into TripEntry::txtBox, named after what each box holds.
namespace box {
constexpr int Destination = 0;
constexpr int OdometerStart = 1;
constexpr int OdometerEnd = 2;
constexpr int TotalMiles = 3;
constexpr int RatePerMile = 4;
constexpr int TotalMileage = 5;
constexpr int FirstExpense = 6;  // expense k (0..9) is box FirstExpense + k
constexpr int TotalExpense = 16;
constexpr int GrandTotal = 17;
constexpr int Count = 18;
}  // namespace box

using schema::ExpenseCount;

// What one trip window holds, one member per control of the same name. Numbers stay the texts
// the user typed; they are read only when a total is computed or the trip is saved.
struct TripEntry {
    QString cboBox;                                     // user name
    std::array<QDate, 2> datBox;                        // start date, end date
    std::array<QString, box::Count> txtBox;             // see trips::box
    std::array<Qt::CheckState, ExpenseCount> chkBox{};  // receipts kept for expense k
    QString rtBox;                                      // notes
};

// What a window shows after an operation. A warning goes into a message box with the exclamation
// icon, an OK button and the program title; then txtBox(focusBox) takes the focus with its whole
// text selected ("{Home}+{End}").
struct Outcome {
    QString warning;            // empty: nothing to show
    int focusBox = -1;          // -1: the focus stays where it is
    bool arrowPointer = false;  // the window's mouse pointer goes back to the arrow first
    int focusDate = -1;         // the date picker that takes the focus instead, or -1
    bool passed() const { return warning.isEmpty(); }
};

// The four arrays AddTrip and UpdateTrip take. Each holds one element more than the component
// reads; that element stays empty.
struct TripRecord {
    std::vector<QString> strText;  // 0 UserName, 1 Destination, 2 Notes, 3 TripID, 4 + k receipts of expense k
    std::vector<float> sngCosts;   // 0 rate, 1 total mileage, 2 + k expense k, 12 total expense, 13 grand total
    std::vector<QDate> datDate;    // 0 start date, 1 end date
    std::vector<qint32> lngMiles;  // 0 odometer start, 1 odometer end, 2 total miles
};

// A total button of the trip form: object name, caption, tooltip.
struct TotalButton {
    QLatin1StringView name;
    QLatin1StringView caption;
    QLatin1StringView toolTip;
};

inline constexpr TotalButton TotalMilesButton{
    QLatin1StringView("cmdTotalMiles"), QLatin1StringView("Total Miles"),
    QLatin1StringView(" Click to calculate the total miles based on the Odometer readings  ")};
inline constexpr TotalButton TotalMileageButton{
    QLatin1StringView("cmdTotalMileage"), QLatin1StringView("Total Mileage"),
    QLatin1StringView(" Click to calculate the total mileage based on the Rate Per Mile  ")};
inline constexpr TotalButton TotalExpenseButton{QLatin1StringView("cmdTotalExpense"),
                                                QLatin1StringView("Total Expense"),
                                                QLatin1StringView(" Click to calculate the total Expense amount  ")};
inline constexpr TotalButton GrandTotalButton{
    QLatin1StringView("cmdTotal"), QLatin1StringView("TOTAL"),
    QLatin1StringView(" Click to calculate the total amount of this expense record  ")};

// Labels of the expense categories, in the order k that also orders the record arrays.
inline constexpr const auto& ExpenseLabels = schema::expenseLabels;
inline constexpr QLatin1StringView ReceiptsCaption("Receipts");

inline constexpr QLatin1StringView TotalMilesWarning(
    "Your Odometer Start reading is greater than "
    "the Odometer End reading! The end reading must "
    "be larger than the start reading. ");
inline constexpr QLatin1StringView SaveOdometerWarning(
    "The Odometer Start reading is greater than The Odometer End Reading! ");

// Money is reckoned in whole cents and the rate per mile in thousandths (platform/money.h); no
// amount or total may go beyond what every output keeps to the cent.
inline constexpr qint64 MaxCents = money::MaxCents;
inline constexpr qint64 MaxRateThousandths = money::MaxRateThousandths;

// The total buttons, left to right, and the two steps of a save.
Outcome CalcTotalMiles(TripEntry& entry);
// A total reads every amount as a save stores it. A box that holds no amount, or one too large
// to keep to the cent, is named in the outcome and no total is written; an empty amount box
// counts as 0 and shows 0.00 afterwards.
Outcome CalcTotalMileage(TripEntry& entry);
Outcome CalcTotalExpense(TripEntry& entry);
Outcome CalcGrandTotal(TripEntry& entry);
Outcome CheckOdometerReadings(const TripEntry& entry);
// The check made before every save, naming the first box the save would refuse: an odometer
// reading beyond 9,999,999, a rate with more than three decimals, an amount or total beyond
// 99,999.99, a text that is no amount.
Outcome CheckAmounts(const TripEntry& entry);
// A trip cannot end before it starts: the end date is named and takes the focus.
Outcome CheckDates(const TripEntry& entry);
// Both odometer boxes hold a reading; an empty one is named and takes the focus.
Outcome CheckReadingsGiven(const TripEntry& entry);
// tripId is asked once, after the notes and before the receipts flags. Throws platform::Error on
// the first conversion that fails; whatever tripId throws passes through. The four totals are
// worked out from the values stored, whatever their boxes show: total miles from the readings
// as "Total Miles" does, mileage = miles x rate, expense = the ten amounts, grand total = both.
TripRecord BuildTripRecord(const TripEntry& entry, const std::function<QString()>& tripId);
// After a save: every number box shows what the record holds (2.675 becomes 2.68, an empty
// amount 0.00), so the amounts shown add up to the totals shown.
void ShowStoredTotals(TripEntry& entry, const TripRecord& record);
// The name a warning gives a number box: its label or the caption of its button.
QString BoxName(int index);

// How a stored receipts flag shows in its check box: only "YES" checks it.
Qt::CheckState ReceiptState(const QString& flag);

}  // namespace trips
