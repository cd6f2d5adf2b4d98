// roadfarer-receipt: keeps scanned receipts with their trips from the command line, for
// scanners and scripts that drop files in a folder.
#include "dbcare/housekeeping.h"
#include "dbcare/schemaupgrade.h"
#include "offscreengui.h"
#include "platform/appinfo.h"
#include "platform/connection.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/keycache.h"
#include "platform/safewriter.h"
#include "platform/settings.h"
#include "travel/receipts.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

constexpr int kDone = 0;
constexpr int kNothing = 1;
constexpr int kFailed = 2;

const char* const kUsage =
    "usage: roadfarer-receipt [--folder FOLDER] add TRIPID KIND FILE...\n"
    "       roadfarer-receipt [--folder FOLDER] list TRIPID\n"
    "       roadfarer-receipt [--folder FOLDER] save ID OUT\n"
    "       roadfarer-receipt [--folder FOLDER] remove ID\n"
    "KIND: an expense as the trip window names it (Lodging, Meals, \"Fuel Cost\", Telephone, Repairs,\n"
    "      Towing, Gratuities, \"Parking Expense\", Miscellaneous, \"Rental Car\") or trip\n";

void say(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void print(const QString& text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}

qint64 receiptID(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok || id <= 0)
        throw platform::Error(platform::err::InvalidProcedureCall,
                              QStringLiteral("\"%1\" is no receipt number").arg(text));
    return id;
}

// The files are stored in one transaction: one that is refused stores none of them, and the
// ids are printed only once they are all kept. Each file is read and examined once.
// The tip expense keeps the label the log has always stored, "Gratuties"; it is also taken
// spelt right, as the usage writes it.
std::optional<receipts::Expense> expenseOfKind(const QString& kind)
{
    const bool spelledRight = kind.simplified().compare(QLatin1String("Gratuities"), Qt::CaseInsensitive) == 0;
    return receipts::expenseFromName(spelledRight ? QStringLiteral("Gratuties") : kind);
}

int add(platform::Connection& db, const QString& tripID, const QString& kind, const QByteArrayList& files)
{
    const std::optional<receipts::Expense> expense = expenseOfKind(kind);
    if (!expense)
        throw platform::Error(
            platform::err::InvalidProcedureCall,
            QStringLiteral("\"%1\" is no expense; give one the trip window names, or trip").arg(kind));
    QStringList added;
    db.beginTrans();
    try {
        for (const QByteArray& path : files) {
            // The path as the file system spells it: a name in another encoding is still found.
            const QByteArray bytes = receipts::readReceiptFile(path);
            const QString name = receipts::storedFileName(path);
            try {
                added << QStringLiteral("%1\t%2").arg(receipts::add(db, tripID, *expense, name, bytes)).arg(name);
            } catch (const platform::Error& e) {
                if (e.number() != 13)
                    throw;
                throw platform::Error(
                    e.number(), QStringLiteral("%1 was refused: %2").arg(receipts::shownPath(path), e.description()));
            }
        }
        db.commitTrans();
    } catch (const platform::Error&) {
        db.rollbackTrans();
        throw;
    }
    for (const QString& line : added)
        print(line);
    return kDone;
}

int list(platform::Connection& db, const QString& tripID)
{
    const std::vector<receipts::Receipt> found = receipts::list(db, tripID);
    for (const receipts::Receipt& r : found)
        print(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6")
                  .arg(r.id)
                  .arg(receipts::expenseName(r.expense), r.fileName, r.mediaType)
                  .arg(r.size)
                  .arg(r.added));
    if (found.empty())
        say(QStringLiteral("Trip %1 holds no receipts.").arg(tripID));
    return found.empty() ? kNothing : kDone;
}

// The bytes are checked against the receipt's SHA-256 before anything is written: a damaged
// receipt writes nothing.
int save(platform::Connection& db, const QString& id, const QString& out)
{
    platform::refuseProtectedTarget(QFileInfo(out).absoluteFilePath());
    std::optional<std::pair<receipts::Receipt, QByteArray>> receipt;
    try {
        receipt = receipts::readChecked(db, receiptID(id));
    } catch (const platform::Error& e) {
        if (e.number() != 13)
            throw;
        say(e.description() + QStringLiteral("; nothing was written."));
        return kNothing;
    }
    if (!receipt) {
        say(QStringLiteral("There is no receipt %1.").arg(id));
        return kNothing;
    }
    platform::writeFileAtomically(out, receipt->second, platform::FileAccess::OwnerOnly);
    return kDone;
}

int remove(platform::Connection& db, const QString& id)
{
    if (!receipts::remove(db, receiptID(id))) {
        say(QStringLiteral("There is no receipt %1.").arg(id));
        return kNothing;
    }
    return kDone;
}

// `raw` are the arguments as the system passed them: a file's name is kept as bytes, since a name
// in another encoding than the system's would not survive being made text.
int run(QByteArrayList raw)
{
    QStringList args;
    for (const QByteArray& arg : raw)
        args << QFile::decodeName(arg);
    if (args.size() >= 2 && args[0] == QLatin1String("--folder")) {
        platform::setDataFolder(args[1]);
        args = args.mid(2);
        raw = raw.mid(2);
    }
    const QString command = args.value(0);
    const bool fits = (command == QLatin1String("add") && args.size() >= 4) ||
                      (command == QLatin1String("list") && args.size() == 2) ||
                      (command == QLatin1String("save") && args.size() == 3) ||
                      (command == QLatin1String("remove") && args.size() == 2);
    if (!fits) {
        std::fputs(kUsage, stderr);
        return kFailed;
    }
    const QString folder = platform::dataFolder();
    for (const QString& note : dbcare::tidyDataFolder(folder))
        say(note);
    // A log made by an older program gains what it lacks (the receipts table, indexes) first,
    // after a backup.
    if (const QString backup = dbcare::upgradeSchema(folder); !backup.isEmpty())
        say(QStringLiteral("The trip log was brought up to date for this version; a backup of it as it was is %1.")
                .arg(backup));
    auto db = receipts::openLog();
    if (command == QLatin1String("add"))
        return add(*db, args[1], args[2], raw.mid(3));
    if (command == QLatin1String("list"))
        return list(*db, args[1]);
    if (command == QLatin1String("save"))
        return save(*db, args[1], args[2]);
    return remove(*db, args[1]);
}

}  // namespace

int main(int argc, char** argv)
{
    platform::keepOutOfCoreDumps();  // the process holds the log's key
    if (const std::optional<int> answered =
            platform::answerHelpOrVersion(argc, argv, "roadfarer-receipt", QString::fromLatin1(kUsage)))
        return *answered;
    // Thumbnails and PDF pages are drawn without a screen.
    prepareOffscreenGui();
    platform::ignoreFileSizeSignal();
    QGuiApplication app(argc, argv);
    try {
        QByteArrayList raw;
        for (int i = 1; i < argc; ++i)
            raw << QByteArray(argv[i]);
        return run(raw);
    } catch (const platform::Error& e) {
        say(e.number() == 26 ? platform::wrongKeyMessageIn(platform::dataFolder()) : e.description());
        return kFailed;
    }
}
