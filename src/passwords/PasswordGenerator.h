#pragma once

#include "base/Result.h"
#include "base/Secret.h"

#include <string_view>

namespace rv {

// The 32 printable ASCII punctuation characters (codes 33-47, 58-64, 91-96, 123-126), in the order the
// character-exclusion dialog lists them.
inline constexpr std::string_view SpecialCharacters = "~`!@#$%^&*()-_=+[{]};:\",<.>/?\\|'";

// Lengths the item editor asks for.
inline constexpr int MinPasswordLength = 8;
inline constexpr int MaxPasswordLength = 20;

bool isSpecialCharacter(char c);

// Whether c occurs in s (an empty s holds nothing).
bool containsCharacter(char c, std::string_view s);

// What a password must contain; a requirement no allowed character can meet is dropped.
enum PasswordRequirement : unsigned {
    NeedsUpperCase = 1u << 0,
    NeedsDigit = 1u << 1,
    NeedsSpecial = 1u << 2,
    AllRequirements = NeedsUpperCase | NeedsDigit | NeedsSpecial,
};

struct GeneratedPassword {
    Secret password;
    unsigned dropped = 0; // the PasswordRequirement bits that could not be met and were left out
};

// One random password of minLength to maxLength characters (each length equally likely), drawn uniformly from the
// characters "!" to "}" that are not in excluded ("~" and the space are never drawn). It holds at least one
// upper-case letter, one digit and one special character, each as long as the allowed characters offer one.
// Whole passwords that miss a requirement are drawn again; nothing is patched in. The random numbers come from
// libsodium. Fails with BadInput, before drawing anything, when every character is excluded or the lengths are
// not 1 <= minLength <= maxLength with room for the requirements.
Result<GeneratedPassword> createPassword(int minLength, int maxLength, std::string_view excluded);

} // namespace rv
