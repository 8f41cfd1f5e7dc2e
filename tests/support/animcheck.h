#pragma once
// The independent readers of the animation tests: giflib (linked), ImageMagick and ffmpeg
// (run as processes). Each gives back what a viewer would show, frame by frame.

#include "tests/support/filetest.h"

#include <gif_lib.h>

#include <string>
#include <vector>

namespace animcheck
{

using filetest::Bytes;

// An animation as giflib reads it: every frame composed onto the screen as a viewer shows
// it, as palette indices.
struct GIFREAD {
    bool ok = false;
    int width = 0, height = 0;
    int loops = -1; // the looping extension's count, -1 without one
    Bytes colours;  // the global table, red, green, blue per entry
    std::vector<Bytes> frames;
    std::vector<int> delays;
    std::vector<int> disposals;
    std::vector<int> transparent;        // per frame, -1 for none
    std::vector<std::vector<int>> rects; // left, top, width, height
    std::string error;
};

inline GIFREAD ReadWithGiflib(const std::string &path)
{
    GIFREAD out;
    int error = 0;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) {
        out.error = GifErrorString(error);
        return out;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        out.error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return out;
    }
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    if (gif->SColorMap)
        for (int i = 0; i < gif->SColorMap->ColorCount; i++)
            out.colours.insert(out.colours.end(),
                               {gif->SColorMap->Colors[i].Red, gif->SColorMap->Colors[i].Green,
                                gif->SColorMap->Colors[i].Blue});
    Bytes screen(static_cast<size_t>(out.width) * out.height, gif->SBackGroundColor);
    bool good = true;
    for (int i = 0; i < gif->ImageCount && good; i++) {
        const SavedImage &image = gif->SavedImages[i];
        for (int k = 0; k + 1 < image.ExtensionBlockCount; k++) {
            const ExtensionBlock &block = image.ExtensionBlocks[k];
            const ExtensionBlock &next = image.ExtensionBlocks[k + 1];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3 && next.Bytes[0] == 1)
                out.loops = next.Bytes[1] | next.Bytes[2] << 8;
        }
        GraphicsControlBlock gcb = {};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const GifImageDesc &d = image.ImageDesc;
        out.delays.push_back(gcb.DelayTime);
        out.disposals.push_back(gcb.DisposalMode);
        out.transparent.push_back(gcb.TransparentColor);
        out.rects.push_back({d.Left, d.Top, d.Width, d.Height});
        if (d.Left + d.Width > out.width || d.Top + d.Height > out.height || d.ColorMap || d.Interlace) {
            out.error = "frame " + std::to_string(i) + " lies outside the screen or has its own colours";
            good = false;
            break;
        }
        for (int y = 0; y < d.Height; y++)
            for (int x = 0; x < d.Width; x++) {
                const int c = image.RasterBits[y * d.Width + x];
                if (c != gcb.TransparentColor)
                    screen[static_cast<size_t>(d.Top + y) * out.width + d.Left + x] =
                        static_cast<unsigned char>(c);
            }
        out.frames.push_back(screen);
        // Frames are written to stay in place; anything else would show another picture.
        if (gcb.DisposalMode != DISPOSE_DO_NOT) {
            out.error = "frame " + std::to_string(i) + " has disposal " + std::to_string(gcb.DisposalMode);
            good = false;
        }
    }
    DGifCloseFile(gif, &error);
    out.ok = good;
    return out;
}

// ImageMagick's frames of an animation, composed, as red, green, blue bytes one after the
// other; empty when it fails.
inline Bytes MagickFrames(const std::string &path, const std::string &scratch)
{
    std::filesystem::remove(scratch);
    if (!filetest::RunCommand(std::string(filetest::CONVERT) + " " + filetest::Quote(path) +
                              " -coalesce +repage -depth 8 " + filetest::Quote("rgb:" + scratch)))
        return {};
    return filetest::ReadBytes(scratch);
}

// ImageMagick's delay of every frame in hundredths of a second and its loop count (0 for
// ever), as it reports them.
struct MAGICKTIMING {
    std::vector<int> delays;
    int loops = -1;
};

inline MAGICKTIMING MagickTiming(const std::string &path, const std::string &scratch)
{
    MAGICKTIMING out;
    std::filesystem::remove(scratch);
    filetest::RunCommand("/usr/bin/identify -ping -verbose " + filetest::Quote(path) + " > " +
                         filetest::Quote(scratch));
    std::ifstream in(scratch);
    std::string line;
    while (std::getline(in, line)) {
        int a = 0, b = 0;
        if (std::sscanf(line.c_str(), "  Delay: %dx%d", &a, &b) == 2)
            out.delays.push_back(b == 100 ? a : -1);
        else if (std::sscanf(line.c_str(), "  Iterations: %d", &a) == 1)
            out.loops = a;
    }
    return out;
}

// ffmpeg's decoding of every frame of an FLI/FLC: per frame the indices, then 256 colours of
// blue, green, red, alpha; empty when it fails.
inline Bytes FfmpegFrames(const std::string &path, const std::string &scratch)
{
    std::filesystem::remove(scratch);
    if (!filetest::RunCommand("/usr/bin/ffmpeg -v error -y -i " + filetest::Quote(path) +
                              " -f rawvideo -pix_fmt pal8 " + filetest::Quote(scratch)))
        return {};
    return filetest::ReadBytes(scratch);
}

inline bool HaveReaders()
{
    return filetest::HaveTool(filetest::CONVERT) && filetest::HaveTool("/usr/bin/identify") &&
           filetest::HaveTool("/usr/bin/ffmpeg");
}

} // namespace animcheck
