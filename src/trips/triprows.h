// The trips that every open trip list shows, read from the log and following its notices.
#pragma once

#include "gui/recordlistmodel.h"
#include "travel/travellog.h"

#include <QString>
#include <memory>

namespace trips {

// The trips that every open trip list shows: one copy, read by the first list that opens and
// freed with the last one. In between it follows the log's notices trip by trip (a trip
// added, corrected or deleted is read or dropped alone) and reads every trip again only when
// several changed at once.
class TripRows : public gui::ListRows {
    Q_OBJECT
public:
    TripRows();
    // Reads every trip as stored and puts them in the component's order (end date, traveller as
    // names sort, ID); throws what the component threw, error 91 for a missing set. The rows
    // stay as they were then.
    void loadAll();
    // Whether the rows were read from the database the component now opens.
    bool isCurrent() const;

signals:
    // Every trip is about to be read again: the lists note their place.
    void aboutToReload();
    // The rows follow a change notice; the windows add what they show besides the list.
    void followed(const QObject* by, const TripChange& change);

private:
    void follow(const QObject* by, const TripChange& change);
    void followOne(const QString& tripID);

    QString m_readFrom;  // the component's connection string when every trip was read
};
// The one copy of the trips, made (not yet read) when no list holds it.
std::shared_ptr<TripRows> SharedTripRows();
// The shared trips of a list that shows them; nullptr for any other list.
TripRows* TripRowsOf(gui::RecordListModel* model);

}  // namespace trips
