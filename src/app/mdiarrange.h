// Arranging the child windows of a frame, as the Windows menu offers it. Shown children are
// placed; minimized ones keep their place except for arrangeIcons, and a maximized one is
// restored first.
#pragma once

class QMdiArea;
class QMdiSubWindow;
class QSize;

namespace mdi {

// The size a child was made for, frame included; tiling gives no child more room than that
// unless it may grow, and Reset Window Layout goes back to it. Invalid when none was noted.
void setDesignSize(QMdiSubWindow* sub, const QSize& size);
QSize designSize(const QMdiSubWindow* sub);

// Each child keeps its own size and steps one title bar down and right from the one behind it;
// the active child ends up in front.
void cascade(QMdiArea* area);
// The children side by side, each as tall as the area allows it. When their design widths fit,
// each keeps its own and the room left goes to those that may grow; otherwise the room is
// shared out, no child getting more than its design width, and the narrowed ones scroll.
void tileSideBySide(QMdiArea* area);
// The same, one above the other.
void tileStacked(QMdiArea* area);
// Closes every child; each may ask about unsaved work first. False when one stayed open.
bool closeAll(QMdiArea* area);
// The minimized children along the bottom, left to right, in rows going upwards.
void arrangeIcons(QMdiArea* area);

}  // namespace mdi
