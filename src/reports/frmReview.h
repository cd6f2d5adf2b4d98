// frmReview: the Review / Print window, where a trip is picked from the list of all trips and
// its one-trip report opened.
#pragma once

#include <QPoint>
#include <QWidget>
#include <array>
#include <utility>
#include <vector>

class QLabel;
class QTreeView;
namespace gui {
class RecordListModel;
}

class frmReview : public QWidget {
    Q_OBJECT
public:
    // The one window: the open one, or a new one, built and loaded, not yet shown.
    static frmReview* Open();

    explicit frmReview(QWidget* parent = nullptr);
    ~frmReview() override;

    QLabel* lblData(int index) const { return m_lblData[size_t(index)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildValueStrip();
    void Form_Load();
    void lvTrips_Click();
    // The values of one listed trip in the strip below the list.
    void showPicked(int row);
    // After a window changed the trips: the list follows; the strip shows the picked trip as
    // it is now, or nothing once it is gone.
    void followTripChanges();
    void cmdReview_Click();
    void cmdClear_Click();
    void cmdExit_Click();

    QLabel* m_lblHeader = nullptr;
    QTreeView* m_lvTrips = nullptr;
    gui::RecordListModel* m_trips = nullptr;
    std::array<QLabel*, 6> m_lblData{};
};
