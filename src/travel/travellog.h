// The trip log as the program's windows reach it: one object per process that owns the data-access
// component, carries every read and write, and after each committed write tells what changed.
#pragma once

#include "travel/receipts.h"
#include "travel/travel.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Which trip a write changed, and how: lists follow one trip in place. A change to several trips
// at once (a traveller renamed with the trips) names none, and lists read them again.
struct TripChange {
    enum Kind { Several, Added, Corrected, Deleted };
    Kind kind = Several;
    QString tripID;
};

// Every write takes `by`, the window that asked for it, and names it in the notice: that window
// brings its own lists up to date its own way, the others follow the notice.
class TravelLog : public QObject {
    Q_OBJECT
public:
    // A new component, which reads the settings afresh (each window does as it loads); the one
    // before goes.
    void renew();
    // Lets the component go (the program ends); reads and writes then fail with error 91.
    void release();
    bool hasComponent() const { return bool(m_travel); }
    // The component itself, for what its connection is made of; error 91 when there is none.
    Travel& component();
    // The file was replaced under the log (a restore): a new component, and everything changed.
    void replaced(const QObject* by = nullptr);

    // Reads, as the component's.
    QString strConnect() { return component().strConnect(); }
    std::unique_ptr<Recordset> LoadUsers() { return component().LoadUsers(); }
    qint32 CountUserTrips(const QString& strUserName) { return component().CountUserTrips(strUserName); }
    std::unique_ptr<Recordset> LoadTrips() { return component().LoadTrips(); }
    void ReadTrips(const std::function<void(platform::Cursor& trips, int atMost)>& read)
    {
        component().ReadTrips(read);
    }
    std::unique_ptr<Recordset> LoadTrip(const QString& strTripID) { return component().LoadTrip(strTripID); }
    std::unique_ptr<Recordset> FetchUserID() { return component().FetchUserID(); }
    std::unique_ptr<Recordset> FetchTripID() { return component().FetchTripID(); }
    std::unique_ptr<Recordset> LoadConfig() { return component().LoadConfig(); }
    std::unique_ptr<Recordset> VerifyFiles(quint8 bytType) { return component().VerifyFiles(bytType); }

    // Writes, as the component's. Once committed, each is told: the users, the trips (one by its
    // ID, or several), the owner row.
    bool AddUser(std::vector<QString>& strText, const QObject* by = nullptr);
    bool UpdateUser(std::vector<QString>& strText, const QObject* by = nullptr);
    bool UpdateUserAndTrips(std::vector<QString>& strText, const QObject* by = nullptr);
    bool DeleteUser(QString& strID, const QObject* by = nullptr);
    bool DeleteUserKeepingTrips(QString& strID, const QObject* by = nullptr);
    bool AddTrip(std::vector<QString>& strText, std::vector<float>& sngCosts, std::vector<QDate>& datDate,
                 std::vector<qint32>& lngMiles, const QObject* by = nullptr);
    bool UpdateTrip(std::vector<QString>& strText, std::vector<float>& sngCosts, std::vector<QDate>& datDate,
                    std::vector<qint32>& lngMiles, const QObject* by = nullptr);
    bool DeleteTrip(QString& strID, const QObject* by = nullptr);
    bool UpdateConfig(std::vector<QString>& strText, const QObject* by = nullptr);
    // Travellers and trips brought in together (an import), each trip's values in the order of
    // schema::tripColumns(): all in one transaction through the store, or none. Then one notice
    // of several trips, and one of the users when any were added. Throws platform::Error, with
    // nothing stored, when any step fails.
    void importTrips(const std::vector<UserFields>& users, const std::vector<QVariantList>& trips,
                     const QObject* by = nullptr);

    // The receipts of stored trips, as receipts:: keeps them (each call opens the log for itself).
    struct NewReceipt {
        receipts::Expense expense;
        QString fileName;
        QByteArray bytes;
    };
    // A stored trip's receipts (none while the log has no receipts table yet), without their bytes,
    // and how many each expense holds (index 10: the whole trip's).
    std::vector<receipts::Receipt> Receipts(const QString& tripID);
    std::vector<int> ReceiptCounts(const QString& tripID);
    // A receipt's bytes as stored; empty when there is no such receipt.
    QByteArray ReceiptBytes(qint64 id);
    // Stores one receipt with its trip; returns its id. Throws platform::Error as receipts::add.
    qint64 AddReceipt(const QString& tripID, const NewReceipt& receipt, const QObject* by = nullptr);
    // Stores them all with the trip in one transaction, or none.
    void AddReceipts(const QString& tripID, const std::vector<NewReceipt>& added, const QObject* by = nullptr);
    // False when there was no such receipt.
    bool MoveReceipt(qint64 id, receipts::Expense expense, const QObject* by = nullptr);
    bool RemoveReceipt(qint64 id, const QObject* by = nullptr);

    // `follow` hears of trips and of users changed in `context`'s lifetime, and of everything
    // changed as several trips or the users changed.
    void followTrips(QObject* context, std::function<void(const QObject* by, const TripChange& change)> follow);
    void followUsers(QObject* context, std::function<void(const QObject* by)> follow);
    // An empty trip: every trip's receipts may have changed.
    void followReceipts(QObject* context, std::function<void(const QObject* by, const QString& tripID)> follow);

signals:
    void usersChanged(const QObject* by);
    void tripsChanged(const QObject* by, const TripChange& change);
    void receiptsChanged(const QObject* by, const QString& tripID);
    void ownerChanged(const QObject* by);
    void everythingChanged(const QObject* by);

private:
    std::unique_ptr<Travel> m_travel;
};

// The one data layer of the process.
TravelLog& travelLog();
