// The schema lets the database itself refuse text too long for its column and whole numbers
// outside 32 bits, so a bad value can never be stored half-right.
#include "dbcare/initdb.h"

#include "platform/schema.h"

#include "dbcare/folderlock.h"
#include "platform/connection.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/safewriter.h"
#include "platform/settings.h"
#include "platform/settingswriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace initdb {

namespace {

QString text(const char* column, int length)
{
    return QStringLiteral("%1 TEXT NOT NULL DEFAULT '' CHECK(length(%1) <= %2)").arg(QLatin1String(column)).arg(length);
}

QString whole(const char* column)
{
    return QStringLiteral("%1 INTEGER CHECK(%1 BETWEEN -2147483648 AND 2147483647)").arg(QLatin1String(column));
}

QString amount(const char* column)
{
    return QStringLiteral("%1 REAL").arg(QLatin1String(column));
}

QString date(const char* column)
{
    return QStringLiteral("%1 DATE").arg(QLatin1String(column));
}

QString table(const char* name, const QStringList& columns)
{
    return QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, %2);")
        .arg(QLatin1String(name), columns.join(QStringLiteral(", ")));
}

QString receiptsTable()
{
    const QStringList receipts = {
        text("TripID", 20),
        // 0-9: the expense in the trip form's order; NULL: the whole trip
        QStringLiteral("Expense INTEGER CHECK(Expense BETWEEN 0 AND 9)"), text("FileName", 255), text("MediaType", 40),
        QStringLiteral("Bytes BLOB NOT NULL"), QStringLiteral("Sha256 TEXT NOT NULL CHECK(length(Sha256) = 64)"),
        QStringLiteral("Thumbnail BLOB"), QStringLiteral("Pages INTEGER NOT NULL DEFAULT 1 CHECK(Pages >= 1)"),
        QStringLiteral("Added TEXT NOT NULL DEFAULT ''")};
    return table("tblReceipts", receipts)
        .replace(QStringLiteral("CREATE TABLE "), QStringLiteral("CREATE TABLE IF NOT EXISTS "));
}

}  // namespace

QStringList schemaUpgrade()
{
    return {// Reports for a period find its trips by their start day without reading the whole
            // table. On the day, not the column: a period compares days.
            QStringLiteral("CREATE INDEX IF NOT EXISTS idxTripsStartDay ON tblTrips(substr(StartDate, 1, 10));"),
            receiptsTable(), QStringLiteral("CREATE INDEX IF NOT EXISTS idxReceiptsTripID ON tblReceipts(TripID);"),
            // A traveller's report reads that traveller's trips, not the whole table.
            QStringLiteral("CREATE INDEX IF NOT EXISTS idxTripsUserName ON tblTrips(UserName);"),
            // The summary of every trip and the CSV read the log newest first through this index
            // instead of sorting it. Descending, trips that start alike follow in the table's own
            // order, as a sort of the whole table left them.
            QStringLiteral("CREATE INDEX IF NOT EXISTS idxTripsStartDate ON tblTrips(StartDate DESC);"),
            // The currency the reports print amounts in; empty: the region's.
            QStringLiteral("ALTER TABLE tblConfig ADD COLUMN %1;").arg(text("Currency", 8)),
            QStringLiteral("PRAGMA user_version = %1;").arg(kSchemaVersion)};
}

bool addsExistingColumn(const QString& statement, const std::function<QStringList(const QString& table)>& columnsOf)
{
    static const QRegularExpression addColumn(QStringLiteral("^ALTER TABLE (\\w+) ADD COLUMN (\\w+) "));
    const QRegularExpressionMatch match = addColumn.match(statement);
    return match.hasMatch() && columnsOf(match.captured(1)).contains(match.captured(2), Qt::CaseInsensitive);
}

