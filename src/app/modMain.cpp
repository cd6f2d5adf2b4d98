// Start-up of the program.
#include "modMain.h"

#include "app/backupcommands.h"
#include "app/frmConfig.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "app/openers.h"
#include "dbcare/housekeeping.h"
#include "dbcare/initdb.h"
#include "dbcare/schemaupgrade.h"
#include "gui/msgbox.h"
#include "gui/pointer.h"
#include "kit/desktopkeys.h"
#include "kit/modGlobal.h"
#include "kit/travelvoice.h"
#include "kit/windowkit.h"
#include "platform/appinfo.h"
#include "platform/connection.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "platform/safewriter.h"
#include "platform/settings.h"
#include "reports/reportobjects.h"
#include "travel/travellog.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <functional>
#include <memory>
#include <vector>

using gui::Pointer;
using gui::setAppPointer;
using platform::Error;

namespace {

const QString kRule = QStringLiteral("%") + QString(51, QLatin1Char('-')) + QStringLiteral("%");
const QString kBlankRule = QStringLiteral("%") + QString(51, QLatin1Char(' ')) + QStringLiteral("%");
const QString kProcedure = QStringLiteral("SubMain Load Procedure");
constexpr int kPrintZone = 14;
constexpr int kNotADatabase = 26;  // SQLite's answer to a wrong key as to a file that is no database

// A field in print-zone layout: followed by blanks up to the next multiple of 14 positions.
QString zoned(const QString& field, int column)
{
    const int end = column + static_cast<int>(field.size());
    const int next = (end / kPrintZone + 1) * kPrintZone;
    return field + QString(next - end, QLatin1Char(' '));
}

QString dateLine(int number)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t')).replace(QStringLiteral("  "), QStringLiteral(" "));
    QString line = zoned(locale.toString(now.date(), QLocale::ShortFormat), 0);
    line += zoned(locale.toString(now.time(), timeFormat.trimmed()), static_cast<int>(line.size()));
    line += QStringLiteral("Error:") + (number < 0 ? QStringLiteral("-") : QStringLiteral(" ")) +
            QString::number(qAbs(static_cast<qint64>(number)));
    return line;
}

// A start that cannot go on is said in a box and kept in error.log, where the README sends an
// owner who missed the box.
void tellStartupFailure(int number, const QString& text, const QString& title = platform::appTitle())
{
    setAppPointer(Pointer::Default);
    WriteErrorLog(number, text);
    gui::MsgBox(text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, title);
}

void reportStartupFailure(const Error& e)
{
    setAppPointer(Pointer::Hourglass);
    WriteErrorLog(e.number(), e.description());
    setAppPointer(Pointer::Arrow);
    gui::MsgBox(QStringLiteral("ERROR #") + QString::number(e.number()) + QStringLiteral("\r\n\r\n") + e.description() +
                    QStringLiteral("\r\n") + QStringLiteral("In the: ModMain code module") + QStringLiteral("\r\n") +
                    QStringLiteral("Procedure: ") + kProcedure,
                QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, platform::appTitle());
}

// Opens the database once before anything reads it: a wrong password or a damaged file would
// otherwise show as a program without users, trips or owner.
bool DatabaseOpens()
{
    const platform::DatabaseSettings settings = platform::readDatabaseSettings(platform::dataFolder());
    platform::Connection probe;
    probe.setConnectionString(QStringLiteral("Data Source=") + platform::dataFolder() + settings.path +
                              QStringLiteral(";"));
    probe.setDatabaseFile(platform::databaseFile(platform::dataFolder()));
    probe.setPassword(settings.password);
    probe.setMode(platform::Connection::Mode::ReadOnly);
    try {
        probe.open();
        probe.close();
        return true;
    } catch (const Error& e) {
        // Only a file the key does not open sends the owner to the password.
        const QString text = e.number() == kNotADatabase
                                 ? platform::wrongKeyMessage(probe.dataSource(), QStringLiteral("\r\n\r\n"))
                                 : QStringLiteral("The database could not be opened: ") + e.description() +
                                       QStringLiteral("\r\n\r\nNothing was changed. The database file is ") +
                                       QDir::toNativeSeparators(probe.dataSource()) + QStringLiteral(".");
        tellStartupFailure(e.number(), text);
        return false;
    }
}

// An installed program keeps the owner's data in a folder of the user's own. Its first start
// makes that folder and the database with roadfarer-initdb's own code; the owner window then
// follows as for any new database.
bool OwnDatabaseReady()
{
    if (!platform::dataFolderIsUsers())
        return true;
    const QString folder = platform::dataFolder();
    QString message;
    if (platform::prepareDataFolder(folder, &message)) {
        try {
            // A file of no bytes is what a first start that was killed leaves: it holds nothing.
            const QFileInfo database(platform::databaseFile(folder));
            if (database.exists() && !(database.isFile() && database.size() == 0))
                return true;
        } catch (const Error&) {
            return true;  // a travel.ini that cannot be read is said by the next step, with its line
        }
        if (initdb::initialiseDataFolder(folder, &message) != initdb::Result::Failed)
            return true;
    }
    tellStartupFailure(platform::err::PathFileAccess,
                       QStringLiteral("The data folder could not be set up.\r\n\r\n") + message);
    return false;
}

