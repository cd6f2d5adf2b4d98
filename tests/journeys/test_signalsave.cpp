// A shutdown or logout (SIGTERM, SIGHUP) that arrives while a trip is being saved, at the instant
// its transaction is about to commit: the program ends as after any such signal, and the log
// opens afterwards with travel.ini's key, passes roadfarer-db check and holds the trip whole or
// not at all, with every earlier trip as it was.
//
// The program runs in a process of its own (this binary started again with --program), so that
// its end, its exit status and the files it leaves are those of a real run.
#include "common/programrun.h"
#include "common/seed.h"
#include "common/testfolder.h"
#include "common/toolrun.h"
#include "common/windowdriver.h"
#include "gui/preferences.h"
#include "platform/appinfo.h"
#include "platform/connection.h"
#include "platform/datafolder.h"
#include "platform/schema.h"
#include "platform/settings.h"
#include "trips/frmReceipts.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus\n";
}

namespace {

const char kReceiptFile[] = "/receipt.png";

// ---- the program's side: one save, driven the way the owner makes it ----

QWidget* openChild(const char* command, const char* window)
{
    programrun::trigger(QLatin1String(command));
    return drive::mdiChild(frmMain::instance(), QLatin1String(window));
}

// Destination, odometer readings with their miles, and two amounts.
void fillTrip(QWidget* window)
{
    drive::type(window->findChild<QPlainTextEdit*>(QStringLiteral("txtBox_0")), QStringLiteral("Dayton"));
    drive::type(window, 1, QStringLiteral("2000"));
    drive::type(window, 2, QStringLiteral("2090"));
    drive::click(window, QStringLiteral("cmdTotalMiles"));
    drive::type(window, 6, QStringLiteral("80"));
    drive::type(window, 7, QStringLiteral("12.5"));
}

// The picture in the program folder, added to Lodging's receipts through its panel.
void attachReceipt(QWidget* window)
{
    drive::whileModal(
        QStringLiteral("frmReceipts"),
        [&] { QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("cmdReceipts_0")), Qt::LeftButton); },
        [](QWidget* panel) {
            static_cast<frmReceipts*>(panel)->addFiles({platform::dataFolder() + QLatin1String(kReceiptFile)});
        });
}

// Save, with the signal armed for the save's transaction only: start-up's own writes go without.
// The questions that follow ("add another?") stay unanswered: the end of the session answers them.
void clickSave(QWidget* window)
{
    qputenv("ROADFARER_SIGNAL_AT", "travel:before-commit");
    drive::click(window, QStringLiteral("cmdSave"));
}

void addTrip(bool withReceipt)
{
    QWidget* window = openChild("mnuFileAddTrip", "frmAddTrip");
    if (!window)
        return;
    fillTrip(window);
    if (withReceipt)
        attachReceipt(window);
    clickSave(window);
}

void correctTrip()
{
    QWidget* window = openChild("mnuUtilsUpdateTripRecord", "frmUpdateTrip");
    auto* list = window ? window->findChild<QTreeView*>(QStringLiteral("lvTrips")) : nullptr;
    if (!list || !drive::pickRow(list, QStringLiteral("T-1")))
        return;
    fillTrip(window);
    clickSave(window);
}

enum class Save { AddTrip, AddTripWithReceipt, CorrectTrip };

void save(Save kind)
{
    switch (kind) {
    case Save::AddTrip:
        return addTrip(false);
    case Save::AddTripWithReceipt:
        return addTrip(true);
    case Save::CorrectTrip:
        return correctTrip();
    }
}

// The program as main() runs it, on `folder`, making one save once its window is up. Its exit
// status is main()'s: 0 after eXit or a signal.
int runProgram(const QString& folder, Save kind)
{
    platform::setProgramFolder(folder);
    gui::setPreferencesFolder(folder + QStringLiteral("/config"));
    if (!programrun::startProgram())
        return 3;
    QTimer::singleShot(0, [kind] { save(kind); });
    return QApplication::exec();
}

// ---- the test's side ----

