/*
 * Tests openVault end to end on vaults written to a temporary directory. A right password loads
 * the vault and resets the attempt bytes. A wrong one counts down only protected vault or backup
 * names whose bytes fit together, and destroys the file at the last attempt; a failed open leaves
 * the vault in memory as it was. Older versions and both the Windows-1252 and UTF-8 forms of a
 * password open. A length that disagrees with the file is reported as damage rather than as a
 * wrong password, and damaged or random files never open half a vault.
 */
#include "vault/OpenVault.h"

#include "base/Encoding.h"
#include "base/FileIO.h"
#include "support/LegacyWriter.h"
#include "support/TempDir.h"
#include "vault/VaultFile.h"

#include <gtest/gtest.h>

#include <random>

namespace rv {
namespace {

using test::fileExists;
using test::readFile;
using test::writeFile;

const Secret RightPassword("correct horse");
// The wrong password used in every failure case below.
const Secret error("wrong horse");

class OpenVault : public ::testing::Test {
protected:
    test::TempDir dir;

    // Saves a small vault under name with the given attempts (0 = unprotected).
    std::string saveVault(const std::string &name, int attempts = 0) {
        Vault k;
        k.filePath = dir.file(name);
        k.masterPassword = RightPassword;
        k.pin = "1357";
        k.groups = {{"Privé"}};
        k.items.push_back({.groupName = "Privé", .itemName = "Bank", .password = "geheim"});
        // One byte serves as both the allowed and the remaining attempts, so 3 writes 3/3.
        const auto p = static_cast<uint8_t>(attempts);
        EXPECT_TRUE(writeVaultFile(k, deriveKeys(RightPassword.reveal()), p, p));
        return k.filePath;
    }

    // Returns the attempt bytes as (allowed, left).
    static std::pair<int, int> attempts(const std::string &path) {
        uint8_t a = 0, b = 0;
        EXPECT_TRUE(readAttemptBytes(path, a, b));
        return {a, b};
    }

