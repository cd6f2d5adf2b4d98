// The order of the trip lists: by end date, then traveller, then ID, both row by row and for a
// whole log read at once.
#include "triporder.h"

#include "platform/collation.h"
#include "trips/tripcolumns.h"

#include <QDate>
#include <QHash>
#include <algorithm>

namespace trips {

namespace {

int sign(qint64 value)
{
    return (value > 0) - (value < 0);
}

// The lists' order: by end date, then by traveller as names sort, then by ID (the order in
// which the trips were added), so that no two trips tie. An end date orders as its ISO text,
// none first; two plain days, which make up nearly every log, compare by their day numbers,
// which order as their texts do.
struct TripOrder {
    explicit TripOrder(const gui::ListRows& rows)
        : end(rows.fieldIndex(TripListFields()[col::EndDate])),
          user(rows.fieldIndex(TripListFields()[col::UserName])),
          id(rows.fieldIndex(QStringLiteral("ID")))
    {
    }
    int end;
    int user;
    int id;
};

// An end date as the order reads it: none, a plain day, or anything else by its text.
struct EndKey {
    explicit EndKey(const QVariant& value)
    {
        if (value.isNull())
            return;
        if (value.typeId() == QMetaType::QDate) {
            kind = Day;
            day = value.toDate().toJulianDay();
        } else {
            kind = Text;
            text = value.toString();
        }
    }
    QString asText() const { return kind == Day ? QDate::fromJulianDay(day).toString(Qt::ISODate) : text; }

    enum Kind { None, Day, Text } kind = None;
    qint64 day = 0;
    QString text;
};

int compareEnds(const EndKey& x, const EndKey& y)
{
    if (x.kind == EndKey::Day && y.kind == EndKey::Day)
        return sign(x.day - y.day);
    if (x.kind == EndKey::None || y.kind == EndKey::None)
        return int(y.kind == EndKey::None) - int(x.kind == EndKey::None);
    return x.asText().compare(y.asText());
}

}  // namespace

bool TripLoadedBefore(const gui::ListRows& rows, int a, int b)
{
    const TripOrder order(rows);
    if (const int byEnd = compareEnds(EndKey(rows.value(a, order.end)), EndKey(rows.value(b, order.end))))
        return byEnd < 0;
    if (const int byName =
            platform::compareNames(rows.value(a, order.user).toString(), rows.value(b, order.user).toString()))
        return byName < 0;
    return rows.value(a, order.id).toLongLong() < rows.value(b, order.id).toLongLong();
}

namespace {

// The same order for every row at once: each row's end date, traveller and ID are read as the
// row is stored, while the next rows are read; the travellers' names are put in order once, and
// the sort compares plain numbers, in keys that lie side by side in memory.
class TripLoadOrder : public gui::ListRows::LoadOrder {
public:
    TripLoadOrder(const gui::ListRows& rows, int expectedRows) : m_rows(rows), m_order(rows)
    {
        m_keys.reserve(size_t(expectedRows));
    }

    void stored(int slot) override
    {
        Key& key = m_keys.emplace_back();
        key.slot = slot;
        EndKey end(m_rows.value(slot, m_order.end));
        key.end = end.kind;
        key.day = end.day;
        if (end.kind == EndKey::Text) {
            key.text = int(m_endTexts.size());
            m_endTexts.push_back(std::move(end.text));
        }
        key.id = m_rows.value(slot, m_order.id).toLongLong();
        const QString traveller = m_rows.value(slot, m_order.user).toString();
        auto known = m_travellers.constFind(traveller);
        if (known == m_travellers.cend())
            known = m_travellers.insert(traveller, int(m_travellers.size()));
        key.name = *known;  // for now the order of first sight; a rank once sorted
    }

    // The loaded rows are the rows stored.
    void sort(std::vector<int>& loaded) override
    {
        QStringList names = m_travellers.keys();
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return platform::compareNames(a, b) < 0; });
        std::vector<int> rankOf(size_t(names.size()));
        for (int rank = 0; rank < names.size(); ++rank)
            rankOf[size_t(m_travellers.value(names[rank]))] = rank;
        for (Key& key : m_keys)
            key.name = rankOf[size_t(key.name)];
        std::sort(m_keys.begin(), m_keys.end(), [this](const Key& x, const Key& y) {
            if (const int byEnd = compareEnd(x, y))
                return byEnd < 0;
            return x.name != y.name ? x.name < y.name : x.id < y.id;
        });
        loaded.resize(m_keys.size());
        for (size_t i = 0; i < m_keys.size(); ++i)
            loaded[i] = m_keys[i].slot;
    }

private:
    struct Key {
        qint64 day = 0;
        qint64 id = 0;
        int name = 0;
        int slot = 0;
        EndKey::Kind end = EndKey::None;
        int text = -1;  // an end date that is no plain day: its place in m_endTexts
    };

    int compareEnd(const Key& x, const Key& y) const
    {
        if (x.end == EndKey::Day && y.end == EndKey::Day)
            return sign(x.day - y.day);
        return compareEnds(endKey(x), endKey(y));
    }

    EndKey endKey(const Key& key) const
    {
        EndKey end{QVariant()};
        end.kind = key.end;
        end.day = key.day;
        if (key.text >= 0)
            end.text = m_endTexts[size_t(key.text)];
        return end;
    }

    const gui::ListRows& m_rows;
    const TripOrder m_order;
    std::vector<Key> m_keys;  // in the order stored
    std::vector<QString> m_endTexts;
    QHash<QString, int> m_travellers;  // each name once, by first sight
};

}  // namespace

std::unique_ptr<gui::ListRows::LoadOrder> MakeTripLoadOrder(const gui::ListRows& rows, int expectedRows)
{
    return std::make_unique<TripLoadOrder>(rows, expectedRows);
}

}  // namespace trips
