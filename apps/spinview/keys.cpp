// The key commands of the render loop, polled once per frame by scan code.

#include "spinview.h"

#include "engine/engine.h"
#include "graphics/image.h"
#include "system/dos/scancodes.h"
#include "system/input.h"

#include <climits>

ROTATIONSPEED RotationSpeed = {0.0, 0.0, 0.0};
VSCREEN *VirtualScreen = nullptr;

namespace
{

bool Down(int scanCode)
{
    return Input.IsKeyDown(scanCode) != 0;
}

// The zoom moves in steps of 25 and stops at the ends of its range instead of wrapping.
void Zoom(G3DENGINE *engine, int step)
{
    int64_t zoom = int64_t(ZoomFactor) + step;
    ZoomFactor = zoom > INT32_MAX ? INT32_MAX : zoom < INT32_MIN ? INT32_MIN : static_cast<int32_t>(zoom);
    int width = VirtualScreen ? VirtualScreen->GetWidth() : 0;
    int height = VirtualScreen ? VirtualScreen->GetHeight() : 0;
    engine->SetViewData(width / 2, height / 2, ZoomFactor);
}

} // namespace

void HandleInput(G3DENGINE *engine)
{
    bool shift = Down(KEY_LSHIFT) || Down(KEY_RSHIFT);
    if (shift) {
        if (Down(KEY_EQUALS))
            Zoom(engine, 25);
        if (Down(KEY_MINUS))
            Zoom(engine, -25);
        if (Down(KEY_X))
            RotationSpeed.X -= 1.0;
        if (Down(KEY_Y))
            RotationSpeed.Y -= 1.0;
        if (Down(KEY_Z))
            RotationSpeed.Z -= 1.0;
    } else {
        if (Down(KEY_X))
            RotationSpeed.X += 1.0;
        if (Down(KEY_Y))
            RotationSpeed.Y += 1.0;
        if (Down(KEY_Z))
            RotationSpeed.Z += 1.0;
    }
    if (Down(KEY_PAD_PLUS))
        Zoom(engine, 25);
    if (Down(KEY_PAD_MINUS))
        Zoom(engine, -25);
    if (Down(KEY_UP))
        engine->MoveCamera(0, 0, 10.0, 0, 0, 0);
    if (Down(KEY_DOWN))
        engine->MoveCamera(0, 0, -10.0, 0, 0, 0);
    if (Down(KEY_W))
        engine->SetSurfaceMethod(0);
    if (Down(KEY_S))
        engine->SetSurfaceMethod(1);
    if (Down(KEY_T))
        engine->SetSurfaceMethod(2);
    if (Down(KEY_N))
        engine->SetShadeMethod(0);
    if (Down(KEY_F))
        engine->SetShadeMethod(1);
    if (Down(KEY_G))
        engine->SetShadeMethod(2);
}
