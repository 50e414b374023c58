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

constexpr double TwoPi = ScramblerPi * 2;

// The argument of scramblerCos brought into [0, 2π) the way the series expects it: whole turns subtracted one at a time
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

// scramblerCos of an argument already in [0, 2π), as the whole number of ten-thousandths it is cut to.
int64_t tenThousandthsOfReduced(double X) {
    double sign = 1;
    const double twoPi = TwoPi;
    if (X >= 1.5 * ScramblerPi) X = twoPi - X;
    if (0.5 * ScramblerPi <= X && X <= 1.5 * ScramblerPi) {
        sign = -1;
        if (X >= ScramblerPi)
            X = X - ScramblerPi;
        else
            X = ScramblerPi - X;
    }
    const double x2 = X * X;
    const double x4 = x2 * x2;
    const double x6 = x2 * x4;
    const double x8 = x4 * x4;
    const double t = sign * (1 - x2 * 0.5 + x4 / 24 - x6 / 720 + x8 / 40320);
    return static_cast<int64_t>(std::trunc(t * 10000));
}

// scramblerCos as the whole number of ten-thousandths it is cut to.
int64_t scramblerCosTenThousandths(double X) {
    if (!std::isfinite(X)) return 0;
    return tenThousandthsOfReduced(reduceToTurn(X));
}

constexpr int StateCount = 10001; // the map's values after its first draw: 0, 0.0001, ..., 1

double valueOf(int state) {
    return state / 10000.0;
}

int nextState(double current) {
    if (current == 0) current = Scrambler::ZeroConstant;
    const int64_t n = scramblerCosTenThousandths(1 / current);
    return static_cast<int>(n < 0 ? -n : n);
}

uint8_t keyByte(int state) {
    return static_cast<uint8_t>(1 + static_cast<int32_t>(valueOf(state) * 256));
}

// Transition and keystream byte of every quantised state, computed once.
struct Transitions {
    std::array<uint16_t, StateCount> next;
    std::array<uint8_t, StateCount> key;

    Transitions() {
        for (int s = 0; s < StateCount; ++s) {
            next[s] = static_cast<uint16_t>(nextState(valueOf(s)));
            key[s] = keyByte(s);
        }
    }
};

const Transitions &transitions() {
    static const Transitions table;
    return table;
}

