// roadfarer-initdb [PROGRAM_FOLDER]: creates the program's database; never overwrites one.
#include "initdb_core.h"
#include "platform/safewriter.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    platform::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(QLatin1Char('-')))) {
        QTextStream(stderr) << "usage: roadfarer-initdb [PROGRAM_FOLDER]\n";
        return 2;
    }
    const QString folder = args.size() == 2 ? args[1] : QCoreApplication::applicationDirPath();
    QString message;
    const initdb::Result result = initdb::createProgramDatabase(folder, &message);
    QTextStream(result == initdb::Result::Created ? stdout : stderr) << message << '\n';
    switch (result) {
    case initdb::Result::Created: return 0;
    case initdb::Result::Exists: return 1;
    default: return 2;
    }
}
