#include "passwords/PasswordGenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace rv {
namespace {

bool hasUpper(const std::string &p) {
    return p.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos;
}
bool hasDigit(const std::string &p) {
    return p.find_first_of("0123456789") != std::string::npos;
}
bool hasSpecial(const std::string &p) {
    for (char c : p) {
        if (isSpecialCharacter(c)) return true;
    }
    return false;
}

TEST(PasswordGenerator, SpecialSetIsThe32Punctuation) {
    EXPECT_EQ(SpecialCharacters.size(), 32u);
    std::set<char> listed(SpecialCharacters.begin(), SpecialCharacters.end());
    EXPECT_EQ(listed.size(), 32u);
    for (int c = 33; c <= 126; ++c) {
        const bool punctuation = (c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || c >= 123;
        EXPECT_EQ(listed.count(static_cast<char>(c)) == 1, punctuation) << char(c);
    }
    EXPECT_TRUE(containsCharacter('a', "xyza"));
    EXPECT_FALSE(containsCharacter('a', ""));
}

// Many passwords under each exclusion: lengths, requirements, exclusions, never "~" and never a space.
TEST(PasswordGenerator, ManyPasswordsKeepTheRules) {
    struct Case {
        std::string excluded;
        bool special; // every password holds a special character; else none does
    };
    const Case cases[] = {
        {"", true},
        {"{}", true},
        {std::string(SpecialCharacters), false},                          // all specials excluded: none needed
        {std::string(SpecialCharacters.substr(1)) + "abcdefghij", false}, // only "~" is left, never drawn
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", true},                              // only "Z" is left of the upper case
    };
    for (const Case &c : cases) {
        std::set<size_t> lengths;
        bool lowerSeen = false, lowerMissing = false;
        for (int i = 0; i < 2000; ++i) {
            auto made = createPassword(MinPasswordLength, MaxPasswordLength, c.excluded);
            ASSERT_TRUE(made.ok()) << c.excluded;
            const std::string &p = made->password.reveal();
            lengths.insert(p.size());
            ASSERT_GE(p.size(), 8u);
            ASSERT_LE(p.size(), 20u);
            ASSERT_TRUE(hasUpper(p)) << p;
            ASSERT_TRUE(hasDigit(p)) << p;
            ASSERT_EQ(hasSpecial(p), c.special) << p;
            ASSERT_EQ(p.find('~'), std::string::npos) << p;
            for (char x : p) {
                ASSERT_TRUE(x >= '!' && x <= '}') << p;
                ASSERT_FALSE(containsCharacter(x, c.excluded)) << p << " excluded " << c.excluded;
            }
            const bool lower = p.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
            lowerSeen = lowerSeen || lower;
            lowerMissing = lowerMissing || !lower;
        }
        EXPECT_EQ(lengths.size(), 13u) << "every length from 8 to 20, excluded " << c.excluded;
        EXPECT_TRUE(lowerSeen);
        if (c.excluded.empty()) {
            EXPECT_TRUE(lowerMissing) << "lower case is not required";
        }
    }
}

// Each character of the allowed alphabet is drawn about equally often.
TEST(PasswordGenerator, DrawsUniformly) {
    std::map<char, int> counts;
    int total = 0;
    for (int i = 0; i < 4000; ++i) {
        auto made = createPassword(20, 20, "");
        ASSERT_TRUE(made.ok());
        for (char c : made->password.reveal()) {
            ++counts[c];
            ++total;
        }
    }
    ASSERT_EQ(counts.size(), 93u);
    const double expected = double(total) / 93; // about 860; the requirements shift it a little
    for (const auto &[c, n] : counts) {
        EXPECT_GT(n, expected * 0.75) << c;
        EXPECT_LT(n, expected * 1.35) << c;
    }
}

// Requirements no allowed character can meet are dropped before drawing; when nothing is left to draw, no password
// is made. Every case ends.
TEST(PasswordGenerator, ImpossibleRequirementsEnd) {
    std::string allDrawn;
    for (char c = '!'; c <= '}'; ++c)
        allDrawn += c;
    struct Case {
        std::string excluded;
        bool made;
        unsigned dropped;
    };
    const Case cases[] = {
        {std::string(SpecialCharacters.substr(1)), true, NeedsSpecial}, // only "~" is left, and it is never drawn
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, NeedsUpperCase},
        {"0123456789", true, NeedsDigit},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" + std::string(SpecialCharacters), true, AllRequirements},
        {allDrawn, false, 0},
        {allDrawn + "~ ", false, 0},
    };
    for (const Case &c : cases) {
        // Each case ends: an impossible requirement is seen before drawing, so no case waits on the cap of attempts.
        auto made = createPassword(MinPasswordLength, MaxPasswordLength, c.excluded);
        ASSERT_EQ(made.ok(), c.made) << c.excluded;
        if (!c.made) {
            EXPECT_EQ(made.error().code, ErrorCode::BadInput);
            continue;
        }
        EXPECT_EQ(made->dropped, c.dropped) << c.excluded;
        const std::string &p = made->password.reveal();
        EXPECT_EQ(hasUpper(p), !(c.dropped & NeedsUpperCase)) << p;
        EXPECT_EQ(hasDigit(p), !(c.dropped & NeedsDigit)) << p;
    }
    // Only lower case is left: a password of lower case letters alone.
    std::string onlyLower = allDrawn;
    std::erase_if(onlyLower, [](char c) { return c >= 'a' && c <= 'z'; });
    auto lower = createPassword(8, 8, onlyLower);
    ASSERT_TRUE(lower.ok());
    EXPECT_EQ(lower->dropped, AllRequirements);
    EXPECT_EQ(lower->password.reveal().find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
}

TEST(PasswordGenerator, LengthsThatCannotHoldTheRequirementsAreRefused) {
    EXPECT_FALSE(createPassword(0, 0, "").ok());
    EXPECT_FALSE(createPassword(9, 8, "").ok());
    EXPECT_FALSE(createPassword(2, 2, "").ok()); // three classes need three characters
    EXPECT_TRUE(createPassword(2, 2, SpecialCharacters).ok());
    auto three = createPassword(3, 3, "");
    ASSERT_TRUE(three.ok());
    const std::string &p = three->password.reveal();
    EXPECT_TRUE(hasUpper(p) && hasDigit(p) && hasSpecial(p)) << p;
}

} // namespace
} // namespace rv
