#include "vault/Scrambler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace rv {
namespace {

// The cosine with its range reduction done literally, one subtraction of 2π at a time.
double literalCos(double X) {
    double sign = 1;
    const double twoPi = ScramblerPi * 2;
    if (X > 2 * twoPi) {
        const auto k = static_cast<int64_t>(std::trunc(X / twoPi));
        for (int64_t i = 0; i < k; ++i)
            X = X - twoPi;
    }
    while (X >= twoPi)
        X = X - twoPi;
    while (X < 0)
        X = X + twoPi;
    if (X >= 1.5 * ScramblerPi) X = twoPi - X;
    if (0.5 * ScramblerPi <= X && X <= 1.5 * ScramblerPi) {
        sign = -1;
        X = X >= ScramblerPi ? X - ScramblerPi : ScramblerPi - X;
    }
    const double x2 = X * X, x4 = x2 * x2, x6 = x2 * x4, x8 = x4 * x4;
    const double t = sign * (1 - x2 * 0.5 + x4 / 24 - x6 / 720 + x8 / 40320);
    return std::trunc(t * 10000) / 10000;
}

// The generator as written, without tables: one literal cosine per draw.
struct LiteralGenerator {
    double seed = 0;
    void randomize(uint32_t s) { seed = 1.0 / (s == 0 ? 1 : s); }
    int32_t draw256() {
        if (seed == 0) seed = Scrambler::ZeroConstant;
        seed = std::fabs(literalCos(1 / seed));
        return 1 + static_cast<int32_t>(std::trunc(seed * 256));
    }
};

TEST(Scrambler, CosineIsCutToFourDecimals) {
    EXPECT_EQ(scramblerCos(0), 1);
    EXPECT_EQ(scramblerCos(ScramblerPi), -1);
    EXPECT_EQ(scramblerCos(0.5), 0.8775); // cos 0.5 = 0.877582...
    EXPECT_EQ(scramblerCos(2), -0.4161);  // cos 2 = -0.416146...: towards zero
    EXPECT_EQ(scramblerCos(100), literalCos(100));
}

TEST(Scrambler, FastRangeReductionEqualsLiteralSubtraction) {
    std::mt19937_64 rng(42);
    std::vector<double> xs;
    std::uniform_real_distribution<double> small(13, 3e6);
    for (int i = 0; i < 300; ++i)
        xs.push_back(small(rng));
    // Whole seeds (the first draw after seeding) and values at binade edges, where the rounding quantum changes.
    for (double x : {16.0, 17.0, 64.0, 1023.0, 1024.0, 65536.0, 65537.0, 1048575.0, 1048576.0, 2097152.0})
        xs.push_back(x), xs.push_back(std::nextafter(x, 0.0)), xs.push_back(std::nextafter(x, 1e300));
    for (uint32_t s = 1; s < 3000; s += 37)
        xs.push_back(1 / (1.0 / s));
    for (double x : xs)
        ASSERT_EQ(scramblerCos(x), literalCos(x)) << std::hexfloat << x;
}

TEST(Scrambler, LargestSeedEqualsLiteralSubtraction) {
    // About 7×10^8 literal subtractions: the one slow case, kept to prove the shortcut at the top of the range.
    const double x = 1 / (1.0 / 4294967295u);
    EXPECT_EQ(scramblerCos(x), literalCos(x));
}

TEST(Scrambler, GeneratorMatchesLiteralMap) {
    for (uint32_t seed : {0u, 1u, 2u, 3u, 10u, 255u, 997u, 40000u, 123456u}) {
        Scrambler g;
        g.randomize(seed);
        LiteralGenerator l;
        l.randomize(seed);
        std::string stream(3000, '\0');
        Scrambler viaStream;
        viaStream.randomize(seed);
        viaStream.xorKeystream(reinterpret_cast<unsigned char *>(stream.data()), stream.size());
        for (size_t i = 0; i < stream.size(); ++i) {
            const int32_t r = g.random(256);
            ASSERT_EQ(r, l.draw256()) << "seed " << seed << " draw " << i;
            ASSERT_GE(r, 1);
            ASSERT_LE(r, 257);
            ASSERT_EQ(static_cast<unsigned char>(stream[i]), static_cast<unsigned char>(r)) << "seed " << seed;
        }
    }
}

TEST(Scrambler, LongKeystreamEqualsOneDrawAtATime) {
    // Long streams take the shortcut through the map's cycle; the bytes and the state after them must not change.
    for (uint32_t seed : {1u, 77u, 4228251649u}) {
        for (size_t length : {4096u, 4097u, 50000u}) {
            Scrambler fast, slow;
            fast.randomize(seed);
            slow.randomize(seed);
            std::string stream(length, '\0');
            fast.xorKeystream(reinterpret_cast<unsigned char *>(stream.data()), stream.size());
            for (size_t i = 0; i < length; ++i)
                ASSERT_EQ(static_cast<unsigned char>(stream[i]), static_cast<unsigned char>(slow.random(256)))
                    << "seed " << seed << " byte " << i;
            EXPECT_EQ(fast.random(), slow.random()) << "seed " << seed << " length " << length;
        }
    }
}

TEST(Scrambler, SeedZeroActsAsOne) {
    Scrambler a, b;
    a.randomize(0);
    b.randomize(1);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.random(), b.random());
}

TEST(Scrambler, RandomBetweenCountsFromOne) {
    Scrambler g;
    g.randomize(5);
    for (int i = 0; i < 2000; ++i) {
        const int32_t r = g.randomBetween(10, 3); // bounds are swapped; only the width counts
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 9);
    }
}

