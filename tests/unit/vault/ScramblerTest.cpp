#include "vault/Scrambler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace rv {
namespace {

// The cosine with its range reduction done literally, one subtraction of 2π at a time.
double literalCos(double X) {
    double sign = 1;
    const double twoPi = Zvk_Pi * 2;
    if (X > 2 * twoPi) {
        const auto k = static_cast<int64_t>(std::trunc(X / twoPi));
        for (int64_t i = 0; i < k; ++i)
            X = X - twoPi;
    }
    while (X >= twoPi)
        X = X - twoPi;
    while (X < 0)
        X = X + twoPi;
    if (X >= 1.5 * Zvk_Pi) X = twoPi - X;
    if (0.5 * Zvk_Pi <= X && X <= 1.5 * Zvk_Pi) {
        sign = -1;
        X = X >= Zvk_Pi ? X - Zvk_Pi : Zvk_Pi - X;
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
        if (seed == 0) seed = TZvkRandom::NulConstante;
        seed = std::fabs(literalCos(1 / seed));
        return 1 + static_cast<int32_t>(std::trunc(seed * 256));
    }
};

TEST(Scrambler, CosineIsCutToFourDecimals) {
    EXPECT_EQ(Zvk_Cos(0), 1);
    EXPECT_EQ(Zvk_Cos(Zvk_Pi), -1);
    EXPECT_EQ(Zvk_Cos(0.5), 0.8775); // cos 0.5 = 0.877582...
    EXPECT_EQ(Zvk_Cos(2), -0.4161);  // cos 2 = -0.416146...: towards zero
    EXPECT_EQ(Zvk_Cos(100), literalCos(100));
}

TEST(Scrambler, FastRangeReductionEqualsLiteralSubtraction) {
    std::mt19937_64 rng(42);
    std::vector<double> xs;
    std::uniform_real_distribution<double> klein(13, 3e6);
    for (int i = 0; i < 300; ++i)
        xs.push_back(klein(rng));
    // Whole seeds (the first draw after seeding) and values at binade edges, where the rounding quantum changes.
    for (double x : {16.0, 17.0, 64.0, 1023.0, 1024.0, 65536.0, 65537.0, 1048575.0, 1048576.0, 2097152.0})
        xs.push_back(x), xs.push_back(std::nextafter(x, 0.0)), xs.push_back(std::nextafter(x, 1e300));
    for (uint32_t s = 1; s < 3000; s += 37)
        xs.push_back(1 / (1.0 / s));
    for (double x : xs)
        ASSERT_EQ(Zvk_Cos(x), literalCos(x)) << std::hexfloat << x;
}

TEST(Scrambler, LargestSeedEqualsLiteralSubtraction) {
    // About 7×10^8 literal subtractions: the one slow case, kept to prove the shortcut at the top of the range.
    const double x = 1 / (1.0 / 4294967295u);
    EXPECT_EQ(Zvk_Cos(x), literalCos(x));
}

TEST(Scrambler, GeneratorMatchesLiteralMap) {
    for (uint32_t seed : {0u, 1u, 2u, 3u, 10u, 255u, 997u, 40000u, 123456u}) {
        TZvkRandom g;
        g.ZvkRandomize(seed);
        LiteralGenerator l;
        l.randomize(seed);
        std::string stroom(3000, '\0');
        TZvkRandom viaStroom;
        viaStroom.ZvkRandomize(seed);
        viaStroom.xorKeystream(reinterpret_cast<unsigned char *>(stroom.data()), stroom.size());
        for (size_t i = 0; i < stroom.size(); ++i) {
            const int32_t r = g.ZvkRandom(256);
            ASSERT_EQ(r, l.draw256()) << "seed " << seed << " draw " << i;
            ASSERT_GE(r, 1);
            ASSERT_LE(r, 257);
            ASSERT_EQ(static_cast<unsigned char>(stroom[i]), static_cast<unsigned char>(r)) << "seed " << seed;
        }
    }
}

TEST(Scrambler, LongKeystreamEqualsOneDrawAtATime) {
    // Long streams take the shortcut through the map's cycle; the bytes and the state after them must not change.
    for (uint32_t seed : {1u, 77u, 4228251649u}) {
        for (size_t lengte : {4096u, 4097u, 50000u}) {
            TZvkRandom snel, traag;
            snel.ZvkRandomize(seed);
            traag.ZvkRandomize(seed);
            std::string stroom(lengte, '\0');
            snel.xorKeystream(reinterpret_cast<unsigned char *>(stroom.data()), stroom.size());
            for (size_t i = 0; i < lengte; ++i)
                ASSERT_EQ(static_cast<unsigned char>(stroom[i]), static_cast<unsigned char>(traag.ZvkRandom(256)))
                    << "seed " << seed << " byte " << i;
            EXPECT_EQ(snel.ZvkRandom(), traag.ZvkRandom()) << "seed " << seed << " length " << lengte;
        }
    }
}

TEST(Scrambler, SeedZeroActsAsOne) {
    TZvkRandom a, b;
    a.ZvkRandomize(0);
    b.ZvkRandomize(1);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.ZvkRandom(), b.ZvkRandom());
}

TEST(Scrambler, RandomBetweenCountsFromOne) {
    TZvkRandom g;
    g.ZvkRandomize(5);
    for (int i = 0; i < 2000; ++i) {
        const int32_t r = g.ZvkRandomBetween(10, 3); // bounds are swapped; only the width counts
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 9);
    }
}

