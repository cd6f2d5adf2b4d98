// The report data source. SQLite has no data-shaping provider, so the grouping command runs
// its inner query and builds the parent rows and their child sets here.
#include "dataReport.h"

#include "platform/appinfo.h"
#include "platform/connection.h"
#include "platform/cursor.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/money.h"
#include "platform/readahead.h"
#include "platform/settings.h"

#include <QDir>
#include <algorithm>

namespace {

std::unique_ptr<ReportDataSource> g_dataReport;

const QString kTripSql = QStringLiteral("SELECT * FROM tblTrips WHERE TripID = ?");
const QString kChildName = QStringLiteral("cmdUserTrips");
const QString kGroupColumn = QStringLiteral("UserName");

// Every traveller's trips, traveller by traveller: only the names are sorted, and each one's
// trips are read through the traveller index, in the table's own order, so nothing the size of
// the log is held however long it grows.
const QString kEveryTravellersTrips = QStringLiteral(
    "SELECT t.* FROM (SELECT DISTINCT UserName AS name FROM tblTrips ORDER BY name COLLATE NAMES "
    "LIMIT -1) AS n CROSS JOIN tblTrips AS t ON t.UserName IS n.name");

// The trips the filter chooses sorted by their keys alone, then read whole one at a time: the
// sort holds each trip's key and ID, never its whole row. The LIMIT keeps SQLite from folding
// the sort into the join and CROSS JOIN keeps its order. Trips that sort alike keep the order
// they are read in: the whole log newest first comes through the start-date index, which holds
// them in that order with no sort at all; a choice through the index that serves it. Within a
// traveller every trip of the by-traveller report ties: over a period its trips are read
// through the start-day index as they always were, not through the traveller index, which
// would hand them on in another order.
QString sortedTrips(const report::TripFilter& filter, bool byTraveller, QVariantList& params, bool travellerIndex)
{
    if (byTraveller && filter.isEmpty() && travellerIndex)
        return kEveryTravellersTrips;
    const bool period = filter.from.isValid() || filter.to.isValid();
    // A unary + keeps a chosen few from being looked for along the whole start-date index.
    QString order = byTraveller        ? QStringLiteral("UserName COLLATE NAMES")
                    : filter.isEmpty() ? QStringLiteral("StartDate DESC")
                                       : QStringLiteral("+StartDate DESC");
    QString where;
    if (byTraveller && period) {
        where = filter.whereClauseNotByTravellerIndex(params);
    } else {
        where = filter.whereClause(params);
        // One traveller's trips were always read in the order of the end-date index, which
        // holds the name; read through the traveller index they are put in that order here.
        if (byTraveller && !filter.user.isEmpty())
            order += QStringLiteral(", EndDate, ID");
    }
    return QStringLiteral("SELECT t.* FROM (SELECT ID FROM tblTrips") + where + QStringLiteral(" ORDER BY ") + order +
           QStringLiteral(" LIMIT -1) AS o CROSS JOIN tblTrips AS t ON t.ID = o.ID");
}

// A file made before the traveller index (an older backup restored, read before the program
// next starts) has its travellers' trips sorted as a whole instead: looked up without the
// index they would come in no fixed order.
bool hasTravellerIndex(platform::Connection& connection)
{
    return connection
               .execute(QStringLiteral(
                   "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'idxTripsUserName'"))
               ->value(0, 0)
               .toInt() > 0;
}

QString summarySql(platform::Connection& connection, const report::TripFilter& filter, bool byTraveller,
                   QVariantList& params)
{
    const bool indexMatters = byTraveller && filter.isEmpty();
    return sortedTrips(filter, byTraveller, params, indexMatters && hasTravellerIndex(connection));
}

ReportDataSource::Query summaryQuery(const report::TripFilter& filter, bool byTraveller)
{
    return [filter, byTraveller](platform::Connection& connection, QVariantList& params) {
        return summarySql(connection, filter, byTraveller, params);
    };
}

std::unique_ptr<platform::Connection> openReportConnection(const QString& connect)
{
    auto connection = std::make_unique<platform::Connection>();
    connection->setConnectionString(connect);
    // The file by its own path: the current directory's name may hold ';' or '='.
    const platform::DatabaseSettings settings = platform::readDatabaseSettings(platform::dataFolder());
    connection->setDatabaseFile(QDir::cleanPath(QDir::currentPath() + settings.path));
    connection->setPassword(settings.password);
    connection->setMode(platform::Connection::Mode::ReadOnly);
    connection->open();
    return connection;
}

// A cursor's rows with their money read as run() reads it; grouped, a group's row (its name
// alone, as the grouped set's parent rows) comes before the first row of each new name. On a
// connection of its own the cursor reads ahead on a thread of its own while the rows already
// read are written out; a connection that several walks share is only ever used by one thread.
class CursorRows : public report::RowSource {
public:
    CursorRows(std::shared_ptr<platform::Connection> connection, std::unique_ptr<platform::Cursor> cursor, bool grouped,
               bool ownConnection)
        : m_connection(std::move(connection)),
          m_cursor(std::move(cursor)),
          m_money(money::tripColumns(m_cursor->columns())),
          m_groupColumn(grouped ? m_cursor->columnIndex(kGroupColumn) : -1)
    {
        m_detail.columns = std::make_shared<report::RowColumns>(m_cursor->columns());
        m_group.columns = std::make_shared<report::RowColumns>(QStringList{kGroupColumn});
        if (ownConnection)
            m_ahead = std::make_unique<platform::ReadAhead>(*m_cursor);
    }

