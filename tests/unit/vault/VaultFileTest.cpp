#include "vault/VaultFile.h"

#include "base/Encoding.h"
#include "base/FileIO.h"
#include "base/Version.h"
#include "support/LegacyWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sodium.h>

namespace rv {
namespace {

using test::readFile;
using test::writeFile;

Vault example(const std::string &path) {
    Vault k;
    k.filePath = path;
    k.masterPassword = Secret("sesam open");
    k.pin = "2468";
    k.fileVersion = "5.0";
    k.groups = {{"Bank"}, {"Werk"}};
    k.items.push_back(
        {.groupName = "Bank", .itemName = "ING", .password = "pw1", .notes = std::vector<std::string>{"rekening 1"}});
    k.items.push_back({.groupName = "Werk", .itemName = "Mail", .URL = "https://mail", .password = "pw2"});
    return k;
}

TEST(VaultFile, StreamLayoutPutsVersionDigitsAndAttemptBytesAtFixedOffsets) {
    test::TempDir d;
    Vault k = example(d.file("v.zvk"));
    const CipherKeys s = deriveKeys("sesam open");
    const std::string stream = vaultStream(k, s).value();
    EXPECT_EQ(stream.substr(4, 8), "Rudavadu");
    EXPECT_EQ(stream[12], '\r');
    EXPECT_EQ(stream.substr(13, 8), "Version ");
    EXPECT_EQ(stream.substr(21, 3), currentVersion());

    for (int attempts : {0, 3}) {
        ASSERT_TRUE(writeVaultFile(k, s, static_cast<uint8_t>(attempts), static_cast<uint8_t>(attempts)));
        const std::string file = readFile(k.filePath);
        EXPECT_EQ(file.size(), stream.size());
        EXPECT_EQ(file[25], attempts);
        EXPECT_EQ(file[27], attempts);
        EXPECT_TRUE(savedFileReadsBack(k.filePath, "sesam open"));
        EXPECT_TRUE(savedFileReadsBack(k.filePath, "sesamXYZ")); // the header depends on the first four characters only
        EXPECT_FALSE(savedFileReadsBack(k.filePath, "open sesam"));
        // A wrong password fails the header check, and the attempt counts are still known for the failure path.
        auto error = readHeader(k.filePath, "open sesam");
        ASSERT_TRUE(error);
        EXPECT_FALSE(error->valid);
        EXPECT_EQ(error->info.attemptsAllowed, attempts);
        EXPECT_EQ(error->info.attemptsLeft, attempts);
    }
}

TEST(VaultFile, ReadsBackWhatItWrote) {
    test::TempDir d;
    Vault k = example(d.file("v.zvk"));
    ASSERT_TRUE(writeVaultFile(k, deriveKeys("sesam open"), 0, 0));
    auto h = readHeader(k.filePath, "sesam open");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->fileVersion, "5.0");
    auto g = readCurrentVault(*h, deriveKeys("sesam open"), "0000");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->items, k.items);
    EXPECT_EQ(g->pin, "2468");
}

TEST(VaultFile, BodyLengthHoldingLineBreakBytesReadsBack) {
    test::TempDir d;
    // Grow the PIN until the body length's low byte is 10 and then 13: the body is taken by its length.
    for (unsigned char target : {10, 13}) {
        Vault k = example(d.file("v.zvk"));
        const CipherKeys s = deriveKeys("sesam open");
        for (int n = 4; n < 400; ++n) {
            k.pin = std::string(static_cast<size_t>(n), '7');
            const std::string stream = vaultStream(k, s).value();
            const size_t at = 4 + static_cast<unsigned char>(stream[0]);
            if (static_cast<unsigned char>(stream[at]) == target) break;
        }
        ASSERT_TRUE(writeVaultFile(k, s, 0, 0));
        auto h = readHeader(k.filePath, "sesam open");
        ASSERT_TRUE(h);
        auto g = readCurrentVault(*h, s, "0000");
        ASSERT_TRUE(g);
        EXPECT_EQ(g->pin, k.pin);
        EXPECT_EQ(g->items.size(), 2u);
    }
}

TEST(VaultFile, HeaderCheckWantsTheProductNameAndAVersionLine) {
    using namespace std::string_literals;
    const std::string length = "\x2c\0\0\0"s;
    const struct {
        std::string data;
        bool valid;
    } rows[] = {
        {length + "Rudavadu\rVersion 5.0.0.0\rCopyright", true},
        {"Rudavadu\r\nVersion 3.5\r\nx", true}, // the name at the start of the line, lines ended by CR LF
        {"Rudavadu\nVersion\nx", true},
        {length + "Rudavadu\rVersie 5.0\rCopyright", false},
        {length + "Rudavadx\rVersion 5.0\rCopyright", false},
        {"xRudavadu\rVersion 5.0\rCopyright", false}, // neither at character 1 nor at character 5
        {length + "xRudavadu\rVersion 5.0\rCopyright", false},
        {length + "Rudavadu\rVersion 5.0\r", false}, // fewer than three lines
        {length + "Rudavadu\rVersion 5.0", false},
    };
    for (const auto &r : rows)
        EXPECT_EQ(headerValid(r.data), r.valid) << r.data;
}

