// The program's folder, title, version and copyright, and the component's folder.
#pragma once

#include <QString>

namespace platform {

QString appTitle();      // "Roadfarer"
QString appVersion();    // major.minor.revision, from the build
QString appCopyright();

// The folder that holds the program; tests point it at a folder of their own.
QString programFolder();
void setProgramFolder(const QString& folder);

// The folder that holds libtravel.so: the program folder once installed. A program folder
// set with setProgramFolder stands for it too, so a test's folder is the whole installation.
QString componentFolder();

// The folder that holds travel.ini and, below it, the database: the component's folder. Every
// rule about where the data lives (protected files, paths that must stay inside) asks this one.
QString dataFolder();

}  // namespace platform
