// Inputs the fuzz targets found, kept under tests/data/fuzz/<target>/, each fed to the reader it broke, with the
// property that broke written out. Also a plain fixture for each fault, so that the test says what went wrong.

#include "app/Settings.h"
#include "base/Encoding.h"
#include "base/FileIO.h"
#include "fakes/FakeSecretStore.h"
#include "support/LegacyWriter.h"
#include "support/TempDir.h"
#include "vault/Backup.h"
#include "vault/RecordText.h"
#include "vault/VaultFile.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace rv;
using rv::test::TempDir;

namespace {

std::string found(const std::string &target, const std::string &name) {
    const auto path = std::filesystem::path(RV_TEST_DATA) / "fuzz" / target / name;
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    return test::readFile(path.string());
}

// Every text of the vault is one line: the record text cannot hold a line break inside a value.
void expectSingleLines(const VaultContents &g) {
    const auto isSingleLine = [](const std::string &s) { return s.find_first_of("\r\n") == std::string::npos; };
    for (const auto &group : g.groups) {
        EXPECT_TRUE(isSingleLine(group.groupName));
    }
    EXPECT_TRUE(isSingleLine(g.pin));
    for (const auto &i : g.items) {
        for (const auto *field :
             {&i.groupName, &i.itemName, &i.URL, &i.userName, &i.password, &i.Extra, &i.loginSequence}) {
            EXPECT_TRUE(isSingleLine(*field)) << i.itemName;
        }
        for (const auto &line : i.notes.value_or(std::vector<std::string>{})) {
            EXPECT_TRUE(isSingleLine(line));
        }
    }
}

// A record text read, written and read again gives the same text the second time.
void expectFixedPoint(const std::string &text) {
    Vault first;
    readRecordText(text, first);
    const size_t items = first.items.size();
    const std::string written = writeRecordText(first, "5.0").value();
    Vault second;
    readRecordText(written, second);
    EXPECT_LE(second.items.size(), items);
    EXPECT_EQ(writeRecordText(second, "5.0").value(), written);
}

} // namespace

// A legacy file holds values as deciphered text between tags, line breaks and all. Written back in the current
// format, a line break inside a value would end the line: the rest of the value became a line of its own, read as
// a tag when it looks like one. Notes become separate lines; other values keep one line.
TEST(FuzzRegression, LegacyValuesWithLineBreaksStayOneLine) {
    Vault k;
    k.groups = {{"Bank\r\nrekening"}};
    Item i{.groupName = "Bank\r\nrekening", .itemName = "i", .password = "pw\r\t\t<URL: http://evil>"};
    i.notes = std::vector<std::string>{"een\r\ntwee\ndrie", "vier"};
    k.items = {i};
    k.pin = "12\n34";
    VaultHeader h{test::makeLegacyFile(k, "geheim"), {}, "3.5"};
    h.info = unscramble(h.data, "geheim");
    const auto g = readLegacyVault(h, deriveKeys("geheim").low16(), "");
    ASSERT_TRUE(g.ok());
    expectSingleLines(g.value());
    ASSERT_EQ(g->items.size(), 1u);
    EXPECT_EQ(g->items[0].password, "pw \t\t<URL: http://evil>");
    EXPECT_EQ(g->items[0].groupName, "Bank rekening");
    EXPECT_EQ(g->items[0].notes, (std::vector<std::string>{"een", "twee", "drie", "vier"}));

    // The input the fuzzer found: a damaged legacy file that deciphers to values with line breaks.
    VaultHeader foundFile{found("vault", "legacy-line-break-in-value"), {}, {}};
    foundFile.info = unscramble(foundFile.data, "geheim");
    ASSERT_TRUE(headerValid(foundFile.data));
    foundFile.fileVersion =
        std::to_string(foundFile.info.majorVersion) + "." + std::to_string(foundFile.info.minorVersion);
    const auto g2 = readLegacyVault(foundFile, deriveKeys("geheim").low16(), "");
    if (g2) expectSingleLines(g2.value());
}