struct Case {
    const char* name;
    Save save;
    int signal;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// A trip as stored: every column's value as text, by column name.
using Row = std::map<QString, QString>;

struct LogState {
    std::map<QString, Row> trips;                  // by TripID
    std::map<QString, QStringList> receiptHashes;  // by TripID, in the order added
};

std::unique_ptr<platform::Connection> openWithIni(const QString& folder)
{
    auto con = std::make_unique<platform::Connection>();
    con->setConnectionString(QStringLiteral("Data Source=%1;").arg(platform::databaseFile(folder)));
    con->setPassword(platform::readDatabaseSettings(folder).password);
    con->open();
    return con;
}

LogState readLog(const QString& folder)
{
    LogState state;
    auto con = openWithIni(folder);
    for (auto rs = con->execute(QStringLiteral("SELECT * FROM tblTrips;")); !rs->eof(); rs->moveNext()) {
        Row row;
        for (const QString& column : schema::tripColumns())
            row[column] = rs->field(column).toString();
        state.trips[row[QStringLiteral("TripID")]] = row;
    }
    for (auto rs = con->execute(QStringLiteral("SELECT TripID, Sha256 FROM tblReceipts ORDER BY ID;")); !rs->eof();
         rs->moveNext())
        state.receiptHashes[rs->field(QStringLiteral("TripID")).toString()]
            << rs->field(QStringLiteral("Sha256")).toString();
    con->close();
    return state;
}

// What fillTrip typed, as the log keeps it.
bool holdsTypedValues(const Row& row)
{
    const Row typed{{"Destination", "Dayton"}, {"OdometerStart", "2000"}, {"OdometerEnd", "2090"},
                    {"TotalMiles", "90"},      {"Lodging", "80"},         {"Meals", "12.5"}};
    for (const auto& [column, value] : typed)
        if (row.at(column) != value)
            return false;
    return true;
}

class SignalDuringSave : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        folder.installResources();
        folder.exec(QStringLiteral("UPDATE tblConfig SET OneUse = 1, FullName = 'Jo Roe', City = 'Ames';"));
        insertUser(folder, {.userID = QStringLiteral("U-1"),
                            .firstName = QStringLiteral("Pat"),
                            .lastName = QStringLiteral("Traveler"),
                            .userName = QStringLiteral("Pat Traveler")});
        insertTrip(folder, TripRow{});
        insertTrip(folder, TripRow{.tripID = QStringLiteral("T-2"), .destination = QStringLiteral("Bangor")});
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(folder.path() + QLatin1String(kReceiptFile), "PNG"));
    }

    // The program on the folder, sent the case's signal inside the save's transaction, ends of
    // itself as after any such signal: nobody answers its questions, so only the signal ends it.
    void runSave(const Case& c)
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ROADFARER_SIGNAL"), QString::number(c.signal));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--program"), folder.path(), QString::number(int(c.save))});
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished();
            ADD_FAILURE() << "the program did not end within a minute: no signal came, or its end hung";
        } else if (program.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "the program died of signal " << program.exitCode();
        } else {
            EXPECT_EQ(program.exitCode(), 0);
        }
    }

    QString receiptHash() const
    {
        QFile file(folder.path() + QLatin1String(kReceiptFile));
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex())
                   : QString();
    }

    TestFolder folder;
};

TEST_P(SignalDuringSave, EndsTheProgramAndLeavesTheTripWholeOrNotAtAll)
{
    const Case c = GetParam();
    const LogState before = readLog(folder.path());
    runSave(c);  // what the log holds afterwards counts even when the program did not end well

    // The check also finds a trip whose totals disagree with its parts.
    const ToolRun check = runProcess(QStringLiteral(ROADFARER_DB_TOOL),
                                     {QStringLiteral("--folder"), folder.path(), QStringLiteral("check")});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    LogState after;
    ASSERT_NO_THROW(after = readLog(folder.path())) << "travel.ini's key no longer opens the log";

    // The trip the save wrote: a new one, or T-1 corrected.
    const QString saved = c.save == Save::CorrectTrip ? QStringLiteral("T-1") : QStringLiteral("T-3");
    for (const auto& [id, row] : before.trips)
        if (id != saved) {
            ASSERT_TRUE(after.trips.count(id)) << id.toStdString() << " was lost";
            EXPECT_EQ(after.trips.at(id), row) << id.toStdString() << " changed";
        }
    const bool stored = after.trips.count(saved) && holdsTypedValues(after.trips.at(saved));
    const QStringList receipts = after.receiptHashes[saved];
    RecordProperty("trip", stored ? "stored whole" : "not stored");
    if (stored) {
        EXPECT_EQ(receipts, c.save == Save::AddTripWithReceipt ? QStringList{receiptHash()} : QStringList{})
            << "the trip is stored without all its receipts";
    } else {
        EXPECT_EQ(after.trips.count(saved), before.trips.count(saved)) << "a trip not saved is in the log";
        if (before.trips.count(saved) && after.trips.count(saved))
            EXPECT_EQ(after.trips.at(saved), before.trips.at(saved)) << "half of the correction is stored";
        EXPECT_TRUE(receipts.isEmpty()) << "receipts are stored without their trip";
    }
    EXPECT_EQ(after.trips.size(), before.trips.size() + (stored && c.save != Save::CorrectTrip ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Saves, SignalDuringSave,
                         ::testing::Values(Case{"AddTripBySigterm", Save::AddTrip, SIGTERM},
                                           Case{"AddTripWithReceiptBySigterm", Save::AddTripWithReceipt, SIGTERM},
                                           Case{"CorrectTripBySigterm", Save::CorrectTrip, SIGTERM},
                                           Case{"AddTripBySighup", Save::AddTrip, SIGHUP},
                                           Case{"AddTripWithReceiptBySighup", Save::AddTripWithReceipt, SIGHUP},
                                           Case{"CorrectTripBySighup", Save::CorrectTrip, SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// With --program FOLDER SAVE this binary is the program, making that save; otherwise the tests.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--program") == 0)
        return runProgram(QString::fromLocal8Bit(argv[2]), Save(std::atoi(argv[3])));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
