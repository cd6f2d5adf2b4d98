// Left to itself, QDateEdit edits a date one part at a time and jumps between the parts as it
// guesses: 3/15/2026 typed lands in the wrong parts, a year can be left half typed, and a date
// written another way (2026-03-15, 15 Mar 2026) cannot be typed at all. Here typing that starts
// at the beginning of the box is collected whole, shown as typed and read when the box is left.
// What does not read as a date keeps the focus in the box with a message; it never quietly
// becomes today or the date the box held before.
#include "datebox.h"

#include "platform/datetext.h"
#include "platform/msgbox.h"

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

namespace {

bool isDirectionMark(QChar c)
{
    return c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C);
}

// The text without the marks of writing direction that some regions put between a date's parts.
QString withoutMarks(const QString& text)
{
    QString result = text;
    result.removeIf(isDirectionMark);
    return result.trimmed();
}

int numberOf(QStringView digits)
{
    int value = 0;
    for (const QChar c : digits)
        value = value * 10 + c.digitValue();
    return value;
}

// A two-digit year is one of 2000 to 2099: trips begin in 2000, and 26 typed means 2026.
int yearOf(QStringView digits)
{
    return digits.size() == 2 ? 2000 + numberOf(digits) : numberOf(digits);
}

QDate fromIso(const QString& text)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch())
        return {};
    return QDate(numberOf(match.capturedView(1)), numberOf(match.capturedView(2)), numberOf(match.capturedView(3)));
}

// A date format's runs of one character each: "M/d/yyyy" is M, /, d, /, yyyy.
struct FormatRun {
    QChar part;
    qsizetype length;
};

std::vector<FormatRun> runsOf(const QString& format)
{
    std::vector<FormatRun> runs;
    for (qsizetype i = 0; i < format.size();) {
        qsizetype length = 1;
        while (i + length < format.size() && format[i + length] == format[i])
            ++length;
        runs.push_back({format[i], length});
        i += length;
    }
    return runs;
}

// A separator of the format as typed: blanks may be left out or doubled.
QString separatorPattern(const QString& separator)
{
    QString pattern = QStringLiteral("\\s*");
    for (const QChar c : withoutMarks(separator))
        pattern += c.isSpace() ? QStringLiteral("\\s*") : QRegularExpression::escape(QString(c));
    return pattern + QStringLiteral("\\s*");
}

// The short format in numbers: day and month in one or two digits, the year in two or four,
// between the format's own separators; a closing one ("2026. 03. 05.") may be left off. Nothing
// when the format names the month or the weekday.
QDate fromNumbers(const QString& text, const QString& format)
{
    if (format.contains(QLatin1Char('\'')))
        return {};
    QString pattern = QStringLiteral("^"), order, separator;
    for (const auto& [part, length] : runsOf(format)) {
        if (!part.isLetter()) {
            separator += QString(length, part);
            continue;
        }
        const bool year = part == QLatin1Char('y');
        if (year ? length != 2 && length != 4 : (part != QLatin1Char('d') && part != QLatin1Char('M')) || length > 2)
            return {};
        if (!order.isEmpty())
            pattern += separatorPattern(separator);
        separator.clear();
        pattern += year ? QStringLiteral("(\\d{4}|\\d{2})") : QStringLiteral("(\\d{1,2})");
        order += part;
    }
    if (order.size() != 3 || !order.contains(QLatin1Char('d')) || !order.contains(QLatin1Char('M')) ||
        !order.contains(QLatin1Char('y')))
        return {};
    pattern += QStringLiteral("(?:%1)?$").arg(separatorPattern(separator));
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(withoutMarks(text));
    if (!match.hasMatch())
        return {};
    int day = 0, month = 0, year = 0;
    for (int k = 0; k < 3; ++k) {
        const QStringView digits = match.capturedView(k + 1);
        if (order[k] == QLatin1Char('d'))
            day = numberOf(digits);
        else if (order[k] == QLatin1Char('M'))
            month = numberOf(digits);
        else
            year = yearOf(digits);
    }
    return QDate(year, month, day);
}