    Step next() override
    {
        m_inGroup = false;
        if (m_detailWaits) {
            m_detailWaits = false;
            return Step::Detail;
        }
        if (!(m_ahead ? m_ahead->next() : m_cursor->next()))
            return Step::End;
        m_detail.values = m_ahead ? m_ahead->row() : m_cursor->row();
        money::readTrip(m_detail.values, m_money);
        if (m_groupColumn < 0)
            return Step::Detail;
        const QVariant& name = m_detail.values[size_t(m_groupColumn)];
        if (!m_group.values.empty() && m_group.values.front() == name)
            return Step::Detail;
        m_group.values = {name};
        m_inGroup = true;
        m_detailWaits = true;
        return Step::Group;
    }

    const report::Row& row() const override { return m_inGroup ? m_group : m_detail; }

private:
    std::shared_ptr<platform::Connection> m_connection;  // outlives its cursor
    std::unique_ptr<platform::Cursor> m_cursor;
    std::unique_ptr<platform::ReadAhead> m_ahead;  // gone before the cursor it reads
    money::TripColumns m_money;
    int m_groupColumn;
    report::Row m_detail;
    report::Row m_group;
    bool m_inGroup = false;
    bool m_detailWaits = false;
};

// Each walk runs the query on a connection of its own, or on the one that holds a snapshot.
class TripsFeed : public report::RowFeed {
public:
    TripsFeed(QString connect, report::TripFilter filter, bool grouped)
        : m_connect(std::move(connect)), m_filter(std::move(filter)), m_grouped(grouped)
    {
    }

    std::unique_ptr<report::RowSource> walk() override
    {
        std::shared_ptr<platform::Connection> connection = m_held ? m_held : openReportConnection(m_connect);
        QVariantList params;
        const QString sql = summarySql(*connection, m_filter, m_grouped, params);
        auto cursor = connection->query(sql, params);
        const bool own = !m_held;
        return std::make_unique<CursorRows>(std::move(connection), std::move(cursor), m_grouped, own);
    }

    void holdSnapshot() override
    {
        m_held = openReportConnection(m_connect);
        m_held->beginTrans();
    }

    void releaseSnapshot() override
    {
        if (m_held && m_held->isOpen())
            m_held->close();  // a read transaction: closing ends it
        m_held.reset();
    }

private:
    QString m_connect;
    report::TripFilter m_filter;
    bool m_grouped;
    std::shared_ptr<platform::Connection> m_held;
};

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
        grouped->setChild(int(g), kChildName,
                          std::make_unique<platform::Recordset>(trips.columns(), std::move(children[g])));
    return grouped;
}

}  // namespace

