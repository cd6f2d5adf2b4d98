// The Travel component: connection frame, failure ways and every operation on the tables.
#include "travel.h"
#include "travel/receipts.h"

#include "platform/appinfo.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/faultpoint.h"
#include "platform/schema.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <numeric>

using platform::element;
using platform::Error;

namespace {

const QString kCRLF = QStringLiteral("\r\n");
constexpr int kBusy = 5;    // SQLITE_BUSY: another connection holds the lock
constexpr int kLocked = 6;  // SQLITE_LOCKED

QString writeErrorText(const Error& e, const QString& method, bool oneLineTail)
{
    QString text = QStringLiteral("ERROR # ") + QString::number(e.number()) + kCRLF + kCRLF + e.description() + kCRLF +
                   QStringLiteral("In the Dynamic Link Library");
    text += oneLineTail ? QStringLiteral(" ") : kCRLF;
    return text + QStringLiteral("Function: ") + method;
}

// Runs one step and forgets its failure.
template <typename F>
void ignoring(F&& step)
{
    try {
        step();
    } catch (const Error&) {
    }
}

Travel::Voice& voice()
{
    static Travel::Voice v;
    return v;
}

// A deletion's question, asked before the deletion's transaction opens: Yes goes on; No (the
// other button of a plain question) or Cancel leaves everything as it is.
bool confirmed(const QString& question, bool cancel = false)
{
    return voice().ask && voice().ask(question, QStringLiteral("** WARNING **"), cancel);
}

void tell(const QString& text)
{
    if (voice().tell)
        voice().tell(text, Travel::componentTitle());
    else
        std::fprintf(stderr, "%s\n", qPrintable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
}

const QString kDeleteUserQuestion =
    QStringLiteral("Delete this User record?\r\n\r\nOnce deleted it can't be recovered!");

// Texts reach the database without leading or trailing blanks or NUL characters.
QString cleanText(const QString& text)
{
    QString s = text;
    s.remove(QChar(u'\0'));
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s[first] == QLatin1Char(' '))
        ++first;
    while (last > first && s[last - 1] == QLatin1Char(' '))
        --last;
    return s.mid(first, last - first);
}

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

}  // namespace

QString Travel::componentTitle()
{
    return QStringLiteral("Travel");
}

void Travel::setVoice(Voice v)
{
    voice() = std::move(v);
}

Travel::Travel()
{
    try {
        const QString folder = platform::componentFolder();
        if (folder.isEmpty())
            throw Error(platform::err::FileNotFound);
        const platform::DatabaseSettings settings = platform::readDatabaseSettings(folder);
        // The password stays out of the connection string, which anyone may print.
        m_strConnect = QStringLiteral("Provider=SQLCipher;") + QStringLiteral("Data Source=") + folder + settings.path +
                       QStringLiteral(";") + QStringLiteral("Persist Security Info=False;");
        m_conDataBase = std::make_shared<platform::Connection>();
        m_conDataBase->setConnectionString(m_strConnect);
        m_conDataBase->setDatabaseFile(platform::databaseFile(folder));
        m_conDataBase->setPassword(settings.password);
    } catch (const std::exception&) {
        m_conDataBase.reset();
        tell(QStringLiteral("The database cannot be found!  If the database has been ") +
             QStringLiteral("moved or renamed it must be relocated back to the original ") +
             QStringLiteral("installation folder! "));
    }
}

Travel::~Travel() = default;

void Travel::setConDataBase(std::shared_ptr<platform::Connection> connection)
{
    m_conDataBase = std::move(connection);
}

platform::Connection& Travel::connection()
{
    if (!m_conDataBase)
        throw Error(platform::err::ObjectNotSet);
    return *m_conDataBase;
}

QString Travel::StripTic(QString& strText)
{
    QString s = strText;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return cleanText(s);
}

