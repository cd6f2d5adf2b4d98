// What a feature's window asks of the program's shell (the main window and its menus) without
// naming it: the shell registers itself here, and without a shell (a tool, a test) a window
// stands on its own.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMdiSubWindow;
class QWidget;

namespace kit {

struct Host {
    std::function<QWidget*()> mainWindow;              // the frame, or nullptr
    std::function<QMdiSubWindow*(QWidget*)> addChild;  // shows a widget as a child window
    std::function<void()> cascade;                     // the frame's cascade arrangement
};
// The shell sets it once its main window exists; an empty Host when it goes.
void setHost(Host host);

// nullptr without a shell.
QWidget* mainWindow();
// Makes `child` a child window of the frame (or brings it forward), shows and activates it;
// nullptr without a shell.
QMdiSubWindow* addChild(QWidget* child);
// Cascades the frame's child windows; nothing without a shell.
void cascade();

// The window a menu command opens once its guard has passed (cmd::WindowCommands, named in
// kit/commandids.h). nullptr from an opener means it showed what it had to itself; a platform::Error it
// throws is reported in the command's own words. Openers may be set before the shell exists.
using Opener = std::function<QWidget*()>;
void setOpener(const QString& actionName, Opener create);
// The opener of a menu command, or an empty function.
Opener opener(const QString& actionName);
// The commands of cmd::WindowCommands that have no opener, then the names of openers that are
// no such command (in name order); empty when the two agree.
QStringList unmatchedOpeners();

// The one-trip report of a TripID, opened by the reports once they are there (the program
// registers them at start). The caller is the window whose pointer shows the work; the TripID
// is emptied when the report opened.
using TripReportOpener = std::function<void(QWidget* caller, QString& tripID)>;
void setTripReportOpener(TripReportOpener open);
// Asks `question` (Yes the default); on Yes opens the trip's report.
void offerTripReport(QWidget* caller, QString& tripID, const QString& question);

}  // namespace kit
