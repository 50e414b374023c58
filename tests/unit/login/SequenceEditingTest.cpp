/*
 * Checks the helpers behind login-sequence editing. splitSequence cuts a sequence text into
 * command lines, and keyCommand builds a bracketed key command from three modifier flags, a key
 * and a count. SequenceDraft holds the editable lines: every draft test calls load first, then
 * changes the lines with add, undo, remove or empty. text joins the lines, and result gives what
 * OK would keep, or nullopt in the cases here where the draft holds <URL> alone.
 */
#include "login/SequenceEditing.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

using Lines = std::vector<std::string>;
using P = SequenceDraft::Placement;

// Joining the lines again must give the input, so splitting neither drops nor adds a character,
// even inside malformed commands.
TEST(SequenceSplit, CommandsAndMalformedTextGiveLinesThatJoinBackToTheText) {
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"<URL>[TAB 3]{0.5 s}<Password>[MOUSE LEFT REL (12, 34)]",
         {"<URL>", "[TAB 3]", "{0.5 s}", "<Password>", "[MOUSE LEFT REL (12, 34)]"}},
        // A closing character of another kind does not end a command.
        {"<a]b>[x>y]", {"<a]b>", "[x>y]"}},
        // Text outside commands stays, as lines of its own.
        {"abc<URL>x y[ENTER]", {"abc", "<URL>", "x y", "[ENTER]"}},
        // An opening without its closing runs to the end.
        {"<URL>[TAB", {"<URL>", "[TAB"}},
        {"{", {"{"}},
        {">]}", {">]}"}},
        {"<<URL>", {"<<URL>"}},
    };
    for (const auto &c : cases) {
        const Lines lines = splitSequence(c.text);
        // Streaming the input names the failing case in the test output.
        EXPECT_EQ(lines, c.lines) << c.text;
        std::string joined;
        for (const auto &l : lines)
            joined += l;
        EXPECT_EQ(joined, c.text);
    }
}

// An opening without its closing runs to the end, so 200000 '<' and then 100000 'x' stay one line,
// and text with no command at all is one line as well.
TEST(SequenceSplit, EndsOnLongMalformedText) {
    std::string text(200000, '<');
    text += std::string(100000, 'x');
    EXPECT_EQ(splitSequence(text).size(), 1u);
    EXPECT_EQ(splitSequence(std::string(100000, 'x')).size(), 1u);
}

