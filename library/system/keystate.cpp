// The Windows flavour of the key poll and of the application start: keys are read through the
// platform's key state, and the start-up empties the GUI framework's window registry.

#include "system/input.h"

#if GFX_WIN

#include "gui/window.h"
#include "platform/win32/win32.h"

int INPUT::IsKeyDown(int virtualKey) const
{
    // The high bit of the key state is set while the key is down.
    return (GetKeyState(virtualKey) & 0x8000) != 0 ? 1 : 0;
}

void INPUT::InitApp()
{
    InitWinHashTable();
}

#endif