// Every later step reads travel.ini; a file that cannot be read as written is said once, with
// its line, instead of as a missing database.
bool SettingsReadable()
{
    try {
        platform::readDatabaseSettings(platform::dataFolder());
        return true;
    } catch (const Error& e) {
        tellStartupFailure(e.number(), e.description() + QStringLiteral("\r\n\r\nNothing was changed. Correct ") +
                                           QDir::toNativeSeparators(platform::dataFolder() + QLatin1Char('/') +
                                                                    platform::settingsFileName()) +
                                           QStringLiteral(" and start the program again."));
        return false;
    }
}

// Two copies working on one trip log would each issue the same next trip number and keep lists
// the other has changed, so the copy that starts second leaves the log to the first. The lock
// belongs to the process: a copy that ended without closing it leaves nothing in the way.
std::unique_ptr<QLockFile> g_copyLock;

// A lock from another machine, or from before this one last started, names no process that can
// be asked; the owner can tell whether a copy still runs there.
bool ForeignLockRemoved(const platform::LockHolder& holder)
{
    setAppPointer(Pointer::Default);
    const QString question =
        QStringLiteral(
            "This trip log is locked by a copy of Roadfarer %1.\r\n\r\nThat copy may have ended without "
            "closing (a crash, a power cut, or a data folder copied while it ran). Remove the lock only if "
            "no copy of Roadfarer is open there or on any other machine that uses this folder.\r\n\r\n"
            "Remove the lock and start?")
            .arg(platform::describeHolder(holder));
    if (gui::MsgBox(question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                    platform::appTitle()) != QMessageBox::Yes)
        return false;
    return platform::removeProgramLock(platform::dataFolder());
}

bool OnlyCopy()
{
    g_copyLock.reset();  // a program started again in this same process takes the lock anew
    platform::ProgramLock taken = platform::takeProgramLock(platform::dataFolder());
    if (taken.heldElsewhere && taken.holder.foreign && ForeignLockRemoved(taken.holder))
        taken = platform::takeProgramLock(platform::dataFolder());
    if (!taken.heldElsewhere) {
        g_copyLock = std::move(taken.lock);  // none where it cannot be written: nothing can be saved there
        return true;
    }
    if (taken.holder.foreign)
        return false;
    setAppPointer(Pointer::Default);
    gui::MsgBox(QStringLiteral("Roadfarer is already open on this trip log.\r\n\r\nOnly one copy can work on "
                               "it at a time: switch to the window that is open."),
                QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton, platform::appTitle());
    return false;
}

// A rekey that a killed tool left half done is finished or undone before anything opens the
// database, so that travel.ini's key opens it; old temporary files of ours go.
void TidyDataFolder()
{
    const QStringList said = dbcare::tidyDataFolder(platform::dataFolder());
    if (said.isEmpty())
        return;
    setAppPointer(Pointer::Default);
    gui::MsgBox(said.join(QStringLiteral("\r\n\r\n")), QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton,
                platform::appTitle());
}

// Runs a step and forgets its failure.
void ignoring(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

bool g_programEnded = false;

QString fieldText(platform::Recordset& row, const QString& column)
{
    try {
        const QVariant v = row.field(column);
        return v.isNull() ? QString() : v.toString();
    } catch (const platform::Error&) {
        return {};
    }
}

std::unique_ptr<platform::Recordset> readOwnerRow()
{
    return travelLog().hasComponent() ? travelLog().LoadConfig() : nullptr;
}

void takeOwnerLines(platform::Recordset& owner)
{
    strOwnerName = fieldText(owner, QStringLiteral("FullName"));
    strOwnerCity = OwnerCityLine(fieldText(owner, QStringLiteral("City")), fieldText(owner, QStringLiteral("State")),
                                 fieldText(owner, QStringLiteral("Zip")));
}

}  // namespace

QString strOwnerName;
QString strOwnerCity;
QString strHelpFile;

bool DatabaseFound()
{
    setAppPointer(Pointer::Hourglass);
    const QString folder = platform::dataFolder();
    if (QDir::cleanPath(QDir::currentPath()) != QDir::cleanPath(folder))
        QDir::setCurrent(folder);
    // The file travel.ini's Path names, as every tool opens it; readable settings were checked first.
    QString named = folder + platform::defaultDatabasePath();
    try {
        named = platform::databaseFile(folder);
    } catch (const Error&) {
    }
    const QFileInfo file(named);
    // A hidden file (a dot file here) does not count, as on the original platform.
    const bool found = file.exists() && file.isFile() && !file.isHidden();
    setAppPointer(Pointer::Arrow);
    return found;
}

