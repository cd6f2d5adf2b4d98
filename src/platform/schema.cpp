/*
 * Builds the column lists of tblTrips from two base lists, the expense names and their receipts
 * flags. Both longer lists take the expenses from expenseColumns(), so a change there reaches them
 * too. Each list is a function-local static, filled on the first call and returned by reference.
 */
#include "platform/schema.h"

namespace schema {

// The position is k, shared with receiptColumns() and expenseLabels: entry 3 is Phone, R3X and
// "Telephone". Reordering one alone would pair an amount with the wrong flag or label.
const std::array<QString, ExpenseCount>& expenseColumns()
{
    static const std::array<QString, ExpenseCount> columns = {
        QStringLiteral("Lodging"), QStringLiteral("Meals"),  QStringLiteral("Fuel"), QStringLiteral("Phone"),
        QStringLiteral("Repairs"), QStringLiteral("Towing"), QStringLiteral("Tips"), QStringLiteral("Parking"),
        QStringLiteral("Misc"),    QStringLiteral("Rental")};
    return columns;
}

const std::array<QString, ExpenseCount>& receiptColumns()
{
    static const std::array<QString, ExpenseCount> columns = [] {
        std::array<QString, ExpenseCount> flags;
        for (int k = 0; k < ExpenseCount; ++k)
            flags[size_t(k)] = QStringLiteral("R%1X").arg(k);
        return flags;
    }();
    return columns;
}

const QStringList& tripColumns()
{
    static const QStringList columns = [] {
        QStringList all = {QStringLiteral("UserName"),    QStringLiteral("Destination"),
                           QStringLiteral("TripID"),      QStringLiteral("StartDate"),
                           QStringLiteral("EndDate"),     QStringLiteral("OdometerStart"),
                           QStringLiteral("OdometerEnd"), QStringLiteral("TotalMiles"),
                           QStringLiteral("MileageRate"), QStringLiteral("TotalMileage")};
        // Expense k lands at index 10 + 2k with its flag right after it: Phone at 16, R3X at 17.
        // The 10 + 20 + 3 names must add up to TripColumnCount.
        for (int k = 0; k < ExpenseCount; ++k)
            all << expenseColumns()[size_t(k)] << receiptColumns()[size_t(k)];
        all << QStringLiteral("TotalExpense") << QStringLiteral("GrandTotal") << QStringLiteral("Notes");
        return all;
    }();
    return columns;
}

const QStringList& tripAmountColumns()
{
    static const QStringList columns = [] {
        QStringList all = {QStringLiteral("TotalMileage")};
        for (const QString& expense : expenseColumns())
            all << expense;
        all << QStringLiteral("TotalExpense") << QStringLiteral("GrandTotal");
        return all;
    }();
    return columns;
}

}  // namespace schema
