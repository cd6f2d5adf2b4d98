// The data layer: the component's writes, and the notices that follow them once committed.
#include "travel/travellog.h"

#include "platform/connection.h"
#include "platform/error.h"
#include "platform/faultpoint.h"
#include "travel/filestore.h"

namespace {

// An index past the end gives a null QString instead of undefined access, so a notice can still be
// built from a list with too few texts.
QString textAt(const std::vector<QString>& texts, size_t index)
{
    return index < texts.size() ? texts[index] : QString();
}

// A write's outcome; `tell` announces it once it is committed.
bool told(bool committed, const std::function<void()>& tell)
{
    // A false verdict passes through without a notice, so windows reread their lists only after a
    // change that was really committed. An exception from the write never reaches this point, so
    // it sends no notice either.
    if (committed)
        tell();
    return committed;
}

}  // namespace

void TravelLog::renew()
{
    // The old component is destroyed before the new one is built, so two never exist side by side.
    // If the constructor throws, m_travel stays empty and component() raises error 91. A reference
    // obtained from component() must not be kept across this call.
    m_travel.reset();
    m_travel = std::make_unique<Travel>();
}

void TravelLog::release()
{
    m_travel.reset();
}

Travel& TravelLog::component()
{
    if (!m_travel)
        throw platform::Error(platform::err::ObjectNotSet);
    return *m_travel;
}

void TravelLog::replaced(const QObject* by)
{
    // The new component has to be in place before the signal goes out, because followers that
    // reread in answer to it come back through component().
    renew();
    emit everythingChanged(by);
}

bool TravelLog::AddUser(std::vector<QString>& strText, const QObject* by)
{
    // The write runs while told's arguments are evaluated, so its transaction is over before the
    // lambda can emit. The other writes here depend on the same order.
    return told(component().AddUser(strText), [&] { emit usersChanged(by); });
}

bool TravelLog::UpdateUser(std::vector<QString>& strText, const QObject* by)
{
    return told(component().UpdateUser(strText), [&] { emit usersChanged(by); });
}

bool TravelLog::UpdateUserAndTrips(std::vector<QString>& strText, const QObject* by)
{
    return told(component().UpdateUserAndTrips(strText), [&] {
        emit usersChanged(by);
        // A default TripChange has kind Several and an empty ID, since the rename may touch any
        // number of trips and no single row can be followed.
        emit tripsChanged(by, TripChange());
    });
}

bool TravelLog::DeleteUser(QString& strID, const QObject* by)
{
    return told(component().DeleteUser(strID), [&] { emit usersChanged(by); });
}

bool TravelLog::DeleteUserKeepingTrips(QString& strID, const QObject* by)
{
    // Only the users are announced: the trips stay as they were, still stored under the deleted
    // user's name.
    return told(component().DeleteUserKeepingTrips(strID), [&] { emit usersChanged(by); });
}

// The trip's ID is strText(3), as the component stored it.
bool TravelLog::AddTrip(std::vector<QString>& strText, std::vector<float>& sngCosts, std::vector<QDate>& datDate,
                        std::vector<qint32>& lngMiles, const QObject* by)
{
    return told(component().AddTrip(strText, sngCosts, datDate, lngMiles), [&] {
        // The ID is read inside the lambda, after AddTrip has returned, so the notice carries
        // whatever the component left in strText, which it receives by reference.
        emit tripsChanged(by, {TripChange::Added, textAt(strText, 3)});
    });
}

bool TravelLog::UpdateTrip(std::vector<QString>& strText, std::vector<float>& sngCosts, std::vector<QDate>& datDate,
                           std::vector<qint32>& lngMiles, const QObject* by)
{
    return told(component().UpdateTrip(strText, sngCosts, datDate, lngMiles), [&] {
        emit tripsChanged(by, {TripChange::Corrected, textAt(strText, 3)});
    });
}

bool TravelLog::DeleteTrip(QString& strID, const QObject* by)
{
    return told(component().DeleteTrip(strID), [&] { emit tripsChanged(by, {TripChange::Deleted, strID}); });
}

bool TravelLog::UpdateConfig(std::vector<QString>& strText, const QObject* by)
{
    return told(component().UpdateConfig(strText), [&] { emit ownerChanged(by); });
}

