// roadfarer-initdb [FOLDER]: creates the program's database; never overwrites one. Without a
// folder it initialises the data folder the program itself uses.
#include "dbcare/initdb.h"
#include "platform/appinfo.h"
#include "platform/datafolder.h"
#include "platform/keycache.h"
#include "platform/safewriter.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

initdb::Result initialise(const QStringList& args, QString* message)
{
    if (args.size() == 2)
        return initdb::createProgramDatabase(args[1], message);
    // The user's own data folder may not exist yet; a program folder of its own has its travel.ini.
    if (platform::dataFolderIsUsers())
        return initdb::initialiseDataFolder(platform::dataFolder(), message);
    return initdb::createProgramDatabase(platform::dataFolder(), message);
}

}  // namespace

int main(int argc, char** argv)
{
    platform::keepOutOfCoreDumps();  // the process holds the log's key
    if (const std::optional<int> answered = platform::answerHelpOrVersion(
            argc, argv, "roadfarer-initdb", QStringLiteral("usage: roadfarer-initdb [FOLDER]\n")))
        return *answered;
    platform::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(QLatin1Char('-')))) {
        QTextStream(stderr) << "usage: roadfarer-initdb [FOLDER]\n";
        return 2;
    }
    QString message;
    const initdb::Result result = initialise(args, &message);
    QTextStream(result == initdb::Result::Created ? stdout : stderr) << message << '\n';
    switch (result) {
    case initdb::Result::Created:
        return 0;
    case initdb::Result::Exists:
        return 1;
    default:
        return 2;
    }
}
