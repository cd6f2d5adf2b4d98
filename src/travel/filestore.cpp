#include "filestore.h"

#include "travel/receipts.h"

#include "platform/error.h"
#include "platform/schema.h"

#include <algorithm>
#include <numeric>

using platform::element;
using platform::Recordset;

namespace {

// Beyond this a reader is not told to make room at once: an ID far past the count says nothing.
constexpr qint64 kMostTripsToSizeFor = 16'000'000;

// The largest ID the table ever issued, from SQLite's AUTOINCREMENT sequence, so that deleting
// the newest rows or emptying the table never brings a number back; the table's own largest ID
// covers a sequence row that was lost. Null only when no row was ever stored.
QString largestIssuedId(const QString& table, const QString& column)
{
    return QStringLiteral(
               "SELECT NULLIF(MAX(IFNULL((SELECT seq FROM sqlite_sequence WHERE name = '%1'), 0), "
               "IFNULL((SELECT MAX(ID) FROM %1), 0)), 0) AS [%2];")
        .arg(table, column);
}

QVariantList textParams(const std::vector<QString>& texts, std::initializer_list<size_t> order)
{
    QVariantList params;
    for (size_t i : order)
        params << element(texts, i);
    return params;
}

const QString kUpdateUserSql = QStringLiteral(
    "UPDATE tblUsers SET FName = ?,LName = ?,Add1 = ?,City = ?,State = ?,"
    "Zip = ?,Phone1 = ?,UserName = ?,Notes = ? WHERE UserID = ?;");

// The columns a save writes: the trip's own columns with TripID left out when it only picks the row.
QStringList writtenColumns(bool withTripID)
{
    QStringList columns = schema::tripColumns();
    if (!withTripID)
        columns.removeOne(QStringLiteral("TripID"));
    return columns;
}

}  // namespace

FileStore::FileStore(std::function<platform::Connection&()> connection) : m_connection(std::move(connection))
{
}

void FileStore::open()
{
    db().open();
}

bool FileStore::isOpen() const
{
    return db().isOpen();
}

void FileStore::close()
{
    db().close();
}

void FileStore::begin()
{
    db().beginTrans();
}

void FileStore::commit()
{
    db().commitTrans();
}

void FileStore::rollback()
{
    db().rollbackTrans();
}

std::unique_ptr<Recordset> FileStore::run(const QString& sql, const QVariantList& params)
{
    return db().execute(sql, params);
}

std::unique_ptr<Recordset> FileStore::users()
{
    return run(QStringLiteral("SELECT * FROM tblUsers ORDER BY LName COLLATE NAMES,FName COLLATE NAMES;"));
}

std::unique_ptr<Recordset> FileStore::userIds()
{
    return run(QStringLiteral("SELECT UserID FROM tblUsers;"));
}

std::unique_ptr<Recordset> FileStore::firstTripId()
{
    // one row answers whether any trip exists, however long the log
    return run(QStringLiteral("SELECT TripID FROM tblTrips LIMIT 1;"));
}

std::unique_ptr<Recordset> FileStore::owner()
{
    return run(QStringLiteral("SELECT * FROM tblConfig;"));
}

std::unique_ptr<Recordset> FileStore::ownerUses()
{
    return run(QStringLiteral("SELECT OneUse FROM tblConfig;"));
}

std::unique_ptr<Recordset> FileStore::trips()
{
    return run(QStringLiteral("SELECT * FROM tblTrips ORDER BY EndDate,UserName COLLATE NAMES,ID;"));
}

std::unique_ptr<Recordset> FileStore::trip(const QString& tripID)
{
    return run(QStringLiteral("SELECT * FROM tblTrips WHERE TripID = ?;"), {tripID});
}

void FileStore::readTrips(const std::function<void(platform::Cursor& trips, int atMost)>& read)
{
    // The largest ID bounds the count (IDs are whole numbers from 1), read at once from the end
    // of the table; as stored (no sort), the first row comes as soon as it is read.
    qint64 largest = 0;
    {
        const std::unique_ptr<platform::Cursor> last = db().query(QStringLiteral("SELECT max(ID) FROM tblTrips;"));
        if (last->next())
            largest = last->value(0).toLongLong();
    }
    const int atMost = int(std::clamp<qint64>(largest, 0, kMostTripsToSizeFor));
    const std::unique_ptr<platform::Cursor> trips = db().query(QStringLiteral("SELECT * FROM tblTrips ORDER BY ID;"));
    read(*trips, atMost);
}

