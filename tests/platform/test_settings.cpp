// travel.ini read literally, paths that must stay inside the folder, any folder name, and the
// owner-only modes of what roadfarer-initdb lays out.
#include "common/testfolder.h"
#include "dbcare/initdb.h"
#include "platform/appinfo.h"
#include "platform/error.h"
#include "platform/settings.h"
#include "travel/travel.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Writes small travel.ini files into temporary folders and checks what
// platform::readDatabaseSettings and initdb::createProgramDatabase make of them. The table of
// IniCase entries drives one test, which compares either the settings read or the start of the
// refusal. The later tests create a database in a real folder and look at the resulting tree, the
// file modes and whether Travel can open it. The program folder and the umask belong to the whole
// process, so the tests that change them set them back.
struct IniCase {
    const char* name;
    // Raw bytes rather than a QString, so that a case can hold CR LF or a byte that is not valid
    // UTF-8, such as the lone E9 in the Latin-1 password.
    QByteArray ini;
    QString path;      // expected Path; empty when the file is refused
    QString password;  // expected Password
    QString refusal;   // the start of the message when refused
};

// What the README's PRAGMA key instruction and every tool then see is what was typed.
const IniCase kIniCases[] = {
    {"installed", "[Database]\nPath=/mdb/travel.mdb\nPassword=kx7352\n", "/mdb/travel.mdb", "kx7352", {}},
    {"CR LF", "[Database]\r\nPath=/mdb/travel.mdb\r\nPassword=kx7352\r\n", "/mdb/travel.mdb", "kx7352", {}},
    {"backslashes are separators", "[Database]\nPath=\\mdb\\travel.mdb\n", "/mdb/travel.mdb", "kx7352", {}},
    {"tab escape stays literal", "[Database]\nPath=\\mdb\\tab.mdb\n", "/mdb/tab.mdb", "kx7352", {}},
    {"no leading separator", "[Database]\nPath=data/t.mdb\n", "/data/t.mdb", "kx7352", {}},
    {"dots that stay inside", "[Database]\nPath=/mdb/../other/t.mdb\n", "/mdb/../other/t.mdb", "kx7352", {}},
    {"semicolon", "[Database]\nPassword=a;b\n", "/mdb/travel.mdb", "a;b", {}},
    {"quotes", "[Database]\nPassword=\"quoted\"\n", "/mdb/travel.mdb", "\"quoted\"", {}},
    {"blanks", "[Database]\nPassword= spaced \n", "/mdb/travel.mdb", " spaced ", {}},
    {"escape", "[Database]\nPassword=\\x41\n", "/mdb/travel.mdb", "\\x41", {}},
    {"comma", "[Database]\nPassword=a,b\n", "/mdb/travel.mdb", "a,b", {}},
    {"equals and apostrophe", "[Database]\nPassword=it's=ok\n", "/mdb/travel.mdb", "it's=ok", {}},
    {"non-ASCII", "[Database]\nPassword=p\xC3\xA4ss\n", "/mdb/travel.mdb", QStringLiteral("p\u00E4ss"), {}},
    {"other keys of other sections ignored", "[Other]\nColour=x\n[Database]\nPassword=y\n", "/mdb/travel.mdb", "y", {}},
    // Ignored, it would leave the shipped password in use without a word.
    {"password outside [Database]",
     "[Other]\nPassword=x\n",
     {},
     {},
     "travel.ini, line 2: Password belongs in the [Database] section"},
    {"path before any section",
     "Path=/x.mdb\n[Database]\n",
     {},
     {},
     "travel.ini, line 1: Path belongs in the [Database] section"},
    {"comments and blank lines", "; note\n\n# note\n[Database]\nPassword=z\n", "/mdb/travel.mdb", "z", {}},
    {"defaults when not set", "[Database]\n", "/mdb/travel.mdb", "kx7352", {}},
    {"dots leave the folder",
     "[Database]\nPath=/../x.mdb\n",
     {},
     {},
     "travel.ini, line 2: Path must name a file below"},
    {"relative dots leave it",
     "[Database]\nPassword=p\nPath=../../x\n",
     {},
     {},
     "travel.ini, line 3: Path must name a file below"},
    {"dots after a folder leave it",
     "[Database]\nPath=\\mdb\\..\\..\\x.mdb\n",
     {},
     {},
     "travel.ini, line 2: Path must name"},
    {"the folder itself", "[Database]\nPath=/mdb/..\n", {}, {}, "travel.ini, line 2: Path must name"},
    {"duplicate key",
     "[Database]\nPassword=a\nPath=/mdb/travel.mdb\nPassword=b\n",
     {},
     {},
     "travel.ini, line 4: Password is set a second time (first on line 2)"},
    {"malformed line", "[Database]\nPassword=a\ngarbage\n", {}, {}, "travel.ini, line 3: the line is neither"},
    {"unclosed section", "[Database\nPassword=a\n", {}, {}, "travel.ini, line 1: a section name"},
    // Read as UTF-8 it would key the log with U+FFFD for each accent, a password nobody typed.
    {"Latin-1 password",
     "[Database]\nPassword=caf\xE9 cr\xE8me\n",
     {},
     {},
     "travel.ini, line 2: the line is not UTF-8"},
};

