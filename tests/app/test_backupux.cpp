// The File menu's backups as the owner meets them: where Back Up suggests writing, the key saved
// beside a backup, and the Restore Database window's list of copies and its question.
#include "app/frmMain.h"
#include "common/programrun.h"
#include "common/responder.h"
#include "common/seed.h"
#include "common/testfolder.h"
#include "common/windowdriver.h"
#include "dbcare/backup.h"
#include "dbcare/keyedfile.h"
#include "kit/datebox.h"
#include "platform/datetext.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using programrun::closeProgram;
using programrun::trigger;

const QString kKey = QStringLiteral("kx7352");

// A program folder whose owner information was saved once, so start-up asks nothing, holding
// trips that start on the given dates.
struct Log : TestFolder {
    explicit Log(const std::vector<QDate>& starts = {})
    {
        installResources();
        exec(QStringLiteral("UPDATE tblConfig SET OneUse = 1, FullName = 'Ann Lee';"));
        addTrips(starts);
    }
    void addTrips(const std::vector<QDate>& starts) const
    {
        for (const QDate& start : starts) {
            TripRow trip;
            trip.tripID = QStringLiteral("T-%1").arg(tripCount() + 1);
            trip.start = trip.end = start;
            insertTrip(*this, trip);
        }
    }
    int tripCount() const { return scalar(QStringLiteral("SELECT count(*) FROM tblTrips;")).toInt(); }
    QString file(const QString& relative) const { return path() + QLatin1Char('/') + relative; }
};

void setModified(const QString& file, const QDateTime& when)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << file.toStdString();
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

QString shownDate(const QDate& date)
{
    return QLocale().toString(date, platform::shortDateFormat());
}

// Runs `act` on the file dialog named `name` while `open` runs.
void withFileDialog(const QString& name, const std::function<void()>& open,
                    const std::function<void(QFileDialog*)>& act)
{
    drive::whileModal(name, open, [&act](QWidget* window) { act(static_cast<QFileDialog*>(window)); });
}

void chooseFile(QFileDialog* dialog, const QString& file)
{
    // Replacing a file is the program's to refuse or do, not the dialog's to ask.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->selectFile(file);
    static_cast<QDialog*>(dialog)->accept();
}

struct Row {
    QString name, kind, trips, newest;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << '{' << row.name.toStdString() << " | " << row.kind.toStdString() << " | " << row.trips.toStdString() << " | "
        << row.newest.toStdString() << '}';
}

std::vector<Row> rowsOf(QWidget* window)
{
    std::vector<Row> rows;
    auto* list = drive::find<QTreeWidget>(window, QStringLiteral("lvwBackups"));
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows.push_back({item->text(0), item->text(1), item->text(4), item->text(5)});
    }
    return rows;
}