TEST(VaultFile, WrongPasswordWithTheRightScrambleSeedIsRejected) {
    test::TempDir d;
    Vault k = example(d.file("v.zvk"));
    ASSERT_TRUE(writeVaultFile(k, deriveKeys("sesam open"), 0, 0));
    auto h = readHeader(k.filePath, "sesam dicht"); // same first four characters: the header checks out
    ASSERT_TRUE(h);
    auto g = readCurrentVault(*h, deriveKeys("sesam dicht"), "0000");
    ASSERT_FALSE(g);
    EXPECT_EQ(g.error().code, ErrorCode::NotAVault);
}

TEST(VaultFile, LegacyFilesAreRead) {
    test::TempDir d;
    Vault k = example(d.file("oud.zvk"));
    k.items[0].excludedCharacters = ""; // the legacy format has no field for it
    k.items[0].expiryDate = 45356;
    k.items.push_back({.groupName = "Werk", .itemName = "Notities", .notes = std::vector<std::string>{"a", "", "b"}});
    writeFile(k.filePath, test::makeLegacyFile(k, "sesam open", "3.5"));

    auto h = readHeader(k.filePath, "sesam open");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->info.majorVersion, 3);
    EXPECT_EQ(h->fileVersion, "3.5");
    auto g = readLegacyVault(*h, deriveKeys("sesam open").low16(), "0000");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->groups.size(), 2u);
    EXPECT_EQ(g->groups[1].groupName, "Werk");
    ASSERT_EQ(g->items.size(), 3u);
    EXPECT_EQ(g->items[0], k.items[0]);
    EXPECT_EQ(g->items[2], k.items[2]);
    // An item without notes was written with an empty note line in its place.
    EXPECT_EQ(g->items[1].notes, std::vector<std::string>{""});
    EXPECT_EQ(g->pin, "2468");

    // The same seed with another password deciphers to garbage: refused, not read as an empty vault.
    auto error = readHeader(k.filePath, "sesamXYZ");
    ASSERT_TRUE(error);
    EXPECT_FALSE(readLegacyVault(*error, deriveKeys("sesamXYZ").low16(), "0000"));
}

TEST(VaultFile, LegacyReaderAcceptsOnlyVersionsThree) {
    test::TempDir d;
    Vault k = example(d.file("oud.zvk"));
    for (const char *version : {"2.9", "1.0"}) {
        writeFile(k.filePath, test::makeLegacyFile(k, "sesam open", version));
        auto h = readHeader(k.filePath, "sesam open");
        ASSERT_TRUE(h) << version;
        auto g = readLegacyVault(*h, deriveKeys("sesam open").low16(), "0000");
        ASSERT_FALSE(g) << version;
        EXPECT_EQ(g.error().code, ErrorCode::NotAVault);
    }
}

// A legacy file of the given blocks (the header string first), as the program of version 3.5 wrote them.
std::string legacyFromBlocks(const std::vector<std::string> &blocks, const std::string &password) {
    const CipherKeys k = deriveKeys(password).low16();
    std::string stream;
    appendLengthString(stream, "Rudavadu\rVersion 3.5.0.0\rCopyright (C) Devozod");
    for (const auto &b : blocks)
        appendLengthString(stream, encryptRaw(b, k.C1 + versionTweak(1, "3.5"), k.C2, k.C3));
    scramble(stream, passwordBytes(password).reveal(), 0, 0);
    return stream;
}

TEST(VaultFile, LegacyClosingTagMustHaveTextAfterIt) {
    test::TempDir d;
    const std::string path = d.file("oud.zvk");
    writeFile(path, legacyFromBlocks({"[10][20]G[21][20][21]", "[60]1234[61] ", "[60][61]"}, "sesam open"));
    auto h = readHeader(path, "sesam open");
    ASSERT_TRUE(h);
    auto g = readLegacyVault(*h, deriveKeys("sesam open").low16(), "0000");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->groups.size(), 1u); // "[20][21]" at the very end adds no empty group
    EXPECT_EQ(g->groups[0].groupName, "G");
    EXPECT_EQ(g->pin, "1234"); // and "[60][61]" sets no empty PIN
}

TEST(VaultFile, LegacyGroupsOfTheSameNameAreReadAsOne) {
    test::TempDir d;
    Vault k = example(d.file("oud.zvk"));
    k.groups = {{"Bank"}, {"Werk"}, {"Bank"}};
    writeFile(k.filePath, test::makeLegacyFile(k, "sesam open", "3.5"));
    auto h = readHeader(k.filePath, "sesam open");
    ASSERT_TRUE(h);
    auto g = readLegacyVault(*h, deriveKeys("sesam open").low16(), "0000");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->groups.size(), 2u);
    EXPECT_EQ(g->items.size(), 2u);
    ASSERT_EQ(g->notices.size(), 1u);
    EXPECT_EQ(g->notices[0].kind, ReadNotice::DuplicateGroupsMerged);
    EXPECT_EQ(g->notices[0].group, "Bank");
}

// Pins the whole file format: a change here breaks every vault already written.
TEST(VaultFile, KnownAnswer) {
    Vault k = example("/kluis/v.zvk");
    std::string file = vaultStream(k, deriveKeys("sesam open")).value();
    scramble(file, "sesam open", 3, 3);
    unsigned char hash[16];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(file.data()), file.size(), nullptr,
                       0);
    char hex[33];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    EXPECT_EQ(file.size(), 1318u);
    EXPECT_STREQ(hex, "a861e6052f06cd11d655554391544a20");
}

} // namespace
} // namespace rv
