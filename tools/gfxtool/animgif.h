#pragma once
// The frames of a GIF animation as a viewer shows them (giflib decodes; each frame drawn
// over the ones before it, by their disposal), for gfxtool's frames and info.

#include <string>
#include <vector>

#include "imagefiles/truecolour.h"

struct GIFANIMATION {
    int width = 0, height = 0;
    std::vector<RGBPICTURE> frames;
    std::vector<int> delays; // hundredths of a second
};

// Counts the images of a GIF file; -1 with the reason when giflib cannot read it.
int CountGifFrames(const char *path, std::string *why);
// Decodes every frame; false with the reason.
bool LoadGifAnimation(const char *path, GIFANIMATION *animation, std::string *why);