void Travel::openConnection()
{
    try {
        connection().open();
    } catch (const Error& e) {
        // Every call would otherwise fail silently (lists look empty) or with an unrelated error:
        // say once that another program holds the database.
        if (e.number() == kBusy || e.number() == kLocked)
            tell(QStringLiteral("The database is in use by another program: ") + e.description() +
                 QStringLiteral(".\r\n\r\nNothing was read or changed. Try again when that program has "
                                "finished."));
        throw;
    }
}

std::unique_ptr<Recordset> Travel::runQuery(const Statement& statement)
{
    std::unique_ptr<Recordset> rs;
    ignoring([&] { openConnection(); });
    ignoring([&] { connection().beginTrans(); });
    ignoring([&] { rs = connection().execute(statement.sql, statement.params); });
    ignoring([&] { connection().commitTrans(); });
    ignoring([&] { connection().close(); });
    return rs;
}

void Travel::failTowardsCaller()
{
    // The caller gets the error; a connection left open would refuse every later call.
    ignoring([&] {
        if (connection().isOpen())
            connection().close();
    });
}

bool Travel::runWrite(const char* method, Tail tail, const Statement& statement, const QString& confirm)
{
    if (!confirm.isEmpty() && !confirmed(confirm))
        return false;
    return runTransaction(method, tail, [&](platform::Connection& db) {
        db.execute(statement.sql, statement.params);
        return true;
    });
}

bool Travel::runTransaction(const char* method, Tail tail, const Work& work)
{
    try {
        openConnection();
        connection().beginTrans();
        if (!work(connection())) {
            connection().rollbackTrans();
            connection().close();
            return false;
        }
        platform::faultPoint("travel:before-commit");
        connection().commitTrans();
        connection().close();
        return true;
    } catch (const Error& e) {
        try {
            connection().rollbackTrans();
            connection().close();
        } catch (const Error&) {
            failTowardsCaller();
            throw;
        }
        m_strFunction = QString::fromLatin1(method);
        tell(writeErrorText(e, m_strFunction, tail == Tail::OneLine));
        return false;
    }
}

std::unique_ptr<Recordset> Travel::runIdQuery(const char* method, const Statement& statement)
{
    std::unique_ptr<Recordset> rs;
    try {
        openConnection();
        connection().beginTrans();
        rs = connection().execute(statement.sql, statement.params);
        connection().commitTrans();
        connection().close();
        QCoreApplication::processEvents();
        return rs;
    } catch (const Error& e) {
        try {
            connection().rollbackTrans();
            if (!rs)  // nothing to detach
                throw Error(platform::err::ObjectNotSet);
            connection().close();
        } catch (const Error&) {
            failTowardsCaller();
            throw;
        }
        tell(QStringLiteral("DLL Error ") + QString::number(e.number()) + QStringLiteral("  -  ") + e.description() +
             QStringLiteral("  In ") + QString::fromLatin1(method) + QStringLiteral(" Function"));
        return rs;
    }
}

void Travel::cleanTexts(std::vector<QString>& strText, size_t count)
{
    for (size_t i = 0; i < count && i < strText.size(); ++i)
        strText[i] = cleanText(strText[i]);
}

// ---- queries of the frame ----

std::unique_ptr<Recordset> Travel::VerifyFiles(quint8 bytType)
{
    switch (bytType) {
    case 0:
        return runQuery({QStringLiteral("SELECT UserID FROM tblUsers;"), {}});
    // Whether any trip exists: one row answers it, however long the log.
    case 1:
        return runQuery({QStringLiteral("SELECT TripID FROM tblTrips LIMIT 1;"), {}});
    default:
        return nullptr;
    }
}

std::unique_ptr<Recordset> Travel::LoadConfig()
{
    return runQuery({QStringLiteral("SELECT * FROM tblConfig;"), {}});
}

std::unique_ptr<Recordset> Travel::LoadOneUse()
{
    return runQuery({QStringLiteral("SELECT OneUse FROM tblConfig;"), {}});
}

// ---- users and owner ----

