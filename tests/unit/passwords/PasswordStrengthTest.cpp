#include "passwords/PasswordStrength.h"

#include <gtest/gtest.h>

#include <string>

namespace rv {
namespace {

TEST(PasswordStrength, ScoresByClassesAndLength) {
    struct Case {
        std::string password;
        int score;
    };
    const Case cases[] = {
        {"", 0},
        {"abcd", 0},
        {"abcde", 1},
        {"aBc", 5},
        {"Abcdefgh1", 11},  // upper case and a digit, 9 characters
        {"Abcdefgh1!", 17}, // and a special character, 10 characters
        {"~", 5},           // "~" counts as special
        {" ", 0},           // the space does not
        {std::string(94, 'a'), 18},
        {std::string(95, 'a'), 19},
        {std::string(200, 'a'), 19},
        {"A1!" + std::string(16, 'a'), 18},
        {"A1!" + std::string(17, 'a'), 19},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 1},         // five characters above 126 (ten bytes): length alone
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 0}, // four euro signs
    };
    for (const Case &c : cases)
        EXPECT_EQ(passwordStrength(c.password), c.score) << c.password;
}

TEST(PasswordStrength, ColoursOfTheScores) {
    EXPECT_EQ(strengthColour(0), 0x800000u);  // maroon
    EXPECT_EQ(strengthColour(8), 0x00FF00u);  // lime
    EXPECT_EQ(strengthColour(13), 0x00FFFFu); // aqua
    EXPECT_EQ(strengthColour(19), 0xFFFF00u); // yellow
    EXPECT_EQ(strengthColour(-3), 0x800000u);
    EXPECT_EQ(strengthColour(40), 0xFFFF00u);
}

} // namespace
} // namespace rv
