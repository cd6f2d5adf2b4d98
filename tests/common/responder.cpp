// The test responder for message boxes.
#include "responder.h"

Responder::Responder()
{
    // The lambda keeps a pointer to this object, so the responder must stay alive for as long as
    // message boxes may ask it.
    m_previous = gui::setMessageResponder([this](const gui::MessageRequest& request) {
        m_asked.push_back(request);
        if (!m_answers.empty()) {
            const auto button = m_answers.front();
            m_answers.pop_front();
            return button;
        }
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton : QMessageBox::Ok;
    });
}

Responder::~Responder()
{
    // Responders nest: the last one built must go first, or a handler whose object is gone would
    // be put back.
    gui::setMessageResponder(m_previous);
}

void Responder::answerNext(std::initializer_list<QMessageBox::StandardButton> answers)
{
    clear();
    for (const auto button : answers)
        answer(button);
}

std::vector<QString> Responder::texts() const
{
    std::vector<QString> result;
    for (const auto& request : m_asked)
        result.push_back(request.text);
    return result;
}
