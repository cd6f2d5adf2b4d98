// Start-up and the shared procedures: the database check, the owner profile, the error log,
// the pacing wait, trimming and releasing the shared record set.
#include "app/modMain.h"
#include "common/responder.h"
#include "common/testfolder.h"
#include "kit/modGlobal.h"
#include "platform/appinfo.h"
#include "travel/travellog.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// While alive, closes every modal window that opens and remembers the first one's name.
class ModalCloser {
public:
    // A modal window runs its own event loop and holds up the code that opened it. The timer still
    // fires inside that loop, so a closer created before the call lets the call return instead of
    // hanging the test.
    ModalCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // Only the first name is kept, so a window that opens after it, or the same one
                // caught again on a later tick, does not replace it.
                if (m_shown.isEmpty())
                    m_shown = modal->objectName();
                modal->close();
            }
        });
        m_timer.start(20);
    }
    const QString& shown() const { return m_shown; }

private:
    QTimer m_timer;
    QString m_shown;
};

// A log that cannot be opened gives an empty list, so callers check the size before they index
// into it.
QStringList logLines(const QString& folder)
{
    QFile f(folder + QStringLiteral("/error.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_FALSE(bytes.contains("\r\n\n"));
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    // Each line ends in CR LF, so the split leaves one empty piece after the last: "a", "b" and ""
    // for a two-line file. That piece is not a line and is dropped.
    lines.removeLast();
    return lines;
}
}  // namespace

TEST(DatabaseFound, NeedsAnOrdinaryFileAndMovesToTheProgramFolder)
{
    TestFolder folder;
    // Starting somewhere else makes the move visible. The expected path is the canonical one
    // because the temporary folder may be reached through a symbolic link, which currentPath()
    // resolves.
    QDir::setCurrent(QDir::tempPath());
    EXPECT_TRUE(DatabaseFound());
    EXPECT_EQ(QDir::currentPath(), QDir(folder.path()).canonicalPath());

    QFile::remove(folder.databaseFile());
    EXPECT_FALSE(DatabaseFound());
    // The file was removed above, so its name is free for a folder; a check for mere existence
    // would accept it.
    QDir().mkpath(folder.databaseFile());
    EXPECT_FALSE(DatabaseFound()) << "a folder named like the database does not count";
}

// The file travel.ini's Path names is the database, for the program as for every tool.
TEST(DatabaseFound, IsTheFileThatPathNames)
{
    TestFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.path() + QStringLiteral("/logs")));
    // The rename leaves nothing at the usual place, so the database can be found only by following
    // Path. Its leading slash counts from the program folder, not from the root of the file
    // system.
    ASSERT_TRUE(QFile::rename(folder.databaseFile(), folder.path() + QStringLiteral("/logs/2026.mdb")));
    folder.writeFile(QStringLiteral("travel.ini"), "[Database]\nPath=/logs/2026.mdb\nPassword=kx7352\n");
    EXPECT_TRUE(DatabaseFound());
    QFile::remove(folder.path() + QStringLiteral("/logs/2026.mdb"));
    EXPECT_FALSE(DatabaseFound()) << "the file Path names, not mdb/travel.mdb";
}

