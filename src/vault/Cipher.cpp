#include "vault/Cipher.h"

#include "base/Encoding.h"
#include "base/Version.h"

#include <array>
#include <cstring>

namespace rv {

namespace {

// Tweak per program version. Part of the file format: never change these numbers.
struct Tweak {
    std::string_view version;
    uint16_t number;
};
constexpr std::array<Tweak, 16> Tweaks{{
    {"3.0", 23},
    {"3.1", 23},
    {"3.2", 61},
    {"3.3", 61},
    {"3.4", 97},
    {"3.5", 97},
    {"4.0", 131},
    {"4.1", 131},
    {"4.2", 173},
    {"4.3", 173},
    {"4.4", 199},
    {"4.5", 199},
    {"4.6", 211},
    {"4.7", 211},
    {"4.8", 241},
    {"5.0", 241},
}};

uint16_t tweakOf(std::string_view version) {
    for (const auto &t : Tweaks)
        if (t.version == version) return t.number;
    return 0;
}

// Hex digit value of a character, or -1. Characters below 32 or above 127 are invalid as well.
constexpr std::array<int8_t, 256> HexValues = [] {
    std::array<int8_t, 256> t{};
    for (auto &v : t)
        v = -1;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = static_cast<int8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        t[c] = static_cast<int8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        t[c] = static_cast<int8_t>(c - 'a' + 10);
    return t;
}();

constexpr char HexDigits[] = "0123456789ABCDEF";

// The two hex digits of every byte, in memory order, so that a byte costs one 16-bit store.
constexpr std::array<std::array<char, 2>, 256> HexParen = [] {
    std::array<std::array<char, 2>, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = {HexDigits[c >> 4], HexDigits[c & 15]};
    return t;
}();

} // namespace

CipherKeys deriveKeys(std::string_view password) {
    return keysFromBytes(passwordBytes(password).reveal());
}

CipherKeys keysFromBytes(std::string_view bytes) {
    CipherKeys k;
    uint32_t i = 0;
    for (unsigned char c : bytes) {
        ++i;
        // Ord × i × 3 in signed 32-bit arithmetic (wrapping), widened with its sign.
        auto product = static_cast<int32_t>(static_cast<uint32_t>(c) * i * 3u);
        k.C1 += static_cast<uint64_t>(static_cast<int64_t>(product));
    }
    k.C2 = k.C1 << 1;
    k.C3 = k.C1 >> 1;
    return k;
}

uint16_t versionTweak(int Kind, std::string_view version) {
    if (Kind == 1) return tweakOf(version);
    if (Kind == 2) return version <= std::string_view("2.3") ? 0 : tweakOf(version);
    return 0;
}

void Cipher::append(std::string &out, std::string_view S) {
    const size_t start = out.size();
    out.resize(start + 2 * S.size());
    char *o = out.data() + start;
    uint64_t key = m_key;
    const uint64_t c1 = m_c1, c2 = m_c2;
    for (unsigned char p : S) {
        const uint64_t c = p ^ ((key >> 8) & 255);
        std::memcpy(o, HexParen[c].data(), 2);
        o += 2;
        // (c + key) × C1 + C2 as c × C1 + (key × C1 + C2): the second part does not wait for c. The barrier keeps
        // the compiler from folding it back into the longer chain.
        uint64_t u = key * c1 + c2;
        asm("" : "+r"(u));
        key = c * c1 + u;
    }
    m_key = key;
}

std::string encryptRaw(std::string_view S, uint64_t startKey, uint64_t constant1, uint64_t constant2) {
    std::string out;
    Cipher(startKey, constant1, constant2).append(out, S);
    return out;
}

std::string decryptRaw(std::string_view S, uint64_t startKey, uint64_t constant1, uint64_t constant2) {
    const size_t n = S.size() / 2;
    std::string out(n, '\0');
    const auto *s = reinterpret_cast<const unsigned char *>(S.data());
    char *o = out.data();
    uint64_t key = startKey;
    for (size_t k = 0; k < n; ++k) {
        const int hi = HexValues[s[2 * k]];
        const int lo = HexValues[s[2 * k + 1]];
        const uint64_t c = (hi < 0 || lo < 0) ? 0u : static_cast<unsigned>(hi * 16 + lo);
        o[k] = static_cast<char>(c ^ ((key >> 8) & 255));
        // (c + key) × C1 + C2, with c × C1 + C2 worked out beside the chain: the next key waits for one
        // multiplication and one addition only. The barrier keeps the compiler from folding it back.
        uint64_t t = c * constant1 + constant2;
        asm("" : "+r"(t));
        key = key * constant1 + t;
    }
    return out;
}

Cipher makeCipher(uint64_t startKey, uint64_t constant1, uint64_t constant2) {
    return Cipher(startKey + versionTweak(1, currentVersion()), constant1, constant2);
}

std::string encrypt(std::string_view S, uint64_t startKey, uint64_t constant1, uint64_t constant2) {
    std::string out;
    makeCipher(startKey, constant1, constant2).append(out, S);
    return out;
}

std::string decrypt(std::string_view S, uint64_t startKey, uint64_t constant1, uint64_t constant2,
                    std::string_view fileVersion) {
    return decryptRaw(S, startKey + versionTweak(2, fileVersion), constant1, constant2);
}

} // namespace rv
