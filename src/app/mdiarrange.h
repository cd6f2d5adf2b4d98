// Arranging the child windows of a frame, as the Windows menu offers it. Shown children are
// placed; minimized ones keep their place except for arrangeIcons, and a maximized one is
// restored first.
#pragma once

class QMdiArea;

namespace mdi {

// Each child keeps its own size and steps one title bar down and right from the one behind it;
// the active child ends up in front.
void cascade(QMdiArea* area);
// The children side by side, each the full height of the area.
void tileSideBySide(QMdiArea* area);
// The children one above the other, each the full width of the area.
void tileStacked(QMdiArea* area);
// Closes every child; each may ask about unsaved work first. False when one stayed open.
bool closeAll(QMdiArea* area);
// The minimized children along the bottom, left to right, in rows going upwards.
void arrangeIcons(QMdiArea* area);

}  // namespace mdi
