// Temporary program folders for tests.
#include "testfolder.h"

#include "dbcare/initdb.h"
#include "gui/preferences.h"
#include "platform/appinfo.h"
#include "seed.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

TestFolder::TestFolder(bool withDatabase)
{
    // Both folders are settings of the whole process, and the destructor empties them instead of
    // restoring earlier ones, so the lifetimes of two TestFolders must not overlap.
    platform::setProgramFolder(m_dir.path());
    gui::setPreferencesFolder(m_dir.path() + QStringLiteral("/config"));
    // The settings an installation starts with; tests that need others overwrite them.
    QFile ini(QStringLiteral(ROADFARER_RESOURCES "/travel.ini"));
    if (!ini.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read the installed travel.ini";
    writeFile(QStringLiteral("travel.ini"), ini.readAll());
    if (withDatabase) {
        QString message;
        if (initdb::createProgramDatabase(m_dir.path(), &message, initdb::Key::AsConfigured) != initdb::Result::Created)
            ADD_FAILURE() << message.toStdString();
    }
}

TestFolder::~TestFolder()
{
    platform::setProgramFolder(QString());
    gui::setPreferencesFolder(QString());
    // The temporary directory is removed when m_dir is destroyed, after this body. Moving out
    // first keeps the process from being left in a working directory that no longer exists.
    QDir::setCurrent(QDir::tempPath());
}

void TestFolder::writeFile(const QString& relative, const QByteArray& content) const
{
    const QString file = m_dir.path() + QLatin1Char('/') + relative;
    // Missing parent folders are created first, so a test may name a nested path directly. An
    // existing file is replaced whole.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        ADD_FAILURE() << "cannot write " << file.toStdString();
}

void TestFolder::installResources() const
{
    const QDir source(QStringLiteral(ROADFARER_RESOURCES));
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = source.relativeFilePath(file);
        // A path such as "a/b.txt" is copied, while a bare "travel.ini" is skipped, so settings a
        // test has already written survive.
        if (relative.contains(QLatin1Char('/'))) {  // the folders, not travel.ini or the build file
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                writeFile(relative, f.readAll());
        }
    }
}

std::unique_ptr<platform::Connection> TestFolder::open(const QString& password) const
{
    auto con = std::make_unique<platform::Connection>();
    con->setConnectionString(QStringLiteral("Data Source=%1;").arg(databaseFile()));
    con->setPassword(password);
    con->open();
    return con;
}

std::unique_ptr<platform::Recordset> TestFolder::query(const QString& sql, const QVariantList& params) const
{
    auto con = open();
    auto rs = con->execute(sql, params);
    con->close();
    return rs;
}

void TestFolder::exec(const QString& sql, const QVariantList& params) const
{
    query(sql, params);
}

QVariant TestFolder::scalar(const QString& sql, const QVariantList& params) const
{
    auto rs = query(sql, params);
    // A query without rows gives an invalid QVariant, not a failure.
    return rs->eof() ? QVariant() : rs->value(0, 0);
}

// Seeding through a folder: a connection of its own for each row, as exec() has.

void insertTrip(const TestFolder& folder, const TripRow& trip)
{
    // The temporary connection lives until the end of this full expression, so it stays open
    // during the insert and is destroyed right after it.
    insertTrip(*folder.open(), trip);
}

void insertTripColumns(const TestFolder& folder, const Columns& columns)
{
    insertTripColumns(*folder.open(), columns);
}

void insertUser(const TestFolder& folder, const UserRow& user)
{
    insertUser(*folder.open(), user);
}

QByteArray fileChecksum(const QString& file)
{
    QFile f(file);
    // An unreadable file gives an empty result, so two missing files compare equal; a test should
    // make sure that the file exists.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

void leaveUnfinishedSave(const TestFolder& folder)
{
    // The save runs in a child process so that it can die without ending the test. The child opens
    // its own connection, because an SQLite connection must not be carried across a fork.
    const pid_t child = ::fork();
    if (child == 0) {
        auto con = folder.open();
        con->exec("PRAGMA cache_size = 10;");  // full of changed pages, the save writes some early
        con->beginTrans();
        con->execute(QStringLiteral("UPDATE tblTrips SET Notes = hex(randomblob(100)), Lodging = 999;"));
        ::_exit(0);  // as kill -9 would: no commit, no rollback
    }
    // Waiting first makes sure that the child has ended and its file locks are gone. A missing
    // journal has size 0 and fails the check as well; ASSERT leaves only this function, not the
    // calling test.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_GT(QFileInfo(folder.databaseFile() + QStringLiteral("-journal")).size(), 0);
}
