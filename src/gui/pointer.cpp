// The application-wide pointer is one override cursor, never a growing stack of them.
#include "pointer.h"

#include <QApplication>
#include <QWidget>

namespace gui {

void setAppPointer(Pointer pointer)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (pointer == Pointer::Arrow)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    else if (pointer == Pointer::Hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void setWindowPointer(QWidget* window, Pointer pointer)
{
    if (!window)
        return;
    if (pointer == Pointer::Hourglass)
        window->setCursor(Qt::WaitCursor);
    else
        window->setCursor(Qt::ArrowCursor);
}

}  // namespace gui
