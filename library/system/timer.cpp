#include "system/timer.h"

void MYTIMER::StartTimer()
{
    startTime = ReadClock();
}

void MYTIMER::EndTimer()
{
    endTime = ReadClock();
}

double MYTIMER::GetFrameRate(int frames) const
{
    if (startTime == endTime)
        return 0.0;
    // In double, so a difference beyond 32 bits cannot overflow.
    return frames * 100.0 / (static_cast<double>(endTime) - static_cast<double>(startTime));
}

void MYTIMER::GetDateTime(DATETIME *out) const
{
    if (out)
        ReadDateTime(out);
}
