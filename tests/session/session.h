// What a journey does in the real session: real key and mouse events through the X server
// (xdotool's XTEST), waiting while the program runs its event loop, and answering the modal
// windows the program opens the way the owner would, with keys.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QPoint;
class QWidget;

namespace session {

// Presses each key chord in turn, e.g. keys({"ctrl+w"}), keys({"Tab", "Tab", "Return"}).
void keys(const QStringList& chords);
// Types `text` as key presses.
void type(const QString& text);
// Moves the pointer onto `widget` (its middle, or `at` inside it) and clicks the left button.
void click(QWidget* widget);
void clickAt(QWidget* widget, const QPoint& at);

// Lets the program run until `done` holds or `ms` passed; the answer is `done()`.
bool waitFor(const std::function<bool()>& done, int ms = 5000);
// Lets the program run for `ms`.
void settle(int ms = 300);

// The widget with the keyboard focus, or nullptr.
QWidget* focused();
// The window in front (a top-level window, or the modal one).
QWidget* activeWindow();
// The visible modal window whose text (a message box's text, or its title) contains `text`.
QWidget* modalWith(const QString& text);

// While the returned object lives, each time a modal window containing `text` opens, `answer`
// runs inside its event loop (typically keys that answer it) and the count goes up.
class Answerer {
public:
    Answerer(const QString& text, std::function<void(QWidget*)> answer);
    ~Answerer();
    int times() const;

private:
    struct Impl;
    Impl* m;
};

// While the returned object lives, a modal window that nobody answers within a few seconds is a
// failure, named by its text, and is closed: a journey that meets an unexpected question ends
// instead of waiting for ever.
class UnansweredGuard {
public:
    UnansweredGuard();
    ~UnansweredGuard();

private:
    struct Impl;
    Impl* m;
};

// The whole screen, saved as `name`.png in the shots folder (shots/ below the folder the binary
// started in; the program itself moves to its own folder): what a failed journey left.
void screenshot(const QString& name);
void setShotFolder(const QString& folder);
QString shotFile(const QString& name);

}  // namespace session
