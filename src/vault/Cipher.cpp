#include "vault/Cipher.h"

#include "base/Encoding.h"
#include "base/Version.h"

#include <array>
#include <cstring>

namespace rv {

namespace {

// Tweak per program version. Part of the file format: never change these numbers.
struct Tweak {
    std::string_view versie;
    uint16_t nummer;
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

uint16_t tweakOf(std::string_view versie) {
    for (const auto &t : Tweaks)
        if (t.versie == versie) return t.nummer;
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

TSleutels MaakSleutels(std::string_view wachtwoord) {
    return keysFromBytes(passwordBytes(wachtwoord).reveal());
}

TSleutels keysFromBytes(std::string_view bytes) {
    TSleutels k;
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

uint16_t GetVersionNumber(int Kind, std::string_view versie) {
    if (Kind == 1) return tweakOf(versie);
    if (Kind == 2) return versie <= std::string_view("2.3") ? 0 : tweakOf(versie);
    return 0;
}

void TVercijferaar::voegToe(std::string &out, std::string_view S) {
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

std::string EncryptRaw(std::string_view S, uint64_t StartKey, uint64_t Constant1, uint64_t Constant2) {
    std::string out;
    TVercijferaar(StartKey, Constant1, Constant2).voegToe(out, S);
    return out;
}

std::string DecryptRaw(std::string_view S, uint64_t StartKey, uint64_t Constant1, uint64_t Constant2) {
    const size_t n = S.size() / 2;
    std::string out(n, '\0');
    const auto *s = reinterpret_cast<const unsigned char *>(S.data());
    char *o = out.data();
    uint64_t key = StartKey;
    for (size_t k = 0; k < n; ++k) {
        const int hi = HexValues[s[2 * k]];
        const int lo = HexValues[s[2 * k + 1]];
        const uint64_t c = (hi < 0 || lo < 0) ? 0u : static_cast<unsigned>(hi * 16 + lo);
        o[k] = static_cast<char>(c ^ ((key >> 8) & 255));
        // (c + key) × C1 + C2, with c × C1 + C2 worked out beside the chain: the next key waits for one
        // multiplication and one addition only. The barrier keeps the compiler from folding it back.
        uint64_t t = c * Constant1 + Constant2;
        asm("" : "+r"(t));
        key = key * Constant1 + t;
    }
    return out;
}

TVercijferaar MaakVercijferaar(uint64_t StartKey, uint64_t Constant1, uint64_t Constant2) {
    return TVercijferaar(StartKey + GetVersionNumber(1, GHuidigeVersie()), Constant1, Constant2);
}

std::string Encrypt(std::string_view S, uint64_t StartKey, uint64_t Constant1, uint64_t Constant2) {
    std::string out;
    MaakVercijferaar(StartKey, Constant1, Constant2).voegToe(out, S);
    return out;
}

std::string Decrypt(std::string_view S, uint64_t StartKey, uint64_t Constant1, uint64_t Constant2,
                    std::string_view GBestandsVersie) {
    return DecryptRaw(S, StartKey + GetVersionNumber(2, GBestandsVersie), Constant1, Constant2);
}

} // namespace rv