// Selects the row of `file` in the Restore window's list.
void selectCopy(QWidget* window, const QString& file)
{
    auto* list = drive::find<QTreeWidget>(window, QStringLiteral("lvwBackups"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(drive::pickRow(list, QFileInfo(file).fileName())) << file.toStdString();
}

void inRestoreWindow(const std::function<void(QWidget*)>& act)
{
    drive::whileModal(
        QStringLiteral("frmRestore"), [] { trigger(QStringLiteral("mnuFileRestore")); }, act);
}

}  // namespace

// ---- Back Up ----

// Today's name in the folder of the last backup, else in Documents (else home), and never in the
// data folder, even when the last backup went there.
TEST(BackUpMenu, SuggestsTodaysNameInTheLastBackupFolderButNeverTheDataFolder)
{
    Log log;
    const QTemporaryDir elsewhere;
    const QString copies = elsewhere.path();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString fallback = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    const QString name = QStringLiteral("Roadfarer backup %1.mdb").arg(QDate::currentDate().toString(Qt::ISODate));
    struct Step {
        QString expectedFolder, writeTo;
    };
    const Step steps[] = {{fallback, copies}, {copies, log.path()}, {fallback, QString()}};
    ASSERT_TRUE(programrun::startProgram());
    for (const Step& step : steps) {
        Responder responder;
        QString suggested;
        withFileDialog(
            QStringLiteral("dlgBackUpFile"), [] { trigger(QStringLiteral("mnuFileBackUp")); },
            [&](QFileDialog* dialog) {
                suggested = dialog->selectedFiles().value(0);
                if (!step.writeTo.isEmpty())
                    chooseFile(dialog, step.writeTo + QLatin1Char('/') + name);
            });
        EXPECT_EQ(suggested, QDir(step.expectedFolder).absolutePath() + QLatin1Char('/') + name);
        if (step.writeTo.isEmpty())
            continue;
        const QString written = step.writeTo + QLatin1Char('/') + name;
        EXPECT_TRUE(dbcare::opensWith(written, kKey));
        ASSERT_EQ(responder.asked().size(), 1u);
        const gui::MessageRequest& done = responder.asked()[0];
        EXPECT_TRUE(done.text.contains(written)) << done.text.toStdString();
        EXPECT_EQ(done.buttons, QMessageBox::Ok | QMessageBox::Save);
        EXPECT_EQ(done.defaultButton, QMessageBox::Ok);
        ASSERT_EQ(done.captions.size(), 1);
        EXPECT_EQ(done.captions[0].second, QStringLiteral("Save Key..."));
    }
    closeProgram();
}

// ---- Save Key ----

// The key file, reached from the menu after its question or from a backup's message, is the
// owner's alone whatever the umask, and its second line opens the database.
TEST(SaveKey, WritesAPrivateFileWhoseKeyOpensTheDatabase)
{
    Log log({QDate(2024, 5, 1)});
    // Every file the user makes would otherwise be readable by all.
    const struct Umask {
        mode_t previous = ::umask(0);
        ~Umask() { ::umask(previous); }
    } openUmask;
    ASSERT_TRUE(programrun::startProgram());
    struct Route {
        const char* name;
        std::function<void()> open;
        std::vector<QMessageBox::StandardButton> answers;
    };
    const auto backUp = [&log] {
        withFileDialog(
            QStringLiteral("dlgBackUpFile"), [] { trigger(QStringLiteral("mnuFileBackUp")); },
            [&log](QFileDialog* dialog) { chooseFile(dialog, log.file(QStringLiteral("copy.mdb"))); });
    };
    const Route routes[] = {{"menu", [] { trigger(QStringLiteral("mnuFileSaveKey")); }, {QMessageBox::Yes}},
                            {"backup message", backUp, {QMessageBox::Save}}};
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        Responder responder;
        for (const auto answer : route.answers)
            responder.answer(answer);
        const QString out =
            log.file(QStringLiteral("key-%1.txt").arg(QString::fromLatin1(route.name).section(' ', 0, 0)));
        // The key's dialog opens while the backup's is still being driven; both wait their turn.
        withFileDialog(QStringLiteral("dlgSaveKeyFile"), route.open,
                       [&out](QFileDialog* dialog) { chooseFile(dialog, out); });
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[0].contains(QDir::toNativeSeparators(log.path()))) << lines[0].toStdString();
        EXPECT_TRUE(dbcare::opensWith(log.databaseFile(), lines[1]));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        for (const QString& text : responder.texts())
            EXPECT_FALSE(text.contains(kKey)) << text.toStdString();
    }
    closeProgram();
}

// The key offered after a backup is proposed in Documents (else the home folder), never beside the
// backup it opens.
TEST(SaveKey, ProposesDocumentsApartFromTheBackupJustWritten)
{
    Log log;
    const QTemporaryDir elsewhere;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString expected = QDir(QFileInfo(documents).isDir() ? documents : QDir::homePath()).absolutePath();
    ASSERT_TRUE(programrun::startProgram());
    Responder responder;
    responder.answer(QMessageBox::Save);
    QString proposed;
    withFileDialog(
        QStringLiteral("dlgSaveKeyFile"),
        [&] {
            withFileDialog(
                QStringLiteral("dlgBackUpFile"), [] { trigger(QStringLiteral("mnuFileBackUp")); },
                [&](QFileDialog* dialog) { chooseFile(dialog, elsewhere.path() + QStringLiteral("/copy.mdb")); });
        },
        [&](QFileDialog* dialog) { proposed = dialog->selectedFiles().value(0); });
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path() + QStringLiteral("/copy.mdb")));
    EXPECT_EQ(proposed, expected + QStringLiteral("/Roadfarer database key.txt"));
    closeProgram();
}