// What error.log holds, as text.
QString startupLog(const TestFolder& folder)
{
    QFile log(folder.path() + QStringLiteral("/error.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
}

TEST(Main, WithoutDatabaseSaysSoInTheBoxAndTheLogAndEnds)
{
    TestFolder folder(false);
    Responder responder;
    Main();
    // This has to be an ASSERT: with no box recorded, the index below would run past the end of
    // the list.
    ASSERT_EQ(responder.asked().size(), 1u);
    const auto& box = responder.asked()[0];
    EXPECT_EQ(box.text, QStringLiteral("Database Not Found.\r\n\r\nThe database must reside in the folder where it "
                                       "was originally installed."));
    EXPECT_EQ(box.title, QStringLiteral(" ERROR - DATABASE NOT FOUND"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_TRUE(ProgramEnded());
    EXPECT_TRUE(startupLog(folder).contains(QStringLiteral("Database Not Found.")))
        << "an owner who missed the box finds it in error.log";
    // Looking for the database must not create an empty one in its place.
    EXPECT_FALSE(QFile::exists(folder.databaseFile()));
    EXPECT_FALSE(travelLog().hasComponent());
}

TEST(Main, UnopenableDatabaseIsSaidPlainlyAndNothingChanges)
{
    // The first two cases share a message: 8192 bytes of filler are reported just like a wrong
    // password, while a file of only 10 bytes is reported as malformed.
    const std::vector<std::pair<const char*, QString>> cases = {
        {"wrong password", QStringLiteral("The database could not be opened with the configured password.")},
        {"not a database", QStringLiteral("The database could not be opened with the configured password.")},
        {"truncated", QStringLiteral("The database could not be opened: database disk image is malformed")},
    };
    for (const auto& [kind, said] : cases) {
        // A new folder for each case keeps the damage and the log of one from reaching the next.
        TestFolder folder;
        const std::string k = kind;
        if (k == "wrong password")
            folder.writeFile(QStringLiteral("travel.ini"), "[Database]\nPassword=guess\n");
        else if (k == "not a database")
            folder.writeFile(QStringLiteral("mdb/travel.mdb"), QByteArray(8192, '\x5a'));
        else
            folder.writeFile(QStringLiteral("mdb/travel.mdb"), QByteArray(10, '\x5a'));
        // The checksum is taken after the file has been damaged and before Main runs, so a
        // difference afterwards could only come from the start-up.
        const QByteArray before = fileChecksum(folder.databaseFile());
        Responder responder;
        Main();
        ASSERT_EQ(responder.asked().size(), 1u) << kind;
        EXPECT_TRUE(responder.asked()[0].text.startsWith(said)) << responder.asked()[0].text.toStdString();
        // The message may mention the password but must not show the real one.
        EXPECT_FALSE(responder.asked()[0].text.contains(QStringLiteral("kx7352")));
        EXPECT_TRUE(ProgramEnded());
        EXPECT_EQ(fileChecksum(folder.databaseFile()), before) << kind;
        EXPECT_TRUE(startupLog(folder).contains(said)) << kind;
    }
}

// Settings that cannot be read as written stop the start-up with one message naming the file
// and the line; nothing is opened, created or changed.
TEST(Main, UnreadableSettingsAreNamedWithTheirLine)
{
    // Lines are counted from 1 and the section heading is one of them, so the third line of the
    // first case is the stray word. The last case is a null array, which stands for having no
    // settings file at all.
    const std::pair<QByteArray, QString> cases[] = {
        {"[Database]\nPassword=kx7352\ngarbage\n", QStringLiteral("travel.ini, line 3: ")},
        {"[Database]\nPassword=kx7352\nPassword=other\n",
         QStringLiteral("travel.ini, line 3: Password is set a second time")},
        {"[Database]\nPath=/../travel.mdb\n", QStringLiteral("travel.ini, line 2: Path must name a file below")},
        {"[Database]\r\nPath=..\\..\\x.mdb\r\n", QStringLiteral("travel.ini, line 2: Path must name a file below")},
        {QByteArray(), QStringLiteral("travel.ini could not be read")},
    };
    for (const auto& [ini, said] : cases) {
        TestFolder folder;
        // isNull() and not isEmpty(): an empty array that is not null would be written out as an
        // empty file.
        if (ini.isNull())
            QFile::remove(folder.path() + QStringLiteral("/travel.ini"));
        else
            folder.writeFile(QStringLiteral("travel.ini"), ini);
        const QByteArray before = fileChecksum(folder.databaseFile());
        Responder responder;
        Main();
        ASSERT_EQ(responder.asked().size(), 1u) << said.toStdString();
        EXPECT_TRUE(responder.asked()[0].text.startsWith(said)) << responder.asked()[0].text.toStdString();
        EXPECT_TRUE(ProgramEnded());
        EXPECT_EQ(fileChecksum(folder.databaseFile()), before);
        // The third case names a file one level above the test folder, and nothing may be created
        // there.
        EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/../travel.mdb")));
    }
}

TEST(LoadOwnerProfile, ReadsTheSavedOwnerWithoutAsking)
{
    TestFolder folder;
    folder.exec(
        QStringLiteral("UPDATE tblConfig SET FullName = 'Jo Roe', City = 'Ames', State = 'IA', Zip = '50010', "
                       "OneUse = 3;"));
    // LoadOwnerProfile is called here without Main, so the test renews the shared log itself,
    // after the row has been changed, and releases it at the end.
    travelLog().renew();
    // The closer has to exist before the call; if the owner window did open, the test would wait
    // for it forever.
    ModalCloser closer;
    LoadOwnerProfile();
    EXPECT_EQ(closer.shown(), QString()) << "no owner window";
    EXPECT_EQ(strOwnerName, QStringLiteral("Jo Roe"));
    EXPECT_EQ(strOwnerCity, QStringLiteral("Ames, IA 50010"));
    travelLog().release();
}

TEST(LoadOwnerProfile, AsksForTheOwnerWhenNeverSavedOrUnreadable)
{
    // The setups are a count of 0 for an owner never saved, a table with no row, and 256, one more
    // than a byte can hold. Each must bring up the owner window.
    for (const char* setup :
         {"UPDATE tblConfig SET OneUse = 0;", "DELETE FROM tblConfig;", "UPDATE tblConfig SET OneUse = 256;"}) {
        TestFolder folder;
        folder.installResources();
        folder.exec(QString::fromLatin1(setup));
        travelLog().renew();
        ModalCloser closer;
        LoadOwnerProfile();
        EXPECT_EQ(closer.shown(), QStringLiteral("frmConfig")) << setup;
        travelLog().release();
    }
}

// The comma belongs to the state: without one, city and zip are joined by a blank alone, and
// without a zip no blank is left at the end.
TEST(OwnerCityLine, LeavesOutEmptyParts)
{
    EXPECT_EQ(OwnerCityLine("Ames", "IA", "50010"), QStringLiteral("Ames, IA 50010"));
    EXPECT_EQ(OwnerCityLine("Ames", "", "50010"), QStringLiteral("Ames 50010"));
    EXPECT_EQ(OwnerCityLine("Ames", "IA", ""), QStringLiteral("Ames, IA"));
    EXPECT_EQ(OwnerCityLine("", "", ""), QString());
}

TEST(ErrorLog, NineLinesThenSixAppended)
{
    TestFolder folder(false);
    // A rule is 53 characters wide: 51 dashes or blanks between two percent signs.
    const QString rule = QStringLiteral("%") + QString(51, '-') + QStringLiteral("%");
    const QString blankRule = QStringLiteral("%") + QString(51, ' ') + QStringLiteral("%");
    ASSERT_TRUE(WriteErrorLog(7, QStringLiteral("Out of memory")));
    QStringList lines = logLines(folder.path());
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], rule);
    EXPECT_EQ(lines[0].size(), 53);
    EXPECT_EQ(lines[1], QStringLiteral("           Roadfarer - Error Log"));
    EXPECT_EQ(lines[2], rule);
    EXPECT_EQ(lines[3], blankRule);
    EXPECT_EQ(lines[5], QStringLiteral("SubMain Load Procedure"));
    EXPECT_EQ(lines[6], QStringLiteral("---"));
    EXPECT_EQ(lines[7], QStringLiteral("Out of memory"));
    EXPECT_EQ(lines[8], rule);
    // Date and time each start a 14-character print zone; then "Error:" and the signed number.
    const QString dateLine = lines[4];
    // A positive number keeps a blank where the minus sign would stand, hence "Error: 7" here and
    // "Error:-3" below.
    EXPECT_TRUE(dateLine.endsWith(QStringLiteral("Error: 7"))) << dateLine.toStdString();
    const qsizetype errorAt = dateLine.indexOf(QStringLiteral("Error:"));
    // With the date at 0 and a time of up to 13 characters at 14, "Error:" starts at 28; a longer
    // time pushes it to 42. If the word is missing, indexOf gives -1, whose remainder is -1, and
    // the check fails too.
    EXPECT_EQ(errorAt % 14, 0);
    EXPECT_NE(dateLine[14], QLatin1Char(' ')) << "the time starts the second zone";
    EXPECT_EQ(dateLine.left(14).trimmed(), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));

    ASSERT_TRUE(WriteErrorLog(-3, QStringLiteral("Second failure")));
    lines = logLines(folder.path());
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[9], blankRule);
    EXPECT_TRUE(lines[10].endsWith(QStringLiteral("Error:-3")));
    EXPECT_EQ(lines.mid(11), QStringList({"SubMain Load Procedure", "---", "Second failure", rule}));
}

