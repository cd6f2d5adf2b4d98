// The processor time a piece of work takes, for the tests that compare how work grows with its
// size: unlike the wall clock it leaves out the time other programs had the processor, so a
// busy machine does not tilt the comparison.
#pragma once

#include <ctime>

inline double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

template <typename Work>
double processorSecondsOf(Work&& work)
{
    const double start = processorSeconds();
    work();
    return processorSeconds() - start;
}
