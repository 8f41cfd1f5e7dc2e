#pragma once
// MYTIMER: a stopwatch on the clock in hundredths of a second that turns a frame count
// into frames per second, and a reader of the current date and time.

#include "system/root.h"

#include <cstdint>

struct DATETIME {
    uint16_t year;  // four digits
    uint8_t month;  // 1 to 12
    uint8_t day;    // 1 to 31
    uint8_t hour;   // 0 to 23
    uint8_t minute; // 0 to 59
};

// The platform's clock: hundredths of a second of wall time since the program started.
int32_t ReadClock();
// The platform's current local date and time, seconds dropped.
void ReadDateTime(DATETIME *out);

class MYTIMER : public DCIClass
{
public:
    MYTIMER() {}
    ~MYTIMER() override {}

    int Init() override { return 1; }
    void DeInit() override {}

    void StartTimer();
    void EndTimer();
    // Frames per second between the two readings; 0.0 when no tick passed between them.
    double GetFrameRate(int frames) const;
    // Does nothing when out is null.
    void GetDateTime(DATETIME *out) const;

    int32_t startTime = 0;
    int32_t endTime = 0;
};
