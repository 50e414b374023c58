/*
 * Converts the lines written by an input recorder into a login sequence in two passes.
 * recordedTokens reads each line upper-cased, tracks the held modifiers and a pending key from
 * line to line, and emits a token when a key is released. Recording::process then puts "<URL>"
 * first, joins runs of character tokens into one text line and folds repeated commands into a
 * count. Recording keeps m_commands and m_text in step, one flag per command. mark swaps a text
 * line for a field command and moves its text into m_marked. Trace lines mask typed text with
 * "***".
 */
#include "login/Recording.h"

#include <QString>

#include <algorithm>
#include <charconv>

namespace rv {

namespace {

std::string upper(std::string_view s) {
    // Upper-casing goes through QString, so letters beyond ASCII change case too.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toUpper().toStdString();
}

// Returns false when the word would run past the end, so short lines never match.
bool at(std::string_view s, size_t pos, std::string_view word) {
    return s.size() >= pos + word.size() && s.substr(pos, word.size()) == word;
}

// Reads the number between the first "=" and the next ";" (or the end of the line), with spaces
// trimmed; any other character makes the line unreadable. "KEYDOWN: KEYCODE=27; X" gives 27.
std::optional<int> keyCode(std::string_view line) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const size_t semi = line.find(';', eq);
    std::string_view digits =
        line.substr(eq + 1, semi == std::string_view::npos ? std::string_view::npos : semi - eq - 1);
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    int code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return code;
}

// What the key types, as the recorder wrote it after "; ". A control character is no text: with Control held a
// letter key types one, and then the letter stands for it.
std::string keyCharacters(std::string_view line, int code) {
    // The characters are taken from the original line, not the upper-cased one, so the typed case
    // is kept.
    const size_t sep = line.find("; ");
    std::string chars = sep == std::string_view::npos ? std::string() : std::string(line.substr(sep + 2));
    const bool control = std::any_of(chars.begin(), chars.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (!control) return chars;
    // A letter code with a control byte after "; " gives the lower-case letter, so 'C' gives "c".
    // Any other key with a control byte gives nothing and so emits no token.
    if (code >= 'A' && code <= 'Z') return std::string(1, static_cast<char>(code - 'A' + 'a'));
    return {};
}

const char *namedKey(int code) {
    switch (code) {
    case 8:
        return "BACK";
    case 9:
        return "TAB";
    case 13:
        return "ENTER";
    case 27:
        return "ESC";
    case 35:
        return "END";
    case 36:
        return "HOME";
    case 37:
        return "LEFT";
    case 38:
        return "UP";
    case 39:
        return "RIGHT";
    case 40:
        return "DOWN";
    case 45:
        return "INS";
    case 46:
        return "DEL";
    default:
        return nullptr;
    }
}

// This array is indexed by Mark, so its order must stay UserName, Password, Extra.
const char *MarkCommands[] = {"<Username>", "<Password>", "<Extra>"};

constexpr std::string_view TraceOrigin = "VerwerkOpname";
constexpr std::string_view Masked = "***";

// A command as the trace shows it: never a typed character or text.
std::string traced(const std::string &command) {
    // Text lines and field commands both begin with '<', so both are masked.
    return !command.empty() && command.front() == '<' ? std::string(Masked) : command;
}

// What a key gives as the trace shows it: a named key as it is, the character(s) of a key never.
std::string tracedKey(const std::string &pending, bool character) {
    return character && !pending.empty() ? std::string(Masked) : pending;
}

} // namespace

std::vector<std::string> recordedTokens(const std::vector<std::string> &lines, RecordingTrace *trace) {
    const auto note = [trace](const std::string &line) {
        if (trace) trace->trace(TraceOrigin, line);
    };
    // These variables carry state across lines: the held modifiers, the key pressed last, and
    // whether that key types text.
    bool control = false, shift = false, alt = false, character = false;
    std::string pending;
    std::vector<std::string> out;
    const auto modifiers = [&] {
        std::string m;
        if (control) m += "CTRL+";
        if (shift) m += "SHIFT+";
        if (alt) m += "ALT+";
        return m;
    };
    for (const std::string &line : lines) {
        const std::string R = upper(line);
        if (at(R, 0, "MOUSE")) {
            // "MOUSE LEFT UP REL (x, y)", "MOUSE RIGHT UP ABS (x, y)": the button and the mode at fixed places.
            const char *command = nullptr;
            // In "MOUSE LEFT UP REL (", LEFT is at 6, UP at 11 and the mode at 14. RIGHT is one
            // letter longer, so its UP and mode sit one place later. Button-down lines have no
            // "UP" there and give nothing.
            if (at(R, 6, "LEFT") && at(R, 11, "UP")) {
                if (at(R, 14, "REL")) command = "MOUSE LEFT REL (";
                if (at(R, 14, "ABS")) command = "MOUSE LEFT ABS (";
            } else if (at(R, 6, "RIGHT") && at(R, 12, "UP")) {
                if (at(R, 15, "REL")) command = "MOUSE RIGHT REL(";
                if (at(R, 15, "ABS")) command = "MOUSE RIGHT ABS(";
            }
            if (!command) continue;
            const size_t open = R.find('('), comma = R.find(',', open == std::string::npos ? 0 : open);
            const size_t close = R.find(')', comma == std::string::npos ? 0 : comma);
            if (open == std::string::npos || comma == std::string::npos || close == std::string::npos) continue;
            // x is the text between '(' and ','; y is the text between ',' and ')', spaces kept.
            // "MOUSE LEFT UP ABS (10, 20)" gives "[MOUSE LEFT ABS (10, 20)]".
            out.push_back("[" + modifiers() + command + R.substr(open + 1, comma - open - 1) + "," +
                          R.substr(comma + 1, close - comma - 1) + ")]");
            // A click discards the pending key, so a key pressed before the click gives no command
            // when it is released.
            pending.clear();
        } else if (at(R, 0, "KEY")) {
            const auto code = keyCode(R);
            if (!code) continue;
            if (at(R, 3, "DOWN")) {
                if (const char *name = namedKey(*code)) {
                    // A named key is never text, whatever key without a character (Caps Lock, F5) came before.
                    pending = name;
                    character = false;
                } else if (*code == 160 || *code == 161) {
                    shift = true;
                } else if (*code == 162 || *code == 163) {
                    control = true;
                } else if (*code == 164 || *code == 165) {
                    alt = true;
                } else {
                    // A key that types nothing leaves pending empty, so its release emits nothing,
                    // yet it still replaces an earlier pending key.
                    pending = keyCharacters(line, *code);
                    character = true;
                    note("DOWN: ELSE: h=" + tracedKey(pending, character));
                }
                note("DOWN: AFTER CASE: h=" + tracedKey(pending, character));
            } else if (at(R, 3, "UP")) {
                // The release of any key emits the pending command, not only the release of the
                // key that set it. Repeated downs of a held key just overwrite pending, so they
                // give one token.
                if (!pending.empty()) {
                    note("UP: 2e IF: h=" + tracedKey(pending, character));
                    if (character)
                        out.push_back("<" + (shift ? upper(pending) : pending) + ">");
                    else
                        out.push_back("[" + modifiers() + pending + "]");
                    character = false;
                    pending.clear();
                }
                // The flags are cleared after the emission, so releasing Ctrl right after a key
                // still gives "[CTRL+...]".
                if (*code == 160 || *code == 161) shift = false;
                if (*code == 162 || *code == 163) control = false;
                if (*code == 164 || *code == 165) alt = false;
            }
        }
    }
    return out;
}

std::optional<RecordedKey> recordedKey(std::string_view line) {
    const std::string R = upper(line);
    if (!at(R, 0, "KEY")) return std::nullopt;
    // The key event is read the same way recordedTokens reads it: "DOWN" or "UP" at place 3, and
    // the code after "=".
    const bool down = at(R, 3, "DOWN");
    if (!down && !at(R, 3, "UP")) return std::nullopt;
    const auto code = keyCode(R);
    if (!code) return std::nullopt;
    return RecordedKey{down, *code};
}

void Recording::clear() {
    // Every command may hold typed text, so each is passed to wipe before the vector is cleared;
    // all three marks are reset as well.
    for (auto &c : m_commands)
        wipe(c); // typed text
    m_commands.clear();
    m_text.clear();
    for (auto &m : m_marked)
        m.reset();
}

void Recording::process(const std::vector<std::string> &lines, RecordingTrace *trace) {
    const auto note = [trace](const std::string &line) {
        if (trace) trace->trace(TraceOrigin, line);
    };
    clear();
    std::vector<std::string> tokens = recordedTokens(lines, trace);
    for (size_t i = 0; i < tokens.size(); ++i)
        note("OpnameTmp[" + std::to_string(i) + "]=" + traced(tokens[i]));
    // "<URL>" is always the first command and is flagged as no text line, so it can never be
    // marked.
    m_commands.emplace_back("<URL>");
    m_text.push_back(false);
    std::string text;
    int repeat = 1;
    size_t i = 0;
    for (; i < tokens.size(); ++i) {
        const std::string &token = tokens[i];
        const bool last = i + 1 == tokens.size();
        note("Lus: i=" + std::to_string(i));
        note("Lus: opdracht=" + traced(token));
        if (token.front() == '<') {
            // The angle brackets are stripped and the character is appended to the running text.
            text += token.substr(1, token.size() - 2);
            note("AddText=" + std::string(Masked));
            // The text line closes at the last token or before a non-character token, so "<a>",
            // "<n>", "[TAB]" gives "<an>" and then "[TAB]".
            if (last || tokens[i + 1].front() != '<') {
                m_commands.push_back("<" + text + ">");
                m_text.push_back(true);
                text.clear();
            }
        } else if (!last && tokens[i + 1] == token) {
            ++repeat;
        } else {
            m_commands.push_back(repeat == 1 ? token
                                             : token.substr(0, token.size() - 1) + " " + std::to_string(repeat) + "]");
            m_text.push_back(false);
            repeat = 1;
        }
    }
    note("Lus afgesloten. i=" + std::to_string(i));
    note("Lus afgesloten. opdracht=" + (tokens.empty() ? std::string() : traced(tokens.back())));
    // The local buffers that held typed text are passed to wipe before they go out of scope.
    wipe(text);
    for (auto &t : tokens)
        wipe(t); // typed text
}

std::string Recording::sequence() const {
    std::string out;
    // The commands are joined with no separator, which is the form parseSequence reads.
    for (const auto &c : m_commands)
        out += c;
    return out;
}

bool Recording::isTextLine(int line) const {
    // Lines out of range, negative ones included, are not text lines.
    return line >= 0 && line < static_cast<int>(m_text.size()) && m_text[static_cast<size_t>(line)];
}

int Recording::unmarkedTextLines() const {
    // Marking clears a line's flag, so this counts only the text lines still to be marked.
    return static_cast<int>(std::count(m_text.begin(), m_text.end(), true));
}

bool Recording::markAvailable(Mark mark) const {
    // A mark counts as used once it holds a value; only clear or process frees it again.
    return !m_marked[static_cast<int>(mark)].has_value();
}

bool Recording::mark(int line, Mark mark) {
    if (!canMark(line, mark)) return false;
    auto &command = m_commands[static_cast<size_t>(line)];
    // The mark's value is the line without its angle brackets. The line is then wiped and replaced
    // by the field's command.
    m_marked[static_cast<int>(mark)] = Secret(command.substr(1, command.size() - 2));
    wipe(command);
    command = MarkCommands[static_cast<int>(mark)];
    m_text[static_cast<size_t>(line)] = false;
    return true;
}

} // namespace rv
