// Driving the program's windows in tests the way the owner does: children found by their object
// names, buttons clicked and text typed with the mouse and keys, rows of a list clicked, menu
// commands chosen, and modal windows handled while they run.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

class QAbstractItemView;
class QLineEdit;

namespace drive {

// The child of `window` named `name`; when there is none (or no window) the test fails, naming
// what was looked for, and the answer is nullptr.
template <typename T = QWidget>
T* find(QObject* window, const QString& name)
{
    T* found = window ? window->findChild<T*>(name) : nullptr;
    if (!found)
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " named " << name.toStdString() << " in "
                      << (window ? window->objectName().toStdString() : std::string("a window that is not there"));
    return found;
}

// The visible child of `window` named `name`, among any hidden ones of that name; the test
// fails when none shows.
template <typename T = QWidget>
T* findShown(QObject* window, const QString& name)
{
    if (window)
        for (T* w : window->findChildren<T*>(name))
            if (w->isVisible())
                return w;
    ADD_FAILURE() << name.toStdString() << " is not open";
    return nullptr;
}

// The forms' numbered line edits: txtBox_<i>.
QLineEdit* textBox(QWidget* window, int i);

// A left click on the push button named `button`.
void click(QWidget* window, const QString& button);

// Empties the field (a line edit, a text box, a combo box's text, a date box), then types `text`
// into it key by key.
void type(QWidget* field, const QString& text);
void type(QWidget* window, int box, const QString& text);  // into txtBox_<box>
// Types `text` key by key at the cursor, after whatever the field holds.
void typeKeys(QWidget* field, const QString& text);

// A left click in the middle of the cell at `row`, `column`; the list is not scrolled.
void clickRow(QAbstractItemView* view, int row, int column = 0);
// Scrolls to the row whose first column shows `key` and clicks its cell in `column`. False when
// no row shows it.
bool pickRow(QAbstractItemView* view, const QString& key, int column = 0);

// Triggers the action named `action` of `window`, as its menu item does.
void trigger(QWidget* window, const QString& action);

// The window inside the MDI area of `window` whose object name is `name`; nullptr when none is
// open there (a command that refused to open its window).
QWidget* mdiChild(QWidget* window, const QString& name);

// The visible top-level window named `name`, or nullptr.
QWidget* topLevel(const QString& name);

// Opens a modal window with `open` and runs `act` on it once it shows (the window's Load may
// let events run before it shows, so `act` waits for it); a window still open after `act` is
// closed so that a failed check cannot hang the test.
void whileModal(const QString& name, const std::function<void()>& open, const std::function<void(QWidget*)>& act);

// Deletes the windows closed so far, so that a window opened again is the only one of its name.
void flushClosedWindows();

}  // namespace drive
