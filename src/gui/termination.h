// SIGTERM and SIGHUP (a shutdown, a logout, `kill`) as an ordinary request to end the program,
// handled in the event loop like a click on eXit, so that what a normal end does is done.
#pragma once

#include <functional>

namespace gui {

// Runs `end` in the event loop when the process receives SIGTERM or SIGHUP. The last call's
// function is the one run. Needs the application object.
void onTerminationSignal(std::function<void()> end);

}  // namespace gui
