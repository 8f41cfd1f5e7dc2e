#pragma once
// Set-1 scan codes (make codes) of the keys the DOS flavour's programs poll through
// INPUT::IsKeyDown. A key's break code is its make code with bit 7 set; a grey key arrives
// as an 0xE0 prefix and then the code of its keypad twin.

enum SCANCODE : int {
    KEY_ESC = 0x01,
    KEY_MINUS = 0x0C,
    KEY_EQUALS = 0x0D,
    KEY_W = 0x11,
    KEY_T = 0x14,
    KEY_Y = 0x15,
    KEY_A = 0x1E,
    KEY_S = 0x1F,
    KEY_F = 0x21,
    KEY_G = 0x22,
    KEY_LSHIFT = 0x2A,
    KEY_Z = 0x2C,
    KEY_X = 0x2D,
    KEY_N = 0x31,
    KEY_RSHIFT = 0x36,
    KEY_F1 = 0x3B,
    KEY_UP = 0x48,
    KEY_PAD_MINUS = 0x4A,
    KEY_LEFT = 0x4B,
    KEY_RIGHT = 0x4D,
    KEY_PAD_PLUS = 0x4E,
    KEY_DOWN = 0x50,
};

// Bit 7 of a byte from the keyboard: a key going up.
constexpr int KEY_BREAK = 0x80;
// The prefix byte of the grey keys.
constexpr int KEY_GREY_PREFIX = 0xE0;