TEST(ErrorLog, UnwritableLogIsReportedNotFatal)
{
    TestFolder folder(false);
    // A folder in the log's place makes opening it fail for any user, whereas a read-only file
    // would not stop root.
    QDir().mkpath(folder.path() + QStringLiteral("/error.log"));
    EXPECT_FALSE(WriteErrorLog(5, QStringLiteral("x")));
}

// WaitSeconds(n) ends when the clock has turned past n more whole seconds, so it waits
// between n and n + 1 seconds, wherever in its second it began; window events run meanwhile.
TEST(WaitSeconds, EndsOnceTheClockIsPastTheGivenWholeSeconds)
{
    for (const qint16 seconds : {qint16(0), qint16(2)}) {
        SCOPED_TRACE(seconds);
        bool ranEvents = false;
        // The timer is due at once but needs an event loop to fire, so the flag is set only if the
        // wait itself processes events.
        QTimer::singleShot(0, [&] { ranEvents = true; });
        QElapsedTimer clock;
        clock.start();
        const qint64 startSecond = QDateTime::currentSecsSinceEpoch();
        EXPECT_TRUE(WaitSeconds(seconds));
        // Begun at 10.9 with n = 2, the wait ends at 13.0 after 2.1 seconds; begun at 10.0, it
        // takes the full 3. The second counter has moved by 3 either way, which is more than 2.
        EXPECT_GT(QDateTime::currentSecsSinceEpoch() - startSecond, seconds);
        // The longest wait is n + 1 seconds, begun just after a turn of the clock; the half
        // second beyond it is room for a busy machine.
        EXPECT_LT(clock.elapsed(), (seconds + 1) * 1000 + 500);
        EXPECT_TRUE(ranEvents);
    }
}

TEST(TrimTextBoxes, TrimsBlanksOnlyOfEveryTextField)
{
    QWidget window;
    auto* name = new QLineEdit(QStringLiteral("  Pat Doe  "), &window);
    // The leading tab must survive while the trailing blank goes, which a general whitespace trim
    // would not do.
    auto* tabbed = new QLineEdit(QStringLiteral("\tTabbed "), &window);
    auto* notes = new QTextEdit(&window);
    // Only the two ends of the whole text are trimmed; the line break inside it stays.
    notes->setPlainText(QStringLiteral("  line one\nline two  "));
    TrimTextBoxes(&window);
    EXPECT_EQ(name->text(), QStringLiteral("Pat Doe"));
    EXPECT_EQ(tabbed->text(), QStringLiteral("\tTabbed"));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("line one\nline two"));
}
