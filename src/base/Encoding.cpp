/*
 * Converts text between UTF-8 and Windows-1252 and checks whether bytes are valid UTF-8. Decoding
 * goes through decodeUtf8, which rejects truncated, overlong and surrogate sequences;
 * windows1252Byte maps a code point back through the same 32-entry table that appendCp1252AsUtf8
 * uses forward. Every output buffer that may hold vault text or a password is wiped before it is
 * dropped.
 */
#include "base/Encoding.h"

#include "base/Secret.h"

#include <cstdint>
#include <cstring>

namespace rv {

namespace {

// Code points of Windows-1252 bytes 0x80..0x9F.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

// Picks one, two or three bytes by range; for example, 0x20AC gives E2 82 AC.
void appendUtf8(std::string &out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

// Bytes 0xA0..0xFF equal their code point, so only 0x80..0x9F need the table.
void appendCp1252AsUtf8(std::string &out, std::string_view s) {
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            appendUtf8(out, Cp1252High[c - 0x80]);
        else
            appendUtf8(out, c);
    }
}

// The code point of the UTF-8 sequence at p (before end) and its length; an invalid sequence gives nothing.
bool decodeUtf8(const unsigned char *p, const unsigned char *end, char32_t &cp, int &length) {
    const unsigned char c = *p;
    if (c < 0x80) {
        cp = c, length = 1;
        return true;
    }
    int n;
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
        n = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 3, cp = c & 0x07, min = 0x10000;
    } else {
        return false;
    }
    // Needs n continuation bytes after the lead byte; fewer remaining before end is a truncated
    // sequence.
    if (end - p <= n) return false;
    for (int i = 1; i <= n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below min 0x80), values past the Unicode range
    // and UTF-16 surrogate halves.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    length = n + 1;
    return true;
}

// The Windows-1252 byte of a code point, or -1.
int windows1252Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] == cp) return 0x80 + i;
    return -1;
}

} // namespace

bool isValidUtf8(std::string_view s) {
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const auto *end = p + s.size();
    while (p < end) {
        // Fast path: when none of eight bytes has its high bit set, all are ASCII and are skipped
        // at once.
        if (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            if ((w & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        char32_t cp;
        int length;
        if (!decodeUtf8(p, end, cp, length)) return false;
        p += length;
    }
    return true;
}

std::string cp1252ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    appendCp1252AsUtf8(out, s);
    return out;
}

void makeUtf8(std::string &s) {
    if (isValidUtf8(s)) return;
    std::string converted;
    converted.reserve(3 * s.size()); // room for the widest conversion: no reallocation leaves a copy behind
    const std::string_view text = s;
    size_t begin = 0;
    while (begin < text.size()) {
        // A CRLF pair gives an empty line between CR and LF, which is valid and adds nothing.
        size_t endAt = text.find_first_of("\r\n", begin);
        if (endAt == std::string_view::npos) endAt = text.size();
        const std::string_view line = text.substr(begin, endAt - begin);
        if (isValidUtf8(line))
            converted += line;
        else
            appendCp1252AsUtf8(converted, line);
        // Keeps the terminator byte itself, so line breaks survive the conversion unchanged.
        if (endAt < text.size()) converted += text[endAt];
        begin = endAt + 1;
    }
    wipe(s); // the text may be a deciphered vault
    s = std::move(converted);
}

std::optional<std::string> toWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    while (p < end) {
        char32_t cp;
        int length;
        int b;
        // One bad sequence or one character outside the code page fails the whole text, and the
        // partial output is wiped first.
        if (!decodeUtf8(p, end, cp, length) || (b = windows1252Byte(cp)) < 0) {
            wipe(out);
            return std::nullopt;
        }
        out += static_cast<char>(b);
        p += length;
    }
    return out;
}

Secret passwordBytes(std::string_view typed) {
    auto windows = toWindows1252(typed);
    // The text is invalid UTF-8 or holds a character without a Windows-1252 byte, so the typed
    // bytes are used as they are.
    if (!windows) return Secret(std::string(typed));
    Secret bytes(std::move(*windows));
    wipe(*windows);
    return bytes;
}

uint32_t windows1252SortKey(char32_t codePoint) {
    const int b = windows1252Byte(codePoint);
    // For example, 0x20AC sorts as 0x80, before 0xA0, while 0x0100, which has no byte, sorts as
    // 0x200, after every Windows-1252 character.
    return b >= 0 ? static_cast<uint32_t>(b) : 0x100 + static_cast<uint32_t>(codePoint);
}

} // namespace rv
