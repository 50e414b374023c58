/*
 * Holds the editable draft of a login sequence in three views: a list of lines, a list of commands
 * and the joined text. fromLines and fromCommands bring the views back into agreement after each
 * change. splitSequence cuts stored text into lines, and keyCommand builds a key token from a
 * choice. SequenceDraft adds, removes and undoes lines around a first URL line and reports the
 * result.
 */
#include "login/SequenceEditing.h"

namespace rv {

namespace {

// Returns zero for any character that opens no token.
char closingOf(char opening) {
    switch (opening) {
    case '<':
        return '>';
    case '[':
        return ']';
    case '{':
        return '}';
    default:
        return 0;
    }
}

} // namespace

std::vector<std::string> splitSequence(std::string_view sequence) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < sequence.size()) {
        const char closing = closingOf(sequence[at]);
        size_t end;
        // An unclosed bracket runs to the end of the text, and text outside brackets runs to the
        // next opening bracket. Every byte lands in exactly one line, so "<URL>x[TAB" gives
        // "<URL>", "x", "[TAB", which join back into the input.
        if (closing) {
            const size_t close = sequence.find(closing, at + 1);
            end = close == std::string_view::npos ? sequence.size() : close + 1;
        } else {
            end = sequence.find_first_of("<[{", at + 1);
            if (end == std::string_view::npos) end = sequence.size();
        }
        lines.emplace_back(sequence.substr(at, end - at));
        at = end;
    }
    return lines;
}

std::string keyCommand(const KeyChoice &choice) {
    std::string out = "[";
    if (choice.control) out += "CTRL+";
    if (choice.shift) out += "SHIFT+";
    if (choice.alt) out += "ALT+";
    out += choice.key;
    // A count is written only with a key and only above 1, so Control with TAB and 3 gives
    // "[CTRL+TAB 3]".
    if (!choice.key.empty() && choice.count > 1) out += " " + std::to_string(choice.count);
    out += "]";
    // With no modifier and no key the result is empty, which add refuses.
    return out == "[]" ? std::string() : out;
}

void SequenceDraft::load(std::string_view stored, std::string_view handedOver) {
    // A handed-over sequence takes precedence over the stored one. With neither, the draft starts
    // with the URL command alone.
    const std::string_view sequence = handedOver.empty() ? stored : handedOver;
    if (sequence.empty()) {
        m_lines = {std::string(UrlCommand)};
    } else {
        m_lines = splitSequence(sequence);
    }
    fromLines();
}

bool SequenceDraft::add(const std::string &command, Placement where, std::optional<int> selected) {
    if (emptied()) {
        // While the draft is emptied, only the URL command is accepted, and it replaces the
        // emptied line.
        if (command != UrlCommand) return false;
        m_lines = {command};
        fromLines();
        return true;
    }
    if (command.empty()) return false;
    const int count = static_cast<int>(m_lines.size());
    const bool valid = selected && *selected >= 0 && *selected < count;
    switch (where) {
    case Placement::Append:
        // Append updates the three views directly; fromLines would give the same result.
        m_commands.push_back(command);
        m_lines.push_back(command);
        m_text += command;
        return true;
    case Placement::After:
        if (!valid) return false;
        m_lines.insert(m_lines.begin() + *selected + 1, command);
        break;
    case Placement::Before:
        if (!valid || *selected == 0) return false;
        m_lines.insert(m_lines.begin() + *selected, command);
        break;
    }
    fromLines();
    return true;
}

bool SequenceDraft::undo() {
    // The last line is dropped wherever the last addition was placed, and at least one line always
    // remains.
    if (m_commands.size() < 2) return false;
    m_commands.pop_back();
    fromCommands();
    return true;
}

bool SequenceDraft::remove(std::optional<int> selected) {
    if (!selected || *selected < 0 || *selected >= static_cast<int>(m_lines.size())) return false;
    m_lines.erase(m_lines.begin() + *selected);
    fromLines();
    return true;
}

void SequenceDraft::empty() {
    m_text = std::string(EmptiedSequence);
    m_lines = {m_text};
}

std::optional<std::string> SequenceDraft::result() const {
    // There are three results: nothing when only the URL command is left, an empty string when
    // emptied, and otherwise the text.
    if (m_text == UrlCommand) return std::nullopt;
    if (emptied()) return std::string();
    return m_text;
}

void SequenceDraft::fromLines() {
    // The lines are the source here: the commands become a copy of them and the text their
    // concatenation.
    m_commands = m_lines;
    m_text.clear();
    for (const auto &line : m_lines)
        m_text += line;
}

void SequenceDraft::fromCommands() {
    m_lines = m_commands;
    m_text.clear();
    for (const auto &line : m_lines)
        m_text += line;
}

} // namespace rv
