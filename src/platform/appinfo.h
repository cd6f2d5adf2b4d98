// The program's folder, title, version and copyright.
#pragma once

#include <QString>

namespace platform {

QString appTitle();    // "Roadfarer"
QString appVersion();  // major.minor.revision, from the build
QString appCopyright();

// The folder that holds the program; tests point it at a folder of their own.
QString programFolder();
void setProgramFolder(const QString& folder);
bool programFolderIsSet();

}  // namespace platform
