// The keys of a 102-key PC keyboard with their set-1 scan codes: a make code when pressed,
// the same code with bit 7 set when released, grey keys behind the prefix 0xE0.

#include "platform/dos/pc.h"

#include <cctype>

namespace pc
{
namespace
{

constexpr Key Plain(const char *name, uint8_t code)
{
    return Key{name, {code}, 1, {uint8_t(code | 0x80)}, 1};
}
constexpr Key Grey(const char *name, uint8_t code)
{
    return Key{name, {0xE0, code}, 2, {0xE0, uint8_t(code | 0x80)}, 2};
}

constexpr Key KEYS[] = {
    Plain("ESC", 0x01),
    Plain("1", 0x02),
    Plain("2", 0x03),
    Plain("3", 0x04),
    Plain("4", 0x05),
    Plain("5", 0x06),
    Plain("6", 0x07),
    Plain("7", 0x08),
    Plain("8", 0x09),
    Plain("9", 0x0A),
    Plain("0", 0x0B),
    Plain("MINUS", 0x0C),
    Plain("EQUALS", 0x0D),
    Plain("BACKSPACE", 0x0E),
    Plain("TAB", 0x0F),
    Plain("Q", 0x10),
    Plain("W", 0x11),
    Plain("E", 0x12),
    Plain("R", 0x13),
    Plain("T", 0x14),
    Plain("Y", 0x15),
    Plain("U", 0x16),
    Plain("I", 0x17),
    Plain("O", 0x18),
    Plain("P", 0x19),
    Plain("LBRACKET", 0x1A),
    Plain("RBRACKET", 0x1B),
    Plain("ENTER", 0x1C),
    Plain("LCTRL", 0x1D),
    Plain("A", 0x1E),
    Plain("S", 0x1F),
    Plain("D", 0x20),
    Plain("F", 0x21),
    Plain("G", 0x22),
    Plain("H", 0x23),
    Plain("J", 0x24),
    Plain("K", 0x25),
    Plain("L", 0x26),
    Plain("SEMICOLON", 0x27),
    Plain("APOSTROPHE", 0x28),
    Plain("GRAVE", 0x29),
    Plain("LSHIFT", 0x2A),
    Plain("BACKSLASH", 0x2B),
    Plain("Z", 0x2C),
    Plain("X", 0x2D),
    Plain("C", 0x2E),
    Plain("V", 0x2F),
    Plain("B", 0x30),
    Plain("N", 0x31),
    Plain("M", 0x32),
    Plain("COMMA", 0x33),
    Plain("PERIOD", 0x34),
    Plain("SLASH", 0x35),
    Plain("RSHIFT", 0x36),
    Plain("KP_MULTIPLY", 0x37),
    Plain("LALT", 0x38),
    Plain("SPACE", 0x39),
    Plain("CAPSLOCK", 0x3A),
    Plain("F1", 0x3B),
    Plain("F2", 0x3C),
    Plain("F3", 0x3D),
    Plain("F4", 0x3E),
    Plain("F5", 0x3F),
    Plain("F6", 0x40),
    Plain("F7", 0x41),
    Plain("F8", 0x42),
    Plain("F9", 0x43),
    Plain("F10", 0x44),
    Plain("NUMLOCK", 0x45),
    Plain("SCROLLLOCK", 0x46),
    Plain("KP_7", 0x47),
    Plain("KP_8", 0x48),
    Plain("KP_9", 0x49),
    Plain("KP_MINUS", 0x4A),
    Plain("KP_4", 0x4B),
    Plain("KP_5", 0x4C),
    Plain("KP_6", 0x4D),
    Plain("KP_PLUS", 0x4E),
    Plain("KP_1", 0x4F),
    Plain("KP_2", 0x50),
    Plain("KP_3", 0x51),
    Plain("KP_0", 0x52),
    Plain("KP_PERIOD", 0x53),
    Plain("LESS", 0x56),
    Plain("F11", 0x57),
    Plain("F12", 0x58),
    Grey("KP_ENTER", 0x1C),
    Grey("RCTRL", 0x1D),
    Grey("KP_DIVIDE", 0x35),
    Grey("RALT", 0x38),
    Grey("HOME", 0x47),
    Grey("UP", 0x48),
    Grey("PAGEUP", 0x49),
    Grey("LEFT", 0x4B),
    Grey("RIGHT", 0x4D),
    Grey("END", 0x4F),
    Grey("DOWN", 0x50),
    Grey("PAGEDOWN", 0x51),
    Grey("INSERT", 0x52),
    Grey("DELETE", 0x53),
    Grey("LWIN", 0x5B),
    Grey("RWIN", 0x5C),
    Grey("MENU", 0x5D),
    // Print Screen wraps its code in a fake left Shift; Pause sends make and break at once.
    Key{"PRINTSCREEN", {0xE0, 0x2A, 0xE0, 0x37}, 4, {0xE0, 0xB7, 0xE0, 0xAA}, 4},
    Key{"PAUSE", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, 6, {}, 0},
};

} // namespace

std::span<const Key> Keys()
{
    return KEYS;
}

const Key *FindKey(std::string_view name)
{
    for (const Key &key : KEYS) {
        std::string_view k = key.name;
        if (k.size() != name.size())
            continue;
        size_t i = 0;
        while (i < k.size() && std::toupper(static_cast<unsigned char>(name[i])) == k[i])
            ++i;
        if (i == k.size())
            return &key;
    }
    return nullptr;
}

} // namespace pc
