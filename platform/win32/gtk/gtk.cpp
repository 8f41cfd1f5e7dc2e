// The GTK 3 back end (filled in below).
#include "platform/win32/core.h"

namespace w32 {
Backend *MakeGtk() { return nullptr; }
}  // namespace w32
