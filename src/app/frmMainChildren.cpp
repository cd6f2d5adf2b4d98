// The main window's child windows: adding one to the frame at its kept or design size, the
// arrangements that the Windows menu and a reset of the layout make, the live window list at
// the foot of that menu, and the background picture behind them.
#include "frmMain.h"
#include "mdiarrange.h"
#include "windowplaces.h"

#include "kit/windowkit.h"
#include "platform/twips.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>

QMdiSubWindow* frmMain::addChild(QWidget* child)
{
    if (!child)
        return nullptr;
    auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    if (!sub || sub->mdiArea() != m_mdiArea) {
        // A form larger than the room it gets scrolls rather than running off the screen.
        kit::letFormScroll(child);
        sub = m_mdiArea->addSubWindow(child);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        leaveCloseKeyToFrame(sub);
        places::watchChild(sub);
        // The size the child asked for is its design size, which tiling and resetting go back to.
        const QSize wanted = child->testAttribute(Qt::WA_Resized) ? child->size() : child->sizeHint();
        if (wanted.isValid())
            mdi::setDesignSize(sub, wanted.grownBy(sub->contentsMargins()));
        const QSize kept = places::childSize(child->objectName());
        fitChild(sub, kept.isValid() ? kept : mdi::designSize(sub));
    }
    if (sub->isMinimized())
        sub->showNormal();
    sub->show();
    child->show();
    cascadeChildren();
    m_mdiArea->setActiveSubWindow(sub);
    sub->raise();
    return sub;
}

// A desktop's Close key (Ctrl+W) is also bound to each child frame's own Close item; two holders
// of one key make it do nothing. The frame's command closes the child in front, asking as its
// eXit does, so the child frames give the key up.
void frmMain::leaveCloseKeyToFrame(QMdiSubWindow* sub)
{
    const QKeySequence closeKey(Qt::CTRL | Qt::Key_W);
    if (!sub->systemMenu())
        return;
    for (QAction* action : sub->systemMenu()->actions()) {
        QList<QKeySequence> keys = action->shortcuts();
        if (keys.removeAll(closeKey) > 0)
            action->setShortcuts(keys);
    }
}

// The command named `name` of the child window in front, if it has one.
QAction* frmMain::frontWindowAction(const QString& name) const
{
    const QMdiSubWindow* sub = m_mdiArea->activeSubWindow();
    return sub && sub->widget() ? sub->widget()->findChild<QAction*>(name) : nullptr;
}

// Within the frame's room, as far as the child's own limits allow.
void frmMain::fitChild(QMdiSubWindow* sub, QSize size)
{
    if (!size.isValid())
        return;
    const QSize room = m_mdiArea->viewport()->size();
    if (!room.isEmpty())
        size = size.boundedTo(room);
    sub->resize(size.expandedTo(sub->minimumSizeHint()));
}

// The frame's cascade arrangement, as the Windows menu's Cascade.
void frmMain::cascadeChildren()
{
    mdi::cascade(m_mdiArea);
}

// Back to the first-start layout: the frame maximized, each child window at its own size,
// cascaded; the kept places and sizes are forgotten.
void frmMain::mnuWindowsResetLayout_Click()
{
    places::forgetAll();
    placeFrameAtDefault();
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (sub->isMinimized() || sub->isMaximized())
            sub->showNormal();
        fitChild(sub, mdi::designSize(sub));
    }
    cascadeChildren();
}

void frmMain::placeFrameAtDefault()
{
    // Resized while maximized, the frame would lay its contents out at the smaller size inside the
    // window that the window manager keeps maximized.
    if (!isMaximized())
        resize(platform::twipsToPixels(8505), platform::twipsToPixels(7020));
    setWindowState(Qt::WindowMaximized);
}

void frmMain::refreshWindowList()
{
    for (QAction* action : std::as_const(m_windowList))
        delete action;
    m_windowList.clear();
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    QAction* separator = m_windowsMenu->addSeparator();
    separator->setObjectName(QStringLiteral("mnuWindowsListSeparator"));
    m_windowList << separator;
    int number = 0;
    for (QMdiSubWindow* sub : windows) {
        ++number;
        const QString title = sub->windowTitle();
        QAction* action =
            m_windowsMenu->addAction(number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(title) : title);
        action->setObjectName(QStringLiteral("mnuWindowsChild_%1").arg(number));
        action->setCheckable(true);
        action->setChecked(sub == m_mdiArea->activeSubWindow());
        connect(action, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (!sub)
                return;
            if (sub->isMinimized())
                sub->showNormal();
            m_mdiArea->setActiveSubWindow(sub);
        });
        m_windowList << action;
    }
}

void frmMain::paintBackground()
{
    const QSize size = m_mdiArea->viewport()->size();
    if (m_background.isNull() || size.isEmpty())
        return;
    QPixmap canvas(size);
    canvas.fill(palette().color(QPalette::Dark));
    const QPixmap picture = m_background.width() > size.width() || m_background.height() > size.height()
                                ? m_background.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                : m_background;
    QPainter painter(&canvas);
    painter.drawPixmap((size.width() - picture.width()) / 2, (size.height() - picture.height()) / 2, picture);
    painter.end();
    m_mdiArea->setBackground(canvas);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mdiArea->viewport() && event->type() == QEvent::Resize)
        paintBackground();
    return QMainWindow::eventFilter(watched, event);
}
