// DateBox: the one date box of the windows (the trip windows' Start Date and End Date, the period
// bar's From and To), in which a whole date is typed the way people write dates.
#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

namespace kit {

// The date a box reads from its typing: platform::readDate.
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
