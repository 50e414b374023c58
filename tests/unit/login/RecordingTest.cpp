/*
 * Tests Recording, which reads recorder lines ("Keydown: Keycode=N; chars", "Keyup: ...", "mouse
 * <button> down|up <abs|rel> (x, y)") into a command list starting with "<URL>". Typed characters
 * gather into "<text>" lines, named keys into "[KEY]" with a repeat count, and clicks into "[MOUSE
 * ...]". Text lines can then be marked, once each, as user name, password or extra; sequence()
 * renders marked lines as field tokens and marked() returns their text as a Secret. With a trace,
 * process() reports its steps under "VerwerkOpname" with typed text shown as "***".
 */
#include "login/Recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace rv {
namespace {

using Lines = std::vector<std::string>;

// chars is the text the key produced, empty for keys that type nothing.
std::string down(int code, const std::string &chars = "") {
    return "Keydown: Keycode=" + std::to_string(code) + "; " + chars;
}
std::string up(int code, const std::string &chars = "") {
    return "Keyup: Keycode=" + std::to_string(code) + "; " + chars;
}
// A key typed and released.
void type(Lines &l, int code, const std::string &chars) {
    l.push_back(down(code, chars));
    l.push_back(up(code, chars));
}
// A lower-case letter is sent with its upper-case code, as virtual-key codes of letters are; any
// other character uses its own code.
void typeText(Lines &l, const std::string &text) {
    for (char c : text)
        type(l, c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c, std::string(1, c));
}
// Every click is a down line and an up line at the same place.
void click(Lines &l, const std::string &button, const std::string &mode, int x, int y) {
    const std::string at = " " + mode + " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    l.push_back("mouse " + button + " down" + at);
    l.push_back("mouse " + button + " up" + at);
}

Lines commandsOf(const Lines &raw) {
    Recording r;
    r.process(raw);
    return r.commands();
}

// Shift (160) around "G" keeps the recorded "G". Text on either side of Tab becomes separate
// lines, so commands 2 and 4 are the unmarked text lines, while "<URL>", the click and "[TAB]" are
// not.
TEST(RecordingProcess, ALoginGivesClickTextTabTextEnter) {
    Lines raw;
    click(raw, "left", "rel", 120, 340);
    typeText(raw, "jan");
    type(raw, 9, "\t");
    raw.push_back(down(160));
    type(raw, 71, "G");
    raw.push_back(up(160));
    typeText(raw, "eheim7");
    type(raw, 13, "\r");
    Recording r;
    r.process(raw);
    EXPECT_EQ(r.commands(), (Lines{"<URL>", "[MOUSE LEFT REL (120, 340)]", "<jan>", "[TAB]", "<Geheim7>", "[ENTER]"}));
    EXPECT_EQ(r.unmarkedTextLines(), 2);
    EXPECT_TRUE(r.isTextLine(2));
    EXPECT_TRUE(r.isTextLine(4));
    EXPECT_FALSE(r.isTextLine(0));
    EXPECT_FALSE(r.isTextLine(3));
}

TEST(RecordingProcess, EdgeCases) {
    const auto build = [](auto &&f) {
        Lines l;
        f(l);
        return l;
    };
    // The cases show these rules. Repeats of one key or one identical click merge into a count.
    // Shift upper-cases letters but leaves other characters as recorded. With Control, a letter
    // key gives its lower-case letter whatever it recorded. Modifiers prefix named keys and
    // clicks. Right clicks have no space before "(". Of overlapping keys, only the last pressed
    // gives text.
    const struct {
        const char *what;
        Lines raw;
        Lines commands;
    } cases[] = {
        {"three tabs",
         build([](Lines &l) { type(l, 9, "\t"), type(l, 9, "\t"), type(l, 9, "\t"); }),
         {"<URL>", "[TAB 3]"}},
        {"two identical clicks",
         build([](Lines &l) { click(l, "left", "abs", 5, 6), click(l, "left", "abs", 5, 6); }),
         {"<URL>", "[MOUSE LEFT ABS (5, 6) 2]"}},
        {"two different clicks",
         build([](Lines &l) { click(l, "left", "rel", 5, 6), click(l, "left", "rel", 5, 7); }),
         {"<URL>", "[MOUSE LEFT REL (5, 6)]", "[MOUSE LEFT REL (5, 7)]"}},
        {"shift with letters gives upper case",
         build([](Lines &l) { l.push_back(down(161)), typeText(l, "ab"), l.push_back(up(161)), typeText(l, "c"); }),
         {"<URL>", "<ABc>"}},
        {"shift with a digit gives what the key typed",
         build([](Lines &l) { l.push_back(down(160)), type(l, 49, "1"), type(l, 50, "@"), l.push_back(up(160)); }),
         {"<URL>", "<1@>"}},
        {"control with a letter gives the letter as text",
         build([](Lines &l) { l.push_back(down(162)), type(l, 65, "\x01"), type(l, 66, "b"), l.push_back(up(162)); }),
         {"<URL>", "<ab>"}},
        {"modifiers on named keys and clicks",
         build([](Lines &l) {
             // Control (162) and Shift (160) are held over the Tab and the click, then Alt (164)
             // over Left (37).
             l.push_back(down(162)), l.push_back(down(160)), type(l, 9, ""), click(l, "left", "abs", 1, 2);
             l.push_back(up(160)), l.push_back(up(162)), l.push_back(down(164)), type(l, 37, "");
             l.push_back(up(164));
         }),
         {"<URL>", "[CTRL+SHIFT+TAB]", "[CTRL+SHIFT+MOUSE LEFT ABS (1, 2)]", "[ALT+LEFT]"}},
        {"right clicks",
         build([](Lines &l) { click(l, "right", "rel", 7, 8), click(l, "right", "abs", 9, 10); }),
         {"<URL>", "[MOUSE RIGHT REL(7, 8)]", "[MOUSE RIGHT ABS(9, 10)]"}},
        {"a recording that ends with text",
         build([](Lines &l) { type(l, 9, "\t"), typeText(l, "xyz"); }),
         {"<URL>", "[TAB]", "<xyz>"}},
        {"a held key repeats but gives one character",
         build([](Lines &l) { l.push_back(down(65, "a")), l.push_back(down(65, "a")), l.push_back(up(65, "a")); }),
         {"<URL>", "<a>"}},
        {"of overlapping keys the last pressed survives",
         build([](Lines &l) {
             // "b" goes down before "a" comes up, so only "b" is kept.
             l.push_back(down(65, "a")), l.push_back(down(66, "b")), l.push_back(up(65, "a")), l.push_back(up(66, "b"));
         }),
         {"<URL>", "<b>"}},
        {"lines that give nothing",
         build([](Lines &l) {
             // Double clicks, middle clicks and the scroll wheel give no command.
             l.push_back("mouse left doubleclick rel (1, 2)");
             click(l, "middle", "rel", 1, 2);
             l.push_back("mouse scroll-wheel up"), l.push_back("mouse scroll-wheel down");
             type(l, 20, ""); // caps lock types nothing
             // Lines whose keycode is not a number, empty or missing are skipped.
             l.push_back("Keydown: Keycode=x; a"), l.push_back("Keyup: Keycode=; a"), l.push_back("Keydown");
             // A click without coordinates or without the comma between them is skipped, as is an
             // empty line.
             l.push_back("mouse left up rel"), l.push_back("mouse left up rel (1 2)"), l.push_back("");
             // A keycode too large for an int and keycode 0 give nothing either, so only the final
             // Esc survives.
             l.push_back("Keydown: Keycode=9999999999999; q"), l.push_back(up(0));
             type(l, 27, "\x1b");
         }),
         {"<URL>", "[ESC]"}},
        {"text between commands is split per run",
         build([](Lines &l) {
             typeText(l, "a"), click(l, "left", "rel", 3, 4), typeText(l, "b"), type(l, 9, "\t"), type(l, 9, "\t");
         }),
         {"<URL>", "<a>", "[MOUSE LEFT REL (3, 4)]", "<b>", "[TAB 2]"}},
        {"nothing recorded", {}, {"<URL>"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(commandsOf(c.raw), c.commands) << c.what;
}

// Marks address commands() by index, so "<URL>", a key, an index past the end and a negative one
// are refused. Each mark goes to one line per recording, and a marked line stops counting as text,
// so the counter falls from 3 to 0.
TEST(RecordingMarks, EachMarkOnceOnTextLinesOnly) {
    Lines raw;
    typeText(raw, "jan");
    type(raw, 9, "\t");
    typeText(raw, "password"); // typed text that reads like a field's name is text all the same
    type(raw, 9, "\t");
    typeText(raw, "k3");
    Recording r;
    r.process(raw);
    ASSERT_EQ(r.commands(), (Lines{"<URL>", "<jan>", "[TAB]", "<password>", "[TAB]", "<k3>"}));
    using M = Recording::Mark;

    EXPECT_FALSE(r.mark(0, M::UserName)); // "<URL>" is no text
    EXPECT_FALSE(r.mark(2, M::UserName));
    EXPECT_FALSE(r.mark(99, M::UserName));
    EXPECT_FALSE(r.mark(-1, M::UserName));
    EXPECT_TRUE(r.mark(1, M::UserName));
    EXPECT_FALSE(r.markAvailable(M::UserName));
    EXPECT_FALSE(r.mark(3, M::UserName)); // once per recording
    EXPECT_FALSE(r.mark(1, M::Password)); // a marked line is no text any more
    EXPECT_TRUE(r.mark(3, M::Password));
    EXPECT_EQ(r.unmarkedTextLines(), 1);
    EXPECT_TRUE(r.mark(5, M::Extra));
    EXPECT_EQ(r.unmarkedTextLines(), 0);

    // Marked lines become field tokens; the other commands stay as recorded.
    EXPECT_EQ(r.sequence(), "<URL><Username>[TAB]<Password>[TAB]<Extra>");
    EXPECT_EQ(r.marked(M::UserName)->reveal(), "jan");
    EXPECT_EQ(r.marked(M::Password)->reveal(), "password");
    EXPECT_EQ(r.marked(M::Extra)->reveal(), "k3");

    // A new recording starts with every mark free.
    r.process(raw);
    EXPECT_TRUE(r.markAvailable(M::UserName));
    EXPECT_FALSE(r.marked(M::Password).has_value());
    EXPECT_EQ(r.unmarkedTextLines(), 3);
}

// Keeps the trace's lines; every one must come under the processing's own name.
class KeptTrace : public RecordingTrace {
public:
    void trace(std::string_view origin, std::string_view line) override {
        EXPECT_EQ(origin, "VerwerkOpname");
        lines.emplace_back(line);
    }
    Lines lines;
};

Lines traceOf(const Lines &raw) {
    KeptTrace t;
    Recording r;
    r.process(raw, &t);
    return t.lines;
}

// A key down carrying a character traces "DOWN: ELSE" and "DOWN: AFTER CASE", a named key only the
// latter, with h masked or naming the key; clicks trace nothing there. "OpnameTmp[i]" then lists
// the commands without "<URL>", both Tabs still separate, and the "Lus" loop walks them, "AddText"
// marking text.
TEST(RecordingTrace, ShowsEveryStepWithTextMasked) {
    const auto build = [](auto &&f) {
        Lines l;
        f(l);
        return l;
    };
    const struct {
        const char *what;
        Lines raw;
        Lines trace;
    } cases[] = {
        {"nothing recorded", {}, {"Lus afgesloten. i=0", "Lus afgesloten. opdracht="}},
        {"a click, a letter, two tabs",
         build([](Lines &l) { click(l, "left", "rel", 3, 4), typeText(l, "q"), type(l, 9, "\t"), type(l, 9, "\t"); }),
         {"DOWN: ELSE: h=***",
          "DOWN: AFTER CASE: h=***",
          "UP: 2e IF: h=***",
          "DOWN: AFTER CASE: h=TAB",
          "UP: 2e IF: h=TAB",
          "DOWN: AFTER CASE: h=TAB",
          "UP: 2e IF: h=TAB",
          "OpnameTmp[0]=[MOUSE LEFT REL (3, 4)]",
          "OpnameTmp[1]=***",
          "OpnameTmp[2]=[TAB]",
          "OpnameTmp[3]=[TAB]",
          "Lus: i=0",
          "Lus: opdracht=[MOUSE LEFT REL (3, 4)]",
          "Lus: i=1",
          "Lus: opdracht=***",
          "AddText=***",
          "Lus: i=2",
          "Lus: opdracht=[TAB]",
          "Lus: i=3",
          "Lus: opdracht=[TAB]",
          "Lus afgesloten. i=4",
          "Lus afgesloten. opdracht=[TAB]"}},
        {"a modifier while a character is pending, a key that types nothing, text last",
         build([](Lines &l) {
             // Shift goes down while "v" is held, adding a second "DOWN: AFTER CASE"; caps lock
             // (20) then traces an empty h because it types nothing.
             l.push_back(down(86, "v")), l.push_back(down(160)), l.push_back(up(86, "v")), l.push_back(up(160));
             type(l, 20, "");
         }),
         {"DOWN: ELSE: h=***", "DOWN: AFTER CASE: h=***", "DOWN: AFTER CASE: h=***", "UP: 2e IF: h=***",
          "DOWN: ELSE: h=", "DOWN: AFTER CASE: h=", "OpnameTmp[0]=***", "Lus: i=0", "Lus: opdracht=***", "AddText=***",
          "Lus afgesloten. i=1", "Lus afgesloten. opdracht=***"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(traceOf(c.raw), c.trace) << c.what;
}

TEST(RecordingTrace, NeverHoldsATypedCharacter) {
    // A whole login with characters that no trace text uses: none of them may show, in any case.
    const std::string typed = "jqvy|~@\"{}";
    Lines raw;
    click(raw, "left", "abs", 10, 20);
    typeText(raw, "jqv");
    type(raw, 9, "\t");
    raw.push_back(down(160));
    type(raw, 89, "Y");
    raw.push_back(up(160));
    for (char c : std::string("|~@\"{}"))
        type(raw, 222, std::string(1, c));
    type(raw, 13, "\r");
    const Lines trace = traceOf(raw);
    ASSERT_FALSE(trace.empty());
    // Each character is searched in its own and its upper-case form, since Shift upper-cases
    // letters.
    for (const auto &line : trace)
        for (char c : typed)
            EXPECT_EQ(
                line.find_first_of(std::string{c, static_cast<char>(std::toupper(static_cast<unsigned char>(c)))}),
                std::string::npos)
                << line;
    EXPECT_NE(std::find(trace.begin(), trace.end(), "OpnameTmp[0]=[MOUSE LEFT ABS (10, 20)]"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "Lus afgesloten. opdracht=[ENTER]"), trace.end());
    // Without a trace nothing changes.
    Recording r;
    r.process(raw);
    // Six commands: "<URL>", the click, "<jqv>", "[TAB]", the text typed after it, and "[ENTER]".
    EXPECT_EQ(r.commands().size(), 6u);
}

} // namespace
} // namespace rv
