// Answers the program's message boxes in tests and records every one asked.
#pragma once

#include "gui/msgbox.h"

#include <QString>
#include <deque>
#include <initializer_list>
#include <vector>

class Responder {
public:
    Responder();
    ~Responder();

    // Answers to give, in order; when they run out every box gets its default (or OK).
    void answer(QMessageBox::StandardButton button) { m_answers.push_back(button); }
    // Forgets the boxes asked so far and queues the answers to the next questions.
    void answerNext(std::initializer_list<QMessageBox::StandardButton> answers);

    const std::vector<gui::MessageRequest>& asked() const { return m_asked; }
    // The texts of all boxes asked, in order.
    std::vector<QString> texts() const;
    void clear() { m_asked.clear(); }

private:
    std::deque<QMessageBox::StandardButton> m_answers;
    std::vector<gui::MessageRequest> m_asked;
    gui::MessageResponder m_previous;
};
