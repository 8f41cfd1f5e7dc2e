// The C library clock of the DOS programs: hundredths of a second. PC_CLOCK=stopped holds it
// at 0, for runs whose output must not depend on how fast the machine runs them.

#include "platform/dos/machine.h"

#include <chrono>

namespace pc
{
namespace
{

std::chrono::steady_clock::time_point Start()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

// Taken during static initialisation, so the clock counts from the program's start.
[[maybe_unused]] const std::chrono::steady_clock::time_point started = Start();

} // namespace

int32_t Clock()
{
    if (detail::Config().clockStopped)
        return 0;
    auto elapsed = std::chrono::steady_clock::now() - Start();
    return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 10);
}

} // namespace pc
