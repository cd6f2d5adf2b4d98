// The notices through which open windows follow what another window changed in the stored data.
#pragma once

#include <QObject>

namespace kit {

// What a window changed in the stored data, told to the other open windows so that the lists
// they offer follow it.
class Changes : public QObject {
    Q_OBJECT
signals:
    // A user was added, renamed or deleted by the window `by`, which refreshes its own lists.
    void usersChanged(const QObject* by);
    // A trip was added, corrected or deleted by the window `by`.
    void tripsChanged(const QObject* by);
};
Changes& changes();

}  // namespace kit
