// DatePicker: the trip windows' date box, in which a whole date can be typed.
#pragma once

#include <QDateEdit>

class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    // A typed text as a whole date in the regional short format, also as digits alone with
    // every part at full width (03152026 for 3/15/2026); an invalid QDate when it is none.
    static QDate typedDate(const QString& typed);

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void selectFirstSection();
    bool takeTyped(const QKeyEvent* event);
    void showTyped();
    void endTyping();

    // Typing that began at the start of the box collects here until it reads as a date.
    QString m_typed;
    bool m_typing = false;
    bool m_selectOnPress = false;
};
