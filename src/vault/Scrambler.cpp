#include "vault/Scrambler.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace rv {

namespace {

// X minus tp, k times, each difference rounded as a single subtraction would round it; in microseconds for any k.
// Within one binade [2^e, 2^(e+1)) every step removes the same multiple q of the binade's ulp u (after at most one
// step that settles a tie), as long as the exact difference stays above 2^e. So two literal steps measure q, a
// multiplication takes all steps that stay at least one ulp above the binade's floor, and the steps near a binade
// edge are taken literally.
double subtractRepeatedly(double X, int64_t k, double tp) {
    while (k > 0) {
        const double x0 = X;
        const double x1 = x0 - tp;
        X = x1;
        if (--k == 0) break;
        const double x2 = x1 - tp;
        X = x2;
        if (--k == 0) break;
        if (x2 <= 0 || std::ilogb(x0) != std::ilogb(x2)) continue;
        const double q = x1 - x2; // exact: both in one binade
        if (x0 - x1 != q) continue;
        const int e = std::ilogb(x2);
        const double u = std::ldexp(1.0, e - 52);
        const double floorPlusUlp = std::ldexp(1.0, e) + u;
        const double room = x2 - floorPlusUlp; // exact
        if (room < q) continue;
        auto n = static_cast<int64_t>(room / q);
        if (n > k) n = k;
        while (n > 0 && x2 - static_cast<double>(n) * q < floorPlusUlp)
            --n;
        X = x2 - static_cast<double>(n) * q; // exact: n·q and the result are multiples of u below 2^(e+1)
        k -= n;
    }
    return X;
}

// Zvk_Cos as the whole number of ten-thousandths it is cut to.
int64_t Zvk_CosTiendui(double X) {
    if (!std::isfinite(X)) return 0;
    double sign = 1;
    const double twoPi = Zvk_Pi * 2;
    if (X > 2 * twoPi) {
        const auto k = static_cast<int64_t>(std::trunc(X / twoPi));
        X = subtractRepeatedly(X, k, twoPi);
    }
    while (X >= twoPi)
        X = X - twoPi;
    while (X < 0)
        X = X + twoPi;
    if (X >= 1.5 * Zvk_Pi) X = twoPi - X;
    if (0.5 * Zvk_Pi <= X && X <= 1.5 * Zvk_Pi) {
        sign = -1;
        if (X >= Zvk_Pi)
            X = X - Zvk_Pi;
        else
            X = Zvk_Pi - X;
    }
    const double x2 = X * X;
    const double x4 = x2 * x2;
    const double x6 = x2 * x4;
    const double x8 = x4 * x4;
    const double t = sign * (1 - x2 * 0.5 + x4 / 24 - x6 / 720 + x8 / 40320);
    return static_cast<int64_t>(std::trunc(t * 10000));
}

constexpr int Toestanden = 10001; // the map's values after its first draw: 0, 0.0001, ..., 1

double waardeVan(int toestand) {
    return toestand / 10000.0;
}

int volgendeToestand(double huidige) {
    if (huidige == 0) huidige = TZvkRandom::NulConstante;
    const int64_t n = Zvk_CosTiendui(1 / huidige);
    return static_cast<int>(n < 0 ? -n : n);
}

uint8_t sleutelbyte(int toestand) {
    return static_cast<uint8_t>(1 + static_cast<int32_t>(waardeVan(toestand) * 256));
}

// Transition and keystream byte of every quantised state, computed once.
struct Overgangen {
    std::array<uint16_t, Toestanden> volgende;
    std::array<uint8_t, Toestanden> sleutel;

    Overgangen() {
        for (int s = 0; s < Toestanden; ++s) {
            volgende[s] = static_cast<uint16_t>(volgendeToestand(waardeVan(s)));
            sleutel[s] = sleutelbyte(s);
        }
    }
};

const Overgangen &overgangen() {
    static const Overgangen tabel;
    return tabel;
}

// d[k] ^= b[k] for k < n, eight bytes at a time.
void xorBlok(unsigned char *d, const unsigned char *b, size_t n) {
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t x, y;
        std::memcpy(&x, d + k, 8);
        std::memcpy(&y, b + k, 8);
        x ^= y;
        std::memcpy(d + k, &x, 8);
    }
    for (; k < n; ++k)
        d[k] ^= b[k];
}

} // namespace

double Zvk_Cos(double X) {
    return static_cast<double>(Zvk_CosTiendui(X)) / 10000;
}

void TZvkRandom::ZvkRandomize(uint32_t Seed) {
    m_Zvk_Rand_Seed = 1.0 / (Seed == 0 ? 1 : Seed);
    m_state = -1;
}

double TZvkRandom::ZvkRandom() {
    if (GOudeVersie) {
        if (m_Zvk_Rand_Seed == 0) m_Zvk_Rand_Seed = NulConstante;
        m_Zvk_Rand_Seed = std::fabs(std::cos(1 / m_Zvk_Rand_Seed));
        m_state = -1;
        return m_Zvk_Rand_Seed;
    }
    m_state = m_state >= 0 ? overgangen().volgende[m_state] : volgendeToestand(m_Zvk_Rand_Seed);
    m_Zvk_Rand_Seed = waardeVan(m_state);
    return m_Zvk_Rand_Seed;
}

