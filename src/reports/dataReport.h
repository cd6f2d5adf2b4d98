// dataReport: the reports' own read-only data source, with its connection conReport and the
// commands cmdTrip, cmdTrips and cmdUserTrips_Grouping.
#pragma once

#include "platform/recordset.h"
#include "reportengine.h"
#include "tripfilter.h"

#include <QString>
#include <functional>
#include <memory>

namespace platform {
class Connection;
}

class ReportDataSource {
public:
    ReportDataSource();
    ~ReportDataSource();

    // The connection string of conReport: the database below the current directory (the
    // program folder once started), with the path travel.ini sets. Never shows the password.
    QString conReport() const;

    // Each command opens conReport read-only and closes the connection again. A failure throws
    // platform::Error and leaves the previous choice as it was.
    void cmdTrip(const QString& TID);
    // The summaries choose their trips (every trip when the filter is empty) and learn whether
    // there are any; their rows are read when they are printed, or as a whole set only when
    // rscmdTrips() or rscmdUserTrips_Grouping() is asked for.
    void cmdTrips(const report::TripFilter& filter = {});
    // One parent row per distinct UserName, ascending, each with the child set cmdUserTrips.
    void cmdUserTrips_Grouping(const report::TripFilter& filter = {});
    // The choice the summaries' current sets were made with.
    const report::TripFilter& tripsFilter() const { return m_trips.filter; }
    const report::TripFilter& userTripsFilter() const { return m_userTrips.filter; }
    // Whether the summary's command chose any trip.
    bool tripsFound() const { return m_trips.found; }
    bool userTripsFound() const { return m_userTrips.found; }

    // The summaries' trips read as they are printed, in the sets' order, each walk afresh
    // (by traveller: a group each time the name changes).
    std::shared_ptr<report::RowFeed> tripsFeed() const;
    std::shared_ptr<report::RowFeed> userTripsFeed() const;

    // Any read-only query over conReport, for figures the commands do not give (the overview).
    std::unique_ptr<platform::Recordset> run(const QString& sql, const QVariantList& params = {}) const;
    // The same with a query made on the open connection, as what the file holds decides it.
    using Query = std::function<QString(platform::Connection&, QVariantList& params)>;
    std::unique_ptr<platform::Recordset> run(const Query& query) const;

    // The currency the owner chose for the reports; empty when none was chosen or the file is
    // older than the choice.
    QString ownerCurrency() const;
    // The owner's name as the owner window saved it (tblConfig FullName); empty before then.
    QString ownerName() const;

    // The sets stay open after their report has been shown or closed; nullptr before the
    // command ran. The reports hold a share, so closing a set never pulls rows from under one.
    std::shared_ptr<platform::Recordset> rscmdTrip() const { return m_rscmdTrip; }
    std::shared_ptr<platform::Recordset> rscmdTrips() const;
    std::shared_ptr<platform::Recordset> rscmdUserTrips_Grouping() const;
    // Whether a summary's command ran and its set was not closed since, without reading it;
    // and closing it.
    bool summaryOpen(bool byTraveller) const;
    void closeSummary(bool byTraveller);

private:
    // A summary's command: its choice, and its whole set once someone asks for it.
    struct Summary {
        bool ran = false;
        bool found = false;
        report::TripFilter filter;
        std::shared_ptr<platform::Recordset> set;
    };
    void choose(Summary& summary, const report::TripFilter& filter);

    std::shared_ptr<platform::Recordset> m_rscmdTrip;
    mutable Summary m_trips;
    mutable Summary m_userTrips;
};

// The query of a summary's trips (by traveller: ordered by name, else newest start date first),
// on a file that holds every index the program makes.
QString summarySql(const report::TripFilter& filter, bool byTraveller, QVariantList& params);

// The one program-wide data source, created on first use.
ReportDataSource& dataReport();
// Releases it (shutdown); the next use creates a new one.
void releaseDataReport();

// Whether a set exists and is open, and closing it (a closed or missing set is left alone).
bool isOpen(const std::shared_ptr<platform::Recordset>& set);
void closeSet(const std::shared_ptr<platform::Recordset>& set);
