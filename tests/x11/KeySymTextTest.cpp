#include "platform/x11/KeySymText.h"

#include <gtest/gtest.h>

using namespace rv::x11;

// Every virtual key that sequences and recordings name leads to a key, and that key back to the same number.
TEST(KeySymText, VirtualKeysRoundTrip) {
    std::vector<rv::VirtualKey> keys = {8,   9,   13,  27,  32,  33,  34,  35,  36,  37,  38,  39,
                                        40,  45,  46,  112, 123, 160, 161, 162, 163, 164, 165, 186,
                                        187, 188, 189, 190, 191, 192, 219, 220, 221, 222, 226};
    for (rv::VirtualKey k = 48; k <= 57; ++k)
        keys.push_back(k);
    for (rv::VirtualKey k = 65; k <= 90; ++k)
        keys.push_back(k);
    for (rv::VirtualKey k : keys) {
        const VirtualKeyTarget target = keyOfVirtualKey(k);
        ASSERT_NE(target.keySym, 0u) << k;
        EXPECT_EQ(virtualKeyOf(target.keySym, 0), k) << k;
        if (target.keycode) {
            EXPECT_EQ(virtualKeyOf(0, target.keycode), k) << k;
        }
    }
    EXPECT_EQ(keyOfVirtualKey(0).keySym, 0u);
    EXPECT_EQ(keyOfVirtualKey(255).keySym, 0u);
}

TEST(KeySymText, KeysByWhatTheyTypeOrWhereTheyAre) {
    struct Case {
        std::uint32_t keySym;
        unsigned keycode;
        rv::VirtualKey expected;
    };
    const Case cases[] = {
        {'Z', 29, 90},     {'a', 38, 65},      {0xff09, 23, 9},    {0xfe20, 23, 9},     // Tab, Shift+Tab
        {0xff8d, 104, 13}, {0xffea, 108, 165}, {0xfe03, 108, 165}, {0xffe7, 64, 164},   // AltGr, Meta
        {0x6c1, 38, 65},   {0xdf, 20, 189},    {0xfc, 34, 219},    {0xfe51, 21, 187},   // Cyrillic, ß, ü, dead
        {0x26, 10, 49},    {0xffbe, 67, 112},  {0xff9c, 87, 35},   {0x1000000, 250, 0}, // AZERTY 1, F1, KP_End
    };
    for (const Case &c : cases)
        EXPECT_EQ(virtualKeyOf(c.keySym, c.keycode), c.expected) << std::hex << c.keySym;
}

TEST(KeySymText, CharactersAndKeySyms) {
    struct Case {
        std::uint32_t keySym;
        char32_t character;
    };
    const Case cases[] = {
        {0x20, U' '},      {0x7e, U'~'},      {0xe9, U'é'},   {0xdf, U'ß'},
        {0x20ac, U'€'},    {0x1a1, U'Ą'},     {0x6c1, U'а'},  {0x13bd, U'œ'},
        {0x10020ac, U'€'}, {0x101f600, U'😀'}, {0xffb7, U'7'}, {0xffaa, U'*'},
        {0xff09, 0},       {0xff0d, 0},       {0xfe51, 0}, // Tab, Return, dead key
        {0xffe1, 0},       {0x1000007, 0},    {0x7f, 0},      {0x110000 + 0x1000000, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keySymToCodePoint(c.keySym), c.character) << std::hex << c.keySym;

    EXPECT_EQ(codePointToKeySym(U'a'), 0x61u);
    EXPECT_EQ(codePointToKeySym(U'ÿ'), 0xffu);
    EXPECT_EQ(codePointToKeySym(U'€'), 0x10020acu);
    EXPECT_EQ(codePointToKeySym(U'\t'), 0xff09u);
    EXPECT_EQ(codePointToKeySym(U'\n'), 0xff0du);
    for (char32_t c : {U'\0', U'\x1b', U'\x7f', U'\x9f', char32_t(0xdc00), char32_t(0x110000)})
        EXPECT_EQ(codePointToKeySym(c), 0u) << std::hex << unsigned(c);
}
