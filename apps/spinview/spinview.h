#pragma once
// The front end of spinview: the option globals and the start-up functions.

#include <cstdint>

#include "system/input.h"

class G3DENGINE;
class VSCREEN;

inline constexpr int OBJECT_NAME_SIZE = INPUT::ARG_BUFFER_SIZE;

extern int32_t ZoomFactor;                    // projection zoom, "/z"
extern double ObjectDistance;                 // z of the model in the world, "/d"
extern int32_t DisplayMode;                   // 1 = 320x200, 2 = 640x400 ("/vSVGA")
extern int32_t ZoomScale;                     // applied to ZoomFactor once the display is set
extern int32_t HelpRequested;                 // "/h"
extern char ObjectFileName[OBJECT_NAME_SIZE]; // the last non-option argument

// Walks the stored arguments: options to ProcessParameters, anything else is the file name.
void ProcessArgs();
// One option without its '/': a case-insensitive letter and the value right after it.
void ProcessParameters(const char *param);
void ShowCredit();
void ShowHelp();

// Degrees per frame the model turns about each axis.
struct ROTATIONSPEED {
    double X, Y, Z;
};
extern ROTATIONSPEED RotationSpeed;
// The off-screen frame the engine draws into.
extern VSCREEN *VirtualScreen;

// The key commands of one frame: every command whose key is down acts once.
void HandleInput(G3DENGINE *engine);

// Loads the model, shows it and spins it until Esc; returns the program's exit status.
int RunRenderPhase();
