#pragma once
// The compiled form of menu and dialog resources, shared by the resource compiler (which
// writes it) and the Win32 subset (which reads it). All numbers little-endian.
//
// Menu:   u8 version (1), then the items of the bar. Item: u16 flags (MF_ bits, plus
//         kMenuEnd on the last item of a level and kMenuEmpty on a popup without items);
//         u16 command identifier unless MF_POPUP; the text, zero-terminated. A popup's
//         items follow it directly.
// Dialog: u32 style, u32 extended style, i16 x, y, cx, cy (dialog units), caption (zero-
//         terminated), u16 item count; per item: u32 style, i16 x, y, cx, cy, u16 id,
//         class name, text (both zero-terminated).
// Bitmap: a packed DIB: the 40-byte information header, the colour table, the pixels.

#include <cstdint>

namespace w32res
{
constexpr uint8_t kMenuVersion = 1;
constexpr uint16_t kMenuEnd = 0x0080;
constexpr uint16_t kMenuEmpty = 0x8000;
} // namespace w32res
