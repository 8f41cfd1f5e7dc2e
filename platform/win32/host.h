#pragma once
// What the host side of the Win32 subset offers beyond the Win32 calls: the back end in use,
// scripted runs of the headless back end, pictures of window surfaces and resources compiled
// into the program. Programs never need this header; tests and the resource compiler's
// output do.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32/win32.h"

namespace win32sub
{

// "gtk" or "headless": chosen once, from WIN_VIDEO and the presence of a display.
const char *BackendName();

// Headless back end: replaces the script still to run (the same language as WIN_SCRIPT).
void SetScript(const std::string &script);
// Number of script lines that could not be carried out so far.
int ScriptErrors();
// Virtual time of the headless back end advances only by scripted waits and timer periods.
void AdvanceTime(uint32_t ms);

// The pixel (0x00RRGGBB) of a window's client area as shown, or CLR_INVALID outside it.
uint32_t SurfacePixel(HWND hwnd, int x, int y);
// Writes the client area of a top-level window (or of the top-level window holding hwnd) as
// an RGB PNG file; false when there is no such window or the file cannot be written.
bool Snapshot(HWND hwnd, const char *path);

// Resources: the output of the resource compiler registers each resource at start-up.
enum ResourceType { RES_MENU = 1, RES_BITMAP = 2, RES_DIALOG = 3 };
// name: the resource's name, or "#n" for a numbered one. The data stay the caller's.
void RegisterResource(ResourceType type, const char *name, const unsigned char *data, size_t size);

// Ends the run: writes the pictures asked for at exit, closes the audio capture. main()
// of win32main calls it after WinMain; it runs once.
void Shutdown();

// Audio capture: samples played so far into the capture file (WIN_AUDIO_CAPTURE), and the
// same as a count of stereo frames mixed while something played.
uint64_t CapturedFrames();

} // namespace win32sub
