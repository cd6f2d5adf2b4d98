// The window places kept in the preferences, under [Frame] and [ChildWindows].
#include "windowplaces.h"

#include "gui/preferences.h"

#include <QEvent>
#include <QMainWindow>
#include <QMdiSubWindow>

namespace places {

namespace {

// Lies in the Frame group, which forgetAll removes whole; a key outside that group would outlive a
// reset.
const QString kFrameGeometry = QStringLiteral("Frame/geometry");

// Windows with the same object name share one key, and so one size.
QString childKey(const QString& name)
{
    return QStringLiteral("ChildWindows/%1").arg(name);
}

// Notes the size of a child window as its frame closes.
class SizeKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    // The cast below is unchecked, so install this filter on a QMdiSubWindow only.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            auto* sub = static_cast<QMdiSubWindow*>(watched);
            // A minimized or maximized size would overwrite the normal one, and an unnamed widget
            // has no key of its own.
            if (sub->widget() && !sub->widget()->objectName().isEmpty() && !sub->isMinimized() && !sub->isMaximized())
                gui::preferences()->setValue(childKey(sub->widget()->objectName()), sub->size());
        }
        // The close goes on to the window as usual.
        return false;
    }
};

}  // namespace

QSize childSize(const QString& name)
{
    if (name.isEmpty())
        return {};
    return gui::preferences()->value(childKey(name)).toSize();
}

void watchChild(QMdiSubWindow* sub)
{
    // The sub-window owns its keeper, which is deleted with it.
    sub->installEventFilter(new SizeKeeper(sub));
}

bool restoreFrame(QMainWindow* frame)
{
    const QByteArray geometry = gui::preferences()->value(kFrameGeometry).toByteArray();
    return !geometry.isEmpty() && frame->restoreGeometry(geometry);
}

void keepFrame(const QMainWindow* frame)
{
    gui::preferences()->setValue(kFrameGeometry, frame->saveGeometry());
}

// A watched child still open writes its size again when it closes.
void forgetAll()
{
    const auto preferences = gui::preferences();
    preferences->remove(QStringLiteral("Frame"));
    preferences->remove(QStringLiteral("ChildWindows"));
}

}  // namespace places
