// Where the owner left the windows: the main window's place, size and state, and the size of
// each kind of child window, kept between sessions in the preferences. Child windows are placed
// by the frame's arrangements; their sizes are the owner's.
#pragma once

#include <QSize>
#include <QString>

class QMainWindow;
class QMdiSubWindow;

namespace places {

// The size the owner last gave the child window of this name; invalid when none is kept.
QSize childSize(const QString& name);
// Keeps the child window's size whenever its frame closes (a minimized or maximized one keeps
// what was kept before).
void watchChild(QMdiSubWindow* sub);

// Puts the main window where it was when it last closed; false when nothing is kept.
bool restoreFrame(QMainWindow* frame);
void keepFrame(const QMainWindow* frame);

// Forgets every kept place and size.
void forgetAll();

}  // namespace places