// Modifiers always come out as CTRL, SHIFT, ALT joined by '+', and the count is written only above
// 1. With no modifier and no key the result is empty whatever the count, yet a modifier with an
// empty key still gives "[CTRL+]".
TEST(KeyCommand, ModifiersInOrderKeyAndCount) {
    const struct {
        KeyChoice choice;
        std::string command;
    } cases[] = {
        {{true, true, false, "TAB", 3}, "[CTRL+SHIFT+TAB 3]"},
        {{true, true, false, "TAB", 1}, "[CTRL+SHIFT+TAB]"},
        {{true, true, true, "DEL", 2}, "[CTRL+SHIFT+ALT+DEL 2]"},
        {{false, false, true, "ENTER", 1}, "[ALT+ENTER]"},
        {{true, false, false, "", 1}, "[CTRL+]"},
        {{false, false, false, "", 5}, ""},
        {{false, false, false, "", 1}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keyCommand(c.choice), c.command);
}

TEST(SequenceDraft, LoadsANewSequenceTheStoredOneOrTheHandedOverOne) {
    SequenceDraft d;
    // An empty stored sequence starts a new one holding only <URL>.
    d.load("");
    EXPECT_EQ(d.lines(), Lines{"<URL>"});
    EXPECT_EQ(d.text(), "<URL>");
    EXPECT_EQ(d.result(), std::nullopt);

    d.load("<URL>[TAB]");
    EXPECT_EQ(d.lines(), (Lines{"<URL>", "[TAB]"}));
    // The handed-over text wins over the stored one and becomes the result at once.
    d.load("<URL>[TAB]", "<URL><Username>[ENTER]");
    EXPECT_EQ(d.lines(), (Lines{"<URL>", "<Username>", "[ENTER]"}));
    EXPECT_EQ(d.result(), "<URL><Username>[ENTER]");
}

TEST(SequenceDraft, PlacesCommandsWhereTheButtonSays) {
    SequenceDraft d;
    d.load("<URL>[TAB]");
    // Nothing before the first line, nothing without a selection or past the end, no empty command.
    EXPECT_FALSE(d.add("{1 s}", P::Before, 0));
    EXPECT_FALSE(d.add("{1 s}", P::Before, std::nullopt));
    EXPECT_FALSE(d.add("{1 s}", P::After, std::nullopt));
    // With two lines, index 2 is past the end, so After refuses it.
    EXPECT_FALSE(d.add("{1 s}", P::After, 2));
    EXPECT_FALSE(d.add("", P::Append, std::nullopt));
    EXPECT_EQ(d.text(), "<URL>[TAB]");

    // Trace: After 0 puts <Username> at index 1, Before 2 puts the pause just ahead of [TAB], and
    // Append ignores the selection 1 and adds [ENTER] at the end.
    EXPECT_TRUE(d.add("<Username>", P::After, 0));
    EXPECT_TRUE(d.add("{0.5 s}", P::Before, 2));
    EXPECT_TRUE(d.add("[ENTER]", P::Append, 1));
    EXPECT_EQ(d.lines(), (Lines{"<URL>", "<Username>", "{0.5 s}", "[TAB]", "[ENTER]"}));
    EXPECT_EQ(d.text(), "<URL><Username>{0.5 s}[TAB][ENTER]");
}

// undo drops the last line, not the line added last: <Password> went after <URL>, yet the first
// undo removes [TAB].
TEST(SequenceDraft, UndoDropsTheLastCommandWhereverTheLastAdditionWent) {
    SequenceDraft d;
    d.load("<URL>[TAB]");
    d.add("<Password>", P::After, 0);
    EXPECT_TRUE(d.undo());
    EXPECT_EQ(d.lines(), (Lines{"<URL>", "<Password>"}));
    EXPECT_TRUE(d.undo());
    EXPECT_EQ(d.text(), "<URL>");
    // The lone <URL> is never undone.
    EXPECT_FALSE(d.undo()); // "<URL>" alone stays
    EXPECT_EQ(d.lines(), Lines{"<URL>"});
}

TEST(SequenceDraft, DeleteRemovesTheSelectedLineEvenTheFirst) {
    SequenceDraft d;
    d.load("<URL>[TAB][ENTER]");
    // Without a selection nothing is removed.
    EXPECT_FALSE(d.remove(std::nullopt));
    EXPECT_TRUE(d.remove(1));
    EXPECT_EQ(d.text(), "<URL>[ENTER]");
    // Even <URL> at index 0 can be removed, and the rest becomes the result.
    EXPECT_TRUE(d.remove(0));
    EXPECT_EQ(d.text(), "[ENTER]");
    EXPECT_EQ(d.result(), "[ENTER]");
}

// After empty, the draft shows a placeholder and its result is the empty string. Only <URL> is
// accepted then, by any placement, and it replaces the placeholder.
TEST(SequenceDraft, EmptiedAcceptsUrlAloneAndUndoBringsBackTheCommands) {
    SequenceDraft d;
    d.load("<URL>[TAB][ENTER]");
    d.empty();
    EXPECT_EQ(d.lines(), Lines{"<empty>"});
    EXPECT_EQ(d.result(), ""); // OK clears the item's sequence
    EXPECT_FALSE(d.add("{0.5 s}", P::Append, std::nullopt));
    EXPECT_FALSE(d.add("[TAB]", P::After, 0));
    EXPECT_EQ(d.text(), "<empty>");
    // From the emptied state, undo gives back the earlier lines less the last one: <URL>[TAB] from
    // <URL>[TAB][ENTER].
    EXPECT_TRUE(d.undo());
    EXPECT_EQ(d.text(), "<URL>[TAB]");

    d.empty();
    EXPECT_TRUE(d.add("<URL>", P::Before, 0)); // by any button, even before the first line
    EXPECT_EQ(d.lines(), Lines{"<URL>"});
    EXPECT_EQ(d.result(), std::nullopt);
    // Once a second line follows <URL>, result is no longer nullopt.
    EXPECT_TRUE(d.add("[TAB]", P::Append, std::nullopt));
    EXPECT_EQ(d.result(), "<URL>[TAB]");
}

} // namespace
} // namespace rv
