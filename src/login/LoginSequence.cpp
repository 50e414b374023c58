/*
 * Turns the text of a login sequence into commands and back into their short text form, and holds
 * the name tables used when playing them. parseSequence walks the text with a byte offset and
 * classifies each token by its opening bracket. It stops at the first token it cannot read and
 * drops what it had read so far. Positions are counted in UTF-8 characters, not bytes, using the
 * continuation-byte helpers. fieldCode and commandText give the trace form of a command, keyByName
 * maps upper-cased key names to key codes, and inShift names the Shift wish for the trace.
 */
#include "login/LoginSequence.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rv {

namespace {

// Only ASCII letters change; the bytes of multi-byte UTF-8 characters and all other characters
// pass through unchanged.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperCased(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return out;
}

// Only s is upper-cased, so the prefix must already be upper case, as every entry of the field
// table is.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (upper(s[i]) != prefix[i]) return false;
    return true;
}

// A UTF-8 continuation byte has the bit pattern 10xxxxxx, so counting the bytes that are not
// continuation bytes gives the character count.
bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Characters (not bytes) in s, for the positions reported to the user.
std::size_t characters(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return !continuation(c); }));
}

// s without its last n characters; empty when it has fewer.
std::string_view dropLastCharacters(std::string_view s, std::size_t n) {
    // Each round drops one byte and then any continuation bytes before it. For inner "0.5 s" and n
    // 2, end goes 5, 4, 3, leaving "0.5". For "5", the second round finds end 0 and returns empty.
    std::size_t end = s.size();
    for (; n > 0; --n) {
        if (end == 0) return {};
        --end;
        while (end > 0 && continuation(s[end]))
            --end;
    }
    return s.substr(0, end);
}

std::optional<SequenceField> fieldByName(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, SequenceField>, 4> names{{
        {"URL", SequenceField::Url},
        {"USERNAME", SequenceField::UserName},
        {"EXTRA", SequenceField::Extra},
        {"PASSWORD", SequenceField::Password},
    }};
    // This is a prefix match, so "<url>" and "<USERNAME2>" both name a field, while "<User>" names
    // none.
    for (const auto &[prefix, field] : names)
        if (startsWithNoCase(name, prefix)) return field;
    return std::nullopt;
}

} // namespace

ParsedSequence parseSequence(std::string_view text) {
    ParsedSequence out;
    std::size_t at = 0; // byte offset of the token being read
    // Any fault clears the commands already read, so a faulty sequence plays nothing. For "<URL>
    // [TAB]", the space at byte 5 gives StrayText at character 6.
    const auto fault = [&](SequenceFault::Kind kind, char opening = 0) {
        out.commands.clear();
        out.fault = SequenceFault{kind, characters(text.substr(0, at)) + 1, opening};
        return out;
    };
    while (at < text.size()) {
        const char first = text[at];
        const char closing = first == '<' ? '>' : first == '[' ? ']' : first == '{' ? '}' : 0;
        if (closing == 0) return fault(SequenceFault::Kind::StrayText);
        // The first closing bracket after the opening one ends the token, so brackets do not nest:
        // in "[A]]" the second "]" is stray text.
        const std::size_t end = text.find(closing, at + 1);
        if (end == std::string_view::npos) return fault(SequenceFault::Kind::Unclosed, first);
        const std::string_view inner = text.substr(at + 1, end - at - 1);
        SequenceCommand command;
        command.position = characters(text.substr(0, at)) + 1;
        command.token = std::string(text.substr(at, end - at + 1));
        if (first == '<') {
            const auto field = fieldByName(inner);
            if (!field) return fault(SequenceFault::Kind::UnknownField);
            command.kind = SequenceCommand::Kind::Field;
            command.field = *field;
        } else if (first == '[') {
            command.kind = SequenceCommand::Kind::Key;
            // The key text keeps its modifiers and count, upper-cased in ASCII only, so "[ctrl+a
            // 2]" gives the argument "CTRL+A 2".
            command.argument = upperCased(inner);
        } else {
            // The two characters before "}" are the unit (" s"), dropped unread.
            command.kind = SequenceCommand::Kind::Pause;
            command.argument = std::string(dropLastCharacters(inner, 2));
        }
        out.commands.push_back(std::move(command));
        // Reading resumes right after the closing bracket, so tokens must follow one another with
        // no separator.
        at = end + 1;
    }
    return out;
}

std::string_view fieldCode(SequenceField field) {
    switch (field) {
    case SequenceField::Url:
        return "URL";
    case SequenceField::UserName:
        return "UNM";
    case SequenceField::Extra:
        return "EXT";
    case SequenceField::Password:
        return "PWD";
    }
    // Reached only for a value outside the enum; the code is then empty.
    return {};
}

std::string commandText(const SequenceCommand &command, std::string_view value) {
    switch (command.kind) {
    case SequenceCommand::Kind::Field:
        // With the default empty value the result is just the prefix, for example "F:PWD=".
        return "F:" + std::string(fieldCode(command.field)) + "=" + std::string(value);
    case SequenceCommand::Kind::Key:
        return "K:" + command.argument;
    case SequenceCommand::Kind::Pause:
        return "P:" + command.argument;
    }
    return {};
}

std::optional<VirtualKey> keyByName(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, VirtualKey>, 16> keys{{
        {"ENTER", 13},
        {"RETURN", 13},
        {"TAB", 9},
        {"UP", 38},
        {"DOWN", 40},
        {"LEFT", 37},
        {"RIGHT", 39},
        {"HOME", 36},
        {"END", 35},
        {"INS", 45},
        {"DEL", 46},
        {"BACK", 8},
        {"BKSP", 8},
        {"BACKSPACE", 8},
        {"BACKSP", 8},
        {"ESC", 27},
    }};
    // This is an exact match on the whole name, so a name still carrying modifiers or a repeat
    // count gives nothing. Several spellings share one code.
    for (const auto &[n, key] : keys)
        if (n == name) return key;
    return std::nullopt;
}

bool inShift(char32_t c) {
    if (c >= U'A' && c <= U'Z') return true;
    // Code points outside ASCII are never in the set.
    return std::u32string_view(U"!\"#$%&()*+:<>?@^_{}~").find(c) != std::u32string_view::npos;
}

} // namespace rv