std::unique_ptr<Recordset> FileStore::largestUserId()
{
    return run(largestIssuedId(QStringLiteral("tblUsers"), QStringLiteral("NewUserID")));
}

std::unique_ptr<Recordset> FileStore::largestTripId()
{
    return run(largestIssuedId(QStringLiteral("tblTrips"), QStringLiteral("NewTripID")));
}

qint32 FileStore::tripsUnderName(const QString& userName)
{
    const auto rs = run(QStringLiteral("SELECT count(*) AS TripCount FROM tblTrips WHERE UserName = ?;"), {userName});
    return rs && !rs->eof() ? rs->field(QStringLiteral("TripCount")).toInt() : -1;
}

std::optional<std::pair<QString, qint32>> FileStore::userWithTripCount(const QString& userID)
{
    const auto rs = run(QStringLiteral("SELECT UserName, (SELECT count(*) FROM tblTrips "
                                       "WHERE tblTrips.UserName = tblUsers.UserName) AS TripCount "
                                       "FROM tblUsers WHERE UserID = ?;"),
                        {userID});
    if (!rs || rs->eof())
        return std::nullopt;
    return std::pair{rs->field(QStringLiteral("UserName")).toString(), rs->field(QStringLiteral("TripCount")).toInt()};
}

int FileStore::receiptCount(const QString& tripID)
{
    if (!receipts::available(db()))
        return 0;
    const std::vector<int> counts = receipts::countsByExpense(db(), tripID);
    return std::accumulate(counts.begin(), counts.end(), 0);
}

void FileStore::addUser(const UserFields& user)
{
    run(QStringLiteral("INSERT INTO tblUsers (UserID,FName,LName,Add1,City,"
                       "State,Zip,Phone1,UserName,Notes) VALUES (?,?,?,?,?,?,?,?,?,?);"),
        textParams(user, {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

void FileStore::updateUser(const UserFields& user)
{
    run(kUpdateUserSql, textParams(user, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

void FileStore::renameTripsOfUser(const QString& userID, const QString& newName)
{
    run(QStringLiteral("UPDATE tblTrips SET UserName = ? "
                       "WHERE UserName = (SELECT UserName FROM tblUsers WHERE UserID = ?);"),
        {newName, userID});
}

void FileStore::deleteUser(const QString& userID)
{
    run(QStringLiteral("DELETE FROM tblUsers WHERE UserID = ?;"), {userID});
}

void FileStore::updateOwner(const std::vector<QString>& owner)
{
    QVariantList params = textParams(owner, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    params << QStringLiteral("C-0");
    run(QStringLiteral("UPDATE tblConfig SET FName = ?,LName = ?,Add1 = ?,Add2 = ?,City = ?,"
                       "State = ?,Zip = ?,Phone1 = ?,Email = ?,Company = ?,FullName = ?,"
                       "Notes = ?,Currency = ?,OneUse = OneUse + 1 WHERE ConfigID = ?;"),
        params);
}

namespace {
QString insertTripSql()
{
    const QStringList columns = writtenColumns(true);
    return QStringLiteral("INSERT INTO tblTrips (%1) VALUES (%2?);")
        .arg(columns.join(QLatin1Char(',')), QStringLiteral("?,").repeated(columns.size() - 1));
}
}  // namespace

void FileStore::addTrip(const QVariantList& values)
{
    run(insertTripSql(), values);
}

void FileStore::addTrips(const std::vector<QVariantList>& trips)
{
    const QString sql = insertTripSql();  // written once for the whole set
    for (const QVariantList& values : trips)
        run(sql, values);
}

void FileStore::updateTrip(const QVariantList& values, const QString& tripID)
{
    QVariantList params = values;
    params << tripID;
    run(QStringLiteral("UPDATE tblTrips SET ") + writtenColumns(false).join(QStringLiteral(" = ?,")) +
            QStringLiteral(" = ? WHERE TripID = ?;"),
        params);
}

void FileStore::deleteTrip(const QString& tripID)
{
    // the trip's receipts go with it, in the same transaction: both or neither
    run(QStringLiteral("DELETE FROM tblTrips WHERE TripID = ?;"), {tripID});
    if (receipts::available(db()))
        run(QStringLiteral("DELETE FROM tblReceipts WHERE TripID = ?;"), {tripID});
}
