#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// The line the editor shows for a sequence the user emptied.
inline constexpr std::string_view EmptiedSequence = "<empty>";
// The first command of every new sequence.
inline constexpr std::string_view UrlCommand = "<URL>";

// Splits a stored sequence into its commands: a command runs from its opening '<', '[' or '{' up to and including the
// first closing '>', ']' or '}' of the same kind. Text that is no command is kept as lines of its own (text before
// the next opening character; an opening without its closing runs to the end), so the lines joined give the
// sequence back and nothing is lost. Ends on any text.
std::vector<std::string> splitSequence(std::string_view sequence);

// The key or modifier part of a command being composed: the toggles, the key name (upper case, empty for none) and
// the repeat count.
struct KeyChoice {
    bool control = false;
    bool shift = false;
    bool alt = false;
    std::string key;
    int count = 1;
};

// The key command for the choice, such as "[CTRL+SHIFT+TAB 3]"; a count of 1 is not written. Empty when nothing is
// chosen; modifiers without a key give their command all the same ("[CTRL+]").
std::string keyCommand(const KeyChoice &choice);

// A login sequence being edited: the commands in order, the lines the editor lists and the text it shows. The lines
// and the commands differ only after the sequence was emptied, when the list shows "<empty>" while the commands are
// kept, so that Undo brings back the sequence less its last command.
class SequenceDraft {
public:
    enum class Placement { Append, Before, After };

    // Starts editing: a sequence handed over by the recorder when there is one, else the stored one; with neither, a
    // new sequence holding "<URL>" alone.
    void load(std::string_view stored, std::string_view handedOver = {});

    // Places a command: appended, or before or after the selected line (nothing before the first line, nothing
    // without a selection). An emptied sequence accepts "<URL>" alone, by any placement, and starts anew with it.
    // False when nothing was placed.
    bool add(const std::string &command, Placement where, std::optional<int> selected);
    // Drops the last command (never the only one).
    bool undo();
    // Deletes the selected line, the first one too.
    bool remove(std::optional<int> selected);
    // Shows the sequence as emptied; the commands stay for Undo.
    void empty();

    bool emptied() const { return m_text == EmptiedSequence; }
    const std::vector<std::string> &lines() const { return m_lines; }
    const std::string &text() const { return m_text; }

    // What OK stores in the item: nothing for a sequence of "<URL>" alone (the item keeps its own), the empty
    // sequence after emptying, otherwise the text.
    std::optional<std::string> result() const;

private:
    void fromLines(); // the commands and the text become the lines'
    void fromCommands();

    std::vector<std::string> m_commands;
    std::vector<std::string> m_lines;
    std::string m_text;
};

} // namespace rv
