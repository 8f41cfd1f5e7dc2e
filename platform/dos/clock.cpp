// The C library clock of the DOS programs: hundredths of a second.

#include "platform/dos/pc.h"

#include <chrono>

namespace pc
{

int32_t Clock()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::now() - start;
    return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 10);
}

namespace
{

// Read once during static initialisation, so the clock counts from the program's start.
[[maybe_unused]] const int32_t started = Clock();

} // namespace

} // namespace pc
