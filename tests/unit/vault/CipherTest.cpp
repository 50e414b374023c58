/*
 * Tests the hex-pair cipher. deriveKeys turns a password's bytes into three key numbers, and
 * encrypt turns each plain byte into two upper-case hex digits under those numbers. decrypt
 * reverses it and copes with lowercase digits, invalid pairs and a lone trailing digit. A wrong
 * start spoils at most sixteen characters, versionTweak gives a per-version adjustment, and a
 * known answer pins the exact output.
 */
#include "vault/Cipher.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace rv {
namespace {

TEST(Cipher, DerivesKeyNumbersFromPasswordBytes) {
    const CipherKeys a = deriveKeys("a");
    // 'a' is 97, so C1 = 291, C2 = 582 and C3 = 145, which is 291 / 2 rounded down.
    EXPECT_EQ(a.C1, 3u * 'a');
    EXPECT_EQ(a.C2, 6u * 'a');
    EXPECT_EQ(a.C3, 3u * 'a' / 2);
    // Each byte is weighted by three times its 1-based position: 3*97 + 6*98 = 879.
    EXPECT_EQ(deriveKeys("ab").C1, 3u * 'a' + 6u * 'b');
    EXPECT_FALSE(deriveKeys("").isValid());

    // Bytes of UTF-8 count as 0..255; the product wraps in signed 32-bit arithmetic and is widened with its sign.
    std::string lang(3'000'000, '\xff');
    // 255 * i * 3 exceeds 2^31 - 1 from position 2,807,169 on, so those terms turn negative and
    // are added to the 64-bit sum with their sign.
    uint64_t c1 = 0;
    for (uint32_t i = 1; i <= lang.size(); ++i)
        c1 += static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(255u * i * 3u)));
    const CipherKeys k = deriveKeys(lang);
    EXPECT_EQ(k.C1, c1);
    EXPECT_EQ(k.C2, c1 << 1);
    EXPECT_EQ(k.C3, c1 >> 1);
}

TEST(Cipher, EnciphersIntoUpperCaseHexPairsAndBack) {
    // Empty input gives empty output both ways, and a lone hex digit with no partner decodes to
    // nothing.
    EXPECT_EQ(encrypt("", 1, 2, 3), "");
    EXPECT_EQ(decrypt("", 1, 2, 3, "5.0"), "");
    EXPECT_EQ(decrypt("A", 1, 2, 3, "5.0"), "");

    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::mt19937_64 rng(1);
    for (int round = 0; round < 20; ++round) {
        const CipherKeys k{rng(), rng() & ~1ull, rng()};
        const std::string hex = encrypt(all, k.C1, k.C2, k.C3);
        // Every byte value from 0 to 255 becomes exactly two digits and comes back unchanged.
        ASSERT_EQ(hex.size(), 2 * all.size());
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        EXPECT_EQ(decrypt(hex, k.C1, k.C2, k.C3, "5.0"), all);
    }
}

TEST(Cipher, KeystreamForgetsItsPastWithinSixteenCharacters) {
    const CipherKeys k = deriveKeys("geheim wachtwoord");
    const std::string text = "<Header>\r\t<Product: Rudavadu>\r\t<Version: 5.0>\r";
    const std::string hex = encrypt(text, k.C1, k.C2, k.C3);

    // The two extra leading cipher bytes become two extra characters; after them only the first
    // sixteen characters of the text differ, and the rest match.
    const std::string prefixed = decrypt("3C7F" + hex, k.C1, k.C2, k.C3, "5.0");
    EXPECT_NE(prefixed.substr(2, 16), text.substr(0, 16));
    EXPECT_EQ(prefixed.substr(2 + 16), text.substr(16));

    const std::string otherStart = decrypt(hex, k.C1 ^ 0xFF00, k.C2, k.C3, "5.0");
    EXPECT_NE(otherStart.substr(0, 16), text.substr(0, 16));
    EXPECT_EQ(otherStart.substr(16), text.substr(16));
}

TEST(Cipher, InvalidPairsCountAsCipherByteZero) {
    const CipherKeys k = deriveKeys("sesam");
    const std::string zero = decryptRaw("00417A", k.C1, k.C2, k.C3);
    // Non-hex letters, control and high bytes, spaces and the "0x" form each decode as cipher byte
    // 0, in either position of the pair.
    for (const char *pair : {"0G", "G0",
                             "\x01"
                             "0",
                             "0\x7f",
                             "\x80"
                             "0",
                             "  ", "0x"}) {
        const std::string s = std::string(pair) + "417A";
        EXPECT_EQ(decryptRaw(s, k.C1, k.C2, k.C3), zero) << "pair " << pair;
    }
}

TEST(Cipher, HexDigitsReadInEitherCase) {
    // With key numbers 0 the keystream is 0: the plain bytes are the cipher bytes.
    EXPECT_EQ(decryptRaw("0fab", 0, 0, 0), decryptRaw("0FAB", 0, 0, 0));
    EXPECT_EQ(decryptRaw("0FAB", 0, 0, 0), "\x0f\xab");
    EXPECT_EQ(decryptRaw("ABCDEF", 0, 0, 0), "\xab\xcd\xef");
    EXPECT_EQ(decryptRaw("abcdef", 0, 0, 0), "\xab\xcd\xef");
    EXPECT_EQ(decryptRaw("abcdef", 5, 6, 7), decryptRaw("ABCDEF", 5, 6, 7));
}

TEST(Cipher, VersionTweaks) {
    const char *versions[] = {"3.0", "3.1", "3.2", "3.3", "3.4", "3.5", "4.0", "4.1",
                              "4.2", "4.3", "4.4", "4.5", "4.6", "4.7", "4.8", "5.0"};
    std::set<uint16_t> distinct;
    for (const char *v : versions) {
        EXPECT_EQ(versionTweak(1, v), versionTweak(2, v)) << v;
        EXPECT_LT(versionTweak(1, v), 256) << v;
        distinct.insert(versionTweak(1, v));
    }
    EXPECT_LT(distinct.size(), 16u); // several versions share a number
    EXPECT_GT(versionTweak(1, "5.0"), 0);
    // Each of these sorts below "3.0" as text and gets no tweak, just as "9.9" and mode 3 do
    // below.
    for (const char *v : {"2.3", "2.2", "1.9", "", "10.0"})
        EXPECT_EQ(versionTweak(2, v), 0) << v; // "10.0" sorts before "2.3" as text
    EXPECT_EQ(versionTweak(1, "9.9"), 0);
    EXPECT_EQ(versionTweak(2, "9.9"), 0);
    EXPECT_EQ(versionTweak(3, "5.0"), 0);
}

// Pins the enciphered form: a change here breaks every vault already written.
TEST(Cipher, KnownAnswer) {
    const CipherKeys k = deriveKeys("sesam");
    // encrypt gives the same output as encryptRaw with the first key number raised by 241.
    EXPECT_EQ(encrypt("<Header>", k.C1, k.C2, k.C3), encryptRaw("<Header>", k.C1 + 241, k.C2, k.C3));
    EXPECT_EQ(encryptRaw("<Header>", k.C1, k.C2, k.C3), "2E355148453E152E");
}

} // namespace
} // namespace rv
