#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace rv {

inline constexpr int MaxStrength = 19;

// A quick score of 0 to 19: 5 for each of upper-case letter, digit and special character that occurs, plus one for
// every full 5 characters, at most 19. The length counts characters (UTF-8 sequences), not bytes. Shown as
// score x 5 percent.
int passwordStrength(std::string_view password);

// The colour shown behind a strength score, as 0xRRGGBB, indexed by the score.
inline constexpr std::array<std::uint32_t, MaxStrength + 1> StrengthColours{
    0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080, 0xC0C0C0, 0x00FF00, 0x00BBBB,
    0x00CCCC, 0x00DDDD, 0x00EEEE, 0x00FFFF, 0xAAAA00, 0xBBBB00, 0xCCCC00, 0xDDDD00, 0xEEEE00, 0xFFFF00,
};

// The colour of a score; scores outside 0..19 are clamped.
std::uint32_t strengthColour(int score);

} // namespace rv
