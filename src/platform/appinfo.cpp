// Application facts.
#include "appinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>
#include <string_view>

namespace platform {

namespace {
QString& programFolderOverride()
{
    static QString folder;
    return folder;
}

// Any symbol of the library that holds the component; platform and travel lie side by side.
QString folderOfThisLibrary()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&folderOfThisLibrary), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}
}  // namespace

QString appTitle()
{
    return QStringLiteral("Roadfarer");
}

QString appVersion()
{
    return QStringLiteral(ROADFARER_VERSION);
}

std::optional<int> answerHelpOrVersion(int argc, char** argv, const char* tool, const QString& usage)
{
    if (argc != 2)
        return std::nullopt;
    const std::string_view arg = argv[1];
    if (arg == "--help" || arg == "-h") {
        // The usage's own lines, then the line these answers stand on, aligned under them.
        std::fputs(usage.toLocal8Bit().constData(), stdout);
        std::printf("       %s -h | --help | --version\n", tool);
        return 0;
    }
    if (arg == "--version") {
        std::printf("%s %s\n", tool, ROADFARER_VERSION);
        return 0;
    }
    return std::nullopt;
}

QString appCopyright()
{
    return QStringLiteral("Copyright \u00A9 2026 Roadfarer");
}

QString programFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return folderOfThisLibrary();
}

void setProgramFolder(const QString& folder)
{
    programFolderOverride() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

bool programFolderIsSet()
{
    return !programFolderOverride().isEmpty();
}

}  // namespace platform
