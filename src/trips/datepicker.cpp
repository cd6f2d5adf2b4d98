// Left to itself, QDateEdit edits a date one part at a time and jumps between parts as it
// guesses: typing 3/15/2026 lands in the wrong parts, and a year can be left half typed. Here
// typing that starts at the beginning of the box replaces the whole date once it reads as one,
// and anything that never became a date is dropped when the box is left.
#include "datepicker.h"

#include "trips/triplist.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>

namespace {

// Digits alone, each part of the format at its full width.
QDate fromDigits(const QString& typed, const QString& format)
{
    if (!std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); }))
        return {};
    QString digits, digitsFormat;
    qsizetype used = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QChar part = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == part)
            ++run;
        i += run;
        if (!part.isLetter())
            continue;
        if (run > 2 && part != QLatin1Char('y'))
            return {};  // month or day names cannot be typed as digits
        const qsizetype width = part == QLatin1Char('y') ? 4 : 2;
        digits += typed.mid(used, width);
        digitsFormat += QString(width, part);
        used += width;
    }
    if (used != typed.size())
        return {};
    return QDate::fromString(digits, digitsFormat);
}

bool isDateCharacter(QChar c)
{
    return c.isDigit() || (c.isPrint() && !c.isLetter() && !c.isSpace());
}

}  // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    // Clicks land on the inner line edit, which places the cursor where the click was.
    lineEdit()->installEventFilter(this);
}

QDate DatePicker::typedDate(const QString& typed)
{
    const QString format = trips::ShortDateFormat();
    const QDate date = QLocale().toDate(typed, format);
    return date.isValid() ? date : fromDigits(typed, format);
}

void DatePicker::selectFirstSection()
{
    setCurrentSectionIndex(0);
    setSelectedSection(currentSection());
}

// Whichever way the focus comes (Tab, Shift+Tab, a click), the first part is selected, so that
// what is typed next starts the date.
void DatePicker::focusInEvent(QFocusEvent* event)
{
    QDateEdit::focusInEvent(event);
    m_typed.clear();
    m_typing = false;
    selectFirstSection();
    // The click that brings the focus places the cursor after this; select again once it is done.
    m_selectOnPress = event->reason() == Qt::MouseFocusReason;
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    const bool result = QDateEdit::eventFilter(watched, event);
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && m_selectOnPress) {
        m_selectOnPress = false;
        selectFirstSection();
    }
    return result;
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    if (takeTyped(event)) {
        event->accept();
        return;
    }
    if (event->key() != Qt::Key_Shift && event->key() != Qt::Key_Control && event->key() != Qt::Key_Alt)
        endTyping();
    QDateEdit::keyPressEvent(event);
}

void DatePicker::focusOutEvent(QFocusEvent* event)
{
    endTyping();
    QDateEdit::focusOutEvent(event);
}

// Tab goes on to the next field, as in every other box, instead of to the next part of the date.
bool DatePicker::focusNextPrevChild(bool next)
{
    endTyping();
    return QWidget::focusNextPrevChild(next);
}

// A digit or separator typed at the start of the box begins a whole date; later ones and
// Backspace continue it. Anything else goes to the part-by-part editing.
bool DatePicker::takeTyped(const QKeyEvent* event)
{
    if (m_typing && event->key() == Qt::Key_Backspace) {
        m_typed.chop(1);
        showTyped();
        return true;
    }
    const QString text = event->text();
    if (text.size() != 1 || !isDateCharacter(text[0]) || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    if (!m_typing) {
        const QLineEdit* edit = lineEdit();
        if ((edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition()) != 0)
            return false;
        m_typing = true;
        m_typed.clear();
    }
    m_typed += text;
    showTyped();
    return true;
}

void DatePicker::showTyped()
{
    const QDate date = typedDate(m_typed);
    if (date.isValid() && date >= minimumDate() && date <= maximumDate()) {
        setDate(date);
        lineEdit()->setText(textFromDateTime(dateTime()));
    } else {
        lineEdit()->setText(m_typed);
    }
    lineEdit()->setCursorPosition(int(lineEdit()->text().size()));
}

// The box shows its date again: the last whole date typed, or the one it had before.
void DatePicker::endTyping()
{
    if (!m_typing)
        return;
    m_typing = false;
    m_typed.clear();
    lineEdit()->setText(textFromDateTime(dateTime()));
}
