// Message boxes: a modal QMessageBox unless a responder answers.
#include "msgbox.h"

#include "appinfo.h"

#include <QApplication>

namespace platform {

namespace {
MessageResponder& responder()
{
    static MessageResponder r;
    return r;
}
}  // namespace

MessageResponder setMessageResponder(MessageResponder r)
{
    std::swap(responder(), r);
    return r;
}

QMessageBox::StandardButton MsgBox(const QString& text, QMessageBox::Icon icon,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton, const QString& title)
{
    MessageRequest request{text, icon, buttons, defaultButton, title.isEmpty() ? appTitle() : title};
    if (responder())
        return responder()(request);

    // Texts carry CR LF line ends; the label wants plain line feeds.
    QString shown = request.text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(request.icon, request.title, shown, request.buttons,
                    QApplication::activeWindow());
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    box.setWindowModality(Qt::ApplicationModal);
    // The box must be usable while the application-wide pointer shows the hourglass.
    box.setCursor(Qt::ArrowCursor);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace platform