// No to the question writes nothing; the files a backup may not replace are refused and stay.
TEST(SaveKey, WritesNothingWithoutYesAndNeverOverTheProgramsOwnFiles)
{
    Log log;
    ASSERT_TRUE(programrun::startProgram());
    {
        Responder responder;
        responder.answer(QMessageBox::No);
        trigger(QStringLiteral("mnuFileSaveKey"));
        ASSERT_EQ(responder.asked().size(), 1u);
        EXPECT_EQ(responder.asked()[0].defaultButton, QMessageBox::No);
        EXPECT_TRUE(responder.asked()[0].text.contains(QStringLiteral("in the clear")));
    }
    QDir().mkpath(dbcare::backupFolder(log.path()));
    // The running program holds roadfarer.lock.
    for (const QString& target : {log.databaseFile(), log.file(QStringLiteral("roadfarer.lock")),
                                  dbcare::backupFolder(log.path()) + QStringLiteral("/key.txt")}) {
        SCOPED_TRACE(target.toStdString());
        const QByteArray before = QFileInfo::exists(target) ? fileChecksum(target) : QByteArray();
        Responder responder;
        responder.answer(QMessageBox::Yes);
        withFileDialog(
            QStringLiteral("dlgSaveKeyFile"), [] { trigger(QStringLiteral("mnuFileSaveKey")); },
            [&target](QFileDialog* dialog) { chooseFile(dialog, target); });
        ASSERT_EQ(responder.asked().size(), 2u);
        EXPECT_EQ(responder.asked()[1].icon, QMessageBox::Critical);
        EXPECT_EQ(QFileInfo::exists(target) ? fileChecksum(target) : QByteArray(), before);
    }
    closeProgram();
}

// ---- Restore ----

// Two automatic backups, a copy an earlier restore kept and a file the key does not open, with
// times apart so that their order is known.
struct Copies {
    QString older, newer, kept, unreadable;
};

Copies makeCopies(Log& log)
{
    Copies c;
    c.older = dbcare::automaticBackup(log.path(), QDateTime(QDate(2024, 5, 1), QTime(9, 0)));  // 1 trip
    log.addTrips({QDate(2024, 6, 10)});
    c.newer = dbcare::automaticBackup(log.path(), QDateTime(QDate(2024, 6, 11), QTime(9, 0)));  // 2 trips
    log.addTrips({QDate(2024, 7, 20), QDate(2024, 7, 2)});
    // Restoring the older backup keeps the 4-trip log aside; the log then holds 1 trip.
    c.kept = dbcare::restoreDatabase(log.path(), c.older, QDateTime(QDate(2024, 8, 1), QTime(9, 0)));
    c.unreadable = dbcare::backupFolder(log.path()) + QStringLiteral("/travel-20240901-090000.mdb");
    log.writeFile(QStringLiteral("mdb/backups/travel-20240901-090000.mdb"), QByteArray(4096, 'x'));
    const QDateTime day(QDate(2024, 9, 1), QTime(9, 0));
    setModified(c.older, day.addDays(-3));
    setModified(c.newer, day.addDays(-2));
    setModified(c.kept, day.addDays(-1));
    setModified(c.unreadable, day);
    return c;
}

TEST(RestoreWindow, ListsEveryCopyNewestFirstWithItsTripsAndAnUnreadableOneWithoutFigures)
{
    Log log({QDate(2024, 4, 2)});
    const Copies c = makeCopies(log);
    ASSERT_TRUE(programrun::startProgram());
    inRestoreWindow([&](QWidget* window) {
        const std::vector<Row> expected = {
            {QFileInfo(c.unreadable).fileName(), QStringLiteral("automatic backup"),
             QStringLiteral("cannot be read with this key"), QString()},
            {QFileInfo(c.kept).fileName(), QStringLiteral("kept before a restore"), QStringLiteral("4 trips"),
             shownDate(QDate(2024, 7, 20))},
            {QFileInfo(c.newer).fileName(), QStringLiteral("automatic backup"), QStringLiteral("2 trips"),
             shownDate(QDate(2024, 6, 10))},
            {QFileInfo(c.older).fileName(), QStringLiteral("automatic backup"), QStringLiteral("1 trip"),
             shownDate(QDate(2024, 4, 2))},
        };
        EXPECT_EQ(rowsOf(window), expected);
        auto* restore = drive::find<QPushButton>(window, QStringLiteral("cmdRestore"));
        ASSERT_NE(restore, nullptr);
        selectCopy(window, c.unreadable);
        EXPECT_FALSE(restore->isEnabled());
        selectCopy(window, c.kept);
        EXPECT_TRUE(restore->isEnabled());
    });
    closeProgram();
}

