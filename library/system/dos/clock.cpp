// The clock and calendar the timer reads in the DOS flavour: the C library clock and the DOS
// date and time services.

#include "system/timer.h"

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
