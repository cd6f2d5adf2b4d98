// Arranging the child windows of a frame: cascade, tile and lining up the minimized ones.
#include "mdiarrange.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

namespace mdi {

namespace {

// Whether an arrangement places a child: shown and not minimized. A maximized child is
// restored first.
bool arrangeable(QMdiSubWindow* sub)
{
    if (!sub->isVisible() || sub->isMinimized())
        return false;
    if (sub->isMaximized())
        sub->showNormal();
    return true;
}

QList<QMdiSubWindow*> arrangeable(QMdiArea* area)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
        if (arrangeable(sub))
            windows << sub;
    return windows;
}
}  // namespace

// Each child keeps its own size and steps one title bar down and right from the one behind it;
// the active child ends up in front. (QMdiArea's own cascade shrinks children to their size hints.)
void cascade(QMdiArea* area)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder))
        if (arrangeable(sub))
            windows << sub;
    if (windows.isEmpty())
        return;
    QMdiSubWindow* active = area->activeSubWindow();
    if (windows.removeOne(active))
        windows << active;
    const int step = windows.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.first()) + 4;
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->move(i * step, i * step);
        windows[i]->raise();
    }
}

void tileSideBySide(QMdiArea* area)
{
    const QList<QMdiSubWindow*> windows = arrangeable(area);
    if (windows.isEmpty())
        return;
    const QRect space = area->viewport()->rect();
    const int width = space.width() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i)
        windows[i]->setGeometry(i * width, 0, width, space.height());
}

void tileStacked(QMdiArea* area)
{
    const QList<QMdiSubWindow*> windows = arrangeable(area);
    if (windows.isEmpty())
        return;
    const QRect space = area->viewport()->rect();
    const int height = space.height() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i)
        windows[i]->setGeometry(0, i * height, space.width(), height);
}

// Lines the minimized children up along the bottom, left to right, in rows going upwards.
void arrangeIcons(QMdiArea* area)
{
    const QRect space = area->viewport()->rect();
    int x = 0;
    int y = space.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isVisible() || !sub->isMinimized())
            continue;
        const QSize size = sub->size();
        if (x > 0 && x + size.width() > space.width()) {
            x = 0;
            y -= rowHeight;
            rowHeight = 0;
        }
        if (rowHeight == 0)
            rowHeight = size.height();
        sub->move(x, y - rowHeight);
        x += size.width();
    }
}

bool closeAll(QMdiArea* area)
{
    area->closeAllSubWindows();
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->isVisible())
            return false;
    return true;
}

}  // namespace mdi
