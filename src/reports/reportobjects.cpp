// Report instances and their start-up settings, each with the layout it prints.
#include "reportobjects.h"

#include "dataReport.h"
#include "frmReportPreview.h"
#include "platform/appinfo.h"
#include "platform/error.h"
#include "rptTripReport.h"
#include "rptTrips.h"
#include "rptUserTrips.h"

#include <map>

namespace {

struct Settings {
    const char* name;
    const char* caption;  // after the program title
    int width;            // report width, twips
    QPageLayout::Orientation orientation;
    QSize window;         // twips
    report::Definition (*layout)();
};

const Settings& settingsOf(ReportId id)
{
    static const Settings trip{"rptTripReport", "  -  Travel Expense Report", 10620, QPageLayout::Portrait,
                               QSize(12000, 10000), &rptTripReportLayout};
    static const Settings trips{"rptTrips", "  -  Trip  Report  Summary", 14500, QPageLayout::Landscape,
                                QSize(16000, 10000), &rptTripsLayout};
    static const Settings users{"rptUserTrips", "  -  Travel  Summary  BY  Roadfarer", 14500, QPageLayout::Landscape,
                                QSize(16000, 10000), &rptUserTripsLayout};
    switch (id) {
    case ReportId::Trips: return trips;
    case ReportId::UserTrips: return users;
    default: return trip;
    }
}

std::map<ReportId, std::unique_ptr<ReportObject>>& instances()
{
    static std::map<ReportId, std::unique_ptr<ReportObject>> map;
    return map;
}

}  // namespace

ReportObject::ReportObject(ReportId id) : m_id(id)
{
    const Settings& s = settingsOf(id);
    if (!s.layout)
        throw platform::Error(platform::err::InvalidProcedureCall,
                              QStringLiteral("The report %1 is not available yet.").arg(QLatin1String(s.name)));
    m_definition = s.layout();
    // The start-up settings win over whatever the layout carries.
    m_definition.name = QLatin1String(s.name);
    m_definition.width = s.width;
    m_definition.orientation = s.orientation;
    m_definition.margins = reportMargins();
}

ReportObject::~ReportObject()
{
    Unload();
}

QString ReportObject::name() const
{
    return QLatin1String(settingsOf(m_id).name);
}

QString ReportObject::caption() const
{
    return platform::appTitle() + QLatin1String(settingsOf(m_id).caption);
}

QSize ReportObject::windowTwips() const
{
    return settingsOf(m_id).window;
}

report::Document ReportObject::render(const report::PageSetup& setup) const
{
    const std::shared_ptr<platform::Recordset> records = boundRecords(m_id);
    return report::paginate(m_definition, records.get(), setup);
}

void ReportObject::Show()
{
    report::Document document = render();
    if (!m_window)
        m_window = frmReportPreview::open(*this);
    m_window->setDocument(std::move(document));
}

frmReportPreview* ReportObject::window() const
{
    return m_window;
}

void ReportObject::Unload()
{
    if (m_window) {
        frmReportPreview* window = m_window;
        m_window.clear();
        window->unload();
    }
}

bool layoutAvailable(ReportId id)
{
    return settingsOf(id).layout != nullptr;
}

ReportObject& reportObject(ReportId id)
{
    auto& slot = instances()[id];
    if (!slot)
        slot = std::make_unique<ReportObject>(id);
    return *slot;
}

ReportObject& rptTripReport()
{
    return reportObject(ReportId::TripReport);
}

void releaseReport(ReportId id)
{
    instances().erase(id);
}

bool reportExists(ReportId id)
{
    const auto it = instances().find(id);
    return it != instances().end() && it->second;
}

void releaseAllReports()
{
    instances().clear();
    releaseDataReport();
}

std::shared_ptr<platform::Recordset> boundRecords(ReportId id)
{
    switch (id) {
    case ReportId::Trips: return dataReport().rscmdTrips();
    case ReportId::UserTrips: return dataReport().rscmdUserTrips_Grouping();
    default: return dataReport().rscmdTrip();
    }
}

void executeCommand(ReportId id, const QString& tripID)
{
    switch (id) {
    case ReportId::Trips: dataReport().cmdTrips(); break;
    case ReportId::UserTrips: dataReport().cmdUserTrips_Grouping(); break;
    default: dataReport().cmdTrip(tripID); break;
    }
}