    // A vault in memory that a failed open must leave alone.
    static Vault inUse() {
        Vault k;
        k.groups = {{"Netwerk"}, {"Internet"}};
        k.filePath = "/elders/ander.zvk";
        k.pin = "0000";
        return k;
    }
};

TEST_F(OpenVault, RightPasswordReadsTheVaultAndRestoresAttempts) {
    const std::string path = saveVault("prive.zvk", 3);
    // The file starts at 3 allowed and 1 left; the right password sets left back to allowed,
    // giving 3/3.
    ASSERT_TRUE(writeAttemptBytes(path, 3, 1));
    Vault k;
    const auto out = openVault(k, path, RightPassword);
    ASSERT_EQ(out.kind, OpenOutcome::Opened);
    // A file just written in the current version is not flagged as older.
    EXPECT_FALSE(out.olderVersion);
    EXPECT_EQ(k.filePath, path);
    EXPECT_EQ(k.masterPassword, RightPassword);
    EXPECT_EQ(k.pin, "1357");
    ASSERT_EQ(k.items.size(), 1u);
    EXPECT_EQ(k.items[0].password, "geheim");
    EXPECT_EQ(k.attemptsAllowed, 3);
    EXPECT_EQ(k.attemptsLeft, 3);
    EXPECT_EQ(attempts(path), std::make_pair(3, 3));
}

TEST_F(OpenVault, WrongPasswordsCountDownAndTheLastDestroysTheFile) {
    const std::string path = saveVault("prive.zvk", 3);
    const std::string content = readFile(path);
    Vault k = inUse();

    auto out = openVault(k, path, error);
    EXPECT_EQ(out.kind, OpenOutcome::Failed);
    // Each wrong password takes one attempt off, so 3/3 becomes 3/2.
    EXPECT_EQ(out.countdown, AttemptCount::CountedDown);
    EXPECT_EQ(attempts(path), std::make_pair(3, 2));
    EXPECT_EQ(k.filePath, "/elders/ander.zvk"); // the vault in memory is untouched
    EXPECT_EQ(k.groups.size(), 2u);

    // The right password in between restores every attempt.
    Vault meanwhile;
    ASSERT_EQ(openVault(meanwhile, path, RightPassword).kind, OpenOutcome::Opened);
    EXPECT_EQ(attempts(path), std::make_pair(3, 3));

    // From 3/3 again, two wrong passwords leave 3/1 and the third destroys the file.
    EXPECT_EQ(openVault(k, path, error).countdown, AttemptCount::CountedDown);
    EXPECT_EQ(openVault(k, path, error).countdown, AttemptCount::CountedDown);
    EXPECT_EQ(attempts(path), std::make_pair(3, 1));
    out = openVault(k, path, error);
    EXPECT_EQ(out.countdown, AttemptCount::Destroyed);
    EXPECT_FALSE(fileExists(path));
    // Destruction leaves the full length of the file as zero bytes under the .killed name.
    EXPECT_EQ(readFile(path + ".killed"), std::string(content.size(), '\0'));
}

TEST_F(OpenVault, UnprotectedFilesAndForeignNamesAreNeverCounted) {
    const std::string freeSpace = saveVault("vrij.zvk", 0);
    const std::string freeContent = readFile(freeSpace);
    Vault k;
    // Attempts of 0 mean unprotected, so three wrong passwords change no byte.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(openVault(k, freeSpace, error).countdown, AttemptCount::NotCounted);
    EXPECT_EQ(readFile(freeSpace), freeContent);

    // A protected vault renamed to something that is not a vault name is left alone.
    const std::string otherFile = saveVault("notities.txt", 1);
    const std::string otherContent = readFile(otherFile);
    EXPECT_EQ(openVault(k, otherFile, error).countdown, AttemptCount::NotCounted);
    EXPECT_EQ(readFile(otherFile), otherContent);

    // A backup copy of a vault is counted like the vault.
    const std::string backup = saveVault("prive.zvk.bak20240305_140709#5.0", 2);
    EXPECT_EQ(openVault(k, backup, error).countdown, AttemptCount::CountedDown);

    // A text file with a tab at 25 and a letter at 27 is not a consistent count.
    const std::string text = dir.file("brief.zvk");
    // A tab is byte 9 and 'k' is byte 107, so 9 allowed with 107 left is not a count that fits.
    std::string t(60, 'x');
    t[25] = '\t';
    t[27] = 'k';
    writeFile(text, t);
    EXPECT_EQ(openVault(k, text, error).countdown, AttemptCount::NotCounted);
    EXPECT_EQ(readFile(text), t);
}

TEST_F(OpenVault, AttemptBytesThatDoNotFitTogetherAreNeverCountedOrDestroyed) {
    // allowed / left: more left than allowed, none left, left without a limit, a byte outside 1..9.
    const std::pair<uint8_t, uint8_t> rows[] = {{2, 5}, {1, 2}, {3, 0}, {0, 3}, {9, 10}};
    for (const auto &[allowed, over] : rows) {
        const std::string path = saveVault("prive.zvk", 0);
        ASSERT_TRUE(writeAttemptBytes(path, allowed, over));
        const std::string content = readFile(path);
        Vault k = inUse();
        for (int i = 0; i < 3; ++i) {
            const auto out = openVault(k, path, error);
            EXPECT_EQ(out.kind, OpenOutcome::Failed);
            EXPECT_EQ(out.countdown, AttemptCount::NotCounted) << int(allowed) << "/" << int(over);
        }
        EXPECT_EQ(readFile(path), content) << int(allowed) << "/" << int(over);
        EXPECT_FALSE(fileExists(path + ".killed"));
    }
}

TEST_F(OpenVault, SameSeedWrongPasswordTakesTheFailurePath) {
    const std::string path = saveVault("prive.zvk", 3);
    Vault k = inUse();
    // As the test name says, this password shares the right one's seed yet fails. It is counted
    // like any wrong password, and the vault in memory stays as it was.
    const auto out = openVault(k, path, Secret("correct battery"));
    EXPECT_EQ(out.kind, OpenOutcome::Failed);
    EXPECT_EQ(out.countdown, AttemptCount::CountedDown);
    EXPECT_EQ(k.filePath, "/elders/ander.zvk");
    EXPECT_EQ(k.groups.size(), 2u);
}

TEST_F(OpenVault, OlderVersionsAreReadAndFlagged) {
    Vault source;
    source.groups = {{"G"}};
    source.pin = "5555";
    source.items.push_back({.groupName = "G", .itemName = "I", .password = "w"});
    const std::string v42 = dir.file("v42.zvk"), v35 = dir.file("v35.zvk");
    writeFile(v42, test::makeFileOfVersion(source, RightPassword.reveal(), "4.2"));
    // The 3.5 file is made with 3 allowed and 2 left, and opening it with the right password
    // resets this to 3/3.
    writeFile(v35, test::makeLegacyFile(source, RightPassword.reveal(), "3.5", 3, 2));
    for (const auto &path : {v42, v35}) {
        Vault k;
        const auto out = openVault(k, path, RightPassword);
        ASSERT_EQ(out.kind, OpenOutcome::Opened) << path;
        EXPECT_TRUE(out.olderVersion);
        ASSERT_EQ(k.items.size(), 1u);
        EXPECT_EQ(k.items[0].password, "w");
        EXPECT_EQ(k.pin, "5555");
    }
    EXPECT_EQ(attempts(v35), std::make_pair(3, 3));
}

TEST_F(OpenVault, MissingFileIsAFileError) {
    Vault k = inUse();
    const auto out = openVault(k, dir.file("weg.zvk"), RightPassword);
    EXPECT_EQ(out.kind, OpenOutcome::FileError);
    // A missing file is a file error, not a wrong password, so nothing is counted.
    EXPECT_EQ(out.error.code, ErrorCode::FileMissing);
    EXPECT_EQ(k.filePath, "/elders/ander.zvk");
}

TEST_F(OpenVault, DamagedFilesNeverCrashOrOpenHalfAVault) {
    const std::string path = saveVault("bron.zvk", 0);
    const std::string whole = readFile(path);
    const std::string target = dir.file("schade.zvk");
    Vault k = inUse();
    const auto tryBytes = [&](const std::string &bytes, const std::string &what) {
        writeFile(target, bytes);
        const auto out = openVault(k, target, RightPassword);
        if (out.kind == OpenOutcome::Opened) {
            // Only damage that leaves the text whole may open, and then with everything in it.
            EXPECT_EQ(k.items.size(), 1u) << what;
            // The reset lets the next check tell whether a failed open touched the vault.
            k = inUse();
        } else {
            EXPECT_EQ(k.filePath, "/elders/ander.zvk") << what;
        }
    };

    // Every truncation, including the empty file.
    for (size_t n = 0; n < whole.size(); ++n)
        tryBytes(whole.substr(0, n), "cut at " + std::to_string(n));

    std::mt19937 rng(11);
    // Fifty rounds, each trying up to 2,999 random bytes and then a copy of the real file with one
    // byte changed.
    for (int i = 0; i < 50; ++i) {
        std::string noise(rng() % 3000, '\0');
        for (auto &c : noise)
            c = static_cast<char>(rng());
        tryBytes(noise, "random bytes");
        std::string damaged = whole;
        // XOR with a value from 1 to 255 always changes the chosen byte.
        damaged[rng() % damaged.size()] ^= static_cast<char>(1 + rng() % 255);
        tryBytes(damaged, "one byte changed");
    }
    tryBytes("Dit is gewoon een tekstbestand.\nMet twee regels.\n", "text file");

    // A body length pointing past the end: the password is right, the file is cut short.
    std::string stream = test::makeStream("Rudavadu\rVersion 5.0.0.0\rCopyright (C) Devozod", "3C");
    stream[stream.size() - 6] = '\x7f';
    // Attempts of 0 and 0 make this file unprotected, so the failed open counts nothing.
    scramble(stream, RightPassword.reveal(), 0, 0);
    writeFile(target, stream);
    const auto out = openVault(k, target, RightPassword);
    EXPECT_NE(out.kind, OpenOutcome::Opened);
}

TEST_F(OpenVault, TruncatedBodyWithTheRightPasswordIsDamageNotAWrongPassword) {
    const std::string path = saveVault("prive.zvk", 3);
    std::string bytes = readFile(path);
    Vault k;
    // Unscramble, cut the body, scramble again: the header and the start of the text are right.
    unscramble(bytes, RightPassword.reveal());
    // Dropping the last 40 unscrambled bytes cuts the body while the header still matches the
    // password.
    bytes.resize(bytes.size() - 40);
    scramble(bytes, RightPassword.reveal(), 3, 3);
    writeFile(path, bytes);
    const auto out = openVault(k, path, RightPassword);
    // The right password on a cut body gives BadInput, not a failed open.
    EXPECT_EQ(out.kind, OpenOutcome::FileError);
    EXPECT_EQ(out.error.code, ErrorCode::BadInput);
    EXPECT_EQ(attempts(path), std::make_pair(3, 3)); // not counted: the password was right
}

// A password with "ä": the Windows program keyed its files by the Windows-1252 bytes, this program before by UTF-8.
const std::string Umlaut = "p\xC3\xA4sswort";
const std::string UmlautWindows1252 = "p\xE4sswort";

TEST_F(OpenVault, PasswordOpensFilesKeyedByItsWindows1252AndItsUtf8Form) {
    Vault source;
    source.groups = {{"G"}};
    source.items.push_back({.groupName = "G", .itemName = "I", .password = "w"});
    const std::string windows = dir.file("windows.zvk");
    writeFile(windows, test::makeFileOfVersion(source, UmlautWindows1252, "4.8"));
    // The attempt bytes are written after the file is made, setting 3/3 directly.
    ASSERT_TRUE(writeAttemptBytes(windows, 3, 3));
    const std::string windows35 = dir.file("windows35.zvk");
    writeFile(windows35, test::makeLegacyFile(source, UmlautWindows1252, "3.5", 3, 3));

    // Written under the UTF-8 form, as this program did before.
    const std::string utf8 = dir.file("utf8.zvk");
    source.fileVersion = "5.0";
    // keysFromBytes takes the UTF-8 bytes as they are, giving a file keyed by the form this
    // program used before.
    std::string stream = vaultStream(source, keysFromBytes(Umlaut)).value();
    scramble(stream, Umlaut, 3, 3);
    writeFile(utf8, stream);

    for (const auto &path : {windows, windows35, utf8}) {
        Vault k;
        const auto out = openVault(k, path, Secret(Umlaut));
        ASSERT_EQ(out.kind, OpenOutcome::Opened) << path;
        ASSERT_EQ(k.items.size(), 1u);
        EXPECT_EQ(k.items[0].password, "w");
        // Under any of the three keyings, opening with the right password restores 3/3.
        EXPECT_EQ(attempts(path), std::make_pair(3, 3));
        // Saved again, the file is keyed by the Windows-1252 form.
        k.fileVersion = "5.0";
        ASSERT_TRUE(writeVaultFile(k, deriveKeys(Umlaut), 3, 3));
        // After the save only the Windows-1252 bytes read the header as valid, yet the UTF-8
        // password still opens the file.
        EXPECT_TRUE(readHeaderWithBytes(path, UmlautWindows1252, false)->valid);
        EXPECT_FALSE(readHeaderWithBytes(path, Umlaut, false)->valid);
        EXPECT_EQ(openVault(k, path, Secret(Umlaut)).kind, OpenOutcome::Opened);
    }
    // A wrong password is still counted, once.
    Vault k;
    // One wrong open costs one attempt, from 3/3 to 3/2, even though the password has two byte
    // forms.
    EXPECT_EQ(openVault(k, windows, Secret("p\xC3\xA4sswoord")).countdown, AttemptCount::CountedDown);
    EXPECT_EQ(attempts(windows), std::make_pair(3, 2));
}

TEST_F(OpenVault, OldVersionModeNeverCountsOrDestroys) {
    const std::string path = saveVault("prive.zvk", 1);
    const std::string content = readFile(path);
    Vault k = inUse();
    // With 1 attempt allowed, a single counted wrong password would remove the file, so an
    // unchanged file shows that nothing was counted.
    k.oldVersionMode = true;
    for (const Secret *pw : {&RightPassword, &error}) {
        const auto out = openVault(k, path, *pw);
        EXPECT_EQ(out.kind, OpenOutcome::Failed);
        EXPECT_EQ(out.countdown, AttemptCount::NotCounted);
        EXPECT_EQ(readFile(path), content);
    }
}

// A protected vault whose length changed (an interrupted copy or sync): the right password says so and counts
// nothing; a wrong one still counts.
TEST_F(OpenVault, ChangedLengthWithTheRightPasswordIsDamageNotAFailure) {
    const std::string path = saveVault("prive.zvk", 2);
    const std::string whole = readFile(path);
    const struct {
        std::string bytes;
        // The damaged size minus the whole size, which Damaged must report exactly.
        int64_t difference;
    } cases[] = {
        {whole.substr(0, whole.size() - 1), -1},
        {whole.substr(0, whole.size() - 100), -100},
        {whole.substr(0, 200), 200 - static_cast<int64_t>(whole.size())},
        {whole + std::string(50, '\n'), 50},
        {whole + std::string(4096, 'x'), 4096},
    };
    for (const auto &g : cases) {
        writeFile(path, g.bytes);
        Vault k = inUse();
        const auto out = openVault(k, path, RightPassword);
        // A right password with a wrong length gives Damaged with the size difference, leaves the
        // file untouched and keeps the vault in memory.
        EXPECT_EQ(out.kind, OpenOutcome::Damaged) << g.difference;
        EXPECT_EQ(out.lengthDifference, g.difference);
        EXPECT_EQ(readFile(path), g.bytes) << g.difference;
        EXPECT_EQ(k.filePath, "/elders/ander.zvk");
    }
    writeFile(path, whole.substr(0, whole.size() - 100));
    Vault k;
    // The cut file has 2 allowed: a wrong password takes it to 2/1, and the next wrong one
    // destroys it.
    EXPECT_EQ(openVault(k, path, error).countdown, AttemptCount::CountedDown);
    EXPECT_EQ(openVault(k, path, Secret("correct battery")).countdown,
              AttemptCount::Destroyed); // same seed, other keys
}

TEST_F(OpenVault, LargeVaultCutFarShortIsFound) {
    Vault k;
    k.filePath = dir.file("groot.zvk");
    k.masterPassword = Secret(Umlaut);
    // 50 groups of 100 items, 5,000 items with 40-byte passwords, push the file past 1 MiB.
    for (int g = 0; g < 50; ++g) {
        k.groups.push_back({"Groep " + std::to_string(g)});
        for (int i = 0; i < 100; ++i)
            k.items.push_back({.groupName = k.groups.back().groupName,
                               .itemName = "Item " + std::to_string(i),
                               .URL = "https://www.example.org/" + std::to_string(g * 100 + i),
                               .password = std::string(40, 'p')});
    }
    ASSERT_TRUE(writeVaultFile(k, deriveKeys(Umlaut), 3, 3));
    const std::string whole = readFile(k.filePath);
    ASSERT_GT(whole.size(), 1u << 20);
    // Only the first 5,000 bytes are kept; the open must still report damage rather than a wrong
    // password.
    writeFile(k.filePath, whole.substr(0, 5000));
    Vault blank;
    const auto out = openVault(blank, k.filePath, Secret(Umlaut));
    EXPECT_EQ(out.kind, OpenOutcome::Damaged);
    EXPECT_EQ(out.lengthDifference, 5000 - static_cast<int64_t>(whole.size()));
    // The right password leaves the attempt bytes at 3/3.
    EXPECT_EQ(attempts(k.filePath), std::make_pair(3, 3));
}

// The body must fill the file exactly: a damaged length field, a cut or bytes appended with the right password are
// damage, reported as such; nothing is counted, nothing is opened, the file stays as it was.
TEST_F(OpenVault, BodyLengthThatDisagreesWithTheFileIsDamageNotAWrongPassword) {
    const std::string path = saveVault("prive.zvk", 3);
    std::string stream = readFile(path);
    unscramble(stream, RightPassword.reveal());
    // The offset of the body length is 4 plus the 16-bit number in bytes 0 and 1, low byte first.
    // Bytes 0x2A and 0x01 give 4 + 298 = 302.
    const size_t lengthAt = 4 + (static_cast<unsigned char>(stream[0]) | static_cast<unsigned char>(stream[1]) << 8);

    std::vector<std::pair<std::string, std::string>> cases;
    const auto wrap = [](std::string s) {
        scramble(s, RightPassword.reveal(), 3, 3);
        return s;
    };
    for (int bit = 0; bit < 32; ++bit) {
        std::string s = stream;
        // bit / 8 picks one of the four length bytes and bit % 8 picks the bit within it: bit 13
        // flips 0x20 in the second byte.
        s[lengthAt + size_t(bit / 8)] ^= static_cast<char>(1 << (bit % 8));
        cases.emplace_back("length bit " + std::to_string(bit), wrap(s));
    }
    // Data after the body must also be caught, both as hex-looking text and as a single byte.
    cases.emplace_back("bytes appended", wrap(stream + "3C3C"));
    cases.emplace_back("one byte appended", wrap(stream + "x"));

    for (const auto &[what, bytes] : cases) {
        SCOPED_TRACE(what);
        writeFile(path, bytes);
        Vault k = inUse();
        const auto out = openVault(k, path, RightPassword);
        // Each case is a file error with BadInput, never an open and never a counted failure.
        EXPECT_EQ(out.kind, OpenOutcome::FileError);
        EXPECT_EQ(out.error.code, ErrorCode::BadInput);
        EXPECT_EQ(k.filePath, "/elders/ander.zvk");
        EXPECT_EQ(readFile(path), bytes); // not counted: the password was right
    }
}

} // namespace
} // namespace rv
