#include "app/TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace rv {
namespace {

struct Sample {
    int n;
    std::string_view nl;
    std::string_view en;
};

// First and last numbers of each block, texts with leading or trailing spaces, the one non-ASCII text and a few
// odd spellings that must survive as they are.
constexpr Sample kSamples[] = {
    {0, "&Bestand", "&File"},
    {450, "Kopi\xC3\xABren (CTRL+C)", "Copy (CTRL+C)"},
    {902, " (Poging ", " (Attempt "},
    {910, "bewaard.", "safed."},
    {979, " komt al voor in de groep ", " already exeists in the group "},
    {980, "Er is iets mis met het bestand of het is geen Rudavadu-bestand.",
     "There is something wrong with the file or the file does not belong to Rudavadu."},
    {997, "Wilt u het ge-importeerde xml-bestand van schijf verwijderen?",
     "Do you want tot delete the imported xml-file?"},
    {998, "Bestand is ge-exporteerd naar: ", "File is exported to: "},
    {2000, "Login sequence maken", "Make logon sequence"},
    {2500, "Instellingen", "Settings"},
    {2755, "Toetsenbord: ", "Keyboard: "},
    {2985, "Bij minimalizeren", "On minimize"},
    {4000, "Print", "Print"},
    {4500, "Kies Groepen", "Choose Groups"},
    {4972, "Aanmerken als Extra", "Treat as Extra"},
    {6000, "Wachtwoord van klembord verwijderd.", "Password removed from clipboard."},
    {6900, "Ja", "Yes"},
    {6910, "Nee", "No"},
};

TEST(TextTable, SamplesInBothLanguages) {
    for (const Sample &s : kSamples) {
        SCOPED_TRACE(s.n);
        EXPECT_EQ(uiTextUtf8(C_NL, s.n), s.nl);
        EXPECT_EQ(uiTextUtf8(C_UK, s.n), s.en);
        EXPECT_EQ(resourceString(1000 + s.n), s.nl);
        EXPECT_EQ(resourceString(2000 + s.n), s.en);
    }
}

TEST(TextTable, NumbersOutsideTheTableAreEmpty) {
    // UI text 999, the gaps at the ends of each block, and numbers below or above all blocks.
    for (int id : {-1, 0, 999, 1999, 2999, 3001, 3999, 4001, 4986, 4999, 5973, 6973, 7911, 8911, 9000, 10000}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(resourceString(id).empty());
    }

    // Each worded text answers to exactly two numbers, its Dutch and its English one; nothing leaks through the
    // gaps between the interleaved Dutch and English ranges.
    int nonEmpty = 0;
    for (int id = -1000; id < 12000; ++id) {
        nonEmpty += resourceString(id).empty() ? 0 : 1;
    }
    EXPECT_EQ(nonEmpty, 2 * (111 + 79 + 55 + 14));
}

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST(TextTable, EveryNumberOfEveryBlock) {
    struct Block {
        int first;
        int last;
        int worded; // numbers with a known wording
    };
    // Besides these, 2140, 2142, 2700, 2975, 4020, 4100 and 4110 are in the table without a wording.
    constexpr Block kBlocks[] = {{0, 998, 111}, {2000, 2985, 79}, {4000, 4972, 55}, {6000, 6910, 14}};

    for (const Block &b : kBlocks) {
        int worded = 0;
        for (int n = b.first; n <= b.last; ++n) {
            const std::string_view nl = uiTextUtf8(C_NL, n);
            const std::string_view en = uiTextUtf8(C_UK, n);
            SCOPED_TRACE(n);
            EXPECT_EQ(nl.empty(), en.empty()) << "a text must exist in both languages";
            EXPECT_LE(nl.size(), 255u);
            EXPECT_LE(en.size(), 255u);
            EXPECT_TRUE(isAscii(en));
            EXPECT_EQ(isAscii(nl), n != 450);
            worded += nl.empty() ? 0 : 1;
        }
        EXPECT_EQ(worded, b.worded) << "block starting at " << b.first;
    }
    EXPECT_EQ(TextTableSize(), 266);
}

} // namespace
} // namespace rv
