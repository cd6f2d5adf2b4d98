// Money, the one way every part of the program reckons it: a stored single-precision value is
// read as the shortest decimal that gives it back (2.675, 0.445, as the owner typed them), cents
// and thousandths are rounded half away from zero on that decimal, and sums are whole cents.
#pragma once

#include "platform/schema.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Recordset;
}

namespace money {

inline constexpr int CentDecimals = 2;
inline constexpr int RateDecimals = 3;

// A single-precision number keeps every cent well beyond these; a save refuses anything larger,
// and a stored value beyond them is shown as Unreadable and counts in no sum.
inline constexpr qint64 MaxCents = 9'999'999;            // 99,999.99
inline constexpr qint64 MaxRateThousandths = 9'999'999;  // 9,999.999 a mile
// Odometer readings and miles: seven digits print in every report's column.
inline constexpr qint64 MaxMiles = 9'999'999;

// What every output shows for a stored amount it cannot count.
inline const QString Unreadable = QStringLiteral("\u2014");

using schema::ExpenseCount;
inline const QString RateColumn = QStringLiteral("MileageRate");
inline const QString MileageColumn = QStringLiteral("TotalMileage");
inline const QString MilesColumn = QStringLiteral("TotalMiles");
inline const QString TotalExpenseColumn = QStringLiteral("TotalExpense");
inline const QString GrandTotalColumn = QStringLiteral("GrandTotal");

// The shortest decimal that gives back a stored value, in fixed notation ("2.675", "-0.5",
// "1250"). A value that a single holds exactly is read as that single, so the double
// 2.674999952316284 that an older store left reads as the 2.675 that was typed.
std::string storedDecimal(double value);

// A decimal number ("-2.675", "1.5e3", ".5") rounded half away from zero to `decimals` places
// and counted in units of the last place: 2.675 at two decimals is 268. Nothing when it needs
// more than 18 digits. The text must be a number; nothing else is checked.
std::optional<qint64> decimalUnits(std::string_view number, int decimals);

// The decimal places a decimal number needs, trailing zeros left out: 0.4455 needs 4, 2.50
// needs 1, 1.5e3 none.
int decimalPlaces(std::string_view number);

// The units a stored value counts as: storedDecimal rounded. Nothing when it is not finite or
// needs more than 18 digits.
std::optional<qint64> storedUnits(double value, int decimals);
// How many decimals the stored value's shortest decimal has (2.675 has three).
int storedDecimals(double value);

// A stored value as money: nothing (null), a number, a text that is no number, or a number
// beyond what the program keeps.
struct Reading {
    enum Kind { Empty, Number, NotNumber, OutOfRange } kind = Empty;
    qint64 units = 0;  // cents or thousandths; 0 unless a Number
    bool counts() const { return kind == Number; }
};

// Numbers, and texts that are a number as a whole in C notation ("12.5"; "12.50abc" is none;
// "nan" and "inf" are numbers beyond every limit).
Reading readAmount(const QVariant& stored);  // in cents, at most MaxCents either way
Reading readRate(const QVariant& stored);    // in thousandths, at most MaxRateThousandths

// Whole units as a plain decimal: "1234.56", "-0.05"; decimals 0 gives "12".
QString unitsText(qint64 units, int decimals, QChar point = QLatin1Char('.'),
                  const QString& minus = QStringLiteral("-"));

// The mileage a save stores: miles times the rate in thousandths, to the cent half away from zero.
qint64 mileageCents(qint64 miles, qint64 rateThousandths);
// Miles times a rate as it is stored, every decimal of it, to the cent half away from zero: what a
// row written with a finer rate than a save keeps meant its mileage to be. Nothing when the rate
// is no number or the product cannot be kept exactly.
std::optional<qint64> exactMileageCents(qint64 miles, const QVariant& rate);
// The miles a save stores: the difference of the readings when both are given and the end is
// beyond the start, otherwise 0.
qint64 milesBetween(qint64 start, qint64 end);

// One trip's money as every output shows it: each part read alone, and the totals of the parts
// that count, whatever totals the row stores.
struct TripMoney {
    Reading mileage;
    std::array<Reading, ExpenseCount> expenses;
    qint64 expenseCents = 0;
    qint64 grandCents = 0;
};
TripMoney tripMoney(const QVariant& mileage, const std::array<QVariant, ExpenseCount>& expenses);

// The mileage of a row that left its total mileage empty (null or blank) while its total miles
// and rate are stored, as older versions saved some trips: miles times the rate, to the cent, as
// a save works it out. Nothing when the row stores a mileage or lacks either of the two.
std::optional<Reading> impliedMileage(const QVariant& mileage, const QVariant& miles, const QVariant& rate);

// Rewrites rows of tblTrips in memory (never in the database) as the program reads them: each
// amount and the rate as its shortest decimal, an amount beyond the limits as Unreadable, a
// text that is no number left as it is (it counts 0), and the total expense and grand total as
// the totals of the amounts. An empty total mileage is read as impliedMileage where the set also
// holds TotalMiles. Sets without those columns are left alone.
void readTrips(platform::Recordset& trips);

// Where a result holds the columns readTrips rewrites; complete only when it holds them all.
struct TripColumns {
    int rate = -1, mileage = -1, totalExpense = -1, grandTotal = -1;
    int miles = -1;  // not needed for complete: without it a mileage is read as stored
    std::array<int, ExpenseCount> expenses{};
    bool complete = false;
};
TripColumns tripColumns(const QStringList& columns);
// readTrips for one row read on its own (from a cursor), its columns found once beforehand.
void readTrip(std::vector<QVariant>& row, const TripColumns& columns);

}  // namespace money
