// Report totals, reckoned in whole units of the last printed decimal.
#include "reporttotals.h"

#include "platform/money.h"
#include "platform/numbertext.h"
#include "reportformat.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace report {

namespace {

// The decimals the detail band prints a column with; the total's own pattern where no field
// prints it.
int printedDecimals(const Definition& def, const Item& total)
{
    // The first detail field showing the same column with a pattern that has decimals to count
    // decides, whatever the letter case. A matching field whose pattern gives a negative count is
    // passed over.
    if (const Band* detail = def.find(BandKind::Detail))
        for (const Item& item : detail->items)
            if (item.kind == ItemKind::Field && item.text.compare(total.text, Qt::CaseInsensitive) == 0 &&
                patternDecimals(item.format) >= 0)
                return patternDecimals(item.format);
    return std::max(patternDecimals(total.format), 0);
}

// Nulls are left out of the count, while a text is counted but adds nothing to the sum. With 2
// decimals, 12.50 adds 1250 units.
void addValue(const QVariant& v, int decimals, Total& t)
{
    if (v.isNull())
        return;
    ++t.count;
    double number = 0;
    if (!toNumber(v, &number) || !std::isfinite(number))
        return;  // a text or a value that is no number prints as such and adds nothing
    const std::optional<qint64> units = money::storedUnits(number, decimals);
    // Once set, the overflow flag stays set: the wrapped sum left in units is no longer
    // meaningful, and totalText checks the flag before using it.
    if (!units || __builtin_add_overflow(t.units, *units, &t.units))
        t.overflow = true;
}

TotalKey totalKey(const Definition& def, const Item& item)
{
    // A count needs no decimals, so its key holds 0. It may share an entry with a sum printed in
    // whole numbers, since count and units are kept apart.
    if (item.aggregate == Aggregate::Count)
        return {item.text.toLower(), 0};
    return {item.text.toLower(), printedDecimals(def, item)};
}

}  // namespace

std::vector<TotalKey> totalKeys(const Definition& def)
{
    std::vector<TotalKey> keys{{QString(), 0}};
    for (const Band& band : def.bands)
        for (const Item& item : band.items)
            if (item.kind == ItemKind::Total && std::find(keys.begin(), keys.end(), totalKey(def, item)) == keys.end())
                keys.push_back(totalKey(def, item));
    return keys;
}

void TotalAdder::add(const Row& row, Totals& totals)
{
    // Holding the shared pointer keeps the old column set alive, so a new one cannot reuse its
    // address and pass for it.
    if (row.columns != m_columnsOf) {
        m_columnsOf = row.columns;
        m_columns.clear();
        for (size_t k = 0; k < m_keys.size(); ++k) {
            if (m_keys[k].first.isEmpty())
                continue;
            const QStringList& names = row.columns->names();
            for (int c = 0; c < names.size(); ++c)
                if (names[c].compare(m_keys[k].first, Qt::CaseInsensitive) == 0)
                    m_columns.emplace_back(k, c);
        }
    }
    // The row count goes up even when no totalled column matches.
    totals[{QString(), 0}].count += 1;
    for (const auto& [k, c] : m_columns)
        addValue(row.values[size_t(c)], m_keys[k].second, totals[m_keys[k]]);
}

QString totalText(const Definition& def, const Item& item, const Totals& totals, const QLocale& locale)
{
    const TotalKey key = totalKey(def, item);
    const auto it = totals.find(key);
    // A column that never met a row has no entry and prints as a zero total.
    const Total t = it == totals.end() ? Total{} : it->second;
    if (item.aggregate == Aggregate::Count)
        return formatValue(QVariant(t.count), item.format, locale);
    if (t.overflow)
        return kNotANumber;
    // Matching decimals format the whole units directly, without a double. Otherwise they are
    // scaled back first: 123456 units at 2 decimals become 1234.56.
    if (patternDecimals(item.format) == key.second)
        return formatUnits(t.units, item.format, locale);
    return formatValue(QVariant(double(t.units) / std::pow(10.0, key.second)), item.format, locale);
}

}  // namespace report
