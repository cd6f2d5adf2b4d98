// The Travel component: connection frame, failure ways and every operation on the tables.
#include "travel.h"
#include "travel/filestore.h"

#include "platform/appinfo.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/faultpoint.h"
#include "platform/schema.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <cstdio>

using platform::element;
using platform::Error;

namespace {

const QString kCRLF = QStringLiteral("\r\n");
constexpr int kBusy = 5;    // SQLITE_BUSY: another connection holds the lock
constexpr int kLocked = 6;  // SQLITE_LOCKED

// With oneLineTail the last two parts share a line, otherwise they stand on two. Error 13 in
// AddUser reads "ERROR # 13", a blank line, the description, "In the Dynamic Link Library" and, on
// its own line, "Function: AddUser".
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
    // Only platform::Error is swallowed; an exception of another type still leaves through here.
    try {
        step();
    } catch (const Error&) {
    }
}

// One set of callbacks for the whole program, made on first use and shared by every Travel object.
Travel::Voice& voice()
{
    static Travel::Voice v;
    return v;
}

// A deletion's question, asked before the deletion's transaction opens: Yes goes on; No (the
// other button of a plain question) or Cancel leaves everything as it is.
bool confirmed(const QString& question, bool cancel = false)
{
    // Without an ask callback the answer is No, so a program that set no voice deletes nothing.
    return voice().ask && voice().ask(question, QStringLiteral("** WARNING **"), cancel);
}

// Without a tell callback the text goes to stderr, on a copy whose CR LF pairs become plain line
// feeds.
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
    // NULs go first: a blank hidden behind a trailing NUL would otherwise not be at the end when
    // the trimming looks for it.
    s.remove(QChar(u'\0'));
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s[first] == QLatin1Char(' '))
        ++first;
    while (last > first && s[last - 1] == QLatin1Char(' '))
        --last;
    // "  Ann Lee " has 10 characters: first stops at 2, last at 9, and the 7 between are kept.
    // Text of blanks alone ends with first equal to last and gives an empty string. Inner blanks,
    // tabs and line breaks stay.
    return s.mid(first, last - first);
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

