// The trips every open trip list shows: one shared copy, read from the log in the lists' order
// and kept up to date by the log's change notices.
#include "triprows.h"

#include "kit/modGlobal.h"
#include "platform/error.h"
#include "platform/money.h"
#include "platform/readahead.h"
#include "trips/triporder.h"

namespace trips {

namespace {

std::unique_ptr<Recordset> readTrips(std::unique_ptr<Recordset> trips)
{
    if (!trips)
        throw platform::Error(platform::err::ObjectNotSet);
    money::readTrips(*trips);
    return trips;
}

}  // namespace

TripRows::TripRows() : gui::ListRows(QStringLiteral("TripID"))
{
    setOrderRule(TripLoadedBefore);
    setLoadOrder(MakeTripLoadOrder);
    travelLog().followTrips(this, [this](const QObject* by, const TripChange& change) { follow(by, change); });
}

void TripRows::loadAll()
{
    emit aboutToReload();
    try {
        // Straight from the cursor into the compact rows: the log is never held twice, and only
        // the amounts, which are read as money, pass through a QVariant. SQLite reads ahead on
        // a thread of its own while the rows already read are stored.
        travelLog().ReadTrips([this](platform::Cursor& cursor, int atMost) {
            const QStringList columns = cursor.columns();
            const money::TripColumns money = money::tripColumns(columns);
            std::vector<int> amounts;
            if (money.complete) {
                amounts = {money.rate, money.mileage, money.totalExpense, money.grandTotal};
                amounts.insert(amounts.end(), money.expenses.begin(), money.expenses.end());
            }
            const int count = int(columns.size());
            std::vector<bool> isAmount(static_cast<size_t>(count), false);
            for (const int c : amounts)
                isAmount[size_t(c)] = true;
            std::vector<QVariant> row(static_cast<size_t>(count));
            platform::ReadAhead trips(cursor);
            loadCells(
                columns,
                [&](RowCells& cells) {
                    if (!trips.next())
                        return false;
                    for (int c = 0; c < count; ++c) {
                        if (isAmount[size_t(c)]) {
                            row[size_t(c)] = trips.value(c);
                        } else {
                            cells.setCell(c, trips.cell(c), trips.isDateColumn(c));
                            // The miles too: an older row's empty mileage is read from them.
                            if (c == money.miles)
                                row[size_t(c)] = trips.value(c);
                        }
                    }
                    money::readTrip(row, money);
                    for (const int c : amounts)
                        cells.setValue(c, row[size_t(c)]);
                    return true;
                },
                atMost);
        });
    } catch (const platform::Error&) {
        // As LoadTrips, which hands on no set when the log cannot be read.
        throw platform::Error(platform::err::ObjectNotSet);
    }
    m_readFrom = travelLog().strConnect();
}

bool TripRows::isCurrent() const
{
    return !m_readFrom.isNull() && m_readFrom == travelLog().strConnect();
}

void TripRows::follow(const QObject* by, const TripChange& change)
{
    try {
        if (change.kind == TripChange::Several)
            loadAll();
        else if (change.kind == TripChange::Deleted)
            remove(change.tripID);
        else
            followOne(change.tripID);
    } catch (const std::exception&) {
        return;  // unreadable just now: the lists stay as they were
    }
    emit followed(by, change);
}

void TripRows::followOne(const QString& tripID)
{
    const std::unique_ptr<Recordset> trip = readTrips(travelLog().LoadTrip(tripID));
    if (trip->recordCount() == 0) {
        remove(tripID);
        return;
    }
    std::vector<QVariant> values(size_t(fields().size()));
    for (int f = 0; f < fields().size(); ++f)
        values[size_t(f)] = trip->value(0, trip->columnIndex(fields()[f]));
    put(values);
}

std::shared_ptr<TripRows> SharedTripRows()
{
    static std::weak_ptr<TripRows> shared;
    std::shared_ptr<TripRows> rows = shared.lock();
    if (!rows) {
        rows = std::make_shared<TripRows>();
        shared = rows;
    }
    return rows;
}

TripRows* TripRowsOf(gui::RecordListModel* model)
{
    return qobject_cast<TripRows*>(model->rows().get());
}

}  // namespace trips
