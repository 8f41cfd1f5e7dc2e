// The key poll of the Windows flavour: keys are read through the platform's key state.

#include "system/input.h"

#include "platform/win32api.h"

int INPUT::IsKeyDown(int virtualKey) const
{
    // The high bit of the key state is set while the key is down.
    return (GetKeyState(virtualKey) & 0x8000) != 0 ? 1 : 0;
}