// The store gets a function instead of a connection because the connection is made only in the
// body below and can be replaced later. The function holds this object's address, so the object
// must stay where it is as long as the store uses it.
Travel::Travel() : m_store(std::make_unique<FileStore>([this]() -> platform::Connection& { return connection(); }))
{
    // A failure caught here does not leave the constructor: the object exists without a
    // connection, and connection() throws ObjectNotSet from then on. An empty folder and settings
    // that cannot be read end in the same message.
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

// Takes over a ready store and sets up no connection, reads no settings and shows no message.
Travel::Travel(std::unique_ptr<Store> store) : m_store(std::move(store))
{
}

Travel::~Travel() = default;

// The function given to the FileStore looks this member up each time it is called, so it yields
// the new connection from here on.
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

// Works on a copy, so the caller's text stays as it was although the reference is not const:
// "O'Hare " returns "O''Hare".
QString Travel::StripTic(QString& strText)
{
    QString s = strText;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return cleanText(s);
}

// The error goes on to the caller in every case; the message is extra. Under runQuery, which
// swallows the error, it is the only sign that the store was busy.
void Travel::openConnection()
{
    try {
        m_store->open();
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

std::unique_ptr<Recordset> Travel::runQuery(const Read& read)
{
    // Each step is guarded by itself, so a failed read still reaches commit and close and does not
    // leave the store open. Callers get null when the read threw, which differs from an empty set,
    // and they learn no reason.
    std::unique_ptr<Recordset> rs;
    ignoring([&] { openConnection(); });
    ignoring([&] { m_store->begin(); });
    ignoring([&] { rs = read(*m_store); });
    ignoring([&] { m_store->commit(); });
    ignoring([&] { m_store->close(); });
    return rs;
}

// Called from catch blocks that rethrow afterwards. A failure to close is dropped here so that it
// cannot take the place of the error on its way to the caller.
void Travel::failTowardsCaller()
{
    // The caller gets the error; a connection left open would refuse every later call.
    ignoring([&] {
        if (m_store->isOpen())
            m_store->close();
    });
}

// Three ways out: true once committed and closed; false when the work declined (silently) or
// failed with a platform::Error that was told to the user; an exception when cleaning up after
// such a failure failed too.
bool Travel::runTransaction(const char* method, Tail tail, const Work& work)
{
    try {
        openConnection();
        m_store->begin();
        if (!work(*m_store)) {
            m_store->rollback();
            m_store->close();
            return false;
        }
        platform::faultPoint("travel:before-commit");
        m_store->commit();
        m_store->close();
        return true;
    } catch (const Error& e) {
        try {
            // When one of these two throws, the caller receives that error rather than the first
            // one, and no message is shown.
            m_store->rollback();
            m_store->close();
        } catch (const Error&) {
            failTowardsCaller();
            throw;
        }
        m_strFunction = QString::fromLatin1(method);
        // Told only after rollback and close, so a message box waiting for the user does not hold
        // the transaction open.
        tell(writeErrorText(e, m_strFunction, tail == Tail::OneLine));
        return false;
    }
}

// Like runTransaction, but for a read whose failure must not pass unnoticed as it does in
// runQuery. If the rows were already read when commit or close failed, they are still returned
// after the message; without rows the caller gets an exception.
std::unique_ptr<Recordset> Travel::runIdQuery(const char* method, const Read& read)
{
    std::unique_ptr<Recordset> rs;
    try {
        openConnection();
        m_store->begin();
        rs = read(*m_store);
        m_store->commit();
        m_store->close();
        // Pending events run once the store is closed, so a handler that calls the component again
        // does not meet this call's open transaction.
        QCoreApplication::processEvents();
        return rs;
    } catch (const Error& e) {
        try {
            m_store->rollback();
            // This throw lands in the catch just below, which closes the store. The caller then
            // sees ObjectNotSet instead of the error that stopped the read.
            if (!rs)  // nothing to detach
                throw Error(platform::err::ObjectNotSet);
            m_store->close();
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
    // Trims in place, so the caller's vector changes. The bound is the smaller of count and the
    // vector's size; texts beyond count keep their blanks.
    for (size_t i = 0; i < count && i < strText.size(); ++i)
        strText[i] = cleanText(strText[i]);
}

// ---- queries of the frame ----

std::unique_ptr<Recordset> Travel::VerifyFiles(quint8 bytType)
{
    // Any other number returns null without opening the store; a failed read gives null as well.
    switch (bytType) {
    case 0:
        return runQuery([](Store& store) { return store.userIds(); });
    case 1:
        return runQuery([](Store& store) { return store.firstTripId(); });
    default:
        return nullptr;
    }
}

std::unique_ptr<Recordset> Travel::LoadConfig()
{
    return runQuery([](Store& store) { return store.owner(); });
}

std::unique_ptr<Recordset> Travel::LoadOneUse()
{
    return runQuery([](Store& store) { return store.ownerUses(); });
}

// ---- users and owner ----

namespace {
// The question for a user whose name trips carry: they stay, under that name.
QString keptTripsQuestion(const QString& userName, qint32 trips)
{
    // All three texts are filled in by one arg() call, so a name that itself contains "%2" is not
    // expanded. For "Ann Lee" with 3 trips it begins "Ann Lee has 3 trips." and goes on "keep the
    // trips? They stay listed under the name Ann Lee".
    return QStringLiteral(
               "%1 has %2.\r\n\r\nDelete the User record and keep %3 listed under the name %1, in the "
               "trip lists, the reports and the choice of traveller.\r\n\r\nOnce deleted the User "
               "record can't be recovered!")
        .arg(userName, trips == 1 ? QStringLiteral("1 trip") : QStringLiteral("%1 trips").arg(trips),
             trips == 1 ? QStringLiteral("the trip? It stays") : QStringLiteral("the trips? They stay"));
}
}  // namespace

bool Travel::AddUser(std::vector<QString>& strText)
{
    cleanTexts(strText, 10);
    return runTransaction("AddUser", Tail::TwoLine, [&](Store& store) {
        store.addUser(strText);
        return true;
    });
}

// Changes the user's row alone: trips stored under the former name keep it. UpdateUserAndTrips
// carries a new name over to them.
bool Travel::UpdateUser(std::vector<QString>& strText)
{
    cleanTexts(strText, 10);
    return runTransaction("UpdateUser", Tail::TwoLine, [&](Store& store) {
        store.updateUser(strText);
        return true;
    });
}

// Both writes share one transaction, so a failure in either leaves the user and the trips with the
// old name.
bool Travel::UpdateUserAndTrips(std::vector<QString>& strText)
{
    cleanTexts(strText, 10);
    return runTransaction("UpdateUserAndTrips", Tail::TwoLine, [&](Store& store) {
        // The trips first: they are found by the name the user row still holds.
        store.renameTripsOfUser(element(strText, 9), element(strText, 7));
        store.updateUser(strText);
        return true;
    });
}

bool Travel::runDeletion(const char* method, const std::function<Question(Store&)>& question,
                         const std::function<void(Store&)>& remove)
{
    // Two transactions with the question between them, so the store is closed while the user
    // thinks. Counts in the question are those of the first transaction. False means that the
    // question could not be prepared, the user declined or the removal failed.
    Question asked;
    if (!runTransaction(method, Tail::OneLine, [&](Store& store) {
            asked = question(store);
            return true;
        }))
        return false;
    if (!confirmed(asked.text, asked.cancel))
        return false;
    return runTransaction(method, Tail::OneLine, [&](Store& store) {
        remove(store);
        return true;
    });
}

bool Travel::DeleteUser(QString& strID)
{
    // The trimmed copy picks the row; the caller's ID is not altered.
    const QString id = cleanText(strID);
    return runDeletion(
        "DeleteUser", [](Store&) { return Question{kDeleteUserQuestion}; },
        [&](Store& store) { store.deleteUser(id); });
}

bool Travel::DeleteUserKeepingTrips(QString& strID)
{
    const QString id = cleanText(strID);
    // The question names the trips that stay under the user's name.
    const auto question = [&](Store& store) {
        const std::optional<std::pair<QString, qint32>> user = store.userWithTripCount(id);
        // A user who is gone or has no trips gets the plain question; only the one that names
        // trips offers Cancel.
        if (!user || user->second == 0)
            return Question{kDeleteUserQuestion};
        return Question{keptTripsQuestion(user->first, user->second), true};
    };
    return runDeletion("DeleteUserKeepingTrips", question, [&](Store& store) { store.deleteUser(id); });
}

qint32 Travel::CountUserTrips(const QString& strUserName)
{
    // The count comes out through the capture, since runQuery can only return a recordset; the
    // null one handed back is a filler. -1 stays when counting failed, so it must not be read as
    // 0, which means no trips.
    qint32 trips = -1;
    const QString name = cleanText(strUserName);
    runQuery([&](Store& store) {
        trips = store.tripsUnderName(name);
        return std::unique_ptr<Recordset>();
    });
    return trips;
}

std::unique_ptr<Recordset> Travel::LoadUsers()
{
    return runQuery([](Store& store) { return store.users(); });
}

// Gives the largest ID issued, not the next free one. It goes through runIdQuery because a failure
// taken for "none issued yet" could lead to an ID being used twice.
std::unique_ptr<Recordset> Travel::FetchUserID()
{
    return runIdQuery("FetchUserID", [](Store& store) { return store.largestUserId(); });
}

bool Travel::UpdateConfig(std::vector<QString>& strText)
{
    cleanTexts(strText, 13);
    // An empty currency (12): the reports print the region's.
    return runTransaction("UpdateConfig", Tail::TwoLine, [&](Store& store) {
        store.updateOwner(strText);
        return true;
    });
}

// ---- trips ----

namespace {
// The values of a trip in the order of the trip columns; the update leaves out the identifier,
// which picks the row.
QVariantList tripParams(const std::vector<QString>& strText, const std::vector<float>& sngCosts,
                        const std::vector<QDate>& datDate, const std::vector<qint32>& lngMiles, bool withTripID)
{
    // The order must match the trip columns, as nothing here names them. With the identifier there
    // are 33 values: 2 texts, the ID, 2 dates, 3 mileages, 2 costs, 10 pairs of cost and text, 2
    // costs and a last text. Without it there are 32.
    QVariantList p;
    p << element(strText, 0) << element(strText, 1);
    if (withTripID)
        p << element(strText, 3);
    p << element(datDate, 0) << element(datDate, 1) << element(lngMiles, 0) << element(lngMiles, 1)
      << element(lngMiles, 2) << element(sngCosts, 0) << element(sngCosts, 1);
    // Pairs each cost with its text: k = 0 takes cost 2 and text 4, k = 9 takes cost 11 and text
    // 13.
    for (size_t k = 0; k < 10; ++k)
        p << element(sngCosts, 2 + k) << element(strText, 4 + k);
    p << element(sngCosts, 12) << element(sngCosts, 13) << element(strText, 2);
    return p;
}
}  // namespace

bool Travel::AddTrip(std::vector<QString>& strText, std::vector<float>& sngCosts, std::vector<QDate>& datDate,
                     std::vector<qint32>& lngMiles)
{
    // 14 covers texts 0 to 13, the highest index tripParams() reads.
    cleanTexts(strText, 14);
    return runTransaction("AddTrip", Tail::TwoLine, [&](Store& store) {
        store.addTrip(tripParams(strText, sngCosts, datDate, lngMiles, true));
        return true;
    });
}

bool Travel::UpdateTrip(std::vector<QString>& strText, std::vector<float>& sngCosts, std::vector<QDate>& datDate,
                        std::vector<qint32>& lngMiles)
{
    cleanTexts(strText, 14);
    return runTransaction("UpdateTrip", Tail::OneLine, [&](Store& store) {
        // The ID, text 3, travels apart from the values because it picks the row instead of being
        // written.
        store.updateTrip(tripParams(strText, sngCosts, datDate, lngMiles, false), element(strText, 3));
        return true;
    });
}

bool Travel::DeleteTrip(QString& strID)
{
    const QString id = cleanText(strID);
    // The question says how many receipts go with the trip; they go in the trip's transaction.
    const auto question = [&](Store& store) {
        QString text = QStringLiteral("Delete this Trip record?\r\n\r\nOnce deleted it can't be recovered!");
        const int receipts = store.receiptCount(id);
        // A trip without receipts keeps the plain question; with 4 the added line says "Its 4
        // receipts are deleted with it."
        if (receipts > 0)
            text += receipts == 1 ? QStringLiteral("\r\n\r\nIts receipt is deleted with it.")
                                  : QStringLiteral("\r\n\r\nIts %1 receipts are deleted with it.").arg(receipts);
        return Question{text};
    };
    return runDeletion("DeleteTrip", question, [&](Store& store) { store.deleteTrip(id); });
}

std::unique_ptr<Recordset> Travel::LoadTrips()
{
    return runQuery([](Store& store) { return store.trips(); });
}

// The callback runs inside the open transaction, so it should finish its reading there and not
// call other operations of this object, which would open and close the same store.
void Travel::ReadTrips(const std::function<void(platform::Cursor& trips, int atMost)>& read)
{
    try {
        openConnection();
        m_store->begin();
        m_store->readTrips(read);
        m_store->commit();
        m_store->close();
    } catch (...) {
        // Catches everything, including what the callback throws, so the store is closed before
        // the exception goes on. Unlike runQuery, a failed read reaches the caller.
        failTowardsCaller();
        throw;
    }
}

std::unique_ptr<Recordset> Travel::LoadTrip(const QString& strTripID)
{
    // The ID is passed on as given, without trimming. An empty set means the trip is gone, null
    // that the read failed.
    return runQuery([&](Store& store) { return store.trip(strTripID); });
}

std::unique_ptr<Recordset> Travel::FetchTripID()
{
    return runIdQuery("FetchTripID", [](Store& store) { return store.largestTripId(); });
}
