// The keys a desktop user expects in every window of the program, whatever each window does on
// its own: Enter presses the focused button, Escape closes an open drop-down before it reaches
// the window, and text typed while a button has the focus goes on to the next field.
#pragma once

namespace kit {

// Once per process, before the first window shows; calling it again changes nothing.
void installDesktopKeys();

}  // namespace kit
