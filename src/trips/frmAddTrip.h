// frmAddTrip: the window in which the owner enters a new trip expense record.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class TripForm;
namespace kit {
class UnsavedWork;
}

class frmAddTrip : public QWidget {
    Q_OBJECT
public:
    // Builds and loads the window, not yet shown; works alone or framed by an MDI sub-window.
    explicit frmAddTrip(QWidget* parent = nullptr);

    // The new TripID: "T-" and the largest ID in use plus 1. Throws when that number cannot be
    // read (error 91 without a record set), so that a save never invents an identifier.
    QString NextTripID();

private:
    void Form_Load();
    void cmdSave_Click();
    // Checks and stores the fields as a new trip, reporting any failure; true when stored.
    bool saveTrip(QString& savedTripID);
    void storeWaitingReceipts(const QString& tripID);
    void cmdClear_Click();
    void cmdExit_Click();

    QLabel* m_lblHeader = nullptr;
    TripForm* m_form = nullptr;
    kit::UnsavedWork* m_unsaved = nullptr;
};
