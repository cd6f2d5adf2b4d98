// Report totals: what a definition totals, the sums of its figures as they print, added a row
// at a time, and the text a total item shows.
#pragma once

#include "reportdefinition.h"
#include "reportfeed.h"

#include <QLocale>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace report {

// A total adds the figures as they print above it: each value rounded to the decimals its
// column prints with, added in whole units of the last decimal, so the sum never differs from
// the sum of the printed figures by a cent.
struct Total {
    int count = 0;          // rows, or values of the column
    qint64 units = 0;       // sum of the printed figures
    bool overflow = false;  // a figure too large to add exactly
};

// What a definition totals: a column (lower case; "" counts rows) and the decimals it prints with.
using TotalKey = std::pair<QString, int>;
using Totals = std::map<TotalKey, Total>;

// Every total the definition prints, and the count of rows.
std::vector<TotalKey> totalKeys(const Definition& def);

// Adds rows one at a time to the totals, finding the totalled columns once for each kind of row.
class TotalAdder {
public:
    explicit TotalAdder(const std::vector<TotalKey>& keys) : m_keys(keys) {}

    void add(const Row& row, Totals& totals);

private:
    const std::vector<TotalKey>& m_keys;
    std::shared_ptr<const RowColumns> m_columnsOf;
    std::vector<std::pair<size_t, int>> m_columns;  // key, column
};

// The text a total item prints: its count, or its sum in the item's pattern.
QString totalText(const Definition& def, const Item& item, const Totals& totals, const QLocale& locale);

}  // namespace report
