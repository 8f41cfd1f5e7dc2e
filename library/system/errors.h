#pragma once
// The library's last error code. Operations report failure by their result; a few also
// record a code here. Nothing clears it, so it names the most recent recorded failure.

#include "system/root.h"

#include <cstdint>

enum : int32_t {
    ERR_NONE = 0,
    ERR_NO_MEMORY = 2,
    ERR_INVALID = 4,
    ERR_FILE = 5,
};

class ERRORMANAGER : public SYSTEMMANAGER
{
public:
    constexpr ERRORMANAGER() {}
    ~ERRORMANAGER() override {}

    void SetError(int code) { error = code; }
    int GetError() const { return error; }

private:
    int32_t error = ERR_NONE;
};

// The one instance, usable from any static constructor of the program.
extern constinit ERRORMANAGER ErrorMgr;
