// The log kept in its encrypted SQLite file: the store every copy of the program has had.
#pragma once

#include "travel/store.h"

#include "platform/connection.h"

#include <functional>

// Turns store calls into SQL on a connection fetched through db() at each use, so none is kept
// here. Statements go through run() with values bound as parameters, while readTrips streams rows
// from a cursor. No write opens a transaction itself: callers bracket writes that must stand or
// fall together with begin() and commit() or rollback().
class FileStore : public Store {
public:
    // `connection` gives the connection to the file at each use (it throws when there is none).
    explicit FileStore(std::function<platform::Connection&()> connection);

    void open() override;
    bool isOpen() const override;
    void close() override;
    void begin() override;
    void commit() override;
    void rollback() override;

    std::unique_ptr<platform::Recordset> users() override;
    std::unique_ptr<platform::Recordset> userIds() override;
    std::unique_ptr<platform::Recordset> firstTripId() override;
    std::unique_ptr<platform::Recordset> owner() override;
    std::unique_ptr<platform::Recordset> ownerUses() override;
    std::unique_ptr<platform::Recordset> trips() override;
    std::unique_ptr<platform::Recordset> trip(const QString& tripID) override;
    // atMost is the largest ID capped at 16,000,000, a sizing hint and no limit; the cursor is
    // destroyed once read returns.
    void readTrips(const std::function<void(platform::Cursor& trips, int atMost)>& read) override;
    std::unique_ptr<platform::Recordset> largestUserId() override;
    // If ID 12 was issued but only rows up to 9 remain, this gives 12.
    std::unique_ptr<platform::Recordset> largestTripId() override;
    qint32 tripsUnderName(const QString& userName) override;
    std::optional<std::pair<QString, qint32>> userWithTripCount(const QString& userID) override;
    int receiptCount(const QString& tripID) override;

    void addUser(const UserFields& user) override;
    void updateUser(const UserFields& user) override;
    // Looks up the old name in tblUsers, so it must run before updateUser stores the new one.
    void renameTripsOfUser(const QString& userID, const QString& newName) override;
    void deleteUser(const QString& userID) override;
    void updateOwner(const std::vector<QString>& owner) override;
    void addTrip(const QVariantList& values) override;
    // Here values leave out TripID, unlike addTrip's.
    void updateTrip(const QVariantList& values, const QString& tripID) override;
    void deleteTrip(const QString& tripID) override;
    void addTrips(const std::vector<QVariantList>& trips) override;

private:
    platform::Connection& db() const { return m_connection(); }
    std::unique_ptr<platform::Recordset> run(const QString& sql, const QVariantList& params = {});

    std::function<platform::Connection&()> m_connection;
};
