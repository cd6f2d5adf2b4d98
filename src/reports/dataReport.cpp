// The report data source. SQLite has no data-shaping provider, so the grouping command runs
// its inner query and builds the parent rows and their child sets here.
#include "dataReport.h"

#include "platform/appinfo.h"
#include "platform/datafolder.h"
#include "platform/connection.h"
#include "platform/error.h"
#include "platform/money.h"
#include "platform/settings.h"

#include <QDir>
#include <algorithm>

namespace {

std::unique_ptr<ReportDataSource> g_dataReport;

const QString kTripSql = QStringLiteral("SELECT * FROM tblTrips WHERE TripID = ?");
const QString kTripsSql = QStringLiteral("SELECT * FROM tblTrips ORDER BY StartDate DESC");
const QString kUserTripsSql = QStringLiteral("SELECT * FROM tblTrips ORDER BY UserName COLLATE NAMES");
const QString kChildName = QStringLiteral("cmdUserTrips");

// Rows come from the set in the order the database returned them; consecutive rows with the
// same UserName form one group.
std::unique_ptr<platform::Recordset> groupByUser(platform::Recordset& trips)
{
    const int nameColumn = trips.columnIndex(QStringLiteral("UserName"));
    std::vector<std::vector<QVariant>> parents;
    std::vector<std::vector<std::vector<QVariant>>> children;
    for (int r = 0; r < trips.recordCount(); ++r) {
        std::vector<QVariant> row;
        for (int c = 0; c < trips.columns().size(); ++c)
            row.push_back(trips.value(r, c));
        const QVariant name = trips.value(r, nameColumn);
        if (parents.empty() || parents.back().front() != name) {
            parents.push_back({name});
            children.emplace_back();
        }
        children.back().push_back(std::move(row));
    }
    auto grouped = std::make_unique<platform::Recordset>(QStringList{QStringLiteral("UserName")}, std::move(parents));
    for (size_t g = 0; g < children.size(); ++g)
        grouped->setChild(int(g), kChildName, std::make_unique<platform::Recordset>(trips.columns(), std::move(children[g])));
    return grouped;
}

}  // namespace

ReportDataSource::ReportDataSource() = default;
ReportDataSource::~ReportDataSource() = default;

QString ReportDataSource::conReport() const
{
    const platform::DatabaseSettings settings = platform::readDatabaseSettings(platform::componentFolder());
    return QStringLiteral("Provider=SQLCipher;Data Source=%1;Persist Security Info=False;Mode=Read;")
        .arg(QDir::cleanPath(QDir::currentPath() + settings.path));
}

std::unique_ptr<platform::Recordset> ReportDataSource::run(const QString& sql, const QVariantList& params) const
{
    platform::Connection connection;
    connection.setConnectionString(conReport());
    // The file by its own path: the current directory's name may hold ';' or '='.
    const platform::DatabaseSettings settings = platform::readDatabaseSettings(platform::dataFolder());
    connection.setDatabaseFile(QDir::cleanPath(QDir::currentPath() + settings.path));
    connection.setPassword(settings.password);
    connection.setMode(platform::Connection::Mode::ReadOnly);
    connection.open();
    auto rows = connection.execute(sql, params);
    connection.close();
    if (!rows)
        throw platform::Error(platform::err::ObjectNotSet);
    // Every report, the CSV and the overview read a trip's money alike: its totals are those of
    // its amounts as they print, whatever an older store left in them.
    money::readTrips(*rows);
    return rows;
}

void ReportDataSource::cmdTrip(const QString& TID)
{
    m_rscmdTrip = run(kTripSql, {TID});
}

void ReportDataSource::cmdTrips(const report::TripFilter& filter)
{
    if (filter.isEmpty()) {
        m_rscmdTrips = run(kTripsSql);
    } else {
        QVariantList params;
        const QString where = filter.whereClause(params);
        m_rscmdTrips = run(QStringLiteral("SELECT * FROM tblTrips") + where + QStringLiteral(" ORDER BY StartDate DESC"), params);
    }
    m_tripsFilter = filter;
}

void ReportDataSource::cmdUserTrips_Grouping(const report::TripFilter& filter)
{
    if (filter.isEmpty()) {
        m_rscmdUserTrips_Grouping = groupByUser(*run(kUserTripsSql));
    } else {
        QVariantList params;
        const QString where = filter.whereClause(params);
        m_rscmdUserTrips_Grouping =
            groupByUser(*run(QStringLiteral("SELECT * FROM tblTrips") + where + QStringLiteral(" ORDER BY UserName COLLATE NAMES"), params));
    }
    m_userTripsFilter = filter;
}

ReportDataSource& dataReport()
{
    if (!g_dataReport)
        g_dataReport = std::make_unique<ReportDataSource>();
    return *g_dataReport;
}

void releaseDataReport()
{
    g_dataReport.reset();
}

bool isOpen(const std::shared_ptr<platform::Recordset>& set)
{
    return set && set->isOpen();
}

void closeSet(const std::shared_ptr<platform::Recordset>& set)
{
    if (isOpen(set))
        set->close();
}
