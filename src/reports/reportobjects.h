// The report objects rptTripReport, rptTrips and rptUserTrips: one program-wide instance each,
// created on first use with its start-up settings, bound to its command's record set.
#pragma once

class QCheckBox;

#include "reportdefinition.h"
#include "reportengine.h"
#include "tripfilter.h"

#include <QPointer>
#include <QSize>
#include <functional>
#include <memory>

class frmReportPreview;
class PeriodBar;

namespace platform {
class Recordset;
}

enum class ReportId { TripReport, Trips, UserTrips };

class ReportObject {
public:
    explicit ReportObject(ReportId id);
    ~ReportObject();  // an ending report unloads its window
    ReportObject(const ReportObject&) = delete;
    ReportObject& operator=(const ReportObject&) = delete;

    QString name() const;       // "rptTripReport"
    QString caption() const;    // the window title
    QSize windowTwips() const;  // the window size
    // What an exported PDF is named after: "Trip T-12", "Trips summary", "Trips by traveller",
    // the summaries followed by the traveller chosen ("Trips summary Pat Lee").
    QString fileTitle() const;
    const report::Definition& definition() const { return m_definition; }

    // The report over the command's current choice, its pages laid out as they are asked for.
    std::unique_ptr<report::PagedReport> paged(const report::PageSetup& setup = report::defaultSetup()) const;
    // Every page at once, for small reports and tests.
    report::Document render(const report::PageSetup& setup = report::defaultSetup()) const;

    // Shows the report in its preview window without waiting for it.
    void Show();
    // Closes the window; the instance stays until released.
    void Unload();
    frmReportPreview* window() const;

private:
    // The layout with the chosen period and traveller in its page header.
    report::Definition withChoiceCaption(const report::Definition& definition, const QString& caption) const;
    // The summaries' preview carries the period and traveller bar; a change rebuilds in place.
    void addPeriodBar();
    // The trip report's "With receipts": its receipts as pages after the report's, for the
    // preview, printing and Export PDF alike.
    void addReceiptsChoice();
    std::shared_ptr<report::PagedReport> shownReport() const;
    int tripCount() const;

    ReportId m_id;
    report::Definition m_definition;
    QPointer<frmReportPreview> m_window;
    QPointer<PeriodBar> m_bar;
    QPointer<QCheckBox> m_withReceipts;
};

// Whether the report's layout is built into this program yet.
bool layoutAvailable(ReportId id);
// The instance, created with its start-up settings when there is none.
ReportObject& reportObject(ReportId id);
ReportObject& rptTripReport();
// Unloads and releases the instance; the next use creates a new one.
void releaseReport(ReportId id);
bool reportExists(ReportId id);
// Shutdown: unloads every report window and releases the instances and the data source.
void releaseAllReports();

// The command record set a report is bound to (nullptr before the command ran); a summary's is
// read whole when asked for.
std::shared_ptr<platform::Recordset> boundRecords(ReportId id);
// The rows a report prints, read as it prints them: a summary's from the log, the empty report
// before its command ran or once its set was closed.
std::shared_ptr<report::RowFeed> boundFeed(ReportId id);
// Whether the report's command ran and was not closed since, and closing it; nothing is read.
bool commandOpen(ReportId id);
void closeCommand(ReportId id);
// Whether the command's current choice holds any trip.
bool commandFound(ReportId id);
// Runs the report's command afresh (cmdTrip with the TripID, the summaries over the trips the
// filter chooses; an empty filter is every trip).
void executeCommand(ReportId id, const QString& tripID = QString(), const report::TripFilter& filter = {});
// The choice the summary's current set was made with (empty for the trip report).
report::TripFilter boundFilter(ReportId id);
