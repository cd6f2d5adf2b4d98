// Named points inside the steps that change the owner's files, where the tests end the process
// as a power cut or kill -9 would, to show that every such instant leaves a usable log, or send
// it a signal at that very instant, as a shutdown or logout could.
#pragma once

namespace platform {

// Ends the process at once (SIGKILL) when ROADFARER_KILL_AT names this point. When
// ROADFARER_SIGNAL_AT names it, sends the process the signal ROADFARER_SIGNAL gives by number
// (SIGTERM when unset) and goes on. Otherwise nothing.
void faultPoint(const char* name);

}  // namespace platform