// The question names the chosen copy and the current log, each with its date, size, trips and
// newest trip; No leaves the log as it is, Yes puts the copy in place.
TEST(RestoreWindow, AsksNamingBothLogsWithTheirFiguresBeforeReplacingAnything)
{
    Log log({QDate(2024, 4, 2)});
    const Copies c = makeCopies(log);                       // the log holds 1 trip, the kept copy 4
    log.addTrips({QDate(2024, 10, 5), QDate(2024, 9, 9)});  // now 3, the newest of 10/5
    ASSERT_TRUE(programrun::startProgram());
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "yes" : "no");
        const QByteArray before = fileChecksum(log.databaseFile());
        const QString logSize =
            QLocale().formattedDataSize(QFileInfo(log.databaseFile()).size(), 1, QLocale::DataSizeTraditionalFormat);
        Responder responder;
        responder.answer(answer);
        inRestoreWindow([&](QWidget* window) {
            selectCopy(window, c.kept);
            drive::click(window, QStringLiteral("cmdRestore"));
        });
        ASSERT_GE(responder.asked().size(), 1u);
        const gui::MessageRequest& question = responder.asked()[0];
        EXPECT_EQ(question.defaultButton, QMessageBox::No);
        const QString copyPart = question.text.section(QStringLiteral("The current log:"), 0, 0);
        const QString logPart = question.text.section(QStringLiteral("The current log:"), 1);
        for (const QString& shown : {QDir::toNativeSeparators(c.kept), QStringLiteral("4 trips"),
                                     shownDate(QDate(2024, 7, 20)), shownDate(QDate(2024, 8, 31))})
            EXPECT_TRUE(copyPart.contains(shown)) << shown.toStdString() << " in " << copyPart.toStdString();
        for (const QString& shown : {QDir::toNativeSeparators(log.databaseFile()), QStringLiteral("3 trips"),
                                     shownDate(QDate(2024, 10, 5)), logSize, shownDate(QDate::currentDate())})
            EXPECT_TRUE(logPart.contains(shown)) << shown.toStdString() << " in " << logPart.toStdString();
        if (answer == QMessageBox::No) {
            EXPECT_EQ(fileChecksum(log.databaseFile()), before);
        }
    }
    EXPECT_EQ(log.tripCount(), 4);
    closeProgram();
}

// Browse... takes a file the program does not keep: it joins the list, chosen, with its figures.
TEST(RestoreWindow, BrowseAddsAnyOtherFileToTheListAndRestoresIt)
{
    Log log({QDate(2024, 4, 2), QDate(2024, 4, 3)});
    const QString other = log.file(QStringLiteral("elsewhere.mdb"));
    dbcare::backupDatabase(log.path(), other);
    log.addTrips({QDate(2024, 5, 5)});
    ASSERT_TRUE(programrun::startProgram());
    Responder responder;
    responder.answer(QMessageBox::Yes);
    inRestoreWindow([&](QWidget* window) {
        withFileDialog(
            QStringLiteral("dlgRestoreFile"), [window] { drive::click(window, QStringLiteral("cmdBrowse")); },
            [&other](QFileDialog* dialog) { chooseFile(dialog, other); });
        const std::vector<Row> rows = rowsOf(window);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], (Row{QStringLiteral("elsewhere.mdb"), QStringLiteral("chosen file"),
                                QStringLiteral("2 trips"), shownDate(QDate(2024, 4, 3))}));
        drive::click(window, QStringLiteral("cmdRestore"));
    });
    EXPECT_EQ(log.tripCount(), 2);
    closeProgram();
}
