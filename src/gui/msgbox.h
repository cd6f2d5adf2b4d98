// The one way the program shows a message box, and the responder tests install to answer them.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <utility>

namespace gui {

struct MessageRequest {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString title;
    // Buttons that say what they do rather than their standard caption ("Save Key...").
    QList<std::pair<QMessageBox::StandardButton, QString>> captions;
};

using MessageResponder = std::function<QMessageBox::StandardButton(const MessageRequest&)>;

// Shows a modal message box and returns the button pressed. An empty title means the
// application title. With a responder installed, the responder answers instead.
QMessageBox::StandardButton MsgBox(const QString& text, QMessageBox::Icon icon = QMessageBox::NoIcon,
                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                   const QString& title = QString(),
                                   const QList<std::pair<QMessageBox::StandardButton, QString>>& captions = {});

// The window a message speaks for: the child window (or window) that holds the keyboard focus,
// else the open modal window, the active window, or any window on screen; nullptr when none is.
// A message box is centred over it.
QWidget* messageOwner();

// Installs (or, with an empty function, removes) the responder; returns the previous one.
MessageResponder setMessageResponder(MessageResponder responder);

}  // namespace gui
