#include "app/TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace rv {
namespace {

struct Sample {
    Text id;
    std::string_view nl;
    std::string_view en;
};

// First and last numbers of each block, texts with leading or trailing spaces, the one non-ASCII text and a few
// odd spellings that must survive as they are.
constexpr Sample kSamples[] = {
    {Text::FileMenu, "&Bestand", "&File"},
    {Text::CopyShortcut, "Kopi\xC3\xABren (CTRL+C)", "Copy (CTRL+C)"},
    {Text::AttemptOpen, " (Poging ", " (Attempt "},
    {Text::Saved, "bewaard.", "safed."},
    {Text::AlreadyInGroup, " komt al voor in de groep ", " already exeists in the group "},
    {Text::NotAVault, "Er is iets mis met het bestand of het is geen Rudavadu-bestand.",
     "There is something wrong with the file or the file does not belong to Rudavadu."},
    {Text::DeleteImportedFile, "Wilt u het ge-importeerde xml-bestand van schijf verwijderen?",
     "Do you want tot delete the imported xml-file?"},
    {Text::ExportedTo, "Bestand is ge-exporteerd naar: ", "File is exported to: "},
    {Text::LoginSequenceEditor, "Login sequence maken", "Make logon sequence"},
    {Text::SettingsCaption, "Instellingen", "Settings"},
    {Text::KeyboardPrefix, "Toetsenbord: ", "Keyboard: "},
    {Text::OnMinimize, "Bij minimalizeren", "On minimize"},
    {Text::PrintCaption, "Print", "Print"},
    {Text::ChooseGroups, "Kies Groepen", "Choose Groups"},
    {Text::TreatAsExtra, "Aanmerken als Extra", "Treat as Extra"},
    {Text::ClipboardCleared, "Wachtwoord van klembord verwijderd.", "Password removed from clipboard."},
    {Text::Yes, "Ja", "Yes"},
    {Text::No, "Nee", "No"},
};

TEST(TextTable, SamplesInBothLanguages) {
    for (const Sample &s : kSamples) {
        const int n = static_cast<int>(s.id);
        SCOPED_TRACE(n);
        EXPECT_EQ(text(C_NL, s.id), s.nl);
        EXPECT_EQ(text(C_UK, s.id), s.en);
        EXPECT_EQ(resourceString(1000 + n), s.nl);
        EXPECT_EQ(resourceString(2000 + n), s.en);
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

// Every id has its wording in both languages, but for the rows that are empty on purpose; a numbered id reads its
// own row.
TEST(TextIds, EveryIdHasAWordingInBothLanguages) {
    constexpr Text kUnworded[] = {Text::Unworded2140, Text::Unworded2142, Text::Unworded2700, Text::Unworded2975,
                                  Text::Unworded4020, Text::Unworded4100, Text::Unworded4110};
    int numbered = 0;
    for (const Text id : AllTexts) {
        const int n = static_cast<int>(id);
        SCOPED_TRACE(n);
        const bool unworded = std::find(std::begin(kUnworded), std::end(kUnworded), id) != std::end(kUnworded);
        EXPECT_EQ(text(C_NL, id).empty(), unworded);
        EXPECT_EQ(text(C_UK, id).empty(), unworded);
        if (n < OwnTextBase) {
            ++numbered;
            EXPECT_EQ(text(C_NL, id), uiTextUtf8(C_NL, n));
            EXPECT_EQ(text(C_UK, id), uiTextUtf8(C_UK, n));
        }
    }
    EXPECT_EQ(numbered, TextTableSize());
}

// Our own ids are no numbers of the table: no two ids share a value, and the numbered lookup finds none of ours.
TEST(TextIds, OwnIdsNeverMeetNumberedOnes) {
    std::vector<int> values;
    for (const Text id : AllTexts)
        values.push_back(static_cast<int>(id));
    std::sort(values.begin(), values.end());
    EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end());

    int own = 0;
    for (const Text id : AllTexts) {
        const int n = static_cast<int>(id);
        if (n < OwnTextBase) continue;
        ++own;
        SCOPED_TRACE(n);
        EXPECT_TRUE(uiTextUtf8(C_NL, n).empty());
        EXPECT_TRUE(uiTextUtf8(C_UK, n).empty());
    }
    EXPECT_GT(own, 0);
}

TEST(TextIds, FormatFillsEachPlaceholderOnce) {
    // A %1 inside an argument is text, never a second placeholder.
    EXPECT_EQ(formatText(C_UK, Text::UnreadableExpiryDate, {"50%2 off", "%1"}),
              "Expiry date not readable, the item keeps no date: 50%2 off / %1");
    EXPECT_EQ(formatText(C_NL, Text::ItemBeforeGroup, {"3", "Bank"}), "Regel 3: item staat voor de eerste groep: Bank");
    // A placeholder without its argument stays as it is.
    EXPECT_EQ(formatText(C_UK, Text::ItemBeforeGroup, {"3"}), "Line 3: item stands before any group: %2");
    EXPECT_EQ(formatText(C_UK, Text::Saved, {"x"}), "safed.");
}

} // namespace
} // namespace rv
