#pragma once

#include "base/Secret.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// Where processing a recording writes its trace while debugging (the debug file). No line given to it holds a typed
// character or a text line: "***" stands in their place.
class RecordingTrace {
public:
    virtual ~RecordingTrace() = default;
    virtual void trace(std::string_view origin, std::string_view line) = 0;
};

// The commands one recorded input line gives on its own (first pass): a typed character as "<c>" (upper case while
// Shift is held), a named key as "[TAB]" with its modifiers, a released mouse button as "[MOUSE LEFT REL (x, y)]" or
// "[MOUSE RIGHT ABS(x, y)]". The lines are those of an InputRecorder. A key gives its command when a key is released
// after it, so a held, repeating key gives one; of two overlapping character keys the one pressed last survives.
// Lines that give nothing (button-down, double-click, middle button, wheel, keys that type nothing, modifiers, lines
// that cannot be read) are passed over.
std::vector<std::string> recordedTokens(const std::vector<std::string> &lines, RecordingTrace *trace = nullptr);

// The key event of a recorded line ("Keydown: Keycode=27; ..."); nothing for other lines.
struct RecordedKey {
    bool down = false;
    int code = 0;
};
std::optional<RecordedKey> recordedKey(std::string_view line);

// A recording turned into a login sequence: "<URL>" first, then the tokens with consecutive characters joined into one
// text line ("<name>") and a command repeated in a row written once with its count ("[TAB 3]"). Text lines hold what
// the user typed; each must be marked as the user name, the password or the Extra before the sequence can be used,
// which puts the field's command in its place. Each of the three marks is used once per recording.
class Recording {
public:
    enum class Mark { UserName, Password, Extra };

    // Processes the lines of a recording, replacing what there was (marks included). With a trace, its steps are
    // written there under the name "VerwerkOpname".
    void process(const std::vector<std::string> &lines, RecordingTrace *trace = nullptr);
    void clear();

    const std::vector<std::string> &commands() const { return m_commands; }
    // The commands joined: the login sequence.
    std::string sequence() const;

    bool isTextLine(int line) const;
    // Text lines not yet marked; the sequence is complete when there are none.
    int unmarkedTextLines() const;

    // Whether the mark can still be used, and whether it can be put on the line (an unmarked text line).
    bool markAvailable(Mark mark) const;
    bool canMark(int line, Mark mark) const { return markAvailable(mark) && isTextLine(line); }
    // Puts the mark on a text line: its text becomes the mark's value and the line the field's command. False when
    // it cannot.
    bool mark(int line, Mark mark);
    // The text marked with the mark; nothing while the mark is unused.
    const std::optional<Secret> &marked(Mark mark) const { return m_marked[static_cast<int>(mark)]; }

private:
    std::vector<std::string> m_commands;
    std::vector<bool> m_text; // per command: an unmarked text line
    std::optional<Secret> m_marked[3];
};

} // namespace rv
