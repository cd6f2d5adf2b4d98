// The kill switch of the fault tests. Only the environment of the process can set it.
#include "faultpoint.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace platform {

namespace {

bool chosen(const char* variable, const char* name)
{
    const char* value = std::getenv(variable);
    return value && std::strcmp(value, name) == 0;
}

int chosenSignal()
{
    const char* value = std::getenv("ROADFARER_SIGNAL");
    const int number = value ? std::atoi(value) : 0;
    return number > 0 ? number : SIGTERM;
}

}  // namespace

void faultPoint(const char* name)
{
    if (chosen("ROADFARER_KILL_AT", name))
        ::kill(::getpid(), SIGKILL);
    if (chosen("ROADFARER_SIGNAL_AT", name))
        ::kill(::getpid(), chosenSignal());
}

}  // namespace platform