int32_t TZvkRandom::ZvkRandomBetween(int32_t A, int32_t B) {
    if (A > B) std::swap(A, B);
    const double R = ZvkRandom();
    const auto breedte = static_cast<int64_t>(B) - A + 1;
    return static_cast<int32_t>(1 + static_cast<int64_t>(std::trunc(R * static_cast<double>(breedte))));
}

void TZvkRandom::xorKeystream(unsigned char *data, size_t size) {
    size_t i = 0;
    // Until the map holds a quantised state (its first draw after seeding), draw one value at a time.
    for (; i < size && (m_state < 0 || GOudeVersie); ++i)
        data[i] ^= static_cast<unsigned char>(ZvkRandom(256));
    if (i == size) return;
    const auto &t = overgangen();
    int s = m_state;
    if (size - i >= 4096) {
        // The map has 10,001 states, so within as many draws it comes back to a state it had, and from there the
        // keystream repeats. Walk until the next state is one seen before (it lies on the cycle), then XOR the
        // rest with the cycle's bytes a block at a time.
        std::vector<unsigned char> gezien(Toestanden, 0);
        while (i < size && !gezien[t.volgende[s]]) {
            s = t.volgende[s];
            gezien[s] = 1;
            data[i++] ^= t.sleutel[s];
        }
        if (i < size) {
            const int start = t.volgende[s];
            std::vector<unsigned char> periode;
            int c = start;
            do {
                periode.push_back(t.sleutel[c]);
                c = t.volgende[c];
            } while (c != start);
            const size_t P = periode.size();
            std::vector<unsigned char> blok(P * ((4096 + P - 1) / P));
            for (size_t k = 0; k < blok.size(); ++k)
                blok[k] = periode[k % P];
            const size_t n = size - i;
            unsigned char *d = data + i;
            const unsigned char *b = blok.data();
            const size_t B = blok.size();
            size_t rest = n;
            for (; rest >= B; rest -= B, d += B)
                xorBlok(d, b, B);
            xorBlok(d, b, rest);
            s = start; // the state of the last byte: (n - 1) steps on from start
            for (size_t k = (n - 1) % P; k > 0; --k)
                s = t.volgende[s];
            i = size;
        }
    }
    for (; i < size; ++i) {
        s = t.volgende[s];
        data[i] ^= t.sleutel[s];
    }
    m_state = s;
    m_Zvk_Rand_Seed = waardeVan(s);
}

uint32_t CodeerSeed(std::string_view Pwd, uint64_t Size, bool GOudeVersie) {
    uint32_t b[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 4 && i < Pwd.size(); ++i)
        b[i] = static_cast<unsigned char>(Pwd[i]);
    const uint32_t lCode = GOudeVersie ? (b[0] << 24) + (b[1] << 16) + (b[2] << 8) + b[3] : b[0] * b[1] * b[2] * b[3];
    return lCode + static_cast<uint32_t>(Size);
}

void CodeerSchrijf(std::string &MS, std::string_view Pwd, uint8_t BBFPA, uint8_t Pogingen) {
    TZvkRandom g;
    g.ZvkRandomize(CodeerSeed(Pwd, MS.size()));
    g.xorKeystream(reinterpret_cast<unsigned char *>(MS.data()), MS.size());
    // The attempt bytes still consume their draw above; they are then written in clear.
    if (MS.size() > OffsetBBFPA) MS[OffsetBBFPA] = static_cast<char>(BBFPA);
    if (MS.size() > OffsetPogingen) MS[OffsetPogingen] = static_cast<char>(Pogingen);
}

TCodeerInfo CodeerLees(std::string &MS, std::string_view Pwd, bool GOudeVersie, uint64_t Size) {
    TCodeerInfo info;
    const auto raw = [&](size_t offset) { return MS.size() > offset ? static_cast<unsigned char>(MS[offset]) : 0; };
    const unsigned char b25 = raw(OffsetBBFPA), b27 = raw(OffsetPogingen);
    TZvkRandom g;
    g.GOudeVersie = GOudeVersie;
    g.ZvkRandomize(CodeerSeed(Pwd, Size == 0 ? MS.size() : Size, GOudeVersie));
    g.xorKeystream(reinterpret_cast<unsigned char *>(MS.data()), MS.size());
    if (MS.size() > 21) info.GMajor = static_cast<unsigned char>(MS[21]) - 48;
    if (MS.size() > 23) info.GMinor = static_cast<unsigned char>(MS[23]) - 48;
    if (MS.size() > OffsetBBFPA) MS[OffsetBBFPA] = static_cast<char>(b25);
    if (MS.size() > OffsetPogingen) MS[OffsetPogingen] = static_cast<char>(b27);
    info.BBFPA = (b25 >= 1 && b25 <= 9) ? b25 : 0;
    info.Pogingen = (b27 >= 1 && b27 <= 9) ? b27 : 0;
    return info;
}

} // namespace rv
