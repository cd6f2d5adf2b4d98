// The program's folder, title, version and copyright.
#pragma once

#include <QString>
#include <optional>

namespace platform {

QString appTitle();    // "Roadfarer"
QString appVersion();  // major.minor.revision, from the build

// A tool's answer to `--help` (or -h) and `--version` as its only argument: the usage, or the
// tool's name and version, on standard output. The exit code (0) when it answered; nothing when
// the arguments are for the tool itself.
std::optional<int> answerHelpOrVersion(int argc, char** argv, const char* tool, const QString& usage);
QString appCopyright();

// The folder that holds the program; tests point it at a folder of their own.
QString programFolder();
void setProgramFolder(const QString& folder);
bool programFolderIsSet();

}  // namespace platform
