#include "platform/win32/core.h"
namespace w32 {
bool SoundPending() { return false; }
void WaitForSound(int) {}
}  // namespace w32
MCIERROR mciSendCommandA(MCIDEVICEID, UINT, DWORD_PTR, DWORD_PTR) { return MCIERR_UNRECOGNIZED_COMMAND; }
BOOL mciGetErrorStringA(MCIERROR, LPSTR, UINT) { return FALSE; }
namespace win32sub { uint64_t CapturedFrames() { return 0; } }