void TravelLog::importTrips(const std::vector<UserFields>& users, const std::vector<QVariantList>& trips,
                            const QObject* by)
{
    // The component's own connection, through a store of the file: a transaction of any length
    // that reports its failure to the caller instead of in a box.
    FileStore store([this]() -> platform::Connection& {
        // The connection is looked up when the store asks for it, not when the store is built. The
        // shared_ptr is only a local, so the returned reference relies on the component keeping
        // its own hold on the connection.
        const std::shared_ptr<platform::Connection> connection = component().conDataBase();
        if (!connection)
            throw platform::Error(platform::err::ObjectNotSet);
        return *connection;
    });
    // This stands outside the try: when opening fails there is no transaction to roll back, and
    // the error goes straight to the caller.
    store.open();
    try {
        store.begin();
        store.addUsers(users);
        store.addTrips(trips);
        platform::faultPoint("travel:before-commit");
        store.commit();
    } catch (const platform::Error&) {
        // A rollback that fails as well is swallowed, so that the `throw;` below hands the caller
        // the error that stopped the import and not the later one.
        try {
            store.rollback();
        } catch (const platform::Error&) {
        }
        store.close();
        throw;
    }
    // The store is closed before the notices, since followers may reread at once through the
    // component whose connection it borrowed.
    store.close();
    if (!users.empty())
        emit usersChanged(by);
    emit tripsChanged(by, TripChange());
}

std::vector<receipts::Receipt> TravelLog::Receipts(const QString& tripID)
{
    auto db = receipts::openLog(true);
    return receipts::available(*db) ? receipts::list(*db, tripID) : std::vector<receipts::Receipt>();
}

std::vector<int> TravelLog::ReceiptCounts(const QString& tripID)
{
    auto db = receipts::openLog(true);
    // Without a receipts table the result keeps its usual shape, one zero per expense and one more
    // for the whole trip, so callers can index it without checking.
    return receipts::available(*db) ? receipts::countsByExpense(*db, tripID)
                                    : std::vector<int>(receipts::expenseNames().size() + 1, 0);
}

QByteArray TravelLog::ReceiptBytes(qint64 id)
{
    auto db = receipts::openLog(true);
    const auto read = receipts::read(*db, id);
    return read ? read->second : QByteArray();
}

qint64 TravelLog::AddReceipt(const QString& tripID, const NewReceipt& receipt, const QObject* by)
{
    // The handle from openLog is a temporary that lasts to the end of this statement, so it is
    // gone before the notice prompts anyone to read.
    const qint64 id = receipts::add(*receipts::openLog(), tripID, receipt.expense, receipt.fileName, receipt.bytes);
    emit receiptsChanged(by, tripID);
    return id;
}

void TravelLog::AddReceipts(const QString& tripID, const std::vector<NewReceipt>& added, const QObject* by)
{
    // An empty list opens no transaction and sends no notice.
    if (added.empty())
        return;
    auto db = receipts::openLog();
    db->beginTrans();
    try {
        for (const NewReceipt& receipt : added)
            receipts::add(*db, tripID, receipt.expense, receipt.fileName, receipt.bytes);
        // The commit is inside the try, so a commit that fails is rolled back like a failed add,
        // and the notice below is skipped.
        db->commitTrans();
    } catch (const platform::Error&) {
        db->rollbackTrans();
        throw;
    }
    emit receiptsChanged(by, tripID);
}

bool TravelLog::MoveReceipt(qint64 id, receipts::Expense expense, const QObject* by)
{
    auto db = receipts::openLog();
    const QString tripID = receipts::tripOf(*db, id);
    return told(receipts::move(*db, id, expense), [&] { emit receiptsChanged(by, tripID); });
}

bool TravelLog::RemoveReceipt(qint64 id, const QObject* by)
{
    auto db = receipts::openLog();
    // The trip has to be looked up first: once the receipt is removed, nothing links its id to a
    // trip any more.
    const QString tripID = receipts::tripOf(*db, id);
    return told(receipts::remove(*db, id), [&] { emit receiptsChanged(by, tripID); });
}

void TravelLog::followTrips(QObject* context, std::function<void(const QObject*, const TripChange&)> follow)
{
    // Passing `context` as the receiver makes Qt drop the connection when that object is
    // destroyed, so `follow` may safely capture it.
    connect(this, &TravelLog::tripsChanged, context, follow);
    connect(this, &TravelLog::everythingChanged, context, [follow](const QObject* by) { follow(by, TripChange()); });
}

void TravelLog::followUsers(QObject* context, std::function<void(const QObject*)> follow)
{
    connect(this, &TravelLog::usersChanged, context, follow);
    connect(this, &TravelLog::everythingChanged, context, follow);
}

void TravelLog::followReceipts(QObject* context, std::function<void(const QObject*, const QString&)> follow)
{
    connect(this, &TravelLog::receiptsChanged, context, follow);
    // everythingChanged carries no trip, so the adapter supplies the empty ID that stands for all
    // of them. The lambda holds its own copy of `follow`, as it outlives this call.
    connect(this, &TravelLog::everythingChanged, context, [follow](const QObject* by) { follow(by, QString()); });
}

TravelLog& travelLog()
{
    // Built on the first call and destroyed during static destruction, after main has returned.
    // release() exists to let the component go earlier than that.
    static TravelLog log;
    return log;
}
