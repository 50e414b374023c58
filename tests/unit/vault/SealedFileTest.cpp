/*
 * Tests the sealed vault file. writeSealedVaultFile writes bytes beginning with "RVSEALED",
 * followed by the cost fields, salt, nonce, cipher text and a trailing tag. openVault returns an
 * OpenOutcome whose kind and countdown say whether the file opened, failed and was counted, was
 * damaged, or was unreadable. The attempt counters are read and written with readFileAttempts and
 * writeFileAttempts, outside the password, and the compatible offsets 25 and 27 stay zero. Each
 * test saves a fresh vault at minimum cost in a temporary directory, changes bytes on disk, and
 * opens it again.
 */
#include "vault/SealedFile.h"

#include "base/FileIO.h"
#include "support/TempDir.h"
#include "vault/Attempts.h"
#include "vault/OpenVault.h"

#include <gtest/gtest.h>

#include <chrono>

namespace rv {
namespace {

using test::fileExists;
using test::readFile;
using test::writeFile;

// The password contains multi-byte UTF-8 characters, so key derivation is tested with input that
// is not plain ASCII.
const Secret RightPassword("correct horse \xC3\xA9\xC3\xA9n");

class SealedFile : public ::testing::Test {
protected:
    test::TempDir dir;

    // Its values are searched for later in the raw file bytes, and the empty middle note line must
    // survive sealing.
    static Vault example(const std::string &path) {
        Vault k;
        k.filePath = path;
        k.masterPassword = RightPassword;
        k.pin = "1357";
        k.groups = {{"Priv\xC3\xA9"}, {"Werk"}};
        k.items.push_back({.groupName = "Priv\xC3\xA9", .itemName = "Bank", .password = "zeer-geheim"});
        k.items.push_back({.groupName = "Werk", .itemName = "Post", .URL = "https://post.example"});
        k.items.back().notes = std::vector<std::string>{"regel 1", "", "regel 3"};
        return k;
    }

    // Both counters start at attempts, allowed and left alike, and the minimum cost keeps key
    // derivation short.
    std::string save(const std::string &name, int attempts = 0, SealedCost cost = minimumSealedCost()) {
        Vault k = example(dir.file(name));
        const auto p = static_cast<uint8_t>(attempts);
        EXPECT_TRUE(writeSealedVaultFile(k, cost, p, p));
        return k.filePath;
    }

