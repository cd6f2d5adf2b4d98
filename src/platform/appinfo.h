// The program's folder, title, version and copyright, and the component's folder.
#pragma once

#include "platform/datafolder.h"

#include <QString>

namespace platform {

QString appTitle();      // "Roadfarer"
QString appVersion();    // major.minor.revision, from the build
QString appCopyright();

// The folder that holds the program; tests point it at a folder of their own.
QString programFolder();
void setProgramFolder(const QString& folder);
bool programFolderIsSet();

// The folder whose travel.ini and database the component uses: the data folder (datafolder.h).
// A program folder set with setProgramFolder stands for it too, so a test's folder is the
// whole installation.
QString componentFolder();

}  // namespace platform