QString summarySql(const report::TripFilter& filter, bool byTraveller, QVariantList& params)
{
    return sortedTrips(filter, byTraveller, params, true);
}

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
    return run([&](platform::Connection&, QVariantList& bound) {
        bound = params;
        return sql;
    });
}

std::unique_ptr<platform::Recordset> ReportDataSource::run(const Query& query) const
{
    const std::unique_ptr<platform::Connection> connection = openReportConnection(conReport());
    QVariantList params;
    const QString sql = query(*connection, params);
    auto rows = connection->execute(sql, params);
    connection->close();
    if (!rows)
        throw platform::Error(platform::err::ObjectNotSet);
    // Every report, the CSV and the overview read a trip's money alike: its totals are those of
    // its amounts as they print, whatever an older store left in them.
    money::readTrips(*rows);
    return rows;
}

QString ReportDataSource::ownerCurrency() const
{
    const auto rows = run([](platform::Connection& connection, QVariantList&) {
        const auto columns = connection.execute(QStringLiteral("PRAGMA table_info(tblConfig);"));
        bool chosen = false;
        for (columns->moveFirst(); !columns->eof() && !chosen; columns->moveNext())
            chosen = columns->field(QStringLiteral("name"))
                         .toString()
                         .compare(QLatin1String("Currency"), Qt::CaseInsensitive) == 0;
        return chosen ? QStringLiteral("SELECT Currency FROM tblConfig WHERE ConfigID = 'C-0'")
                      : QStringLiteral("SELECT NULL AS Currency");
    });
    return rows->eof() ? QString() : rows->field(QStringLiteral("Currency")).toString().trimmed();
}

QString ReportDataSource::ownerName() const
{
    const auto rows = run(QStringLiteral("SELECT FullName FROM tblConfig WHERE ConfigID = 'C-0'"));
    return rows->eof() ? QString() : rows->field(QStringLiteral("FullName")).toString().trimmed();
}

void ReportDataSource::cmdTrip(const QString& TID)
{
    m_rscmdTrip = run(kTripSql, {TID});
}

void ReportDataSource::choose(Summary& summary, const report::TripFilter& filter)
{
    QVariantList params;
    const QString where = filter.whereClause(params);
    const bool found =
        run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tblTrips") + where + QStringLiteral(")"), params)
            ->value(0, 0)
            .toBool();
    summary = Summary{true, found, filter, nullptr};
}

void ReportDataSource::cmdTrips(const report::TripFilter& filter)
{
    choose(m_trips, filter);
}

void ReportDataSource::cmdUserTrips_Grouping(const report::TripFilter& filter)
{
    choose(m_userTrips, filter);
}

std::shared_ptr<platform::Recordset> ReportDataSource::rscmdTrips() const
{
    if (m_trips.ran && !m_trips.set)
        m_trips.set = run(summaryQuery(m_trips.filter, false));
    return m_trips.set;
}

std::shared_ptr<platform::Recordset> ReportDataSource::rscmdUserTrips_Grouping() const
{
    if (m_userTrips.ran && !m_userTrips.set)
        m_userTrips.set = groupByUser(*run(summaryQuery(m_userTrips.filter, true)));
    return m_userTrips.set;
}

std::shared_ptr<report::RowFeed> ReportDataSource::tripsFeed() const
{
    return std::make_shared<TripsFeed>(conReport(), m_trips.filter, false);
}

std::shared_ptr<report::RowFeed> ReportDataSource::userTripsFeed() const
{
    return std::make_shared<TripsFeed>(conReport(), m_userTrips.filter, true);
}

bool ReportDataSource::summaryOpen(bool byTraveller) const
{
    const Summary& summary = byTraveller ? m_userTrips : m_trips;
    return summary.ran && (!summary.set || summary.set->isOpen());
}

void ReportDataSource::closeSummary(bool byTraveller)
{
    Summary& summary = byTraveller ? m_userTrips : m_trips;
    if (summary.set && summary.set->isOpen())
        summary.set->close();
    summary.ran = summary.set != nullptr;  // a set that was read stays, closed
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