// The refusal field decides which outcome a case expects: empty means the file must be read,
// anything else means readDatabaseSettings must throw platform::Error with a description that
// starts so. Each branch therefore first checks that it is the expected one.
TEST(Settings, ReadLiterallyOrRefusedWithTheLine)
{
    for (const IniCase& c : kIniCases) {
        QTemporaryDir dir;
        QFile f(dir.path() + QStringLiteral("/travel.ini"));
        // Opened without QIODevice::Text, so the bytes of the case reach the file as they stand.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.ini);
        // The QFile stays in scope during the read, so its buffer has to be flushed here;
        // otherwise the reader could find an empty file.
        f.close();
        try {
            const platform::DatabaseSettings s = platform::readDatabaseSettings(dir.path());
            EXPECT_TRUE(c.refusal.isEmpty()) << c.name << ": read";
            EXPECT_EQ(s.path, c.path) << c.name;
            EXPECT_EQ(s.password, c.password) << c.name;
        } catch (const platform::Error& e) {
            // Every text starts with an empty one, so the next check alone would let a readable
            // case pass when it is refused.
            EXPECT_FALSE(c.refusal.isEmpty()) << c.name << ": " << e.what();
            EXPECT_TRUE(e.description().startsWith(c.refusal)) << c.name << ": " << e.what();
            // The password looked for is the one a file without its own gets, as the "defaults
            // when not set" case shows. A refusal must not carry it into a message.
            EXPECT_FALSE(e.description().contains(QStringLiteral("kx7352"))) << c.name;
        }
    }
}

TEST(Settings, AMissingFileIsNamed)
{
    QTemporaryDir dir;
    try {
        platform::readDatabaseSettings(dir.path());
        // Reached only when nothing was thrown. The check of the message stands in the catch
        // block, so a quiet return would pass without this.
        ADD_FAILURE() << "read";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("travel.ini could not be read"))) << e.what();
    }
}

// Gives the relative paths of files and folders alike, at any depth, so that a test can compare a
// whole tree with one list.
QStringList everyFile(const QString& folder)
{
    QStringList files;
    // Hidden and System add dot files and broken links, so a stray entry of that kind also shows
    // up as a difference.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order. Sorted, "mdb" comes before "mdb/travel.mdb" and that before
    // "travel.ini", the order the expected lists use.
    files.sort();
    return files;
}

