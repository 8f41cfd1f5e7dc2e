#pragma once
// The states whose frames the spinwin benchmarks draw (bench_spinwin, and spinwin_fps for a
// build without Google Benchmark): the sample models, the client-area sizes and the shade and
// surface methods, and spinwin's frame window set up for one of them.

#include "mainframe.h"

#include "engine/engine.h"
#include "grafix/grafix.h"
#include "graphics/image.h"
#include "system/input.h"

#include <string>

namespace
{

const char *const MODELS[] = {"cube", "sphere", "torus", "teapot"};
// The zoom of bench_frame's sizes: spinview doubles it in 640 x 400.
struct Size {
    int width, height, zoom;
} const SIZES[] = {{320, 200, 200}, {640, 400, 400}};
const char *const SHADES[] = {"none", "flat", "gouraud"};
const char *const SURFACES[] = {"wire", "solid", "texture"};
const uint32_t SHADE_COMMANDS[] = {CMD_NO_SHADING, CMD_FLAT, CMD_GOURAUD};
const uint32_t SURFACE_COMMANDS[] = {CMD_WIREFRAME, CMD_SOLID, CMD_TEXTURE};
// Frames of one run: a whole turn about every axis at the speeds MakeFrame sets, the angles
// bench_frame's runs draw.
const int FRAMES = 360;

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The frames are drawn by the benchmark, not by the timer.
        if (message.message == WM_TIMER)
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        ClearRemovedList();
    }
}

// spinwin's frame with a client area of the size, the model loaded and set turning by
// 2, 3 and 1 degrees a tick about X, Y and Z, as bench_frame's scene turns.
MAINFRAME *MakeFrame(const std::string &model, const Size &size, int shade, int surface)
{
    auto *frame = new MAINFRAME;
    frame->Create("3D Demo for Windows", CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr);
    // The view is the client area below the toolbar.
    RECT r{0, 0, size.width, size.height + BAR_HEIGHT};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, TRUE);
    SetWindowPos(frame->GetHandle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    frame->ShowWindow(SW_SHOW);
    Pump();
    if (!frame->LoadModel((model + ".asc").c_str()) || frame->GetVirtualScreen()->GetWidth() != size.width ||
        frame->GetVirtualScreen()->GetHeight() != size.height) {
        DestroyWindow(frame->GetHandle());
        Pump();
        return nullptr;
    }
    frame->GetEngine()->SetViewData(size.width / 2, size.height / 2, size.zoom);
    frame->OnCommand(SHADE_COMMANDS[shade]);
    frame->OnCommand(SURFACE_COMMANDS[surface]);
    for (uint32_t command :
         {CMD_X_FASTER, CMD_X_FASTER, CMD_Y_FASTER, CMD_Y_FASTER, CMD_Y_FASTER, CMD_Z_FASTER})
        frame->OnCommand(command);
    return frame;
}

std::string Name(const std::string &who, const std::string &model, const Size &size,
                 const std::string &method)
{
    return who + "/" + model + "/" + std::to_string(size.width) + "x" + std::to_string(size.height) + "/" +
           method;
}

} // namespace