    // Returns the counters as (allowed, left), read without the password.
    static std::pair<int, int> attempts(const std::string &path) {
        uint8_t a = 0, b = 0;
        EXPECT_TRUE(readFileAttempts(path, a, b));
        return {a, b};
    }
};

TEST_F(SealedFile, RoundTripKeepsTheVaultAndZeroAtTheCompatibleAttemptOffsets) {
    const std::string path = save("kluis.zvk", 3);
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes.substr(0, 8), "RVSEALED");
    EXPECT_EQ(bytes[25], '\0');
    EXPECT_EQ(bytes[27], '\0');
    EXPECT_EQ(attempts(path), std::make_pair(3, 3));
    EXPECT_EQ(fileFormat(path), VaultFormat::Sealed);
    // None of the plaintext appears in the file, so the items, notes and pin are all inside the
    // sealed part.
    for (const char *secret : {"zeer-geheim", "Bank", "post.example", "regel", "1357"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;

    Vault opened;
    const OpenOutcome out = openVault(opened, path, RightPassword);
    ASSERT_EQ(out.kind, OpenOutcome::Opened);
    Vault expected = example(path);
    // The opened vault comes back sorted, so the expected vault is sorted before comparing.
    sortVault(expected);
    EXPECT_EQ(opened.items, expected.items);
    ASSERT_EQ(opened.groups.size(), 2u);
    EXPECT_EQ(opened.groups[0].groupName, "Priv\xC3\xA9");
    EXPECT_EQ(opened.pin, "1357");
    EXPECT_EQ(opened.format, VaultFormat::Sealed);
    EXPECT_EQ(opened.sealedCost, minimumSealedCost());
    EXPECT_EQ(opened.attemptsAllowed, 3);
    EXPECT_FALSE(out.olderVersion);

    // Each save seals under a fresh salt and nonce.
    save("kluis.zvk", 3);
    // Bytes 40–79 span the salt and the start of the nonce, and they must differ after a second
    // save of the same vault.
    EXPECT_NE(readFile(path).substr(40, 40), bytes.substr(40, 40));
}

// The one test at the default cost: the parameters reach the file and take about half a second, not minutes.
TEST_F(SealedFile, DefaultCostIsStoredInTheFile) {
    const auto start = std::chrono::steady_clock::now();
    const std::string path = save("standaard.zvk", 0, defaultSealedCost());
    const auto h = parseSealedHeader(readFile(path));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->cost, defaultSealedCost());
    // 64 << 20 bytes is 64 MiB.
    EXPECT_EQ(h->cost.memLimit, uint64_t(64) << 20);
    Vault opened;
    EXPECT_EQ(openVault(opened, path, RightPassword).kind, OpenOutcome::Opened);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// Every byte under the tag or in the associated data: a change fails as a wrong password, counted.
TEST_F(SealedFile, AChangedByteFailsAsAWrongPasswordAndIsCounted) {
    struct Case {
        const char *what;
        size_t at; // from the end when negative below
        bool fromEnd;
        unsigned char flip;
    };
    // Each offset lies under the tag or in the associated data, so one flipped bit fails exactly
    // like a wrong password and counts left down from 3 to 2.
    const Case cases[] = {
        {"magic's neighbour: reserved byte", 9, false, 0x01},
        {"passes", 12, false, 0x02},
        {"memory", 17, false, 0x01},
        {"zero at offset 24", 24, false, 0x01},
        {"salt", 40, false, 0x80},
        {"nonce", 70, false, 0x01},
        {"cipher text", 100, false, 0x01},
        {"tag", 1, true, 0x01},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh save for each case, so the counters start again at (3, 3).
        const std::string path = save("kluis.zvk", 3);
        std::string bytes = readFile(path);
        const size_t at = c.fromEnd ? bytes.size() - c.at : c.at;
        bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) ^ c.flip);
        writeFile(path, bytes);
        Vault opened;
        const OpenOutcome out = openVault(opened, path, RightPassword);
        EXPECT_EQ(out.kind, OpenOutcome::Failed);
        EXPECT_EQ(out.countdown, AttemptCount::CountedDown);
        EXPECT_EQ(attempts(path), std::make_pair(3, 2));
    }
    // The wrong password itself, for comparison.
    const std::string path = save("kluis.zvk", 3);
    Vault opened;
    EXPECT_EQ(openVault(opened, path, Secret("wrong horse")).kind, OpenOutcome::Failed);
    EXPECT_EQ(attempts(path), std::make_pair(3, 2));
}

// A file cut short or grown (and a changed length field) is damage: nothing counted, no key derived.
TEST_F(SealedFile, ACutOrGrownFileIsDamageAndNothingIsCounted) {
    struct Case {
        const char *what;
        int64_t change; // bytes added (negative: cut)
        int64_t difference;
    };
    for (const Case &c : {Case{"cut by one", -1, -1}, Case{"cut into the header", 0, 0}, Case{"grown", 7, 7}}) {
        SCOPED_TRACE(c.what);
        const std::string path = save("kluis.zvk", 3);
        std::string bytes = readFile(path);
        // This case keeps only 50 bytes, a cut into the header. The other cases remove one byte or
        // append seven.
        if (std::string(c.what) == "cut into the header")
            bytes.resize(50);
        else if (c.change < 0)
            bytes.resize(bytes.size() - 1);
        else
            bytes += std::string(static_cast<size_t>(c.change), 'x');
        writeFile(path, bytes);
        Vault opened;
        const OpenOutcome out = openVault(opened, path, Secret("wrong horse"));
        // A file shorter than the header is a file error; a longer one is damage, with
        // lengthDifference giving the actual size minus the expected one.
        if (bytes.size() < SealedHeaderSize) {
            EXPECT_EQ(out.kind, OpenOutcome::FileError);
        } else {
            EXPECT_EQ(out.kind, OpenOutcome::Damaged);
            EXPECT_EQ(out.lengthDifference, c.difference);
        }
        EXPECT_EQ(out.countdown, AttemptCount::NotCounted);
        // Neither outcome touches the counters.
        EXPECT_EQ(attempts(path), std::make_pair(3, 3));
    }
}

// The attempt bytes change without the password, count down, come back on a good open and destroy the file at zero.
TEST_F(SealedFile, AttemptBytesCountDownRestoreAndDestroyWithoutThePassword) {
    const std::string path = save("kluis.zvk", 2);
    // Only the left counter is lowered, without the password, and the raw compatible bytes stay
    // zero.
    ASSERT_TRUE(writeFileAttempts(path, VaultFormat::Sealed, 2, 1));
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes[25], '\0') << "the compatible attempt offsets stay 0";
    EXPECT_EQ(bytes[27], '\0');
    Vault opened;
    ASSERT_EQ(openVault(opened, path, RightPassword).kind, OpenOutcome::Opened) << "the attempt bytes are not sealed";
    // A successful open restores left to allowed.
    EXPECT_EQ(attempts(path), std::make_pair(2, 2));

    EXPECT_EQ(openVault(opened, path, Secret("fout")).countdown, AttemptCount::CountedDown);
    EXPECT_EQ(attempts(path), std::make_pair(2, 1));
    // With one attempt left, a wrong password destroys the file. What remains is a ".killed" file
    // of the same size holding only zero bytes.
    EXPECT_EQ(openVault(opened, path, Secret("fout")).countdown, AttemptCount::Destroyed);
    EXPECT_FALSE(fileExists(path));
    EXPECT_EQ(readFile(path + ".killed"), std::string(bytes.size(), '\0'));
}

// A header that cannot be one of ours is refused before any work: a later format, or a cost that would hang.
TEST_F(SealedFile, AnUnreadableHeaderIsAFileErrorAndNothingIsCounted) {
    struct Case {
        const char *what;
        size_t at;
        char value;
    };
    // These cases set a format version of 2, a far too high byte in the passes field, a far too
    // high byte in the memory field, and a passes byte of 0.
    for (const Case &c : {Case{"later format version", 8, 2}, Case{"passes far too many", 15, 0x7f},
                          Case{"memory far too much", 23, 0x01}, Case{"no passes", 12, 0}}) {
        SCOPED_TRACE(c.what);
        const std::string path = save("kluis.zvk", 3);
        std::string bytes = readFile(path);
        bytes[c.at] = c.value;
        writeFile(path, bytes);
        Vault opened;
        const auto start = std::chrono::steady_clock::now();
        const OpenOutcome out = openVault(opened, path, RightPassword);
        EXPECT_EQ(out.kind, OpenOutcome::FileError);
        EXPECT_EQ(out.error.code, ErrorCode::BadInput);
        // The error detail names the file path.
        EXPECT_NE(out.error.detail.find(path), std::string::npos);
        EXPECT_EQ(attempts(path), std::make_pair(3, 3));
        // Refused within seconds, before any key derivation at those costs.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

} // namespace
} // namespace rv