TEST(Scrambler, SeedFromPasswordAndLength) {
    EXPECT_EQ(scrambleSeed("abc", 1000), 1000u); // three characters: the product is 0
    EXPECT_EQ(scrambleSeed("abcd", 10), 97u * 98 * 99 * 100 + 10);
    EXPECT_EQ(scrambleSeed("abcdef", 10), scrambleSeed("abcdXY", 10));
    EXPECT_EQ(scrambleSeed("\xff\xff\xff\xff", 0), 255u * 255 * 255 * 255);
    EXPECT_EQ(scrambleSeed("abcd", 0, true), 0x61626364u);
    EXPECT_EQ(scrambleSeed("\xff\xff\xff\xff", 5, true), 4u); // wraps
}

TEST(Scrambler, RoundTripKeepsAttemptBytesInClear) {
    std::mt19937 rng(3);
    std::string data(5000, '\0');
    for (auto &c : data)
        c = static_cast<char>(rng());
    std::string file = data;
    scramble(file, "sesam open", 3, 2);
    ASSERT_EQ(file.size(), data.size());
    EXPECT_EQ(file[25], 3);
    EXPECT_EQ(file[27], 2);
    EXPECT_NE(file.substr(28, 100), data.substr(28, 100));

    std::string back = file;
    const ScrambleInfo info = unscramble(back, "sesam open");
    EXPECT_EQ(info.attemptsAllowed, 3);
    EXPECT_EQ(info.attemptsLeft, 2);
    for (size_t i = 0; i < data.size(); ++i) {
        if (i != 25 && i != 27) {
            ASSERT_EQ(back[i], data[i]) << i;
        }
    }
    EXPECT_EQ(back[25], 3);
    EXPECT_EQ(back[27], 2);
    EXPECT_EQ(info.majorVersion, static_cast<unsigned char>(data[21]) - 48);
    EXPECT_EQ(info.minorVersion, static_cast<unsigned char>(data[23]) - 48);

    // Passwords that share their first four characters share the keystream.
    std::string other = data;
    scramble(other, "sesam dicht", 3, 2);
    EXPECT_EQ(other, file);
}

TEST(Scrambler, AttemptBytesCountOnlyFromOneToNine) {
    // Both bounds at both offsets: 9 is the most a vault can be protected with.
    const struct {
        int allowedByte, leftByte, attemptsAllowed, attemptsLeft;
    } rows[] = {{1, 1, 1, 1},  {9, 9, 9, 9},  {9, 1, 9, 1}, {1, 9, 1, 9},   {0, 0, 0, 0},
                {10, 9, 0, 9}, {9, 10, 9, 0}, {0, 1, 0, 1}, {13, 200, 0, 0}};
    for (const auto &r : rows) {
        std::string file(40, 'x');
        scramble(file, "pw12", static_cast<uint8_t>(r.allowedByte), static_cast<uint8_t>(r.leftByte));
        const ScrambleInfo info = unscramble(file, "pw12");
        EXPECT_EQ(info.attemptsAllowed, r.attemptsAllowed) << r.allowedByte << "/" << r.leftByte;
        EXPECT_EQ(info.attemptsLeft, r.attemptsLeft) << r.allowedByte << "/" << r.leftByte;
        EXPECT_EQ(static_cast<unsigned char>(file[25]), r.allowedByte); // the raw bytes stay in the data
        EXPECT_EQ(static_cast<unsigned char>(file[27]), r.leftByte);
    }
}

TEST(Scrambler, ShortStreamIsScrambledWhole) {
    const std::string data(20, 'a');
    std::string file = data;
    scramble(file, "pw12", 9, 9);
    EXPECT_EQ(file.size(), 20u);
    unscramble(file, "pw12");
    EXPECT_EQ(file, data);
}

TEST(Scrambler, PrefixUnscramblesLikeTheWholeFile) {
    std::string data(3000, 'q');
    scramble(data, "abcdef", 0, 0);
    std::string whole = data, begin = data.substr(0, 100);
    unscramble(whole, "abcdef");
    unscramble(begin, "abcdef", false, data.size());
    EXPECT_EQ(begin, whole.substr(0, 100));
}

// The length search must find exactly the lengths that an exact unscrambling of each length finds. One expected byte
// lets about one length in 256 through, so each range has hits to compare. The ranges cover small seeds, a crossing
// of binades, large seeds and the wrap of the seed at 2^32.
TEST(Scrambler, LengthSearchFindsWhatExactUnscramblingFinds) {
    std::string begin(16, '\0');
    std::mt19937 rng(5);
    for (auto &c : begin)
        c = static_cast<char>(rng());
    const struct {
        const char *pwd;
        uint64_t from, tot;
    } cases[] = {
        {"abc", 0, 40000},                                        // lCode 0: the seed is the length
        {"ab\x01\x02", 130000 - 20000, 131072 + 20000},           // seeds across 2^17
        {"zzzz", 5000, 45000},                                    // seeds near 2^27
        {"\xFF\xFF\xFF\xFE", 50000000, 50040000},                 // seeds near 2^32
        {"\xFF\xFF\xFF\xFF", 66716671 - 20000, 66716671 + 20000}, // the seed wraps to 0
    };
    for (const auto &g : cases) {
        std::vector<uint64_t> expected;
        for (uint64_t n = g.from; n <= g.tot; ++n) {
            std::string piece = begin;
            unscramble(piece, g.pwd, false, n);
            if (piece[7] == 'R') expected.push_back(n);
        }
        ASSERT_GT(expected.size(), 50u) << g.pwd;
        EXPECT_EQ(lengthsUnscramblingTo(begin, g.pwd, 7, "R", g.from, g.tot), expected) << g.pwd;
    }
    EXPECT_TRUE(lengthsUnscramblingTo(begin, "abcd", 20, "R", 0, 100).empty()) << "beyond the bytes given";
}

} // namespace
} // namespace rv