namespace {

QStringList schema()
{
    const QStringList users = {text("UserID", 20),   text("FName", 35), text("LName", 35), text("Add1", 35),
                               text("City", 35),     text("State", 10), text("Zip", 10),   text("Phone1", 35),
                               text("UserName", 71), text("Notes", 255)};
    QStringList trips = {text("UserName", 71),  text("Destination", 100), text("TripID", 20),   date("StartDate"),
                         date("EndDate"),       whole("OdometerStart"),   whole("OdometerEnd"), whole("TotalMiles"),
                         amount("MileageRate"), amount("TotalMileage")};
    for (size_t k = 0; k < schema::ExpenseCount; ++k) {
        trips << amount(schema::expenseColumns()[k].toLatin1().constData());
        trips << text(schema::receiptColumns()[k].toLatin1().constData(), 3);
    }
    trips << amount("TotalExpense") << amount("GrandTotal") << text("Notes", 255);
    const QStringList config = {text("ConfigID", 10), text("FName", 35), text("LName", 35),   text("Add1", 35),
                                text("Add2", 35),     text("City", 35),  text("State", 10),   text("Zip", 10),
                                text("Phone1", 35),   text("Email", 35), text("Company", 35), text("FullName", 71),
                                text("Notes", 255),   whole("OneUse")};
    return QStringList{table("tblUsers", users), table("tblTrips", trips),
                       // The owner table has no ID of its own; it is keyed by ConfigID.
                       QStringLiteral("CREATE TABLE tblConfig (%1);").arg(config.join(QStringLiteral(", "))),
                       QStringLiteral("CREATE INDEX idxUsersUserID ON tblUsers(UserID);"),
                       QStringLiteral("CREATE INDEX idxTripsTripID ON tblTrips(TripID);"),
                       QStringLiteral("CREATE INDEX idxTripsOrder ON tblTrips(EndDate, UserName);"),
                       QStringLiteral("INSERT INTO tblConfig (ConfigID, OneUse) VALUES ('C-0', 0);")} +
           schemaUpgrade();
}

void say(QString* message, const QString& text)
{
    if (message)
        *message = text;
}

// The owner's files are private whatever the umask: travel.ini holds the key, and the database's
// folder would otherwise show who keeps a log and when it changed.
bool makePrivateFolder(const QString& folder, const QString& dataFolder)
{
    // Every folder made on the way is private too (~/.local and ~/.local/share on a first
    // start), whatever the umask.
    if (!platform::makePrivateFolders(folder))
        return false;
    // Only the folders below the data folder are ours to close; the data folder is the program's.
    for (QString f = QDir::cleanPath(folder); f.startsWith(dataFolder + QLatin1Char('/'));
         f = QFileInfo(f).absolutePath())
        if (::chmod(QFile::encodeName(f).constData(), 0700) != 0)
            return false;
    return true;
}

}  // namespace

namespace {

bool isEmptyFile(const QString& file)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(file).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// The new database is built whole under a temporary name beside its place, then linked into
// place only where no database is: a killed first start leaves no half-made file in the way,
// and nothing that another process made is ever removed or replaced.
class NewDatabase {
public:
    explicit NewDatabase(const QString& file) : m_file(file)
    {
        const QFileInfo info(file);
        QByteArray pattern =
            QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            throw platform::Error(platform::err::PathFileAccess,
                                  QStringLiteral("a new file could not be made in %1").arg(info.absolutePath()));
        ::fchmod(fd, 0600);
        ::close(fd);
        m_temporary = QFile::decodeName(pattern);
    }
    ~NewDatabase()
    {
        if (!m_temporary.isEmpty())
            ::unlink(QFile::encodeName(m_temporary).constData());
    }

    void build(const QString& password)
    {
        auto con = platform::Connection::openEmptyFile(m_temporary, password, platform::Connection::newSalt());
        con->beginTrans();
        for (const QString& statement : schema())
            con->execute(statement);
        con->commitTrans();
        con->close();
        syncFile(m_temporary);
    }

