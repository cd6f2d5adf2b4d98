// Importing trips into the log: the preview against the stored trips, then the backup, the
// numbers and the one transaction.
#include "imports/importstore.h"

#include "dbcare/backup.h"
#include "platform/error.h"
#include "platform/money.h"
#include "travel/travellog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <limits>

using platform::Error;

namespace imports {

namespace {

const QString kRule = QStringLiteral("%") + QString(51, QLatin1Char('-')) + QStringLiteral("%");

// Compares the paths with links and relative parts resolved, so another spelling of one file still
// matches. canonicalFilePath is empty for a file that does not exist; without the isEmpty test two
// missing files would count as the same one.
bool sameFile(const QString& a, const QString& b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

QByteArray fileBytes(const QString& file, const QString& folder)
{
    if (sameFile(file, dbcare::databaseFile(folder)))
        throw Error(platform::err::PathFileAccess,
                    QStringLiteral("%1 is the log itself; only a CSV file can be imported").arg(file));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(platform::err::FileNotFound, QStringLiteral("%1 cannot be read: %2").arg(file, in.errorString()));
    return in.readAll();
}

// The number after the largest one ever issued, as a save takes it: 1 when none was.
qint64 nextNumber(const std::unique_ptr<platform::Recordset>& largest, const QString& column)
{
    if (!largest)
        throw Error(platform::err::ObjectNotSet, QStringLiteral("the next number cannot be read"));
    const QVariant value = largest->field(column);
    if (value.isNull())
        return 1;
    // toLongLong gives 0 for text that is no number, so the flag is what keeps such a value from
    // restarting the numbers at 1.
    bool isNumber = false;
    const qlonglong id = value.toLongLong(&isNumber);
    if (!isNumber || id < 0)
        throw Error(platform::err::TypeMismatch);
    return id + 1;
}

QStringList numbered(const QString& prefix, qint64 first, qsizetype count)
{
    // first + count is one past the last number issued, and that sum must still fit 32 bits. With
    // first 41 and count 3 the sum is 44 and the loop yields 41, 42 and 43.
    if (first + count > std::numeric_limits<qint32>::max())
        throw Error(platform::err::Overflow);
    QStringList ids;
    for (qsizetype i = 0; i < count; ++i)
        ids << prefix + QString::number(first + i);
    return ids;
}

// A traveller's user row: the last word as the last name, the rest as the first.
UserFields userRow(const QString& name, const QString& userID)
{
    // "Anna Maria Berg" splits into "Anna Maria" and "Berg". A single word has no blank, so space
    // is -1, the first name stays empty and mid(0) takes the whole word as the last name.
    const qsizetype space = name.lastIndexOf(QLatin1Char(' '));
    const QString first = space < 0 ? QString() : name.left(space);
    const QString last = name.mid(space + 1);
    return {first, last, {}, {}, {}, {}, {}, name, {}, userID};
}

// The import beside the program's other events in error.log: single-byte text, CR LF lines.
void noteInErrorLog(const QString& folder, const QString& text)
{
    QFile log(folder + QStringLiteral("/error.log"));
    // Asked before open, because opening for append creates the file and the heading goes only
    // into a new one.
    const bool fresh = !log.exists();
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;  // the import itself is stored; a log that cannot be written says nothing more
    QStringList lines;
    if (fresh)
        lines << kRule << QStringLiteral("           Roadfarer - Error Log") << kRule;
    lines << QDateTime::currentDateTime().toString(Qt::ISODate) << QStringLiteral("Import") << QStringLiteral("---")
          << text << kRule;
    // join puts breaks only between lines; the one added here ends the entry, so that the next
    // append starts on its own line.
    log.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

}  // namespace

Known knownInLog()
{
    const std::unique_ptr<platform::Recordset> trips = travelLog().LoadTrips();
    const std::unique_ptr<platform::Recordset> users = travelLog().LoadUsers();
    if (!trips || !users)
        throw Error(platform::err::ObjectNotSet, QStringLiteral("the log cannot be read"));
    return knownFrom(*trips, *users);
}

Preview previewFile(const QString& file, const QString& folder)
{
    const CsvFile csv = readCsv(fileBytes(file, folder));
    return preview(csv, detectChoices(csv), knownInLog());
}

Outcome storeImport(const Preview& preview, const QString& folder, const QObject* by)
{
    // One row in error refuses the whole import, before a backup is made or a number read.
    if (preview.errors > 0)
        throw Error(platform::err::InvalidProcedureCall,
                    QStringLiteral("%1 row(s) have errors; nothing was stored").arg(preview.errors));
    Outcome outcome;
    outcome.backup = dbcare::automaticBackup(folder);
    // One number for each row that comes in: preview() counted incoming with the same comesIn test
    // as the loop below, and tripIDs is indexed on that basis.
    outcome.tripIDs = numbered(QStringLiteral("T-"), nextNumber(travelLog().FetchTripID(), QStringLiteral("NewTripID")),
                               preview.incoming);
    outcome.userIDs = numbered(QStringLiteral("U-"), nextNumber(travelLog().FetchUserID(), QStringLiteral("NewUserID")),
                               preview.newTravellers.size());
    std::vector<UserFields> users;
    for (qsizetype i = 0; i < preview.newTravellers.size(); ++i)
        users.push_back(userRow(preview.newTravellers[i], outcome.userIDs[i]));
    std::vector<QVariantList> trips;
    for (const RowFate& row : preview.rows) {
        if (!preview.comesIn(row)) {
            outcome.skipped += row.kind == RowFate::Duplicate ? 1 : 0;
            continue;
        }
        trips.push_back(row.trip.values);
        // The row just added takes the ID at its own index: the third trip stored gets tripIDs[2],
        // however many skipped rows lay between. The reader left this position empty.
        trips.back()[2] = outcome.tripIDs[qsizetype(trips.size() - 1)];  // TripID
    }
    travelLog().importTrips(users, trips, by);
    // Reached only when importTrips has returned without throwing, so the note speaks of stored
    // trips.
    noteInErrorLog(folder, QStringLiteral("%1 trip(s) imported (%2 duplicate(s) skipped, %3 traveller(s) added), "
                                          "grand total %4; backup %5")
                               .arg(trips.size())
                               .arg(outcome.skipped)
                               .arg(users.size())
                               .arg(money::unitsText(preview.grandCents, 2), outcome.backup));
    return outcome;
}

}  // namespace imports
