// frmOverview: a year of costs at a glance, with a stacked bar chart per month by kind, the
// totals per traveller and the monthly figures in a table; exports all of it to PDF.
#pragma once

#include "overviewdata.h"
#include "travel/travellog.h"

#include <QWidget>

class QChartView;
class QLabel;
class QScrollArea;
class QSpinBox;
class QTableWidget;

class frmOverview : public QWidget {
    Q_OBJECT
public:
    explicit frmOverview(QWidget* parent = nullptr);

    // The one window: brought forward when open, otherwise made and shown in the main window.
    static frmOverview* Open();

    // Shows the year's figures (also what changing the year box does).
    void showYear(int year);
    const report::OverviewData& data() const { return m_data; }
    void exportPdf(const QString& file) const;

private:
    void Form_Load();
    void spnYear_Changed(int year);
    // The figures of m_data in the charts, the count and the table.
    void showFigures();
    // After a window changed the trips, without a word: the one trip changed moves the figures
    // by its share; after a change to several trips the year shown is read again.
    void followTripChanges(const TripChange& change);
    void cmdExportPdf_Click();
    void cmdExit_Click();
    void fillTable();

    report::OverviewData m_data;
    report::OverviewTrips m_shares;
    QSpinBox* m_year = nullptr;
    QLabel* m_trips = nullptr;
    QChartView* m_months = nullptr;
    QChartView* m_travellers = nullptr;
    QScrollArea* m_travellersArea = nullptr;
    QScrollArea* m_chartRow = nullptr;  // both charts, scrolling sideways when the window is narrower
    QTableWidget* m_table = nullptr;
};

// The year an overview opens on: that of the newest trip's start, or this year without trips.
int LatestTripYear();
