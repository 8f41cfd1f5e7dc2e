// The clock and calendar the timer reads: the C library clock and the DOS date and time
// services in the DOS flavour, the host's own in the Windows flavour.

#include "system/timer.h"

#if GFX_DOS

#include "platform/dos/pc.h"

int32_t ReadClock()
{
    return pc::Clock();
}

void ReadDateTime(DATETIME *out)
{
    if (!out)
        return;
    pc::Regs date{}, time{};
    date.eax = 0x2A00; // CX year, DH month, DL day
    pc::Int386(0x21, date, date);
    time.eax = 0x2C00; // CH hour, CL minute
    pc::Int386(0x21, time, time);
    out->year = static_cast<uint16_t>(date.ecx);
    out->month = static_cast<uint8_t>(date.edx >> 8);
    out->day = static_cast<uint8_t>(date.edx);
    out->hour = static_cast<uint8_t>(time.ecx >> 8);
    out->minute = static_cast<uint8_t>(time.ecx);
}

#else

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

#endif
