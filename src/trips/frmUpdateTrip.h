// frmUpdateTrip: the window that lists every stored trip and corrects or deletes the one picked.
#pragma once

#include <QWidget>

class QLabel;
class QTreeView;
class TripForm;
namespace kit {
class UnsavedWork;
}
namespace gui {
class RecordListModel;
}

class frmUpdateTrip : public QWidget {
    Q_OBJECT
public:
    // Builds and loads the window, not yet shown; works alone or framed by an MDI sub-window.
    explicit frmUpdateTrip(QWidget* parent = nullptr);

    // Reads every stored trip again into lvTrips (and every other open trip list), in the
    // component's order.
    void LoadTripList();
    // After another window changed the trips: the list follows, the fields keep what is typed.
    void followTripChanges(const QObject* by);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void lvTrips_Click();
    // Shows the trip of a listed row in the form, asking first about edits to the trip shown.
    void pickRow(int row);
    void highlightShownTrip();
    void showTrip(const QString& tripID);
    void showCorrecting();
    void fillFromRow(int row);
    void cmdSave_Click();
    // Checks and stores the fields over the trip shown, reporting any failure; true when stored.
    bool saveTrip(QString& savedTripID);
    void cmdDelete_Click();
    void cmdClear_Click();
    void cmdExit_Click();

    QLabel* m_lblHeader = nullptr;
    QTreeView* m_lvTrips = nullptr;
    gui::RecordListModel* m_trips = nullptr;
    TripForm* m_form = nullptr;
    QLabel* m_lblID = nullptr;
    QLabel* m_lblCorrecting = nullptr;
    kit::UnsavedWork* m_unsaved = nullptr;
};
