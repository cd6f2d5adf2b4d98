// The program: one QApplication, Main, and the event loop unless start-up ended the program.
// --help and --version answer on the terminal before any window system is needed.
#include "app/modMain.h"
#include "kit/modGlobal.h"
#include "platform/keycache.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "Usage: roadfarer [-h | --help | --version]\n"
    "Keeps a log of business trips and their costs, and prints their expense reports.\n"
    "\n"
    "  -h, --help  show this text and exit\n"
    "  --version   show the program's version and exit\n"
    "\n"
    "Qt's own options (such as -platform and -style) are passed on to Qt.\n";

// The answer to --help or --version, or nothing when the program is to start.
const char* terminalAnswer(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return kUsage;
        if (std::strcmp(argv[i], "--version") == 0)
            return "roadfarer " ROADFARER_VERSION "\n";
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    platform::keepOutOfCoreDumps();  // the process holds the log's key
    if (const char* answer = terminalAnswer(argc, argv)) {
        std::fputs(answer, stdout);
        return 0;
    }
    QApplication app(argc, argv);
    // The desktop entry's name: a Wayland desktop finds the window's icon and menu entry by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.mossferry.roadfarer"));
    Main();
    if (ProgramEnded())
        return 0;
    return QApplication::exec();
}