TEST(Scrambler, SeedFromPasswordAndLength) {
    EXPECT_EQ(CodeerSeed("abc", 1000), 1000u); // three characters: the product is 0
    EXPECT_EQ(CodeerSeed("abcd", 10), 97u * 98 * 99 * 100 + 10);
    EXPECT_EQ(CodeerSeed("abcdef", 10), CodeerSeed("abcdXY", 10));
    EXPECT_EQ(CodeerSeed("\xff\xff\xff\xff", 0), 255u * 255 * 255 * 255);
    EXPECT_EQ(CodeerSeed("abcd", 0, true), 0x61626364u);
    EXPECT_EQ(CodeerSeed("\xff\xff\xff\xff", 5, true), 4u); // wraps
}

TEST(Scrambler, RoundTripKeepsAttemptBytesInClear) {
    std::mt19937 rng(3);
    std::string data(5000, '\0');
    for (auto &c : data)
        c = static_cast<char>(rng());
    std::string file = data;
    CodeerSchrijf(file, "sesam open", 3, 2);
    ASSERT_EQ(file.size(), data.size());
    EXPECT_EQ(file[25], 3);
    EXPECT_EQ(file[27], 2);
    EXPECT_NE(file.substr(28, 100), data.substr(28, 100));

    std::string terug = file;
    const TCodeerInfo info = CodeerLees(terug, "sesam open");
    EXPECT_EQ(info.BBFPA, 3);
    EXPECT_EQ(info.Pogingen, 2);
    for (size_t i = 0; i < data.size(); ++i) {
        if (i != 25 && i != 27) {
            ASSERT_EQ(terug[i], data[i]) << i;
        }
    }
    EXPECT_EQ(terug[25], 3);
    EXPECT_EQ(terug[27], 2);
    EXPECT_EQ(info.GMajor, static_cast<unsigned char>(data[21]) - 48);
    EXPECT_EQ(info.GMinor, static_cast<unsigned char>(data[23]) - 48);

    // Passwords that share their first four characters share the keystream.
    std::string ander = data;
    CodeerSchrijf(ander, "sesam dicht", 3, 2);
    EXPECT_EQ(ander, file);
}

TEST(Scrambler, AttemptBytesCountOnlyFromOneToNine) {
    // Both bounds at both offsets: 9 is the most a vault can be protected with.
    const struct {
        int b25, b27, BBFPA, Pogingen;
    } rijen[] = {{1, 1, 1, 1},  {9, 9, 9, 9},  {9, 1, 9, 1}, {1, 9, 1, 9},   {0, 0, 0, 0},
                 {10, 9, 0, 9}, {9, 10, 9, 0}, {0, 1, 0, 1}, {13, 200, 0, 0}};
    for (const auto &r : rijen) {
        std::string file(40, 'x');
        CodeerSchrijf(file, "pw12", static_cast<uint8_t>(r.b25), static_cast<uint8_t>(r.b27));
        const TCodeerInfo info = CodeerLees(file, "pw12");
        EXPECT_EQ(info.BBFPA, r.BBFPA) << r.b25 << "/" << r.b27;
        EXPECT_EQ(info.Pogingen, r.Pogingen) << r.b25 << "/" << r.b27;
        EXPECT_EQ(static_cast<unsigned char>(file[25]), r.b25); // the raw bytes stay in the data
        EXPECT_EQ(static_cast<unsigned char>(file[27]), r.b27);
    }
}

TEST(Scrambler, ShortStreamIsScrambledWhole) {
    const std::string data(20, 'a');
    std::string file = data;
    CodeerSchrijf(file, "pw12", 9, 9);
    EXPECT_EQ(file.size(), 20u);
    CodeerLees(file, "pw12");
    EXPECT_EQ(file, data);
}

TEST(Scrambler, PrefixUnscramblesLikeTheWholeFile) {
    std::string data(3000, 'q');
    CodeerSchrijf(data, "abcdef", 0, 0);
    std::string heel = data, begin = data.substr(0, 100);
    CodeerLees(heel, "abcdef");
    CodeerLees(begin, "abcdef", false, data.size());
    EXPECT_EQ(begin, heel.substr(0, 100));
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
        uint64_t van, tot;
    } gevallen[] = {
        {"abc", 0, 40000},                                        // lCode 0: the seed is the length
        {"ab\x01\x02", 130000 - 20000, 131072 + 20000},           // seeds across 2^17
        {"zzzz", 5000, 45000},                                    // seeds near 2^27
        {"\xFF\xFF\xFF\xFE", 50000000, 50040000},                 // seeds near 2^32
        {"\xFF\xFF\xFF\xFF", 66716671 - 20000, 66716671 + 20000}, // the seed wraps to 0
    };
    for (const auto &g : gevallen) {
        std::vector<uint64_t> verwacht;
        for (uint64_t n = g.van; n <= g.tot; ++n) {
            std::string stuk = begin;
            CodeerLees(stuk, g.pwd, false, n);
            if (stuk[7] == 'R') verwacht.push_back(n);
        }
        ASSERT_GT(verwacht.size(), 50u) << g.pwd;
        EXPECT_EQ(lengthsUnscramblingTo(begin, g.pwd, 7, "R", g.van, g.tot), verwacht) << g.pwd;
    }
    EXPECT_TRUE(lengthsUnscramblingTo(begin, "abcd", 20, "R", 0, 100).empty()) << "beyond the bytes given";
}

} // namespace
} // namespace rv