void LoadOwnerProfile()
{
    std::unique_ptr<platform::Recordset> owner = readOwnerRow();
    bool empty = true;
    try {
        empty = !owner || (owner->bof() && owner->eof());
    } catch (const platform::Error&) {
    }
    if (empty) {
        setAppPointer(Pointer::Arrow);
        frmConfig::ShowModal(frmConfig::Opening::FirstUse);
        return;
    }
    setAppPointer(Pointer::Arrow);
    bool ok = false;
    const uint oneUse = fieldText(*owner, QStringLiteral("OneUse")).toUInt(&ok);
    if (!ok || oneUse > 255 || oneUse == 0) {
        frmConfig::ShowModal(frmConfig::Opening::FirstUse);
        // Read the row again so the splash shows what was just saved.
        owner = readOwnerRow();
    }
    if (owner && owner->isOpen() && !owner->eof())
        takeOwnerLines(*owner);
    setAppPointer(Pointer::Hourglass);
}

void ReadOwnerLines()
{
    try {
        const std::unique_ptr<platform::Recordset> owner = readOwnerRow();
        if (owner && owner->isOpen() && !owner->eof())
            takeOwnerLines(*owner);
    } catch (const std::exception&) {
    }
}

// A log made by an older version gains what this one keeps (the receipts table), after an
// automatic backup. A failure leaves the log as it was and the program working without receipts.
void UpgradeDatabase()
{
    try {
        dbcare::upgradeSchema(platform::dataFolder());
    } catch (const platform::Error& e) {
        setAppPointer(Pointer::Default);
        gui::MsgBox(QStringLiteral("The trip log could not be prepared for keeping receipts: %1\r\n\r\nIt is "
                                   "unchanged, and everything else works as before.")
                        .arg(e.description()),
                    QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton, platform::appTitle());
    }
}

namespace {
const char* const kKeptThroughShutDown = "keptThroughShutDown";
}

void KeepThroughShutDown(QWidget* window)
{
    window->setProperty(kKeptThroughShutDown, true);
}

void ShutDown()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->hide();
        if (!window->property(kKeptThroughShutDown).toBool())
            window->deleteLater();
    }
    releaseAllReports();
    travelLog().release();
    QDir::setCurrent(platform::dataFolder());
    setAppPointer(Pointer::Default);
    g_programEnded = true;
    QCoreApplication::exit(0);
}

bool ProgramEnded()
{
    return g_programEnded;
}

bool WriteErrorLog(int number, const QString& description)
{
    QFile log(platform::dataFolder() + QStringLiteral("/error.log"));
    const bool fresh = !log.exists();
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QStringList lines;
    if (fresh)
        lines << kRule << QStringLiteral("           Roadfarer - Error Log") << kRule;
    lines << kBlankRule << dateLine(number) << kProcedure << QStringLiteral("---") << description << kRule;
    // The log is single-byte text with CR LF line ends.
    const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
    const bool written = log.write(bytes) == bytes.size();
    log.close();
    return written && log.error() == QFileDevice::NoError;
}

void Main()
{
    g_programEnded = false;  // a program started again in this same process (the tests) runs anew
    kit::installDesktopKeys();
    kit::giveTravelItsVoice();
    platform::ignoreFileSizeSignal();
    setAppPointer(Pointer::Hourglass);
    ignoring([] { strHelpFile = platform::resourceFolder() + QStringLiteral("/help/index.html"); });
    ignoring([] {
        if (QGuiApplication::clipboard())
            QGuiApplication::clipboard()->clear();
    });
    if (!OwnDatabaseReady() || !SettingsReadable() || !OnlyCopy()) {
        ShutDown();
        return;
    }
    TidyDataFolder();

    ignoring([] { travelLog().renew(); });
    ignoring([] { RegisterChildWindows(); });
    // The component needs no registration here: the program links it directly.

    if (!DatabaseFound()) {
        tellStartupFailure(platform::err::FileNotFound,
                           QStringLiteral("Database Not Found.\r\n\r\nThe database must reside in the folder "
                                          "where it was originally installed."),
                           QStringLiteral(" ERROR - DATABASE NOT FOUND"));
        ShutDown();
        return;
    }

    if (!DatabaseOpens()) {
        ShutDown();
        return;
    }
    UpgradeDatabase();
    WatchSessionForBackup();

    const std::vector<std::function<void()>> steps = {
        [] { setAppPointer(Pointer::Hourglass); },
        [] { LoadOwnerProfile(); },
        [] { frmMain::Load(); },
        [] { frmSplash::Run(); },
        [] { QCoreApplication::processEvents(); },
        [] { setAppPointer(Pointer::Arrow); },
        [] {
            if (!frmMain::instance())
                throw Error(platform::err::ObjectNotSet);
            frmMain::instance()->show();
        },
    };
    for (const auto& step : steps) {
        // A shutdown or logout during a step (the owner window waits for an answer) ends the
        // start there.
        if (ProgramEnded())
            return;
        try {
            try {
                step();
            } catch (const Error&) {
                throw;
            } catch (const std::exception& other) {
                throw kit::asError(other);  // out of memory and the like, with their own number
            }
        } catch (const Error& e) {
            if (e.number() == platform::err::FileNotFound || e.number() == platform::err::PathFileAccess) {
                setAppPointer(Pointer::Hourglass);
                continue;
            }
            reportStartupFailure(e);
            ShutDown();
            return;
        }
    }
}
