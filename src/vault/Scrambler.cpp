#include "vault/Scrambler.h"

#include <algorithm>
#include <array>
#include <bit>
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

constexpr double TwoPi = Zvk_Pi * 2;

// The argument of Zvk_Cos brought into [0, 2π) the way the series expects it: whole turns subtracted one at a time
// (in effect), then single turns added or subtracted.
double reduceToTurn(double X) {
    if (X > 2 * TwoPi) {
        const auto k = static_cast<int64_t>(std::trunc(X / TwoPi));
        X = subtractRepeatedly(X, k, TwoPi);
    }
    while (X >= TwoPi)
        X = X - TwoPi;
    while (X < 0)
        X = X + TwoPi;
    return X;
}

// Zvk_Cos of an argument already in [0, 2π), as the whole number of ten-thousandths it is cut to.
int64_t tienduiOfReduced(double X) {
    double sign = 1;
    const double twoPi = TwoPi;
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

// Zvk_Cos as the whole number of ten-thousandths it is cut to.
int64_t Zvk_CosTiendui(double X) {
    if (!std::isfinite(X)) return 0;
    return tienduiOfReduced(reduceToTurn(X));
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

namespace {

// The argument of the first draw after seeding: 1 / (1 / seed), as ZvkRandomize and ZvkRandom compute it.
double firstArgument(uint32_t seed) {
    const double inverse = 1.0 / (seed == 0 ? 1 : seed);
    return 1 / inverse;
}

int firstState(uint32_t seed) {
    return volgendeToestand(1.0 / (seed == 0 ? 1 : seed));
}

// The cut cosine's state over [lo, hi] (an interval of reduced arguments, possibly reaching past 0 or 2π) lies within
// the returned bounds. |cos| is monotone between the quarter points, so the ends and the quarter points inside decide.
std::pair<int, int> stateBounds(double lo, double hi) {
    const auto stateAt = [](double r) {
        r = std::clamp(r, 0.0, std::nextafter(TwoPi, 0.0));
        const int64_t n = tienduiOfReduced(r);
        return static_cast<int>(n < 0 ? -n : n);
    };
    int a = stateAt(lo), b = stateAt(hi);
    int mn = std::min(a, b), mx = std::max(a, b);
    for (int q = 0; q <= 4; ++q) {
        const double p = q * 0.5 * Zvk_Pi;
        if (lo <= p && p <= hi) {
            if (q % 2)
                mn = 0;
            else
                mx = 10000;
        }
    }
    if (lo < 0) mx = 10000; // wraps to just below 2π
    return {mn, mx};
}

} // namespace

std::vector<uint64_t> lengthsUnscramblingTo(std::string_view begin, std::string_view Pwd, size_t offset,
                                            std::string_view expected, uint64_t minLength, uint64_t maxLength) {
    std::vector<uint64_t> found;
    if (expected.empty() || begin.size() < offset + expected.size() || minLength > maxLength) return found;
    const auto &t = overgangen();

    // After the first draw the keystream depends on the state alone: the first states that give the expected bytes.
    std::vector<unsigned char> good(Toestanden, 0);
    std::vector<int> goodBelow(Toestanden + 1, 0); // number of good states below each state
    for (int s0 = 0; s0 < Toestanden; ++s0) {
        int s = s0;
        for (size_t i = 0; i < offset; ++i)
            s = t.volgende[s];
        bool ok = true;
        for (size_t i = 0; ok && i < expected.size(); ++i) {
            if (i > 0) s = t.volgende[s];
            ok = (static_cast<unsigned char>(begin[offset + i]) ^ t.sleutel[s]) ==
                 static_cast<unsigned char>(expected[i]);
        }
        good[s0] = ok;
        goodBelow[s0 + 1] = goodBelow[s0] + ok;
    }
    if (goodBelow[Toestanden] == 0) return found;

    // Reduced arguments, in buckets, that may give a good first state (with a margin for the prediction below).
    constexpr int Buckets = 1 << 16;
    constexpr double Margin = 1e-4;
    const double width = TwoPi / Buckets;
    std::vector<unsigned char> goodBucket(Buckets);
    for (int e = 0; e < Buckets; ++e) {
        auto [mn, mx] = stateBounds(e * width - Margin, (e + 1) * width + Margin);
        mn = std::max(0, mn - 2);
        mx = std::min(Toestanden - 1, mx + 2);
        goodBucket[e] = goodBelow[mx + 1] > goodBelow[mn];
    }

    const uint32_t lCode = CodeerSeed(Pwd, 0);
    const auto exact = [&](uint64_t n) {
        if (good[firstState(lCode + static_cast<uint32_t>(n))]) found.push_back(n);
    };
    // Within one binade of the argument every whole turn subtracted removes the same q (the turn on the binade's
    // grid), so consecutive seeds give reduced arguments that advance by 1 - (q - 2π) / q modulo 2π, give or take a
    // few units of the grid. Each block is anchored at its first seed and checked at its last.
    constexpr uint64_t Block = 4096;
    uint64_t n = minLength;
    while (n <= maxLength) {
        const uint32_t seed = lCode + static_cast<uint32_t>(n);
        const int binade = seed == 0 ? -1 : std::bit_width(seed) - 1;
        if (binade < 8) {
            exact(n++);
            continue;
        }
        const uint64_t toBinadeEnd = (uint64_t(1) << (binade + 1)) - seed;
        const uint64_t count = std::min({toBinadeEnd, maxLength - n + 1, Block});
        const double mid = std::ldexp(1.5, binade);
        const double q = mid - (mid - TwoPi);
        const double step = 1 - (q - TwoPi) / q;
        const double r0 = reduceToTurn(firstArgument(seed));
        const double r1 = reduceToTurn(firstArgument(seed + static_cast<uint32_t>(count - 1)));
        double deviation = std::fmod(r0 + static_cast<double>(count - 1) * step, TwoPi) - r1;
        if (deviation > Zvk_Pi) deviation -= TwoPi;
        if (deviation < -Zvk_Pi) deviation += TwoPi;
        if (std::fabs(deviation) > Margin / 10) {
            for (uint64_t j = 0; j < count; ++j)
                exact(n + j);
        } else {
            double r = r0;
            for (uint64_t j = 0; j < count; ++j) {
                const int e = std::min(Buckets - 1, static_cast<int>(r * (1 / width)));
                if (goodBucket[e]) exact(n + j);
                r += step;
                if (r >= TwoPi) r -= TwoPi;
            }
        }
        n += count;
    }
    return found;
}

} // namespace rv
