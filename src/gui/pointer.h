// Mouse pointers: the application-wide one and a window's own.
#pragma once

class QWidget;

namespace gui {

enum class Pointer { Default, Arrow, Hourglass };

// Sets the application-wide pointer; Default lets every window show its own again.
void setAppPointer(Pointer pointer);

// Sets the pointer of one window (Default and Arrow both show the arrow).
void setWindowPointer(QWidget* window, Pointer pointer);

}  // namespace gui
