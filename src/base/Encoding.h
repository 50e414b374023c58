#pragma once

#include "base/Secret.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rv {

bool isValidUtf8(std::string_view s);

// Whether the byte continues a UTF-8 character (10xxxxxx) rather than beginning one.
inline bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Appends a code point below 0x10000 as UTF-8.
void appendUtf8(std::string &out, char32_t cp);

// Windows-1252 bytes as UTF-8 (bytes the code page leaves undefined become the control character of that number).
std::string cp1252ToUtf8(std::string_view s);

// Texts of this program are UTF-8; files of the Windows program hold Windows-1252. Converts, in place, each line
// of s (ending at CR or LF) that is not valid UTF-8, so that one stray byte garbles no other line.
void makeUtf8(std::string &s);

// The Windows-1252 bytes of a UTF-8 text; nothing when the text is not valid UTF-8 or holds a character that the
// code page lacks.
std::optional<std::string> toWindows1252(std::string_view utf8);

// The bytes a master password as typed (UTF-8) is keyed by: its Windows-1252 form when every character has one, as
// the Windows program used, otherwise its UTF-8 bytes.
Secret passwordBytes(std::string_view typed);

// Where a character sorts: its Windows-1252 byte where it has one, otherwise 256 + its code point.
uint32_t windows1252SortKey(char32_t codePoint);

} // namespace rv
