// DateBox: the one date box of the windows (the trip windows' Start Date and End Date, the period
// bar's From and To), in which a whole date is typed the way people write dates.
#pragma once

#include <QDate>
#include <QDateEdit>
#include <QLocale>
#include <QString>

namespace kit {

// A typed date; an invalid QDate when the text is none of these:
// - what a date box shows (platform::shortDateFormat);
// - ISO 2026-03-05, in every region;
// - the regional short format in numbers, the day and month with or without their leading zero
//   and the year in two or four digits (3/5/26 and 03/05/2026 in the US, 5.3.2026 in Germany);
//   a two-digit year is one of 2000 to 2099;
// - digits alone, each part of the short format at its full width (03052026 in the US);
// - a month by name with the day and the year in any order (5 Mar 2026, March 5, 2026,
//   5. März 2026, 2026 Mar 5), in the region's words or else in English, and the region's
//   long format ("Thursday, March 5, 2026").
// The C locale (what LANG=C.UTF-8 gives) writes "5 Mar 2026" and does not say whether a day or
// a month comes first in 03/02/2026, so there numbers are read month first, as American habit
// writes them (11/1/2026), and digits alone only as ISO; a month by name and what the box shows
// are read as everywhere.
QDate readDate(const QString& text, const QLocale& locale = QLocale());

class DateBox : public QDateEdit {
    Q_OBJECT
public:
    // `caption` names the box in its messages ("End Date").
    explicit DateBox(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }

    // Takes a date being typed into the box before a window uses its date (a button's Alt+key
    // leaves the focus where it is): one that reads as a date the box takes becomes its date;
    // one that does not keeps the focus here with a message, and the result is false.
    bool takeTyping();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectFirstSection();
    bool typeText(const QString& text);
    void showText(const QString& text);
    void dropTyping();
    void dropNextClick();

    QString m_caption;
    // Typing that began at the start of the box collects here; the box shows it as typed and
    // reads it when it is left.
    QString m_typed;
    bool m_typing = false;
    bool m_selectOnPress = false;
    bool m_droppingClick = false;
};

}  // namespace kit
