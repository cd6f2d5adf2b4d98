// Where the log's rows are kept: every read and write the Travel component makes, named by what
// it means rather than by the SQL a store speaks. The encrypted file (FileStore) is the first
// store; another (a database server) is another class behind the same interface.
#pragma once

#include "platform/cursor.h"
#include "platform/recordset.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

// A user's row as the windows hand it over: FName, LName, Add1, City, State, Zip, Phone1,
// UserName, Notes, UserID.
using UserFields = std::vector<QString>;

class Store {
public:
    virtual ~Store() = default;

    // The session around one call of the component: opened, one transaction, closed. Every
    // failure is a platform::Error; a store that is busy says so by SQLite's numbers (5, 6).
    virtual void open() = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // ---- reads, each inside the open transaction ----
    // Every user, by last name and first name as people sort names.
    virtual std::unique_ptr<platform::Recordset> users() = 0;
    // The users' IDs; the first trip's ID (at most one row): whether any are stored.
    virtual std::unique_ptr<platform::Recordset> userIds() = 0;
    virtual std::unique_ptr<platform::Recordset> firstTripId() = 0;
    // The owner row, whole; its use counter alone.
    virtual std::unique_ptr<platform::Recordset> owner() = 0;
    virtual std::unique_ptr<platform::Recordset> ownerUses() = 0;
    // Every trip, by end date, traveller and ID; one trip (an empty set when it is gone).
    virtual std::unique_ptr<platform::Recordset> trips() = 0;
    virtual std::unique_ptr<platform::Recordset> trip(const QString& tripID) = 0;
    // Every trip as stored (by ID) through a cursor, with a bound of their number for a reader
    // that sizes its store (0 when unknown).
    virtual void readTrips(const std::function<void(platform::Cursor& trips, int atMost)>& read) = 0;
    // The largest ID ever issued for users (field NewUserID) or trips (NewTripID): null when
    // none was, never one that was handed out before.
    virtual std::unique_ptr<platform::Recordset> largestUserId() = 0;
    virtual std::unique_ptr<platform::Recordset> largestTripId() = 0;
    // The number of trips stored under a traveller's name.
    virtual qint32 tripsUnderName(const QString& userName) = 0;
    // A user's name with the number of trips stored under it; nothing when there is no such user.
    virtual std::optional<std::pair<QString, qint32>> userWithTripCount(const QString& userID) = 0;
    // The number of receipts kept with a trip.
    virtual int receiptCount(const QString& tripID) = 0;

    // ---- writes, each inside the open transaction ----
    virtual void addUser(const UserFields& user) = 0;
    virtual void updateUser(const UserFields& user) = 0;
    // Every trip stored under the user's present name takes `newName`.
    virtual void renameTripsOfUser(const QString& userID, const QString& newName) = 0;
    virtual void deleteUser(const QString& userID) = 0;
    // The owner row's texts: FName, LName, Add1, Add2, City, State, Zip, Phone1, Email, Company,
    // FullName, Notes, Currency; its use counter goes up by one.
    virtual void updateOwner(const std::vector<QString>& owner) = 0;
    // A trip's values in the order of the trip columns (schema::tripColumns()).
    virtual void addTrip(const QVariantList& values) = 0;
    // The same values without TripID, which picks the row.
    virtual void updateTrip(const QVariantList& values, const QString& tripID) = 0;
    // A trip and every receipt kept with it.
    virtual void deleteTrip(const QString& tripID) = 0;
    // Many at once (an import), in the open transaction: as many single writes unless a store
    // has a quicker way.
    virtual void addUsers(const std::vector<UserFields>& users)
    {
        for (const UserFields& user : users)
            addUser(user);
    }
    virtual void addTrips(const std::vector<QVariantList>& trips)
    {
        for (const QVariantList& trip : trips)
            addTrip(trip);
    }
};
