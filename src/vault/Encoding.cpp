/*
 * Turns text into valid UTF-8: text that already is UTF-8 is left as it is, and any other text is
 * taken as Windows-1252 and converted. MaakUtf8 joins the check and the conversion and wipes the
 * old bytes.
 */
#include "vault/Encoding.h"

#include "app/Secret.h"

#include <cstdint>
#include <cstring>

namespace rv {

namespace {

// Code points of Windows-1252 bytes 0x80..0x9F.
constexpr char16_t Cp1252Hoog[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes one code point of at most three bytes; every caller passes a value below 0x10000.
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

} // namespace

bool IsGeldigeUtf8(std::string_view s) {
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const auto *end = p + s.size();
    while (p < end) {
        // Eight bytes without a high bit are all ASCII and are passed over at once.
        if (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            if ((w & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n;
        char32_t cp, min;
        if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        // The lead byte needs n continuation bytes after it, so fewer than n + 1 bytes left means
        // a cut-off sequence.
        if (end - p <= n) return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Rejects overlong forms (C0 80 gives 0, which is below 0x80), code points above 0x10FFFF
        // and UTF-16 surrogates.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += n + 1;
    }
    return true;
}

std::string Cp1252NaarUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes 0x80..0x9F go through the table; from 0xA0 on, the byte is its own code point, so
        // 0xE9 becomes C3 A9.
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            appendUtf8(out, Cp1252Hoog[c - 0x80]);
        else
            appendUtf8(out, c);
    }
    return out;
}

void MaakUtf8(std::string &s) {
    if (IsGeldigeUtf8(s)) return;
    std::string omgezet = Cp1252NaarUtf8(s);
    wipe(s); // the text may be a deciphered vault
    s = std::move(omgezet);
}

} // namespace rv
