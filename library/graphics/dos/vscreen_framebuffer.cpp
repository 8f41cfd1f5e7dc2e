// The memory backing of VSCREEN in the DOS flavour: a top-down buffer of its own, or with the
// debug flag the mode-13h frame buffer itself.

#include "graphics/image.h"

#include "system/errors.h"

#include "platform/dos/pc.h"

int VSCREEN::Create(DISPLAY newDisplay, int bits, int newWidth, int newHeight)
{
    display = newDisplay;
    if (!ValidSize(bits, newWidth, newHeight)) {
        ErrorMgr.SetError(ERR_INVALID);
        return 0;
    }
    if (!debugFlag)
        return MakePicture(bits, newWidth, newHeight);
    // Draw straight into the mode-13h frame buffer, whatever size was asked for; the
    // screen does not own it.
    Destroy();
    unsigned char *frameBuffer = pc::Linear(pc::VIDEO_WINDOW);
    if (!frameBuffer) {
        ErrorMgr.SetError(ERR_NO_MEMORY);
        return 0;
    }
    data = frameBuffer;
    width = 320;
    height = 200;
    rowInc = 320;
    bitsPerPixel = 8;
    SetViewPort(0, 0, width - 1, height - 1);
    return 1;
}

void VSCREEN::Destroy()
{
    // The buffer is released only when this screen allocated it, never the frame buffer.
    ReleaseBuffer();
    ResetSize();
    SetViewPort(0, 0, 0, 0);
}

unsigned char *VSCREEN::SetOffset(int x, int y)
{
    return IMAGE::SetOffset(x, y);
}

unsigned char *VSCREEN::GetNextRow(int direction)
{
    return IMAGE::GetNextRow(direction);
}

int VSCREEN::GetRowInc()
{
    return rowInc;
}
