// What every child window of the main window shares: its frame and layout in twips, the title
// label and buttons, and how it words errors, asks and closes.
#pragma once

#include <QString>
#include <exception>
#include <functional>

class QKeySequence;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
namespace platform {
class Error;
}

namespace kit {

void setTwipsGeometry(QWidget* widget, int left, int top, int width, int height);

// White, fixed size, the form font, and no maximize button (also once an MDI sub-window
// frames it).
void setUpWindow(QWidget* window, const char* name, int widthTwips, int heightTwips, qreal fontPoints);
// Escape calls `close` while the focus is anywhere in the window.
void closeOnEscape(QWidget* window, std::function<void()> close);
// `key` presses `button` while the focus is anywhere in the window (Ctrl+S saves, Ctrl+P prints).
void pressOnKey(QWidget* window, const QKeySequence& key, QPushButton* button);
// After setUpWindow: the window keeps its size as the smallest and can be maximized.
void allowMaximize(QWidget* window);
// Call once the window is built: grown beyond its design size (maximized, or enlarged by the
// owner), `list` takes the room. What spans the list's width above it (the title, the find box)
// widens with it; what lies under it keeps its distance from the bottom and stays centred.
void letListGrow(QWidget* window, QWidget* list);
// Before the window joins a frame that may be smaller than it: its controls move into a form of
// the design size inside a scroll area, so a window cut by a small screen scrolls instead of
// running off it. The window keeps its name, title and closing; it may now be made smaller than
// its design size, and grows no larger unless it may be maximized. Only for windows made by
// setUpWindow; once.
void letFormScroll(QWidget* window);
// A scroll area named scrForm filling `window` (inside `margin` pixels) around `form`, which it
// sizes to its room but never below the form's minimum: what letFormScroll puts a form in.
QScrollArea* scrollAround(QWidget* window, QWidget* form, int margin);
// The framed title label lblHeader across the top.
QLabel* makeHeader(QWidget* window, int widthTwips);
// A command button in Arial Black; the windows' Save, Clear, Delete and eXit are 14.25 points.
QPushButton* makeButton(QWidget* window, const char* name, const QString& caption, int leftTwips, int topTwips,
                        int widthTwips = 1815, int heightTwips = 495, qreal points = 14.25);

// Any exception a handler catches, as the error number and description it reports.
platform::Error asError(const std::exception& e);
// context + number + separator + description: the form of every window error message.
QString errorText(const QString& context, const std::exception& e, const QString& separator);
// Asks a Yes / No question (No the default) after a completed save or deletion.
bool askAnother(const QString& question);
// Closes the window, and with it the MDI sub-window that frames it.
void closeWindow(QWidget* window);

}  // namespace kit
