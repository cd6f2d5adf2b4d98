// Message boxes: a modal QMessageBox unless a responder answers.
#include "msgbox.h"

#include "platform/appinfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

namespace gui {

namespace {
MessageResponder& responder()
{
    static MessageResponder r;
    return r;
}
}  // namespace

namespace {

bool onScreen(const QWidget* w)
{
    return w && w->isVisible() && !w->isMinimized();
}

// The MDI child window around a widget, or its top-level window.
QWidget* speakingWindow(QWidget* w)
{
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
            return sub;
    return w->window();
}

// Centres the box over its owner once the box knows its size, which is when it is shown. Left
// to itself the box places itself by the active window, and at first start there is none.
class Centerer : public QObject {
public:
    Centerer(QWidget* owner, QObject* parent) : QObject(parent), m_owner(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* box = static_cast<QWidget*>(watched);
            QRect area;
            if (m_owner && onScreen(m_owner))
                area = m_owner->isWindow() ? m_owner->frameGeometry()
                                           : QRect(m_owner->mapToGlobal(QPoint(0, 0)), m_owner->size());
            else if (const QScreen* screen = box->screen())
                area = screen->availableGeometry();
            if (area.isValid()) {
                QRect frame = box->frameGeometry();
                frame.moveCenter(area.center());
                box->move(frame.topLeft());
            }
        }
        return false;
    }

private:
    QPointer<QWidget> m_owner;
};

}  // namespace

QWidget* messageOwner()
{
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* focus = QApplication::focusWidget();
    if (onScreen(focus) && (!modal || focus->window() == modal))
        return speakingWindow(focus);
    if (onScreen(modal))
        return modal;
    if (onScreen(QApplication::activeWindow()))
        return QApplication::activeWindow();
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!onScreen(w) ||
            (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog && w->windowType() != Qt::Tool))
            continue;
        // A dialog stands in front of the main window.
        if (!found || w->windowType() != Qt::Window)
            found = w;
    }
    return found;
}

MessageResponder setMessageResponder(MessageResponder r)
{
    std::swap(responder(), r);
    return r;
}

QMessageBox::StandardButton MsgBox(const QString& text, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton, const QString& title,
                                   const QList<std::pair<QMessageBox::StandardButton, QString>>& captions)
{
    MessageRequest request{text,    icon, buttons, defaultButton, title.isEmpty() ? platform::appTitle() : title,
                           captions};
    if (responder())
        return responder()(request);

    // Texts carry CR LF line ends; the label wants plain line feeds.
    QString shown = request.text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QWidget* owner = messageOwner();
    QMessageBox box(request.icon, request.title, shown, request.buttons, owner ? owner->window() : nullptr);
    box.installEventFilter(new Centerer(owner, &box));
    box.setTextFormat(Qt::PlainText);  // messages quote what was typed and stored, never markup
    // Every answer has its Alt letter, as the windows' own buttons do; Cancel and OK are Escape and Enter.
    const std::pair<QMessageBox::StandardButton, const char*> lettered[] = {
        {QMessageBox::Save, "&Save"}, {QMessageBox::Discard, "&Discard"}, {QMessageBox::Yes, "&Yes"},
        {QMessageBox::No, "&No"},     {QMessageBox::Retry, "&Retry"},     {QMessageBox::Ignore, "&Ignore"}};
    for (const auto& [button, caption] : lettered)
        if (QAbstractButton* shownButton = box.button(button))
            shownButton->setText(QString::fromLatin1(caption));
    for (const auto& [button, caption] : request.captions)
        if (QAbstractButton* shownButton = box.button(button))
            shownButton->setText(caption);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    box.setWindowModality(Qt::ApplicationModal);
    // The box must be usable while the application-wide pointer shows the hourglass.
    box.setCursor(Qt::ArrowCursor);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace gui
