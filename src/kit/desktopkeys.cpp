// One application-wide event filter, so that no window can forget a key and no window's own
// shortcut (Escape closes the window) can take a key meant for a list dropped down over it.
#include "desktopkeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace kit {

namespace {

// A button that a press of Enter should press: a push or tool button, never a check box, whose
// Enter belongs to the window.
QAbstractButton* pressableButton(QObject* object)
{
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button || !button->isEnabled() || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        return nullptr;
    return button;
}

bool takesText(const QWidget* widget)
{
    if (!widget->isEnabled() || !widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus))
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

// The next field after `from` in its window's Tab order that takes typed text.
QWidget* nextTextField(QWidget* from)
{
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain())
        if (w->window() == from->window() && takesText(w))
            return w;
    return nullptr;
}

bool isTypedText(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString text = key->text();
    return !(key->modifiers() & commands) && !text.isEmpty() && text.at(0).isPrint() && text != QStringLiteral(" ");
}

class DesktopKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride)
            return escapeForPopup(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget())
            return buttonKey(pressableButton(watched), static_cast<QKeyEvent*>(event));
        return false;
    }

private:
    // Claimed as a plain key press, Escape reaches the open list, which closes; the window's own
    // Escape shortcut never sees it.
    static bool escapeForPopup(QKeyEvent* key)
    {
        if (key->key() != Qt::Key_Escape || !QApplication::activePopupWidget())
            return false;
        key->accept();
        return true;
    }

    static bool buttonKey(QAbstractButton* button, QKeyEvent* key)
    {
        if (!button)
            return false;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            button->click();  // at once, as a default button takes Enter in a dialog
            return true;
        }
        if (isTypedText(key)) {
            // A digit typed after Tab came to rest on a button belongs to the next field.
            if (QWidget* field = nextTextField(button)) {
                field->setFocus(Qt::TabFocusReason);
                QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                                static_cast<ushort>(key->count()));
                QCoreApplication::sendEvent(field, &again);
                return true;
            }
        }
        return false;
    }
};

}  // namespace

void installDesktopKeys()
{
    static DesktopKeys* keys = nullptr;
    if (keys || !qApp)
        return;
    keys = new DesktopKeys(qApp);
    qApp->installEventFilter(keys);
}

}  // namespace kit
