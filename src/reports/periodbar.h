// PeriodBar: the choice of a period and a traveller above the summaries' preview and in the
// CSV export's dialog. Left alone it chooses every trip.
#pragma once

#include "tripfilter.h"

#include <QWidget>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
namespace kit {
class DateBox;
}

class PeriodBar : public QWidget {
    Q_OBJECT
public:
    // Lists the travellers who have trips, and follows the trips other windows change; a
    // failure to read them leaves only "All travellers".
    explicit PeriodBar(QWidget* parent = nullptr);

    report::TripFilter filter() const;
    void setFilter(const report::TripFilter& filter);
    // Shown beside the choice after a rebuild: how many trips it holds.
    void setTripCount(int trips);

signals:
    // A new, sound choice (From not after To); a backwards one only shows its problem.
    void changed(const report::TripFilter& filter);

private:
    void cboPeriod_Changed(int index);
    void bound_Changed();
    void chkBound_Toggled(kit::DateBox* box, bool on);
    void cboTraveller_Changed();
    void followTripChanges();
    void announce();
    void showDates(QDate from, QDate to);

    QComboBox* m_period = nullptr;
    QCheckBox* m_useFrom = nullptr;
    kit::DateBox* m_from = nullptr;
    QCheckBox* m_useTo = nullptr;
    kit::DateBox* m_to = nullptr;
    QComboBox* m_traveller = nullptr;
    QLabel* m_note = nullptr;
    bool m_quiet = false;  // while the bar sets its own controls
    // The period chosen last: a quick period's bounds, the dates the bar was given or typed; an
    // invalid bound is open. Gone when the choice goes back to every trip.
    QDate m_chosenFrom, m_chosenTo;
};

// The names of the travellers with trips, in name order.
QStringList TravellersWithTrips();
// The first and the last start date of the stored trips that are real days; both invalid when
// there is none.
std::pair<QDate, QDate> TripStartSpan();
