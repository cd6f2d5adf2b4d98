// The notices through which open windows follow what another window changed in the stored data.
#pragma once

#include <QObject>
#include <QString>

namespace kit {

// Which trip a window changed, and how: lists follow one trip in place. A change to several
// trips at once (a traveller renamed with the trips) names none, and lists read them again.
struct TripChange {
    enum Kind { Several, Added, Corrected, Deleted };
    Kind kind = Several;
    QString tripID;
};

// What a window changed in the stored data, told to the other open windows so that the lists
// they offer follow it.
class Changes : public QObject {
    Q_OBJECT
signals:
    // A user was added, renamed or deleted by the window `by`, which refreshes its own lists.
    void usersChanged(const QObject* by);
    // A trip was added, corrected or deleted by the window `by`, or several trips were changed.
    void tripsChanged(const QObject* by, const kit::TripChange& change = kit::TripChange());
};
Changes& changes();

}  // namespace kit
