// The kill switch of the fault tests. Only the environment of the process can set it.
#include "faultpoint.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace platform {

void faultPoint(const char* name)
{
    const char* chosen = std::getenv("ROADFARER_KILL_AT");
    if (chosen && std::strcmp(chosen, name) == 0)
        ::kill(::getpid(), SIGKILL);
}

}  // namespace platform
