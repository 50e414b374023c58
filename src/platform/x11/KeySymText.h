#pragma once

#include "platform/InputInjector.h"

#include <cstdint>

// Keysyms as characters and as virtual keys. Plain numbers, so that this header needs no X11 header.
namespace rv::x11 {

// The character a keysym types (Latin-1, the 0x1000000 Unicode range, the older keysym sets and the keypad), or 0
// for keysyms that type no printable character (function keys, dead keys, modifiers, Tab, Return).
char32_t keySymToCodePoint(std::uint32_t keySym);

// The keysym every client reads as `c`: the Latin-1 keysym where there is one, else 0x1000000 + the code point.
// Tab, line feed and carriage return give the Tab and Return keys; other control characters give 0.
std::uint32_t codePointToKeySym(char32_t c);

// The virtual key of a key, from what it types on its first level (`baseKeySym`) or, for keys that type nothing
// known (other alphabets, other punctuation), from its place on a PC keyboard (evdev key code). 0: no virtual key.
VirtualKey virtualKeyOf(std::uint32_t baseKeySym, unsigned keycode);

// What a virtual key names: a keysym to look up in the layout (0: none), and the PC keyboard key code to fall back
// on when the layout has no key with that keysym (0: none).
struct VirtualKeyTarget {
    std::uint32_t keySym = 0;
    unsigned keycode = 0;
};
VirtualKeyTarget keyOfVirtualKey(VirtualKey key);

} // namespace rv::x11