namespace {
QVariantList textParams(const std::vector<QString>& strText, std::initializer_list<size_t> order)
{
    QVariantList params;
    for (size_t i : order)
        params << element(strText, i);
    return params;
}
}  // namespace

bool Travel::AddUser(std::vector<QString>& strText)
{
    cleanTexts(strText, 10);
    return runWrite("AddUser", Tail::TwoLine,
                    {QStringLiteral("INSERT INTO tblUsers (UserID,FName,LName,Add1,City,"
                                    "State,Zip,Phone1,UserName,Notes) VALUES (?,?,?,?,?,?,?,?,?,?);"),
                     textParams(strText, {9, 0, 1, 2, 3, 4, 5, 6, 7, 8})});
}

namespace {
const QString kUpdateUserSql = QStringLiteral(
    "UPDATE tblUsers SET FName = ?,LName = ?,Add1 = ?,City = ?,State = ?,"
    "Zip = ?,Phone1 = ?,UserName = ?,Notes = ? WHERE UserID = ?;");

QVariantList updateUserParams(const std::vector<QString>& strText)
{
    return textParams(strText, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
}

// The question for a user whose name trips carry: they stay, under that name.
QString keptTripsQuestion(const QString& userName, qint32 trips)
{
    return QStringLiteral(
               "%1 has %2.\r\n\r\nDelete the User record and keep %3 listed under the name %1, in the "
               "trip lists, the reports and the choice of traveller.\r\n\r\nOnce deleted the User "
               "record can't be recovered!")
        .arg(userName, trips == 1 ? QStringLiteral("1 trip") : QStringLiteral("%1 trips").arg(trips),
             trips == 1 ? QStringLiteral("the trip? It stays") : QStringLiteral("the trips? They stay"));
}
}  // namespace

bool Travel::UpdateUser(std::vector<QString>& strText)
{
    cleanTexts(strText, 10);
    return runWrite("UpdateUser", Tail::TwoLine, {kUpdateUserSql, updateUserParams(strText)});
}

bool Travel::UpdateUserAndTrips(std::vector<QString>& strText)
{
    cleanTexts(strText, 10);
    // The trips first: they are found by the name the user row still holds.
    const Statement trips{QStringLiteral("UPDATE tblTrips SET UserName = ? "
                                         "WHERE UserName = (SELECT UserName FROM tblUsers WHERE UserID = ?);"),
                          {element(strText, 7), element(strText, 9)}};
    return runTransaction("UpdateUserAndTrips", Tail::TwoLine, [&](platform::Connection& db) {
        db.execute(trips.sql, trips.params);
        db.execute(kUpdateUserSql, updateUserParams(strText));
        return true;
    });
}

bool Travel::DeleteUser(QString& strID)
{
    return runWrite("DeleteUser", Tail::OneLine,
                    {QStringLiteral("DELETE FROM tblUsers WHERE UserID = ?;"), {cleanText(strID)}},
                    kDeleteUserQuestion);
}

bool Travel::DeleteUserKeepingTrips(QString& strID)
{
    const QString id = cleanText(strID);
    // Counted first, so the question names what stays; the deletion's transaction opens only
    // once it is answered.
    QString name;
    qint32 trips = 0;
    const bool counted = runTransaction("DeleteUserKeepingTrips", Tail::OneLine, [&](platform::Connection& db) {
        const auto owner = db.execute(QStringLiteral("SELECT UserName, (SELECT count(*) FROM tblTrips "
                                                     "WHERE tblTrips.UserName = tblUsers.UserName) AS TripCount "
                                                     "FROM tblUsers WHERE UserID = ?;"),
                                      {id});
        if (owner && !owner->eof()) {
            name = owner->field(QStringLiteral("UserName")).toString();
            trips = owner->field(QStringLiteral("TripCount")).toInt();
        }
        return true;
    });
    if (!counted)
        return false;
    if (!(trips == 0 ? confirmed(kDeleteUserQuestion) : confirmed(keptTripsQuestion(name, trips), true)))
        return false;
    return runTransaction("DeleteUserKeepingTrips", Tail::OneLine, [&](platform::Connection& db) {
        db.execute(QStringLiteral("DELETE FROM tblUsers WHERE UserID = ?;"), {id});
        return true;
    });
}

qint32 Travel::CountUserTrips(const QString& strUserName)
{
    const auto rs = runQuery(
        {QStringLiteral("SELECT count(*) AS TripCount FROM tblTrips WHERE UserName = ?;"), {cleanText(strUserName)}});
    if (!rs || rs->eof())
        return -1;
    return rs->field(QStringLiteral("TripCount")).toInt();
}

std::unique_ptr<Recordset> Travel::LoadUsers()
{
    return runQuery({QStringLiteral("SELECT * FROM tblUsers ORDER BY LName COLLATE NAMES,FName COLLATE NAMES;"), {}});
}

std::unique_ptr<Recordset> Travel::FetchUserID()
{
    return runIdQuery("FetchUserID", {largestIssuedId(QStringLiteral("tblUsers"), QStringLiteral("NewUserID")), {}});
}

bool Travel::UpdateConfig(std::vector<QString>& strText)
{
    cleanTexts(strText, 13);
    // An empty currency (12): the reports print the region's.
    QVariantList params = textParams(strText, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    params << QStringLiteral("C-0");
    return runWrite("UpdateConfig", Tail::TwoLine,
                    {QStringLiteral("UPDATE tblConfig SET FName = ?,LName = ?,Add1 = ?,Add2 = ?,City = ?,"
                                    "State = ?,Zip = ?,Phone1 = ?,Email = ?,Company = ?,FullName = ?,"
                                    "Notes = ?,Currency = ?,OneUse = OneUse + 1 WHERE ConfigID = ?;"),
                     params});
}

// ---- trips ----

namespace {
// The values of a trip in the order of the insert's column list; the update uses the same
// order with the identifier moved to its WHERE clause.
QVariantList tripParams(const std::vector<QString>& strText, const std::vector<float>& sngCosts,
                        const std::vector<QDate>& datDate, const std::vector<qint32>& lngMiles, bool withTripID)
{
    QVariantList p;
    p << element(strText, 0) << element(strText, 1);
    if (withTripID)
        p << element(strText, 3);
    p << element(datDate, 0) << element(datDate, 1) << element(lngMiles, 0) << element(lngMiles, 1)
      << element(lngMiles, 2) << element(sngCosts, 0) << element(sngCosts, 1);
    for (size_t k = 0; k < 10; ++k)
        p << element(sngCosts, 2 + k) << element(strText, 4 + k);
    p << element(sngCosts, 12) << element(sngCosts, 13) << element(strText, 2);
    return p;
}

// The columns a save writes, in the order of tripParams: the trip's own columns with TripID
// left out when it only picks the row.
QStringList writtenColumns(bool withTripID)
{
    QStringList columns = schema::tripColumns();
    if (!withTripID)
        columns.removeOne(QStringLiteral("TripID"));
    return columns;
}
}  // namespace

bool Travel::AddTrip(std::vector<QString>& strText, std::vector<float>& sngCosts, std::vector<QDate>& datDate,
                     std::vector<qint32>& lngMiles)
{
    cleanTexts(strText, 14);
    const QStringList columns = writtenColumns(true);
    const QString sql = QStringLiteral("INSERT INTO tblTrips (%1) VALUES (%2?);")
                            .arg(columns.join(QLatin1Char(',')), QStringLiteral("?,").repeated(columns.size() - 1));
    return runWrite("AddTrip", Tail::TwoLine, {sql, tripParams(strText, sngCosts, datDate, lngMiles, true)});
}

bool Travel::UpdateTrip(std::vector<QString>& strText, std::vector<float>& sngCosts, std::vector<QDate>& datDate,
                        std::vector<qint32>& lngMiles)
{
    cleanTexts(strText, 14);
    const QStringList columns = writtenColumns(false);
    QString sql = QStringLiteral("UPDATE tblTrips SET ") + columns.join(QStringLiteral(" = ?,")) +
                  QStringLiteral(" = ? WHERE TripID = ?;");
    QVariantList params = tripParams(strText, sngCosts, datDate, lngMiles, false);
    params << element(strText, 3);
    return runWrite("UpdateTrip", Tail::OneLine, {sql, params});
}

bool Travel::DeleteTrip(QString& strID)
{
    const QString id = cleanText(strID);
    // The question says how many receipts go with the trip: counted first, and the deletion's
    // transaction opens only once the question is answered.
    int receiptCount = 0;
    const bool counted = runTransaction("DeleteTrip", Tail::OneLine, [&](platform::Connection& db) {
        if (receipts::available(db)) {
            const std::vector<int> counts = receipts::countsByExpense(db, id);
            receiptCount = std::accumulate(counts.begin(), counts.end(), 0);
        }
        return true;
    });
    if (!counted)
        return false;
    QString question = QStringLiteral("Delete this Trip record?\r\n\r\nOnce deleted it can't be recovered!");
    if (receiptCount > 0)
        question += receiptCount == 1
                        ? QStringLiteral("\r\n\r\nIts receipt is deleted with it.")
                        : QStringLiteral("\r\n\r\nIts %1 receipts are deleted with it.").arg(receiptCount);
    if (!confirmed(question))
        return false;
    // The trip's receipts go with it, in the same transaction: both or neither.
    return runTransaction("DeleteTrip", Tail::OneLine, [&](platform::Connection& db) {
        db.execute(QStringLiteral("DELETE FROM tblTrips WHERE TripID = ?;"), {id});
        if (receipts::available(db))
            db.execute(QStringLiteral("DELETE FROM tblReceipts WHERE TripID = ?;"), {id});
        return true;
    });
}

namespace {
const QString kTripsInOrder = QStringLiteral("SELECT * FROM tblTrips ORDER BY EndDate,UserName COLLATE NAMES,ID;");
// Beyond this a reader is not told to make room at once: an ID far past the count says nothing.
constexpr qint64 kMostTripsToSizeFor = 16'000'000;
// As stored: no sort, so the first row comes as soon as it is read.
const QString kTripsAsStored = QStringLiteral("SELECT * FROM tblTrips ORDER BY ID;");
}  // namespace

std::unique_ptr<Recordset> Travel::LoadTrips()
{
    return runQuery({kTripsInOrder, {}});
}

void Travel::ReadTrips(const std::function<void(platform::Cursor& trips, int atMost)>& read)
{
    try {
        openConnection();
        connection().beginTrans();
        {
            // The largest ID bounds the count (IDs are whole numbers from 1), read at once from
            // the end of the table; a reader sizes its store by it.
            qint64 largest = 0;
            {
                const std::unique_ptr<platform::Cursor> last =
                    connection().query(QStringLiteral("SELECT max(ID) FROM tblTrips;"));
                if (last->next())
                    largest = last->value(0).toLongLong();
            }
            const int atMost = int(std::clamp<qint64>(largest, 0, kMostTripsToSizeFor));
            const std::unique_ptr<platform::Cursor> trips = connection().query(kTripsAsStored);
            read(*trips, atMost);
        }
        connection().commitTrans();
        connection().close();
    } catch (...) {
        failTowardsCaller();
        throw;
    }
}

std::unique_ptr<Recordset> Travel::LoadTrip(const QString& strTripID)
{
    return runQuery({QStringLiteral("SELECT * FROM tblTrips WHERE TripID = ?;"), {strTripID}});
}

std::unique_ptr<Recordset> Travel::FetchTripID()
{
    return runIdQuery("FetchTripID", {largestIssuedId(QStringLiteral("tblTrips"), QStringLiteral("NewTripID")), {}});
}