// Two groups of the same name each wrote every item of that name: every save and open doubled the items.
TEST(FuzzRegression, GroupsOfTheSameNameDoNotMultiplyTheirItems) {
    const std::string text = "<Group>\r\t<Name: G>\r\t<Item>\r\t\t<Name: a>\r\t</Item>\r</Group>\r"
                             "<Group>\r\t<Name: G>\r\t<Item>\r\t\t<Name: b>\r\t</Item>\r</Group>\r";
    Vault k;
    readRecordText(text, k);
    ASSERT_EQ(k.items.size(), 2u);
    Vault back;
    readRecordText(writeRecordText(k, "5.0").value(), back);
    EXPECT_EQ(back.items.size(), 2u);
    expectFixedPoint(text);
    expectFixedPoint(found("recordtext", "duplicate-group-name"));
    // A multi-byte character where the blank after a tag's colon belongs: half of it made the name invalid UTF-8,
    // read differently (and sorted elsewhere) at the next open.
    std::string halfChar = found("recordtext", "multibyte-character-after-the-colon");
    makeUtf8(halfChar);
    expectFixedPoint(halfChar);

    // An export of chosen groups still writes a group once for every time it was chosen.
    const std::vector<std::string> chosen{"G", "G"};
    Vault export_;
    readRecordText(writeRecordText(k, "5.0", &chosen).value(), export_);
    EXPECT_EQ(export_.items.size(), 4u);
}

// Read, written and read again, the settings are what they were (the dialog's OK and every exit write the file).
TEST(FuzzRegression, SettingsReadBackAsTheyWereWritten) {
    TempDir dir;
    const std::string path = dir.file("Rudavadu.cfg");
    test::writeFile(path, found("settings", "empty-file"));
    test::FakeSecretStore keyring;
    const QDate today(2024, 6, 1);
    Settings first = defaultSettings(today);
    ASSERT_TRUE(readSettings(path, first, keyring, today).ok());
    EXPECT_EQ(first.attemptLimit, 0);
    ASSERT_TRUE(writeSettings(path, first, keyring).ok());
    Settings second = defaultSettings(today);
    ASSERT_TRUE(readSettings(path, second, keyring, today).ok());
    EXPECT_EQ(second.attemptLimit, 0) << "an absent BfpAantal reads as 0 and must stay 0, not become 9";

    // A CR inside a line ends the value: the rest is not read, and kept as it was.
    test::writeFile(path, found("settings", "carriage-return-inside-a-line"));
    Settings third = defaultSettings(today);
    ASSERT_TRUE(readSettings(path, third, keyring, today).ok());
    EXPECT_EQ(third.urlKeys[2], "ftp://");
    ASSERT_TRUE(writeSettings(path, third, keyring).ok());
    Settings fourth = defaultSettings(today);
    ASSERT_TRUE(readSettings(path, fourth, keyring, today).ok());
    EXPECT_EQ(fourth.urlKeys, third.urlKeys);
    EXPECT_NE(test::readFile(path).find("Key[3]=ftp://\rE]"), std::string::npos);
}

// The backup copy of a vault counts attempts as the vault does, also when the vault's name begins like a backup's.
TEST(FuzzRegression, BackupOfEveryVaultNameIsAVaultName) {
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58));
    const std::vector<std::string> names{"/a/.zvk.bakl.zvk", "/a/Kluis.zvk", "x.zvk.bak.zvk",
                                         found("backupname", "vault-name-starting-with-zvk-bak")};
    for (const auto &name : names) {
        ASSERT_TRUE(isVaultFileName(name)) << name;
        EXPECT_TRUE(isVaultFileName(backupName(name, moment, "5.0"))) << name;
    }
    EXPECT_FALSE(isVaultFileName("/a/.zvk.bak20240101_000000#5.0")); // no vault name before the backup part
}
