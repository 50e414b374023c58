/*
 * Scores a password by which character classes occur and how many UTF-8 characters it has, and
 * maps a score to its colour.
 */
#include "passwords/PasswordStrength.h"

#include "passwords/PasswordGenerator.h"

#include <algorithm>

namespace rv {

int passwordStrength(std::string_view password) {
    bool upper = false, digit = false, special = false;
    int characters = 0;
    for (const char c : password) {
        // "é" takes two bytes, but only its lead byte is counted.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters; // not a continuation byte
        upper = upper || (c >= 'A' && c <= 'Z');
        digit = digit || (c >= '0' && c <= '9');
        special = special || isSpecialCharacter(c);
    }
    // "Abc12!xyz" has all three classes, giving 15, and 9 characters, giving 1, for a score of 16.
    const int score = 5 * (int(upper) + int(digit) + int(special)) + characters / 5;
    return std::min(score, MaxStrength);
}

std::uint32_t strengthColour(int score) {
    // Clamping keeps the index within the 20 entries.
    return StrengthColours[static_cast<size_t>(std::clamp(score, 0, MaxStrength))];
}

} // namespace rv
