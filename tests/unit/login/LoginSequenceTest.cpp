/*
 * Tests parseSequence, which splits a login sequence into field "<...>", key "[...]" and pause
 * "{...}" commands, each keeping its token text and 1-based character position. On a fault it
 * returns the fault's kind, position and opening bracket, and no commands at all. It also tests
 * the key-name table and the Shift rule of the US layout used when typing.
 */
#include "login/LoginSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rv {
namespace {

// The commands in their text form, field values shown by their code ("F:PWD=").
std::vector<std::string> commands(const ParsedSequence &p) {
    std::vector<std::string> out;
    for (const auto &c : p.commands)
        out.push_back(commandText(c));
    return out;
}

// "<URLXYZ>" still reads as URL, while "<UR>" and "<USER>" are refused below. A pause drops its
// last two characters: "{10s}" gives "1", "{1µs}" gives "1" because "µ" counts as one character,
// and "{2}" or "{}" give nothing.
TEST(LoginSequence, ParsesEachTokenForm) {
    const struct {
        const char *text;
        std::vector<std::string> commands;
    } cases[] = {
        {"<URL><Username>[TAB]<Password>[ENTER]", {"F:URL=", "F:UNM=", "K:TAB", "F:PWD=", "K:ENTER"}},
        // Field names: any case, tested on their leading letters only.
        {"<url><Url><URLXYZ>", {"F:URL=", "F:URL=", "F:URL="}},
        {"<username><EXTRA><extra field><PASSWORDS>", {"F:UNM=", "F:EXT=", "F:EXT=", "F:PWD="}},
        // Key specifications are upper-cased whole; modifiers and counts are read when played.
        {"[ctrl+shift+tab 2][Mouse Left Rel (10, 20) 2]", {"K:CTRL+SHIFT+TAB 2", "K:MOUSE LEFT REL (10, 20) 2"}},
        {"[][WIN+TAB][CTRL+][é]", {"K:", "K:WIN+TAB", "K:CTRL+", "K:é"}},
        // A pause drops the two characters before "}" unread, whatever they are.
        {"{0.25 s}{10 s}{70 s}{10s}{1µs}", {"P:0.25", "P:10", "P:70", "P:1", "P:1"}},
        {"{2}{ s}{}", {"P:", "P:", "P:"}},
        // The first closing bracket ends a token, whatever stands before it.
        {"[<URL>]{[TAB] s}", {"K:<URL>", "P:[TAB]"}},
        {"", {}},
    };
    for (const auto &c : cases) {
        const ParsedSequence p = parseSequence(c.text);
        EXPECT_FALSE(p.fault) << c.text;
        EXPECT_EQ(commands(p), c.commands) << c.text;
    }
}

// "[ä]" starts at 6 and is three characters though four bytes, so "{0.5 s}" starts at 9 and "[TAB
// x]" seven characters later at 16. A bad count is no parse fault.
TEST(LoginSequence, TokensKnowWhereTheyStand) {
    const ParsedSequence p = parseSequence("<URL>[ä]{0.5 s}[TAB x]");
    ASSERT_EQ(p.commands.size(), 4u);
    EXPECT_EQ(p.commands[1].position, 6u);
    EXPECT_EQ(p.commands[2].position, 9u); // characters, not bytes
    EXPECT_EQ(p.commands[3].position, 16u);
    EXPECT_EQ(p.commands[3].token, "[TAB x]");
}

// A fault points at the first character that fits no token, or for Unclosed at the opening bracket
// it names; "<URL[TAB]" has no ">", so it is at 1. Other kinds carry opening 0.
TEST(LoginSequence, TextOutsideTheTokensIsRefusedWithItsPlace) {
    using K = SequenceFault::Kind;
    const struct {
        const char *text;
        K kind;
        std::size_t position;
        char opening;
    } cases[] = {
        {"<URL> [TAB]", K::StrayText, 6, 0},
        {"<URL>[TAB]\n<Password>", K::StrayText, 11, 0},
        {"TAB", K::StrayText, 1, 0},
        {"<URL>]", K::StrayText, 6, 0},
        {"<URL>[ä]x", K::StrayText, 9, 0},
        {"<URL><USER>[TAB]", K::UnknownField, 6, 0},
        {"<URL><>", K::UnknownField, 6, 0},
        {"<URL><UR>", K::UnknownField, 6, 0},
        {"<URL>[TAB", K::Unclosed, 6, '['},
        {"<URL>{1 s", K::Unclosed, 6, '{'},
        {"<URL><Password", K::Unclosed, 6, '<'},
        {"<URL[TAB]", K::Unclosed, 1, '<'},
    };
    for (const auto &c : cases) {
        const ParsedSequence p = parseSequence(c.text);
        ASSERT_TRUE(p.fault) << c.text;
        EXPECT_EQ(p.fault->kind, c.kind) << c.text;
        EXPECT_EQ(p.fault->position, c.position) << c.text;
        EXPECT_EQ(p.fault->opening, c.opening) << c.text;
        EXPECT_TRUE(p.commands.empty()) << c.text << ": nothing of a faulty sequence is played";
    }
}

// 13 places times 256 byte values: each call must return, and any fault must point no further than
// the text's length.
TEST(LoginSequence, ParsingEndsOnAnyText) {
    // Every byte value at every place of a short text: the parser ends and either reads it or says where not.
    std::string text = "<URL>[T]{1 s}";
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (int b = 0; b < 256; ++b) {
            std::string t = text;
            t[at] = static_cast<char>(b);
            const ParsedSequence p = parseSequence(t);
            if (p.fault) {
                EXPECT_LE(p.fault->position, t.size());
            }
        }
    }
}

TEST(LoginSequence, KeyNames) {
    const struct {
        const char *name;
        VirtualKey key;
    } known[] = {{"ENTER", 13}, {"RETURN", 13},   {"TAB", 9},    {"UP", 38},  {"DOWN", 40}, {"LEFT", 37},
                 {"RIGHT", 39}, {"HOME", 36},     {"END", 35},   {"INS", 45}, {"DEL", 46},  {"BACK", 8},
                 {"BKSP", 8},   {"BACKSPACE", 8}, {"BACKSP", 8}, {"ESC", 27}};
    for (const auto &k : known)
        EXPECT_EQ(keyByName(k.name), k.key) << k.name;
    // Only exact upper-case names match, so "tab" and "ENTER " are refused; lower-case keys in a
    // sequence work through the parser's upper-casing.
    for (const char *unknown : {"", "A", "tab", "ESCAPE", "SPACE", "F1", "ENTER "})
        EXPECT_FALSE(keyByName(unknown)) << unknown;
}

TEST(LoginSequence, ShiftWishOfTheUsLayout) {
    const std::u32string shifted = U"AZ!\"#$%&()*+:<>?@^_{}~";
    // Upper-case letters and the US shifted symbols wish for Shift; digits, unshifted symbols and
    // non-ASCII characters such as "É" do not.
    for (char32_t c : shifted)
        EXPECT_TRUE(inShift(c)) << static_cast<unsigned>(c);
    const std::u32string plain = U"az09|\\-=[];',./` éÉ€";
    for (char32_t c : plain)
        EXPECT_FALSE(inShift(c)) << static_cast<unsigned>(c);
}

} // namespace
} // namespace rv
