// Arranging the child windows of a frame: cascade, tile and lining up the minimized ones.
#include "mdiarrange.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>
#include <vector>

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

namespace {

const char* const kDesignSize = "designSize";

// The largest a child may be, frame included: a form that cannot grow is never framed larger.
QSize mostSize(const QMdiSubWindow* sub)
{
    const QSize most = sub->maximumSize();
    if (!sub->widget())
        return most;
    return most.boundedTo(sub->widget()
                              ->maximumSize()
                              .grownBy(sub->contentsMargins())
                              .boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)));
}

// Shares `room` out so that no one gets more than its cap: those whose cap is below an even
// share get their cap, the others share the rest evenly.
std::vector<int> fillUpTo(int room, const std::vector<int>& caps)
{
    std::vector<int> out(caps.size(), -1);
    size_t open = caps.size();
    bool capped = true;
    while (capped && open > 0) {
        capped = false;
        const int share = room / int(open);
        for (size_t i = 0; i < caps.size(); ++i)
            if (out[i] < 0 && caps[i] <= share) {
                out[i] = caps[i];
                room -= caps[i];
                --open;
                capped = true;
            }
    }
    for (int& size : out)
        if (size < 0)
            size = open > 0 ? room / int(open) : 0;
    return out;
}

// The lengths along one direction: design lengths when they fit, the room left going to the
// children that may grow; otherwise the room shared out with the design lengths as caps.
std::vector<int> tileLengths(int room, const std::vector<int>& design, const std::vector<int>& most)
{
    long total = 0;
    for (int length : design)
        total += length;
    if (total > room)
        return fillUpTo(room, design);
    std::vector<int> growth;
    for (size_t i = 0; i < design.size(); ++i)
        growth.push_back(std::max(0, most[i] - design[i]));
    std::vector<int> lengths = fillUpTo(room - int(total), growth);
    for (size_t i = 0; i < lengths.size(); ++i)
        lengths[i] += design[i];
    return lengths;
}

// Lays the children out along one direction: `along` reads a size's length in that direction.
void tile(QMdiArea* area, bool sideBySide)
{
    const QList<QMdiSubWindow*> windows = arrangeable(area);
    if (windows.isEmpty())
        return;
    const QSize room = area->viewport()->size();
    auto along = [sideBySide](const QSize& size) { return sideBySide ? size.width() : size.height(); };
    std::vector<int> design, most;
    for (QMdiSubWindow* sub : windows) {
        const QSize made = designSize(sub).isValid() ? designSize(sub) : sub->size();
        design.push_back(std::min(along(made), along(mostSize(sub))));
        most.push_back(std::min(along(room), along(mostSize(sub))));
    }
    const std::vector<int> lengths = tileLengths(along(room), design, most);
    int offset = 0;
    for (int i = 0; i < windows.size(); ++i) {
        const QSize size =
            sideBySide ? QSize(lengths[size_t(i)], room.height()) : QSize(room.width(), lengths[size_t(i)]);
        windows[i]->setGeometry(
            QRect(sideBySide ? QPoint(offset, 0) : QPoint(0, offset), size.boundedTo(mostSize(windows[i]))));
        offset += along(windows[i]->size());
    }
}

}  // namespace

void setDesignSize(QMdiSubWindow* sub, const QSize& size)
{
    sub->setProperty(kDesignSize, size);
}

QSize designSize(const QMdiSubWindow* sub)
{
    return sub->property(kDesignSize).toSize();
}

void tileSideBySide(QMdiArea* area)
{
    tile(area, true);
}

void tileStacked(QMdiArea* area)
{
    tile(area, false);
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
