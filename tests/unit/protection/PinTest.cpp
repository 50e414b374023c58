/*
 * Checks the PIN rules. judgeNewPin reads a cancelled prompt as nullopt and needs at least four
 * characters, counted as UTF-8 characters rather than bytes. pinMatches accepts only the stored
 * PIN exactly.
 */
#include "protection/Pin.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(Pin, NewPinNeedsFourCharactersAndNoCancel) {
    const struct {
        std::optional<std::string> typed;
        PinChange expected;
    } cases[] = {
        {std::nullopt, PinChange::Cancelled},
        {"", PinChange::TooShort},
        {"123", PinChange::TooShort},
        {"1234", PinChange::Changed},
        {"abcdefgh", PinChange::Changed},
        {"\xc3\xa9\xc3\xa9\xc3\xa9", PinChange::TooShort}, // six bytes, three characters
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", PinChange::Changed},
    };
    for (const auto &c : cases) {
        // A missing typed value stays nullopt, so a cancel is kept apart from an empty entry.
        const std::optional<Secret> typed = c.typed ? std::optional<Secret>(Secret(*c.typed)) : std::nullopt;
        EXPECT_EQ(judgeNewPin(typed), c.expected) << c.typed.value_or("(cancelled)");
    }
}

// Case, a trailing space and a prefix of the PIN all fail: only the same text matches.
TEST(Pin, OnlyTheExactPinMatches) {
    const struct {
        const char *typed;
        const char *pin;
        bool matches;
    } cases[] = {
        {"abcd", "abcd", true}, {"ABCD", "abcd", false},  {"abc", "abcd", false},      {"abcde", "abcd", false},
        {"", "abcd", false},    {"abcd ", "abcd", false}, {"8642", "86421357", false}, {"86421357", "86421357", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pinMatches(c.typed, c.pin), c.matches) << c.typed << " / " << c.pin;
}

} // namespace
} // namespace rv
