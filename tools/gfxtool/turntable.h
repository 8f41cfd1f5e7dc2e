#pragma once
// The turntable export of gfxtool: a model turning a full circle, drawn by VIEWSCENE and
// written as an animated GIF, an FLC or an FLI.

#include <cstdio>
#include <functional>
#include <string>

#include "scene.h"

enum TURNTABLEFILE { TURN_GIF, TURN_FLC, TURN_FLI, TURN_UNKNOWN };

// The kind of file a name's extension (.gif, .flc or .fli, in any case) asks for.
TURNTABLEFILE TurntableFileOfName(const std::string &path);

struct TURNTABLE {
    TURNTABLEFILE kind = TURN_GIF;
    int frames = 36;
    int axis = 1;   // 0 x, 1 y (the vertical), 2 z
    int delay = 40; // milliseconds per frame
    int plays = 0;  // GIF: times it plays, 0 for ever
};

// Draws frame k at the start angles of options plus 360 k / frames degrees about the axis.
void DrawTurntableFrame(VIEWSCENE *scene, const VIEWOPTIONS &options, const TURNTABLE &turn, int frame);
// Draws frame k at the start angles of options plus 360 k / frames degrees about the axis
// and writes the frames to fp; progress, when set, hears of every frame done. 1 when
// everything was written.
int WriteTurntable(VIEWSCENE *scene, const VIEWOPTIONS &options, const TURNTABLE &turn, FILE *fp,
                   const std::function<void(int)> &progress);
