/*
 * Keeps a snapshot of a window's fields and compares it with what they hold now to tell whether
 * work is unsaved. An event filter catches the window's close event and asks first; a refusal
 * swallows the event, so the window stays open.
 */
#include "kit/unsaved.h"

#include "gui/msgbox.h"

#include <QCloseEvent>
#include <QWidget>

namespace kit {

QString unsavedQuestion(const QString& subject)
{
    return QStringLiteral("Save changes to %1?\r\n\r\nWhat you typed is lost if you discard it.").arg(subject);
}

UnsavedWork::UnsavedWork(QWidget* window, QString subject, Fields fields, Save save)
    : QObject(window),
      m_window(window),
      m_subject(std::move(subject)),
      m_fields(std::move(fields)),
      m_save(std::move(save))
{
    // This already calls the fields callback, so the fields must exist by now.
    markSaved();
    window->installEventFilter(this);
}

void UnsavedWork::markSaved()
{
    m_saved = m_fields();
}

bool UnsavedWork::changed() const
{
    return m_fields() != m_saved;
}

bool UnsavedWork::confirmLeave()
{
    // A save that closes the window on its own must not ask a second time.
    if (m_asking || !changed())
        return true;
    m_asking = true;
    const QMessageBox::StandardButton answer =
        gui::MsgBox(unsavedQuestion(m_subject), QMessageBox::Warning,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    bool leave = answer == QMessageBox::Discard;
    // A save that reports success must also have called markSaved, or the fields still differ from
    // the snapshot and the window stays.
    if (answer == QMessageBox::Save)
        leave = m_save() && !changed();
    m_asking = false;
    return leave;
}

bool UnsavedWork::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close && !confirmLeave()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kit
