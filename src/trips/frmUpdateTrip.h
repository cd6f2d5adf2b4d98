// frmUpdateTrip: the window that lists every stored trip and corrects or deletes the one picked.
#pragma once

#include <QWidget>

class QLabel;
class QTreeView;
class TripForm;
namespace platform {
class RecordListModel;
}

class frmUpdateTrip : public QWidget {
    Q_OBJECT
public:
    // Builds and loads the window, not yet shown; works alone or framed by an MDI sub-window.
    explicit frmUpdateTrip(QWidget* parent = nullptr);

    // Fills lvTrips with every stored trip, in the component's order.
    void LoadTripList();
    // After another window changed the trips: the list follows, the fields keep what is typed.
    void followTripChanges(const QObject* by);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void lvTrips_Click();
    void fillFromRow(int row);
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdClear_Click();
    void cmdExit_Click();

    QLabel* m_lblHeader = nullptr;
    QTreeView* m_lvTrips = nullptr;
    platform::RecordListModel* m_trips = nullptr;
    TripForm* m_form = nullptr;
    QLabel* m_lblID = nullptr;
};