// d[k] ^= b[k] for k < n, eight bytes at a time.
void xorBlock(unsigned char *d, const unsigned char *b, size_t n) {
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

double scramblerCos(double X) {
    return static_cast<double>(scramblerCosTenThousandths(X)) / 10000;
}

void Scrambler::randomize(uint32_t Seed) {
    m_seed = 1.0 / (Seed == 0 ? 1 : Seed);
    m_state = -1;
}

double Scrambler::random() {
    if (oldVersionMode) {
        if (m_seed == 0) m_seed = ZeroConstant;
        m_seed = std::fabs(std::cos(1 / m_seed));
        m_state = -1;
        return m_seed;
    }
    m_state = m_state >= 0 ? transitions().next[m_state] : nextState(m_seed);
    m_seed = valueOf(m_state);
    return m_seed;
}

int32_t Scrambler::randomBetween(int32_t A, int32_t B) {
    if (A > B) std::swap(A, B);
    const double R = random();
    const auto span = static_cast<int64_t>(B) - A + 1;
    return static_cast<int32_t>(1 + static_cast<int64_t>(std::trunc(R * static_cast<double>(span))));
}

void Scrambler::xorKeystream(unsigned char *data, size_t size) {
    size_t i = 0;
    // Until the map holds a quantised state (its first draw after seeding), draw one value at a time.
    for (; i < size && (m_state < 0 || oldVersionMode); ++i)
        data[i] ^= static_cast<unsigned char>(random(256));
    if (i == size) return;
    const auto &t = transitions();
    int s = m_state;
    if (size - i >= 4096) {
        // The map has 10,001 states, so within as many draws it comes back to a state it had, and from there the
        // keystream repeats. Walk until the next state is one seen before (it lies on the cycle), then XOR the
        // rest with the cycle's bytes a block at a time.
        std::vector<unsigned char> seen(StateCount, 0);
        while (i < size && !seen[t.next[s]]) {
            s = t.next[s];
            seen[s] = 1;
            data[i++] ^= t.key[s];
        }
        if (i < size) {
            const int start = t.next[s];
            std::vector<unsigned char> period;
            int c = start;
            do {
                period.push_back(t.key[c]);
                c = t.next[c];
            } while (c != start);
            const size_t P = period.size();
            std::vector<unsigned char> block(P * ((4096 + P - 1) / P));
            for (size_t k = 0; k < block.size(); ++k)
                block[k] = period[k % P];
            const size_t n = size - i;
            unsigned char *d = data + i;
            const unsigned char *b = block.data();
            const size_t B = block.size();
            size_t rest = n;
            for (; rest >= B; rest -= B, d += B)
                xorBlock(d, b, B);
            xorBlock(d, b, rest);
            s = start; // the state of the last byte: (n - 1) steps on from start
            for (size_t k = (n - 1) % P; k > 0; --k)
                s = t.next[s];
            i = size;
        }
    }
    for (; i < size; ++i) {
        s = t.next[s];
        data[i] ^= t.key[s];
    }
    m_state = s;
    m_seed = valueOf(s);
}

uint32_t scrambleSeed(std::string_view pwd, uint64_t Size, bool oldVersionMode) {
    uint32_t b[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 4 && i < pwd.size(); ++i)
        b[i] = static_cast<unsigned char>(pwd[i]);
    const uint32_t lCode =
        oldVersionMode ? (b[0] << 24) + (b[1] << 16) + (b[2] << 8) + b[3] : b[0] * b[1] * b[2] * b[3];
    return lCode + static_cast<uint32_t>(Size);
}

void scramble(std::string &MS, std::string_view pwd, uint8_t attemptsAllowed, uint8_t attemptsLeft) {
    Scrambler g;
    g.randomize(scrambleSeed(pwd, MS.size()));
    g.xorKeystream(reinterpret_cast<unsigned char *>(MS.data()), MS.size());
    // The attempt bytes still consume their draw above; they are then written in clear.
    if (MS.size() > AttemptsAllowedOffset) MS[AttemptsAllowedOffset] = static_cast<char>(attemptsAllowed);
    if (MS.size() > AttemptsLeftOffset) MS[AttemptsLeftOffset] = static_cast<char>(attemptsLeft);
}

ScrambleInfo unscramble(std::string &MS, std::string_view pwd, bool oldVersionMode, uint64_t Size) {
    ScrambleInfo info;
    const auto raw = [&](size_t offset) { return MS.size() > offset ? static_cast<unsigned char>(MS[offset]) : 0; };
    const unsigned char allowedByte = raw(AttemptsAllowedOffset), leftByte = raw(AttemptsLeftOffset);
    Scrambler g;
    g.oldVersionMode = oldVersionMode;
    g.randomize(scrambleSeed(pwd, Size == 0 ? MS.size() : Size, oldVersionMode));
    g.xorKeystream(reinterpret_cast<unsigned char *>(MS.data()), MS.size());
    if (MS.size() > 21) info.majorVersion = static_cast<unsigned char>(MS[21]) - 48;
    if (MS.size() > 23) info.minorVersion = static_cast<unsigned char>(MS[23]) - 48;
    if (MS.size() > AttemptsAllowedOffset) MS[AttemptsAllowedOffset] = static_cast<char>(allowedByte);
    if (MS.size() > AttemptsLeftOffset) MS[AttemptsLeftOffset] = static_cast<char>(leftByte);
    info.attemptsAllowed = (allowedByte >= 1 && allowedByte <= 9) ? allowedByte : 0;
    info.attemptsLeft = (leftByte >= 1 && leftByte <= 9) ? leftByte : 0;
    return info;
}

namespace {

// The argument of the first draw after seeding: 1 / (1 / seed), as randomize and random compute it.
double firstArgument(uint32_t seed) {
    const double inverse = 1.0 / (seed == 0 ? 1 : seed);
    return 1 / inverse;
}

int firstState(uint32_t seed) {
    return nextState(1.0 / (seed == 0 ? 1 : seed));
}

// The cut cosine's state over [lo, hi] (an interval of reduced arguments, possibly reaching past 0 or 2π) lies within
// the returned bounds. |cos| is monotone between the quarter points, so the ends and the quarter points inside decide.
std::pair<int, int> stateBounds(double lo, double hi) {
    const auto stateAt = [](double r) {
        r = std::clamp(r, 0.0, std::nextafter(TwoPi, 0.0));
        const int64_t n = tenThousandthsOfReduced(r);
        return static_cast<int>(n < 0 ? -n : n);
    };
    int a = stateAt(lo), b = stateAt(hi);
    int mn = std::min(a, b), mx = std::max(a, b);
    for (int q = 0; q <= 4; ++q) {
        const double p = q * 0.5 * ScramblerPi;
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

std::vector<uint64_t> lengthsUnscramblingTo(std::string_view begin, std::string_view pwd, size_t offset,
                                            std::string_view expected, uint64_t minLength, uint64_t maxLength) {
    std::vector<uint64_t> found;
    if (expected.empty() || begin.size() < offset + expected.size() || minLength > maxLength) return found;
    const auto &t = transitions();

    // After the first draw the keystream depends on the state alone: the first states that give the expected bytes.
    std::vector<unsigned char> good(StateCount, 0);
    std::vector<int> goodBelow(StateCount + 1, 0); // number of good states below each state
    for (int s0 = 0; s0 < StateCount; ++s0) {
        int s = s0;
        for (size_t i = 0; i < offset; ++i)
            s = t.next[s];
        bool ok = true;
        for (size_t i = 0; ok && i < expected.size(); ++i) {
            if (i > 0) s = t.next[s];
            ok = (static_cast<unsigned char>(begin[offset + i]) ^ t.key[s]) == static_cast<unsigned char>(expected[i]);
        }
        good[s0] = ok;
        goodBelow[s0 + 1] = goodBelow[s0] + ok;
    }
    if (goodBelow[StateCount] == 0) return found;

    // Reduced arguments, in buckets, that may give a good first state (with a margin for the prediction below).
    constexpr int Buckets = 1 << 16;
    constexpr double Margin = 1e-4;
    const double width = TwoPi / Buckets;
    std::vector<unsigned char> goodBucket(Buckets);
    for (int e = 0; e < Buckets; ++e) {
        auto [mn, mx] = stateBounds(e * width - Margin, (e + 1) * width + Margin);
        mn = std::max(0, mn - 2);
        mx = std::min(StateCount - 1, mx + 2);
        goodBucket[e] = goodBelow[mx + 1] > goodBelow[mn];
    }

    const uint32_t lCode = scrambleSeed(pwd, 0);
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
        if (deviation > ScramblerPi) deviation -= TwoPi;
        if (deviation < -ScramblerPi) deviation += TwoPi;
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
