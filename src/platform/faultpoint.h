// Named points inside the steps that change the owner's files, where the tests end the process
// as a power cut or kill -9 would, to show that every such instant leaves a usable log.
#pragma once

namespace platform {

// Ends the process at once (SIGKILL) when ROADFARER_KILL_AT names this point; otherwise nothing.
void faultPoint(const char* name);

}  // namespace platform
