// Travel: the data-access component. Every read and write of the program's database goes
// through it; each call opens its own connection, works in one transaction and closes it.
#pragma once

#include "travel/store.h"

#include "platform/connection.h"
#include "platform/recordset.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

using platform::Recordset;

class Travel {
public:
    // The component over the log that travel.ini names, in its encrypted file.
    Travel();
    // The component over another store.
    explicit Travel(std::unique_ptr<Store> store);
    ~Travel();
    Travel(const Travel&) = delete;
    Travel& operator=(const Travel&) = delete;

    std::shared_ptr<platform::Connection> conDataBase() const { return m_conDataBase; }
    void setConDataBase(std::shared_ptr<platform::Connection> connection);
    QString strConnect() const { return m_strConnect; }
    void setStrConnect(const QString& connect) { m_strConnect = connect; }
    QString strFunction() const { return m_strFunction; }
    void setStrFunction(const QString& name) { m_strFunction = name; }

    // Part of the component's published interface, which callers outside the program may use;
    // the program itself reads the owner row whole with LoadConfig.
    std::unique_ptr<Recordset> LoadOneUse();
    bool AddUser(std::vector<QString>& strText);
    bool UpdateUser(std::vector<QString>& strText);
    bool AddTrip(std::vector<QString>& strText, std::vector<float>& sngCosts, std::vector<QDate>& datDate,
                 std::vector<qint32>& lngMiles);
    bool UpdateTrip(std::vector<QString>& strText, std::vector<float>& sngCosts, std::vector<QDate>& datDate,
                    std::vector<qint32>& lngMiles);
    bool DeleteTrip(QString& strID);
    bool DeleteUser(QString& strID);
    std::unique_ptr<Recordset> LoadUsers();
    // Trips know their traveller only by UserName, so renaming or deleting a user has to say
    // what becomes of the trips stored under the name.
    // The number of trips stored under the name; -1 when they could not be counted.
    qint32 CountUserTrips(const QString& strUserName);
    // UpdateUser, and every trip stored under the user's present name takes the new UserName,
    // in one transaction: both are changed, or neither.
    bool UpdateUserAndTrips(std::vector<QString>& strText);
    // DeleteUser for a user who may have trips: the question names how many are stored under
    // the user's name, which they keep, and offers Yes or Cancel; a user without trips gets
    // DeleteUser's question. The trips themselves are never touched.
    bool DeleteUserKeepingTrips(QString& strID);
    std::unique_ptr<Recordset> LoadTrips();
    // Every trip in the order the trips were stored (by ID), handed to `read` through a cursor
    // as it is read, for a list that keeps the trips in a form of its own and puts them in its
    // own order: no set of the whole log is made, and the database sorts nothing. `atMost`
    // bounds the number of trips (0 when unknown). Throws platform::Error when the log cannot
    // be read.
    void ReadTrips(const std::function<void(platform::Cursor& trips, int atMost)>& read);
    // One trip, as LoadTrips reads it: a set with its row, or an empty set when it is gone.
    std::unique_ptr<Recordset> LoadTrip(const QString& strTripID);
    std::unique_ptr<Recordset> FetchUserID();
    std::unique_ptr<Recordset> FetchTripID();
    std::unique_ptr<Recordset> LoadConfig();
    // The owner row from the owner window's texts: 0-9 its fields, 10 FullName, 11 Notes and
    // 12 Currency (empty: the region's).
    bool UpdateConfig(std::vector<QString>& strText);
    // Whether users (0) or trips (1) are stored: a set with their IDs (for trips at most one), or
    // an empty set.
    std::unique_ptr<Recordset> VerifyFiles(quint8 bytType);
    QString StripTic(QString& strText);

    // The title of the component's own message boxes.
    static QString componentTitle();

    // How the component speaks to the person using it, given by the program once at start. The
    // component asks before it opens a transaction, never inside one. Without a voice it
    // declines every question and writes its failures to standard error.
    struct Voice {
        // A question with Yes and one other answer (Cancel when `cancel`, No otherwise), which
        // is the default; true for Yes.
        std::function<bool(const QString& question, const QString& title, bool cancel)> ask;
        // A failure the person must see, with the title of its box.
        std::function<void(const QString& text, const QString& title)> tell;
    };
    static void setVoice(Voice voice);

private:
    enum class Tail { TwoLine, OneLine };
    // What a call does inside its transaction: a read's set, or a write's verdict (false rolls
    // it back).
    using Read = std::function<std::unique_ptr<Recordset>(Store&)>;
    using Work = std::function<bool(Store&)>;

    std::unique_ptr<Recordset> runQuery(const Read& read);
    bool runTransaction(const char* method, Tail tail, const Work& work);
    std::unique_ptr<Recordset> runIdQuery(const char* method, const Read& read);
    // A deletion's question: its text, and whether its other answer is Cancel rather than No.
    struct Question {
        QString text;
        bool cancel = false;
    };
    // A deletion: what its question needs is read in a transaction of its own, the question is
    // asked with no transaction open, and only a Yes opens the deletion's.
    bool runDeletion(const char* method, const std::function<Question(Store&)>& question,
                     const std::function<void(Store&)>& remove);
    platform::Connection& connection();  // error 91 without a connection object
    void openConnection();               // also tells the user when another program holds the database
    void failTowardsCaller();
    static void cleanTexts(std::vector<QString>& strText, size_t count);

    std::shared_ptr<platform::Connection> m_conDataBase;
    std::unique_ptr<Store> m_store;
    QString m_strConnect;
    QString m_strFunction;
};
