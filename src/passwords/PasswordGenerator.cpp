#include "passwords/PasswordGenerator.h"

#include <sodium.h>

#include <bit>
#include <string>

namespace rv {

namespace {

constexpr char FirstDrawn = '!'; // code 33
constexpr char LastDrawn = '}';  // code 125

bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

unsigned classOf(char c) {
    if (isUpper(c)) return NeedsUpperCase;
    if (isDigit(c)) return NeedsDigit;
    if (isSpecialCharacter(c)) return NeedsSpecial;
    return 0;
}

// With every allowed character at least 1/93 likely per draw, a password that can meet its requirements misses
// them far less often than once in this many attempts; the cap only makes the end certain.
constexpr long MaxAttempts = 10'000'000;

} // namespace

bool isSpecialCharacter(char c) {
    return containsCharacter(c, SpecialCharacters);
}

bool containsCharacter(char c, std::string_view s) {
    return s.find(c) != std::string_view::npos;
}

Result<GeneratedPassword> createPassword(int minLength, int maxLength, std::string_view excluded) {
    std::string alphabet;
    unsigned offered = 0;
    for (char c = FirstDrawn; c <= LastDrawn; ++c) {
        if (containsCharacter(c, excluded)) continue;
        alphabet += c;
        offered |= classOf(c);
    }
    if (alphabet.empty()) return fail(ErrorCode::BadInput, "every character is excluded");
    const unsigned required = offered & AllRequirements;
    if (minLength < 1 || maxLength < minLength || maxLength < std::popcount(required))
        return fail(ErrorCode::BadInput, "no password length fits");
    if (sodium_init() < 0) return fail(ErrorCode::BadInput, "libsodium cannot start");

    GeneratedPassword made;
    made.dropped = AllRequirements & ~required;
    std::string &p = made.password.revealMutable();
    p.reserve(static_cast<size_t>(maxLength)); // no reallocation leaves an unwiped copy behind
    for (long attempt = 0; attempt < MaxAttempts; ++attempt) {
        const auto length = static_cast<int>(static_cast<unsigned>(minLength) +
                                             randombytes_uniform(static_cast<uint32_t>(maxLength - minLength + 1)));
        p.clear();
        unsigned met = 0;
        for (int i = 0; i < length; ++i) {
            const char c = alphabet[randombytes_uniform(static_cast<uint32_t>(alphabet.size()))];
            met |= classOf(c);
            p += c;
        }
        if ((met & required) == required) return made;
    }
    return fail(ErrorCode::BadInput, "no password met the requirements");
}

} // namespace rv