// The database lives where travel.ini says, in a folder of any name, and nowhere else.
TEST(Settings, AnyFolderNameHoldsTheDatabase)
{
    // A semicolon and "Data Source=" have a meaning in a connection string. Put into one as it
    // stands, the last name would point the database at the parent folder. The others try blanks
    // at the ends and letters outside ASCII.
    const QString names[] = {QStringLiteral("semi;colon"), QStringLiteral("Data Source=elsewhere;x"),
                             QStringLiteral(" blanks  around "), QStringLiteral("Zürich Ölberg 東京"),
                             QStringLiteral("a;Data Source=..;b")};
    for (const QString& name : names) {
        // The named folder is made one level below base, so a file created beside it is listed
        // too.
        QTemporaryDir base;
        const QString folder = base.path() + QLatin1Char('/') + name;
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile ini(folder + QStringLiteral("/travel.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Database]\nPath=/mdb/travel.mdb\nPassword=kx7352\n");
        ini.close();
        QString message;
        EXPECT_EQ(initdb::createProgramDatabase(folder, &message), initdb::Result::Created) << message.toStdString();
        const QString prefix = name + QLatin1Char('/');
        // The list must match exactly, so a leftover temporary or journal file fails as much as a
        // missing database.
        EXPECT_EQ(everyFile(base.path()),
                  (QStringList{name, prefix + QStringLiteral("mdb"), prefix + QStringLiteral("mdb/travel.mdb"),
                               prefix + QStringLiteral("travel.ini")}))
            << name.toStdString();

        // Travel is given no folder of its own here, so the program folder has to be set before it
        // is constructed.
        platform::setProgramFolder(folder);
        {
            // The inner block ends the life of users and travel before the program folder is reset
            // and before base deletes the tree.
            Travel travel;
            const auto users = travel.VerifyFiles(0);
            EXPECT_NE(users, nullptr) << name.toStdString() << ": the component opens the database";
        }
        // base removes the folder at the end of this round, so later code must not find it still
        // set.
        platform::setProgramFolder(QString());
    }
}

// initdb never creates anything outside its folder, whatever Path says.
TEST(Settings, InitdbRefusesAPathOutsideTheFolder)
{
    // These leave the folder at the first step, without a leading separator, with backslashes, and
    // after going down first: in /mdb/../../x.mdb the first ".." only returns to the folder and
    // the second leaves it.
    for (const char* path : {"/../x.mdb", "../../x", "\\..\\..\\x.mdb", "/mdb/../../x.mdb"}) {
        QTemporaryDir base;
        // With the program folder one level down, a file made by /../x.mdb would land in base and
        // appear in the list below.
        const QString folder = base.path() + QStringLiteral("/program");
        QDir().mkpath(folder);
        QFile ini(folder + QStringLiteral("/travel.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[Database]\nPath=") + path + "\nPassword=kx7352\n");
        ini.close();
        QString message;
        EXPECT_EQ(initdb::createProgramDatabase(folder, &message), initdb::Result::Failed) << path;
        EXPECT_TRUE(message.contains(QStringLiteral("Path must name a file below"))) << message.toStdString();
        // Not even the mdb folder may be left behind, so the path has to be refused before
        // anything is created.
        EXPECT_EQ(everyFile(base.path()),
                  (QStringList{QStringLiteral("program"), QStringLiteral("program/travel.ini")}))
            << path;
    }
}

// Keeps the set-ID and sticky bits beside the permissions. A file that cannot be examined gives 0,
// which matches none of the modes expected below.
mode_t modeOf(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(0);
}

// Under umask 022 a file asked for with 0666 becomes 0644 and a folder asked for with 0777 becomes
// 0755. The 0600 and 0700 expected here thus cannot come from the umask.
TEST(Settings, InitdbLeavesTheOwnersFilesPrivateUnderTheUsualUmask)
{
    QTemporaryDir dir;
    QFile ini(dir.path() + QStringLiteral("/travel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Database]\nPath=/mdb/travel.mdb\nPassword=kx7352\n");
    ini.close();
    // Starts travel.ini at 0644, so that 0600 at the end shows that createProgramDatabase narrowed
    // a file it did not create.
    QFile::setPermissions(ini.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const mode_t old = ::umask(022);
    QString message;
    // The result is kept and asserted only after the umask is back, because a failing ASSERT
    // returns at once and would leave 022 in force for later tests.
    const initdb::Result result = initdb::createProgramDatabase(dir.path(), &message);
    ::umask(old);
    ASSERT_EQ(result, initdb::Result::Created) << message.toStdString();
    EXPECT_EQ(modeOf(dir.path() + QStringLiteral("/mdb")), mode_t(0700));
    EXPECT_EQ(modeOf(dir.path() + QStringLiteral("/mdb/travel.mdb")), mode_t(0600));
    EXPECT_EQ(modeOf(dir.path() + QStringLiteral("/travel.ini")), mode_t(0600));
    // The mask drops the set-ID and sticky bits that modeOf keeps, so only the permissions are
    // compared.
    EXPECT_EQ(modeOf(dir.path()) & 0777, mode_t(0700)) << "the folder itself is left as it was (QTemporaryDir's 0700)";
}

}  // namespace
