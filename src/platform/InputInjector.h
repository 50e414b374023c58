#pragma once

#include "base/Result.h"

#include <chrono>
#include <cstdint>

namespace rv {

// Keys are named by the Windows virtual-key numbers that login sequences and recordings are written in: Backspace 8,
// Tab 9, Enter 13, Escape 27, End 35, Home 36, Left 37, Up 38, Right 39, Down 40, Insert 45, Delete 46, digits 48-57,
// letters 65-90 (the key that types that letter), left/right Shift 160/161, Control 162/163, Alt 164/165.
using VirtualKey = std::uint32_t;

struct Modifiers {
    bool control = false;
    bool alt = false;
    bool shift = false;
    friend bool operator==(const Modifiers &, const Modifiers &) = default;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint &, const ScreenPoint &) = default;
};

// Synthetic keyboard and mouse input into whatever window has the focus. Every call leaves the modifiers as the
// user physically holds them: a wanted modifier the user does not hold is pressed for the event and released after
// it, a held one that is not wanted is released for the event and pressed again after it.
class InputInjector {
public:
    virtual ~InputInjector() = default;

    // One press and release of `key` with exactly `wanted` down. Only the low 8 bits of `key` count.
    virtual Status pressKey(VirtualKey key, Modifiers wanted) = 0;

    // Types one character (a Unicode code point) the way the active keyboard layout produces it: the key and the
    // shift level (Shift, AltGr) the layout needs for it. A character the layout has no key for is typed through a
    // spare key code remapped for the moment.
    virtual Status typeCharacter(char32_t character) = 0;

    // Moves the pointer to `at`, then left button down, `hold`, left button up, with exactly `wanted` down.
    virtual Status leftClick(ScreenPoint at, Modifiers wanted, std::chrono::milliseconds hold) = 0;
};

} // namespace rv
