// The clock and calendar the timer reads in the Windows flavour: the host's own.

#include "system/timer.h"

#include <chrono>
#include <ctime>

namespace
{

// Taken during static initialisation, so the clock counts from the program's start.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

} // namespace

int32_t ReadClock()
{
    auto elapsed = std::chrono::steady_clock::now() - programStart;
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 10);
}

void ReadDateTime(DATETIME *out)
{
    if (!out)
        return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    out->year = static_cast<uint16_t>(local.tm_year + 1900);
    out->month = static_cast<uint8_t>(local.tm_mon + 1);
    out->day = static_cast<uint8_t>(local.tm_mday);
    out->hour = static_cast<uint8_t>(local.tm_hour);
    out->minute = static_cast<uint8_t>(local.tm_min);
}