    // False when a database appeared in the meantime; it is left as it is.
    bool putInPlace()
    {
        const QByteArray from = QFile::encodeName(m_temporary);
        const QByteArray to = QFile::encodeName(m_file);
        // A file of no bytes holds nothing: what a first start that was killed leaves.
        const bool placed = isEmptyFile(m_file) ? ::rename(from.constData(), to.constData()) == 0
                                                : ::link(from.constData(), to.constData()) == 0;
        if (!placed && errno != EEXIST)
            throw platform::Error(
                platform::err::PathFileAccess,
                QStringLiteral("it could not be put in place: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        syncFile(QFileInfo(m_file).absolutePath());
        return placed;
    }

private:
    static void syncFile(const QString& path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!synced && !QFileInfo(path).isDir())
            throw platform::Error(platform::err::PathFileAccess, QStringLiteral("it could not be written to disk"));
    }

    QString m_file;
    QString m_temporary;
};

Result createLocked(const QString& dataFolder, QString* message, Key key)
{
    platform::DatabaseSettings settings;
    QString file;
    try {
        settings = platform::readDatabaseSettings(dataFolder);
        file = platform::databaseFile(dataFolder);
    } catch (const platform::Error& e) {
        say(message, e.description());
        return Result::Failed;
    }
    if ((QFileInfo::exists(file) || QFileInfo(file).isSymLink()) && !isEmptyFile(file)) {
        say(message, QStringLiteral("%1 already exists; it was left as it is.").arg(file));
        return Result::Exists;
    }
    if (key == Key::OwnKey && (settings.password.isEmpty() || platform::isShippedPassword(settings.password))) {
        try {
            settings.password = platform::newDatabaseKey();
            const QString ini = dataFolder + QLatin1Char('/') + platform::settingsFileName();
            QFile current(ini);
            const QByteArray text = current.open(QIODevice::ReadOnly)
                                        ? platform::settingsTextWithPassword(current.readAll(), settings.password)
                                        : platform::databaseSettingsText(settings);
            platform::writeFileAtomically(ini, text, platform::FileAccess::OwnerOnly);
        } catch (const platform::Error& e) {
            say(message, QStringLiteral("travel.ini could not be given a key of its own: %1").arg(e.description()));
            return Result::Failed;
        }
    }
    if (settings.password.isEmpty()) {
        say(message, QStringLiteral("travel.ini sets an empty password; the database would not be encrypted."));
        return Result::Failed;
    }
    const QString ini = dataFolder + QLatin1Char('/') + platform::settingsFileName();
    if (::chmod(QFile::encodeName(ini).constData(), 0600) != 0) {
        say(message, QStringLiteral("%1 could not be made private to its owner.").arg(ini));
        return Result::Failed;
    }
    if (!makePrivateFolder(QFileInfo(file).absolutePath(), dataFolder)) {
        say(message, QStringLiteral("The folder of %1 could not be created.").arg(file));
        return Result::Failed;
    }
    try {
        NewDatabase database(file);
        database.build(settings.password);
        if (!database.putInPlace()) {
            say(message, QStringLiteral("%1 already exists; it was left as it is.").arg(file));
            return Result::Exists;
        }
    } catch (const platform::Error& e) {
        say(message, QStringLiteral("%1 could not be created: %2").arg(file, e.description()));
        return Result::Failed;
    }
    say(message, QStringLiteral("Created %1").arg(file));
    return Result::Created;
}

}  // namespace

Result createProgramDatabase(const QString& folder, QString* message, Key key)
{
    const QString dataFolder = QDir::cleanPath(QDir(folder).absolutePath());
    // Two first starts at once would each give travel.ini a key of its own and each make a
    // database: one at a time, the second finds the first one's.
    dbcare::FolderLock lock(dataFolder, dbcare::FolderLock::Wait::Yes);
    if (!lock.held() && QFileInfo(dataFolder).isDir()) {
        say(message, QStringLiteral("The folder %1 could not be locked for creating the database.").arg(dataFolder));
        return Result::Failed;
    }
    return createLocked(dataFolder, message, key);
}

QStringList schemaStatements()
{
    return schema();
}

QStringList schemaObjects()
{
    static const QRegularExpression created(QStringLiteral("^CREATE (TABLE|INDEX) (?:IF NOT EXISTS )?(\\w+)"));
    // AUTOINCREMENT keeps its counters in a table of the library's own.
    QStringList objects{QStringLiteral("table sqlite_sequence")};
    for (const QString& statement : schema()) {
        const QRegularExpressionMatch match = created.match(statement);
        if (match.hasMatch())
            objects << match.captured(1).toLower() + QLatin1Char(' ') + match.captured(2);
    }
    return objects;
}

Result initialiseDataFolder(const QString& folder, QString* message)
{
    if (!platform::prepareDataFolder(folder, message))
        return Result::Failed;
    return createProgramDatabase(folder, message);
}

}  // namespace initdb
