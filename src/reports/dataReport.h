// dataReport: the reports' own read-only data source, with its connection conReport and the
// commands cmdTrip, cmdTrips and cmdUserTrips_Grouping.
#pragma once

#include "platform/recordset.h"
#include "tripfilter.h"

#include <QString>
#include <memory>

class ReportDataSource {
public:
    ReportDataSource();
    ~ReportDataSource();

    // The connection string of conReport: the database below the current directory (the
    // program folder once started), with the path travel.ini sets. Never shows the password.
    QString conReport() const;

    // Each command opens conReport read-only, fills its record set and closes the connection
    // again. A failure throws platform::Error and leaves the previous set as it was.
    void cmdTrip(const QString& TID);
    // With a filter only the trips it chooses; left empty, every trip as before.
    void cmdTrips(const report::TripFilter& filter = {});
    // One parent row per distinct UserName, ascending, each with the child set cmdUserTrips.
    void cmdUserTrips_Grouping(const report::TripFilter& filter = {});
    // The choice the summaries' current sets were made with.
    const report::TripFilter& tripsFilter() const { return m_tripsFilter; }
    const report::TripFilter& userTripsFilter() const { return m_userTripsFilter; }

    // Any read-only query over conReport, for figures the commands do not give (the overview).
    std::unique_ptr<platform::Recordset> run(const QString& sql, const QVariantList& params = {}) const;

    // The sets stay open after their report has been shown or closed; nullptr before the
    // command ran. The reports hold a share, so closing a set never pulls rows from under one.
    std::shared_ptr<platform::Recordset> rscmdTrip() const { return m_rscmdTrip; }
    std::shared_ptr<platform::Recordset> rscmdTrips() const { return m_rscmdTrips; }
    std::shared_ptr<platform::Recordset> rscmdUserTrips_Grouping() const { return m_rscmdUserTrips_Grouping; }

private:
    std::shared_ptr<platform::Recordset> m_rscmdTrip;
    std::shared_ptr<platform::Recordset> m_rscmdTrips;
    std::shared_ptr<platform::Recordset> m_rscmdUserTrips_Grouping;
    report::TripFilter m_tripsFilter;
    report::TripFilter m_userTripsFilter;
};

// The one program-wide data source, created on first use.
ReportDataSource& dataReport();
// Releases it (shutdown); the next use creates a new one.
void releaseDataReport();

// Whether a set exists and is open, and closing it (a closed or missing set is left alone).
bool isOpen(const std::shared_ptr<platform::Recordset>& set);
void closeSet(const std::shared_ptr<platform::Recordset>& set);
