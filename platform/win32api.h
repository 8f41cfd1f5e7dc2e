#pragma once
// The Win32 API that the Windows flavour of the library and spinwin are written against: the
// real system's headers in a Windows build, the declarations of our subset (platform/win32)
// everywhere else.

#ifdef _WIN32
// The library's INPUT object keeps its name; the system's SendInput record is not used.
#define INPUT WIN32_INPUT
#include <windows.h>
// The rest need windows.h first.
#include <commctrl.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <windowsx.h>
#undef INPUT
// Our names that the system's headers turn into their A or W forms.
#undef DrawText
#else
#include "platform/win32/win32.h"
#endif
