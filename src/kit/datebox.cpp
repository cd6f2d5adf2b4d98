// Left to itself, QDateEdit edits a date one part at a time and jumps between the parts as it
// guesses: 3/15/2026 typed lands in the wrong parts, a year can be left half typed, and a date
// written another way (2026-03-15, 15 Mar 2026) cannot be typed at all. Here typing that starts
// at the beginning of the box is collected whole, shown as typed and read when the box is left.
// What does not read as a date keeps the focus in the box with a message; it never quietly
// becomes today or the date the box held before.
#include "datebox.h"

#include "gui/msgbox.h"
#include "platform/datereader.h"
#include "platform/datetext.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <set>
#include <vector>

namespace kit {

DateBox::DateBox(const QString& caption, QWidget* parent) : QDateEdit(parent), m_caption(caption)
{
    setDisplayFormat(platform::shortDateFormat());
    // Clicks land on the inner line edit, which places the cursor where the click was.
    lineEdit()->installEventFilter(this);
    // A date set from outside (a list's row, the calendar, Clear) replaces what was being typed.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (m_typing)
            dropTyping();
    });
}

bool DateBox::takeTyping()
{
    if (!m_typing)
        return true;
    const QString typed = m_typed.trimmed();
    const QDate date = platform::readDate(typed);
    const bool taken = date.isValid() && date >= minimumDate() && date <= maximumDate();
    if (taken || typed.isEmpty()) {  // all of it rubbed out: the date stays
        m_typing = false;
        m_typed.clear();
        if (taken)
            setDate(date);
        showText(textFromDateTime(dateTime()));
        return true;
    }
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    const QLocale locale;
    const QString format = displayFormat();
    QString message;
    if (!date.isValid()) {
        const QDate example = this->date();
        message = QStringLiteral("%1: %2 is not a date. Type it as %3 or %4.")
                      .arg(m_caption, typed, locale.toString(example, format), example.toString(Qt::ISODate));
    } else if (date < minimumDate()) {
        message = QStringLiteral("%1: %2 is before %3, the first date it takes.")
                      .arg(m_caption, typed, locale.toString(minimumDate(), format));
    } else {
        message = QStringLiteral("%1: %2 is after %3, the last date it takes.")
                      .arg(m_caption, typed, locale.toString(maximumDate(), format));
    }
    gui::MsgBox(message, QMessageBox::Warning);
    return false;
}

// While a date is being typed, Escape belongs to the box (it gives back the date the box held);
// a window's own Escape, which closes it, comes with the next press.
bool DateBox::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && m_typing &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QDateEdit::event(event);
}

void DateBox::selectFirstSection()
{
    setCurrentSectionIndex(0);
    setSelectedSection(currentSection());
}

// Whichever way the focus comes (Tab, Shift+Tab, a click), the first part is selected, so that
// what is typed next starts the date. Typing that waited for a popup or another window goes on.
void DateBox::focusInEvent(QFocusEvent* event)
{
    QDateEdit::focusInEvent(event);
    if (m_typing) {
        showText(m_typed);
        return;
    }
    selectFirstSection();
    // The click that brings the focus places the cursor after this; select again once it is done.
    m_selectOnPress = event->reason() == Qt::MouseFocusReason;
}

void DateBox::focusOutEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    if (m_typing && (!isVisible() || !isEnabled())) {
        dropTyping();  // the box goes away or out of use
    } else if (m_typing && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
               reason != Qt::MenuBarFocusReason && !takeTyping()) {
        if (reason == Qt::MouseFocusReason)
            dropNextClick();
        if (hasFocus())
            return;
    }
    QDateEdit::focusOutEvent(event);
    if (m_typing)
        showText(m_typed);  // a popup or another window for a moment: the typing waits
}

// Tab goes on to the next field, as in every other box, instead of to the next part of the date.
bool DateBox::focusNextPrevChild(bool next)
{
    if (m_typing && (!isVisible() || !isEnabled()))
        dropTyping();
    else if (!takeTyping())
        return true;
    return QWidget::focusNextPrevChild(next);
}

void DateBox::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && typeText(event->text())) {
        event->accept();
        return;
    }
    if (m_typing) {
        switch (event->key()) {
        case Qt::Key_Backspace:
            m_typed.chop(1);
            showText(m_typed);
            event->accept();
            return;
        case Qt::Key_Escape:  // back to the date the box holds
            dropTyping();
            event->accept();
            return;
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
            break;
        case Qt::Key_Left:  // moving the cursor over the typed date does not leave it
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            QCoreApplication::sendEvent(lineEdit(), event);
            return;
        default:  // Enter and every other key first take what was typed
            if (!takeTyping()) {
                event->accept();
                return;
            }
        }
    }
    QDateEdit::keyPressEvent(event);
}

// Letters composed by an input method (ä on a dead key) type as keys do.
void DateBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->preeditString().isEmpty() && typeText(event->commitString())) {
        event->accept();
        return;
    }
    QDateEdit::inputMethodEvent(event);
}

bool DateBox::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (m_droppingClick && watched->isWidgetType() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick))
        return true;
    if (watched != lineEdit())
        return false;
    const bool result = QDateEdit::eventFilter(watched, event);
    if (type == QEvent::MouseButtonRelease && m_selectOnPress) {
        m_selectOnPress = false;
        selectFirstSection();
    }
    return result;
}

// Printable text typed at the start of the box begins a whole date; later text continues it,
// wherever the cursor is. Anything else goes to the part-by-part editing.
bool DateBox::typeText(const QString& text)
{
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
        return false;
    if (!m_typing) {
        const QLineEdit* edit = lineEdit();
        if ((edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition()) != 0)
            return false;
        m_typing = true;
        m_typed.clear();
    }
    m_typed += text;
    showText(m_typed);
    return true;
}

void DateBox::showText(const QString& text)
{
    // As it is and quietly: the part-by-part editing would mend the text (2/30 into 2/28) and
    // set a date of its own from it.
    QLineEdit* edit = lineEdit();
    const QSignalBlocker quiet(edit);
    const QValidator* validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
    edit->setCursorPosition(int(text.size()));
}

// The box shows the date it holds again; what was typed is gone.
void DateBox::dropTyping()
{
    m_typing = false;
    m_typed.clear();
    showText(textFromDateTime(dateTime()));
    if (hasFocus())
        selectFirstSection();
}

// The click that took the focus away from an unreadable date does not land either: it would
// press a button (Save) with the date the box held before. Its press and release arrive before
// the event loop turns again.
void DateBox::dropNextClick()
{
    if (m_droppingClick)
        return;
    m_droppingClick = true;
    qApp->installEventFilter(this);
    QTimer::singleShot(0, this, [this] {
        m_droppingClick = false;
        qApp->removeEventFilter(this);
    });
}

}  // namespace kit