// Digits alone, each part of the format at its full width.
QDate fromDigits(const QString& typed, const QString& format)
{
    if (!std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); }))
        return {};
    QString digits, digitsFormat;
    qsizetype used = 0;
    for (const auto& [part, length] : runsOf(format)) {
        if (!part.isLetter())
            continue;
        if (length > 2 && part != QLatin1Char('y'))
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

// The region's long format, with its weekday and without it.
QDate fromLongFormat(const QString& text, const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::LongFormat);
    QString dayless = format;
    dayless.remove(QLatin1String("dddd"));
    auto isLeftOver = [](QChar c) { return c == QLatin1Char(',') || c == QChar(0x060C) || c.isSpace(); };
    while (!dayless.isEmpty() && isLeftOver(dayless.front()))
        dayless.remove(0, 1);
    while (!dayless.isEmpty() && isLeftOver(dayless.back()))
        dayless.chop(1);
    for (const QString& f : {format, dayless}) {
        const QDate date = locale.toDate(text, f);
        if (date.isValid())
            return date;
    }
    return {};
}

// The month that `word` names in `locale`: a full or short name (case ignored, a closing dot
// left off), or the start of one full name only from three letters on ("Sept"); 0 when none.
int monthNamed(const QString& word, const QLocale& locale)
{
    std::set<int> started;
    for (int m = 1; m <= 12; ++m) {
        const QString full[] = {locale.monthName(m), locale.standaloneMonthName(m)};
        const QString brief[] = {locale.monthName(m, QLocale::ShortFormat),
                                 locale.standaloneMonthName(m, QLocale::ShortFormat)};
        for (const QString& name : {full[0], full[1], brief[0], brief[1]}) {
            QString bare = withoutMarks(name);
            while (bare.endsWith(QLatin1Char('.')))
                bare.chop(1);
            if (bare.compare(word, Qt::CaseInsensitive) == 0)
                return m;
        }
        for (const QString& name : full)
            if (word.size() >= 3 && name.startsWith(word, Qt::CaseInsensitive))
                started.insert(m);
    }
    return started.size() == 1 ? *started.begin() : 0;
}

// A month by name with a day and a year around it, in any order: "5 Mar 2026", "March 5, 2026",
// "5. März 2026", "2026 Mar 5"; the year in four digits, or in two after the day.
QDate fromMonthName(const QString& text, const QLocale& locale)
{
    const QString t = withoutMarks(text);
    QStringList numbers;
    QString word;
    for (qsizetype i = 0; i < t.size();) {
        qsizetype end = i + 1;
        if (t[i].isDigit()) {
            while (end < t.size() && t[end].isDigit())
                ++end;
            numbers << t.mid(i, end - i);
        } else if (t[i].isLetter()) {
            while (end < t.size() && (t[end].isLetter() || t[end].isMark()))
                ++end;
            if (!word.isEmpty())
                return {};
            word = t.mid(i, end - i);
        }
        i = end;
    }
    if (word.isEmpty() || numbers.size() != 2)
        return {};
    int month = monthNamed(word, locale);
    if (month == 0)
        month = monthNamed(word, QLocale::c());  // English names in every region
    if (month == 0)
        return {};
    const QString& first = numbers[0];
    const QString& second = numbers[1];
    if (first.size() <= 2 && (second.size() == 4 || second.size() == 2))
        return QDate(yearOf(second), month, numberOf(first));
    if (first.size() == 4 && second.size() <= 2)
        return QDate(numberOf(first), month, numberOf(second));
    return {};
}

}  // namespace

QDate readDate(const QString& typed, const QLocale& locale)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    const QString shown = platform::shortDateFormat(locale);
    QDate date = locale.toDate(text, shown);
    if (!date.isValid())
        date = fromIso(text);
    // The C locale names no order of day and month; there numbers are read month first
    // (11/1/2026), as American habit writes them. See the header.
    const QString numbers = locale.language() == QLocale::C ? QStringLiteral("M/d/yyyy") : shown;
    if (!date.isValid())
        date = fromNumbers(text, numbers);
    if (!date.isValid() && locale.language() != QLocale::C)
        date = fromDigits(text, shown);
    if (!date.isValid())
        date = fromLongFormat(text, locale);
    if (!date.isValid())
        date = fromMonthName(text, locale);
    return date;
}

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
    const QDate date = readDate(typed);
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
    platform::MsgBox(message, QMessageBox::Warning);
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
