/*
 * Exercises FileCommands (new, open, save, the save-first question, reopen at start and opening an
 * old version) against temporary folders. The tests use a prompter that plays queued answers and
 * records every question and message, a fake clock and a diagnostics log. The fixture writes vault
 * files directly in either format with a chosen attempt count. Results are checked from outside:
 * whether the file opens again, its attempt bytes, the window title, the settings file name and
 * the log text. A scripted answer must be queued in the order the command asks, since the prompter
 * replays them as they come.
 */
#include "app/FileCommands.h"

#include "app/Messages.h"
#include "app/TextTable.h"
#include "base/FileIO.h"
#include "fakes/FakeClock.h"
#include "fakes/ScriptedPrompter.h"
#include "support/LegacyWriter.h"
#include "support/TempDir.h"
#include "vault/OpenVault.h"
#include "vault/SealedFile.h"
#include "vault/VaultFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace rv {
namespace {

using test::fileExists;
using test::readFile;
using test::writeFile;

// Master password used for every vault the fixture writes, unless a test passes another.
const std::string RightPassword = "correct horse";

// Looks up the C_UK wording, matching the language SetUp selects, so expected messages compare as
// plain strings.
std::string text(Text id) {
    return std::string(rv::text(C_UK, id));
}

class FileCommandsTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::TempDir config;
    Vault vault;
    Settings inst = defaultSettings(QDate(2024, 3, 5));
    SessionState status;
    ScriptedPrompter prompter;
    Diagnostics diag{config.path()};
    FakeClock clock;
    // Holds the fields above, which are declared and built before it.
    FileCommands cmd{vault, inst, status, prompter, diag, clock, config.path()};

    // Runs before every test, so each one starts from the demonstration vault that init(true)
    // loads, with no file behind it.
    void SetUp() override {
        inst.language = C_UK;
        inst.sealedCost = minimumSealedCost(); // a sealed save in a moment
        // Logging is on so that log() finds the entries each command writes.
        diag.logging = true;
        cmd.init(true);
    }

    // A vault on disk with one item, saved with the given attempts (0 = unprotected).
    std::string saveVault(const std::string &name, int attempts = 0, const std::string &pwd = RightPassword,
                          VaultFormat format = VaultFormat::Zvk, SealedCost cost = minimumSealedCost()) {
        // A one-group, one-item vault, so an opened file is told apart from the two-item
        // demonstration vault.
        Vault k;
        k.filePath = dir.file(name);
        k.masterPassword = Secret(pwd);
        k.groups = {{"Bank"}};
        k.items.push_back({.groupName = "Bank", .itemName = "Spaarrekening", .password = "geheim"});
        // The same count goes into both attempt bytes, so a protected file starts with every
        // attempt left.
        const auto p = static_cast<uint8_t>(attempts);
        // Sealed files take a key cost; the other format takes keys derived from the password.
        if (format == VaultFormat::Sealed)
            EXPECT_TRUE(writeSealedVaultFile(k, cost, p, p));
        else
            EXPECT_TRUE(writeVaultFile(k, deriveKeys(pwd), p, p));
        return k.filePath;
    }

    // Returns the pair as stored; the tests show the first stays at the allowed number while the
    // second counts down, e.g. (3, 2) after one wrong password.
    static std::pair<int, int> attempts(const std::string &path) {
        uint8_t a = 0, b = 0;
        EXPECT_TRUE(readFileAttempts(path, a, b));
        return {a, b};
    }

    // Whether the file opens with the password, in the format expected.
    static bool opensAs(const std::string &path, const std::string &pwd, VaultFormat format) {
        Vault k;
        return openVault(k, path, Secret(pwd)).kind == OpenOutcome::Opened && k.format == format;
    }

    // The demonstration vault is recognised by its two items, the first named "Windows", since a
    // vault read from disk here has one.
    bool isDemo() const { return vault.items.size() == 2 && vault.items[0].itemName == "Windows"; }

    // Empty text when nothing has been logged yet, so find() gives npos instead of reading a
    // missing file.
    std::string log() const { return fileExists(diag.logPath()) ? readFile(diag.logPath()) : std::string(); }
};

TEST_F(FileCommandsTest, InitGivesTheDemonstrationVault) {
    ASSERT_EQ(vault.groups.size(), 2u);
    EXPECT_EQ(vault.groups[0].groupName, "Netwerk");
    EXPECT_EQ(vault.groups[1].groupName, "Internet");
    EXPECT_EQ(vault.items[0].groupName, "Netwerk");
    EXPECT_EQ(vault.items[1].itemName, "Google");
    EXPECT_EQ(vault.items[1].groupName, "Internet");
    EXPECT_EQ(status.title, "Rudavadu [new file]");
    EXPECT_TRUE(vault.filePath.empty());
}

TEST_F(FileCommandsTest, SaveWritesTheVaultAndTiesTheTitleToIt) {
    cmd.setModified(true);
    const std::string path = dir.file("prive.zvk");
    prompter.saveAs(path).newPassword(RightPassword);
    cmd.save();

    // The first question is the save dialog, and its caption carries the folder it starts in.
    EXPECT_EQ(prompter.questions[0].caption, config.path()) << "without a work folder the dialog starts in the config";
    EXPECT_EQ(prompter.messages, std::vector<std::string>{path + " safed."});
    EXPECT_EQ(status.title, "Rudavadu [prive.zvk]");
    EXPECT_EQ(vault.filePath, path);
    EXPECT_TRUE(opensAs(path, RightPassword, VaultFormat::Sealed)) << "a vault never saved is saved sealed";
    // The last question's text is the format offered with the new password: "sealed" when the box
    // is ticked.
    EXPECT_EQ(prompter.questions.back().text, "sealed") << "the strong-encryption box is ticked";
    EXPECT_NE(log().find("BestandBewaar: Saved."), std::string::npos);
}

// A vault with a file is saved over that file: the dialog starts in its folder, whether Save or the save-first
// question asks. Only a vault that was never saved starts in the work folder.
TEST_F(FileCommandsTest, SaveDialogStartsInTheFolderOfTheVaultsFile) {
    inst.workFolder = dir.path() + "/werk";
    const std::string elsewhere = dir.path() + "/Documenten/";
    // Each case names the command to run, the file the vault is tied to, and the folder and name
    // the save dialog should propose.
    struct Case {
        const char *what;
        std::string file;
        std::function<void()> run;
        std::string folder, name;
    };
    const Case cases[] = {
        {"Save", elsewhere + "kluis.zvk", [&] { cmd.save(); }, elsewhere, "kluis.zvk"},
        {"save-first question", elsewhere + "kluis.zvk", [&] { cmd.askSaveFirst(false); }, elsewhere, "kluis.zvk"},
        {"never saved", "", [&] { cmd.save(); }, inst.workFolder, "eerder.zvk"},
    };
    // A name from an earlier save elsewhere: only its file name is reused when the vault has no
    // file, while the folder becomes the work folder.
    status.lastSaveName = "/ergens/eerder.zvk";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vault.filePath = c.file;
        cmd.setModified(true);
        prompter.questions.clear();
        // Save and a never-saved vault go straight to the dialog; the save-first question needs a
        // Yes queued before the dialog can appear.
        if (c.file.empty() || std::string(c.what) == "Save") {
            // A nullopt answer cancels the dialog, so no case writes anything.
            prompter.saveAs(std::nullopt);
        } else {
            prompter.yes().saveAs(std::nullopt);
        }
        c.run();
        ASSERT_FALSE(prompter.questions.empty());
        // For "kluis.zvk" in Documenten the dialog starts in Documenten, not in the work folder.
        EXPECT_EQ(prompter.questions.back().caption, c.folder);
        EXPECT_EQ(prompter.questions.back().text, c.name);
    }
    EXPECT_TRUE(prompter.messages.empty()) << "a cancelled dialog does nothing";
}

// A save that fails leaves the vault tied to the file it came from: title, settings name and the next save's
// proposal all still name that file, and it is not replaced.
TEST_F(FileCommandsTest, AFailedSaveKeepsTheFileTheVaultCameFrom) {
    const std::string path = saveVault("prive.zvk");
    prompter.open(path).secret(RightPassword);
    // Opening ties the vault to path, and this save must not replace it.
    cmd.open();
    cmd.setModified(true);
    const std::string contents = readFile(path);

    // The folder does not exist, so the write fails, and the one message names the target.
    const std::string nowhere = dir.path() + "/bestaat-niet/prive.zvk";
    prompter.saveAs(nowhere).newPassword(RightPassword);
    cmd.save();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find(nowhere), std::string::npos) << prompter.messages[0];
    EXPECT_EQ(vault.filePath, path);
    // The asterisk marks unsaved changes, which remain because nothing was written.
    EXPECT_EQ(status.title, "Rudavadu [prive.zvk*]");
    EXPECT_EQ(cmd.fileForSettings(), path);
    EXPECT_EQ(readFile(path), contents);

    prompter.saveAs(std::nullopt);
    cmd.save();
    EXPECT_EQ(prompter.questions.back().text, "prive.zvk");
    // The proposed folder is the opened file's folder, including the trailing separator.
    EXPECT_EQ(prompter.questions.back().caption, dir.path() + "/");
}

// No path writes a value that holds a line break: the save names the place and writes nothing.
TEST_F(FileCommandsTest, AValueWithALineBreakIsNotSaved) {
    // The demonstration vault's first item is Netwerk / Windows, which is why the message names
    // that place.
    vault.items[0].password = "Nieuw-Geheim-7\n";
    cmd.setModified(true);
    const std::string path = dir.file("kluis.zvk");
    prompter.saveAs(path).newPassword(RightPassword);
    cmd.save();
    ASSERT_EQ(prompter.messages.size(), 1u);
    // The message gives group, item and field, so the user can find the value.
    EXPECT_EQ(prompter.messages[0], "Not saved: a line break in Netwerk / Windows / Password");
    EXPECT_FALSE(fileExists(path));
    EXPECT_TRUE(vault.filePath.empty());
    EXPECT_EQ(status.title, "Rudavadu [new file*]");
}

TEST_F(FileCommandsTest, SaveWithoutPasswordWritesNothing) {
    cmd.setModified(true);
    vault.masterPassword = Secret("vorig wachtwoord");
    const std::string path = dir.file("prive.zvk");
    prompter.saveAs(path).newPassword("");
    cmd.save();
    // An empty new password counts as cancelled and is reported as a wrong password.
    EXPECT_EQ(prompter.messages, std::vector<std::string>{text(Text::PasswordWrong)});
    EXPECT_FALSE(fileExists(path));
    EXPECT_EQ(status.title, "Rudavadu [new file*]");
    EXPECT_TRUE(vault.masterPassword.empty()) << "a cancelled new-password dialog empties the password";
}

TEST_F(FileCommandsTest, SaveBacksUpThePreviousFileOnlyWhenBackupsAreOnAndItExists) {
    struct Case {
        bool makeBackups;
        bool existingFile;
        bool backupCopy;
    };
    // Three cases: backups on with an old file (copied), backups off (no copy), and backups on
    // with no old file (nothing to copy).
    for (const Case g : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(testing::Message() << "backup " << g.makeBackups << ", file " << g.existingFile);
        // A fresh folder per case keeps one case's files out of the next one's checks.
        test::TempDir d;
        inst.makeBackups = g.makeBackups;
        vault.filePath = g.existingFile ? d.file("oud.zvk") : std::string();
        if (g.existingFile) writeFile(vault.filePath, "vorige inhoud");
        prompter.saveAs(d.file("nieuw.zvk")).newPassword(RightPassword);
        cmd.save();
        // The name is fixed because the clock is fake; it is the old file's name plus a suffix
        // with the moment of saving.
        const std::string backupCopy = d.file("oud.zvk.bak20240305_140709#5.0");
        EXPECT_EQ(fileExists(backupCopy), g.backupCopy);
        if (g.backupCopy) {
            EXPECT_EQ(readFile(backupCopy), "vorige inhoud");
        }
        // In every case the new file is written, sealed because the vault had never been saved
        // sealed or otherwise.
        EXPECT_TRUE(opensAs(d.file("nieuw.zvk"), RightPassword, VaultFormat::Sealed));
        // Messages are cleared so each case's saved-message does not pile up.
        prompter.messages.clear();
    }
}

TEST_F(FileCommandsTest, SaveStampsTheAttemptsOnlyWhenBothSwitchesAreOn) {
    struct Case {
        bool bruteForceSwitch, bruteForceProtection;
        int attemptLimit;
        std::pair<int, int> bytes;
    };
    // Only when the session switch and the setting are both on does the limit go into the file; a
    // limit of 9 gives (9, 9).
    for (const Case &g : {Case{true, true, 3, {3, 3}}, Case{false, true, 3, {0, 0}}, Case{true, false, 3, {0, 0}},
                          Case{true, true, 9, {9, 9}}}) {
        status.bruteForceSwitch = g.bruteForceSwitch;
        inst.bruteForceProtection = g.bruteForceProtection;
        inst.attemptLimit = g.attemptLimit;
        const std::string path = dir.file("bfp.zvk");
        prompter.saveAs(path).newPassword(RightPassword);
        cmd.save();
        EXPECT_EQ(attempts(path), g.bytes) << g.bruteForceSwitch << g.bruteForceProtection << g.attemptLimit;
    }
}

TEST_F(FileCommandsTest, OpenReadsTheVault) {
    const std::string path = saveVault("prive.zvk");
    prompter.open(path).secret(RightPassword);
    cmd.open();
    // Index 1 because question 0 is the open dialog; the password question names the file.
    EXPECT_EQ(prompter.questions[1].caption, "Input");
    EXPECT_EQ(prompter.questions[1].text, "Input password for prive.zvk:");
    ASSERT_EQ(vault.items.size(), 1u);
    EXPECT_EQ(vault.items[0].password, "geheim");
    EXPECT_EQ(vault.filePath, path);
    EXPECT_EQ(status.title, "Rudavadu [prive.zvk]");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_NE(log().find("BestandOpen: File opened."), std::string::npos);

    // The open dialog proposes the name it was last given.
    prompter.open(std::nullopt);
    // A nullopt answer cancels the open dialog, so only its proposed name is checked.
    cmd.open();
    EXPECT_EQ(prompter.questions.back().text, "prive.zvk");
}

TEST_F(FileCommandsTest, OpenWithCancelledPromptKeepsVaultTitleAndFileName) {
    const std::string previous = saveVault("vorige.zvk");
    prompter.open(previous).secret(RightPassword);
    cmd.open();
    cmd.setModified(true);

    const std::string other = saveVault("ander.zvk");
    // No answers the save-first question raised by the unsaved change; the empty password then
    // cancels the open.
    prompter.no().open(other).secret("");
    cmd.open();
    EXPECT_EQ(prompter.messages, std::vector<std::string>{text(Text::PasswordWrong)});
    EXPECT_EQ(status.title, "Rudavadu [vorige.zvk*]");
    EXPECT_EQ(vault.filePath, previous) << "a later save must not back up a file the user did not open";
    EXPECT_EQ(vault.items.size(), 1u);
    // This entry comes from the first, successful open; the cancelled one leaves the log as it
    // was.
    EXPECT_NE(log().find("File opened."), std::string::npos);
}

TEST_F(FileCommandsTest, SaveFirstQuestionOnOpenSavesWithBackup) {
    const std::string previous = saveVault("vorige.zvk");
    prompter.open(previous).secret(RightPassword);
    cmd.open();
    cmd.setModified(true);
    const std::string oldContent = readFile(previous);

    const std::string other = saveVault("ander.zvk");
    prompter.questions.clear();
    // Yes saves over the previous file with a new password, then the open dialog is cancelled, so
    // the saved vault stays loaded.
    prompter.yes().saveAs(previous).newPassword("nieuw wachtwoord").open(std::nullopt);
    cmd.open();
    EXPECT_EQ(prompter.questions[0].caption, "CONFIRMATION");
    EXPECT_EQ(prompter.questions[0].text, text(Text::SaveChanges));
    // Saving over an existing file with backups on keeps its old bytes under the timestamped name.
    EXPECT_EQ(readFile(previous + ".bak20240305_140709#5.0"), oldContent);
    EXPECT_TRUE(savedFileReadsBack(previous, "nieuw wachtwoord"));
    // No asterisk: the save cleared the modified mark, and the cancelled open changed nothing.
    EXPECT_EQ(status.title, "Rudavadu [vorige.zvk]");
}

TEST_F(FileCommandsTest, SaveFirstQuestionOnNewSavesWithoutBackup) {
    inst.makeBackups = true;
    const std::string previous = saveVault("vorige.zvk");
    prompter.open(previous).secret(RightPassword);
    cmd.open();
    cmd.setModified(true);

    prompter.yes().saveAs(previous).newPassword("nieuw wachtwoord");
    cmd.newVault();
    EXPECT_TRUE(savedFileReadsBack(previous, "nieuw wachtwoord"));
    // A save prompted by New makes no backup copy, unlike the same save prompted by Open.
    EXPECT_FALSE(fileExists(previous + ".bak20240305_140709#5.0"));
    EXPECT_TRUE(isDemo());

    // The new vault has no file: the save dialog proposes the name it was last given.
    cmd.setModified(true);
    prompter.questions.clear();
    prompter.yes().saveAs(std::nullopt);
    cmd.newVault();
    // Index 1 because question 0 is the save-first question; the dialog then proposes the last
    // name saved.
    EXPECT_EQ(prompter.questions.at(1).text, "vorige.zvk");
}

// Both formats count alike; the sealed format keeps its attempt bytes elsewhere and 0 at offsets 25 and 27.
TEST_F(FileCommandsTest, WrongPasswordsCountDownAndDestroyTheFile) {
    inst.attemptLimit = 3;
    // The same script runs against a zvk file and a sealed file, each protected with 3 attempts.
    for (const VaultFormat format : {VaultFormat::Zvk, VaultFormat::Sealed}) {
        SCOPED_TRACE(format == VaultFormat::Sealed ? "sealed" : "zvk");
        const std::string path = saveVault("prive.zvk", 3, RightPassword, format);
        const std::string content = readFile(path);
        prompter.messages.clear();

        prompter.open(path).secret("fout1");
        cmd.open();
        // The caption counts from the file: allowed 3, left 3, so this is attempt 3 - 3 + 1 = 1 of
        // the limit 3.
        EXPECT_EQ(prompter.questions.back().caption, "Input (Attempt 1 of 3)");
        EXPECT_EQ(prompter.messages, std::vector<std::string>{text(Text::NotAVault)});
        EXPECT_EQ(attempts(path), std::make_pair(3, 2));
        // A failed open falls back to the demonstration vault, not to an empty one.
        EXPECT_TRUE(isDemo());

        prompter.open(path).secret("fout2");
        cmd.open();
        EXPECT_EQ(prompter.questions.back().caption, "Input (Attempt 2 of 3)");

        // A good password restores every attempt.
        prompter.open(path).secret(RightPassword);
        cmd.open();
        // Two wrong passwords left 1 attempt, so this is attempt 3 of 3, and the right password
        // resets the bytes to (3, 3).
        EXPECT_EQ(prompter.questions.back().caption, "Input (Attempt 3 of 3)");
        EXPECT_EQ(attempts(path), std::make_pair(3, 3));
        EXPECT_EQ(vault.filePath, path);
        EXPECT_EQ(vault.format, format);

        prompter.messages.clear();
        // With every attempt restored, the third wrong password in a row uses up the last one and
        // destroys the file.
        for (const char *error : {"a", "b", "c"}) {
            prompter.open(path).secret(error);
            cmd.open();
        }
        EXPECT_EQ(prompter.messages, (std::vector<std::string>{text(Text::NotAVault), text(Text::NotAVault),
                                                               text(Text::NotAVault), text(Text::FileDestroyed)}));
        EXPECT_FALSE(fileExists(path));
        // The file is renamed with ".killed" and overwritten with zero bytes of its old length.
        EXPECT_EQ(readFile(path + ".killed"), std::string(content.size(), '\0'));
        EXPECT_TRUE(isDemo());
        // The destroyed file is let go, so the title goes back to a new file.
        EXPECT_TRUE(vault.filePath.empty());
        EXPECT_EQ(status.title, "Rudavadu [new file]");
    }
}

// A save proposes the format the vault has (sealed for one never saved) and writes the one chosen; a save never
// lowers the key cost of the sealed file the vault came from.
TEST_F(FileCommandsTest, SaveKeepsTheFormatOfTheVaultUnlessTheUserChangesIt) {
    struct Case {
        const char *what;
        VaultFormat from;
        // std::nullopt leaves the box as proposed; true or false ticks or unticks it.
        std::optional<bool> box; // nothing: left as proposed
        const char *proposed;
        VaultFormat written;
    };
    const Case cases[] = {
        {"zvk, as proposed", VaultFormat::Zvk, std::nullopt, "zvk", VaultFormat::Zvk},
        {"zvk, box ticked", VaultFormat::Zvk, true, "zvk", VaultFormat::Sealed},
        {"sealed, as proposed", VaultFormat::Sealed, std::nullopt, "sealed", VaultFormat::Sealed},
        {"sealed, box unticked", VaultFormat::Sealed, false, "sealed", VaultFormat::Zvk},
    };
    // A cost above the minimum in both fields, so a save that resets it to the minimum would show.
    const SealedCost raised{2, minimumSealedCost().memLimit + 1024};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = saveVault("kluis.zvk", 0, RightPassword, c.from, raised);
        prompter.open(path).secret(RightPassword);
        cmd.open();
        ASSERT_EQ(vault.format, c.from);
        prompter.questions.clear();
        prompter.saveAs(path).newPassword("nieuw wachtwoord", c.box);
        cmd.save();
        EXPECT_EQ(prompter.questions.back().text, c.proposed);
        EXPECT_TRUE(opensAs(path, "nieuw wachtwoord", c.written));
        // fileFormat reads the format from the bytes on disk, independent of whether the file
        // opens.
        EXPECT_EQ(fileFormat(path), c.written);
        EXPECT_EQ(vault.format, c.written) << "the next save proposes the format just written";
        if (c.written == VaultFormat::Sealed) {
            const auto h = parseSealedHeader(readFile(path));
            ASSERT_TRUE(h);
            // From a sealed file the raised cost is kept; from zvk the cost is the configured one,
            // the minimum set in SetUp.
            EXPECT_EQ(h->cost, c.from == VaultFormat::Sealed ? raised : minimumSealedCost());
        }
    }
}

TEST_F(FileCommandsTest, ConfiguredAttemptsShowInTheCaptionButTheFileCounts) {
    inst.attemptLimit = 5;
    const std::string path = saveVault("prive.zvk", 3);
    // Allowed 3 with 2 left, as if one wrong password had already been typed.
    ASSERT_TRUE(writeAttemptBytes(path, 3, 2));
    prompter.open(path).secret("fout");
    cmd.open();
    // The attempt number comes from the file (3 - 2 + 1 = 2) and the total from the setting (5);
    // the wrong password leaves (3, 1).
    EXPECT_EQ(prompter.questions.back().caption, "Input (Attempt 2 of 5)");
    EXPECT_EQ(attempts(path), std::make_pair(3, 1));

    // Without the setting the file's own number of allowed attempts is the total, never "of 0".
    inst.attemptLimit = 0;
    prompter.open(path).secret("fout");
    cmd.open();
    // With the setting at 0 the file's own 3 is the total: 3 - 1 + 1 = 3 of 3.
    EXPECT_EQ(prompter.questions.back().caption, "Input (Attempt 3 of 3)");
}

TEST_F(FileCommandsTest, AFileThatIsNoVaultIsNeverChanged) {
    // Non-zero bytes sit at offsets 25 and 27, where the zvk format keeps its attempt bytes; these
    // files must not be counted down.
    std::string bytes(64, 'x');
    bytes[25] = '\t';
    bytes[27] = 'a';
    for (const char *name : {"notities.txt", "notities.zvk"}) {
        const std::string path = dir.file(name);
        writeFile(path, bytes);
        prompter.open(path).secret(RightPassword);
        cmd.open();
        EXPECT_EQ(readFile(path), bytes) << name;
    }
    EXPECT_EQ(prompter.messages, (std::vector<std::string>{text(Text::NotAVault), text(Text::NotAVault)}));
}

TEST_F(FileCommandsTest, OlderVersionIsReportedAndMarksTheVaultModified) {
    Vault k;
    k.groups = {{"Bank"}};
    const std::string path = dir.file("oud.zvk");
    // A file stamped as an older version, which the current reader still opens.
    writeFile(path, test::makeFileOfVersion(k, RightPassword, "4.2"));
    inst.messageLevel = 1;
    prompter.open(path).secret(RightPassword);
    cmd.open();
    EXPECT_EQ(prompter.messages,
              std::vector<std::string>{text(Text::OlderVersionSaved) + "\n" + text(Text::SaveInThisVersion)});
    // The asterisk marks the vault modified so that the next save writes it in the current
    // version.
    EXPECT_EQ(status.title, "Rudavadu [oud.zvk*]");

    inst.messageLevel = 0;
    prompter.messages.clear();
    // No answers the save-first question raised by the vault the previous open marked modified.
    prompter.no().open(path).secret(RightPassword);
    cmd.open();
    EXPECT_TRUE(prompter.messages.empty()) << "message level 0 hides the version message";
    EXPECT_EQ(status.title, "Rudavadu [oud.zvk*]");
}

TEST_F(FileCommandsTest, NewAnsweringNoGivesTheDemonstrationVaultAndDefaultPin) {
    const std::string path = saveVault("prive.zvk");
    prompter.open(path).secret(RightPassword);
    cmd.open();
    vault.pin = "9876";
    cmd.setModified(true);
    const std::string content = readFile(path);

    prompter.no();
    cmd.newVault();
    EXPECT_TRUE(isDemo());
    EXPECT_EQ(status.title, "Rudavadu [new file]");
    // New also resets the PIN to the default, not just the items.
    EXPECT_EQ(vault.pin, "0000");
    // Answering No writes nothing, so the previously opened file keeps its bytes.
    EXPECT_EQ(readFile(path), content);
    EXPECT_NE(log().find("BestandNieuw: New file created."), std::string::npos);
}

// "Save first?" answered Yes: the calling command goes on only when the vault was saved. A cancelled dialog or
// password, or a write that fails, stops New and Open with the vault as it was.
TEST_F(FileCommandsTest, YesToSaveFirstThenNoSaveStopsNewAndOpen) {
    const std::string nowhere = dir.path() + "/bestaat-niet/kluis.zvk";
    struct Failure {
        const char *what;
        std::function<void()> script;
        // "in part" because the write-failure message is matched only by the path it contains.
        std::string message; // what the one message says (in part); empty: the user cancelled, nothing is said
    };
    const Failure failures[] = {
        {"dialog cancelled", [&] { prompter.yes().saveAs(std::nullopt); }, ""},
        {"password cancelled", [&] { prompter.yes().saveAs(dir.file("kluis.zvk")).newPassword(""); },
         text(Text::PasswordWrong)},
        {"write fails", [&] { prompter.yes().saveAs(nowhere).newPassword(RightPassword); }, nowhere},
    };
    for (const char *command : {"New", "Open"}) {
        for (const Failure &f : failures) {
            SCOPED_TRACE(std::string(command) + ", " + f.what);
            // An added group stands for the unsaved change; it must still be there after each
            // failed save.
            vault.groups.push_back({"Eigen"});
            cmd.setModified(true);
            prompter.messages.clear();
            f.script();
            if (std::string(command) == "New") {
                cmd.newVault();
            } else {
                EXPECT_FALSE(cmd.open());
            }
            if (f.message.empty()) {
                EXPECT_TRUE(prompter.messages.empty());
            } else {
                ASSERT_EQ(prompter.messages.size(), 1u);
                EXPECT_NE(prompter.messages[0].find(f.message), std::string::npos) << prompter.messages[0];
            }
            EXPECT_TRUE(std::any_of(vault.groups.begin(), vault.groups.end(),
                                    [](const Group &g) { return g.groupName == "Eigen"; }));
            // The group is removed again so the next case starts from the same vault.
            vault.groups.erase(std::remove_if(vault.groups.begin(), vault.groups.end(),
                                              [](const Group &g) { return g.groupName == "Eigen"; }),
                               vault.groups.end());
            // Still tied to no file and still modified, because the vault in these cases never
            // left the demonstration one.
            EXPECT_EQ(status.title, "Rudavadu [new file*]");
            EXPECT_FALSE(fileExists(dir.file("kluis.zvk")));
        }
    }
    // Neither command went ahead in any case, so neither log entry was ever written.
    EXPECT_EQ(log().find("New file created."), std::string::npos);
    EXPECT_EQ(log().find("File opened."), std::string::npos);
}

TEST_F(FileCommandsTest, ReopenAtStart) {
    const std::string path = saveVault("prive.zvk");

    prompter.secret(RightPassword);
    cmd.reopenAtStart(path);
    EXPECT_EQ(vault.filePath, path);
    EXPECT_EQ(vault.items.size(), 1u);

    // Brings back the demonstration vault, so the second reopen starts without a file.
    cmd.init(true);
    prompter.secret("");
    cmd.reopenAtStart(path);
    EXPECT_TRUE(vault.filePath.empty());
    EXPECT_TRUE(isDemo());
    EXPECT_EQ(prompter.messages, std::vector<std::string>{text(Text::PasswordWrong)});
}

// A reopen that fails (cancelled, mistyped, the file not there) leaves the settings naming the vault for the next
// start, until another vault is opened, created or saved; a destroyed file is forgotten.
TEST_F(FileCommandsTest, AFailedReopenKeepsTheVaultForTheNextStart) {
    inst.attemptLimit = 3;
    const std::string path = saveVault("prive.zvk", 3);
    const std::string other = saveVault("ander.zvk");
    // The failures: a cancelled password, a wrong password (which uses one attempt) and a file
    // that does not exist.
    const std::function<void()> failedReopens[] = {
        [&] {
            prompter.secret("");
            cmd.reopenAtStart(path);
        },
        [&] {
            prompter.secret("mistyped");
            cmd.reopenAtStart(path);
        },
        [&] { cmd.reopenAtStart(dir.file("niet-aangekoppeld.zvk")); },
    };
    for (const auto &reopen : failedReopens) {
        reopen();
        EXPECT_TRUE(isDemo());
        EXPECT_NE(cmd.fileForSettings(), "");
        // The remembered name is a file in the test folder, not an empty one.
        EXPECT_EQ(cmd.fileForSettings().find(dir.path()), 0u);
    }
    struct Then {
        const char *what;
        std::function<void()> run;
        std::string remembered;
    };
    // Each step is paired with the name the settings should then remember: a failed open of
    // another file changes nothing, New forgets, and a save or an open names its file.
    const Then thens[] = {
        {"a failed open of another file",
         [&] {
             prompter.open(other).secret("fout");
             cmd.open();
         },
         path},
        {"New", [&] { cmd.newVault(); }, ""},
        {"a save",
         [&] {
             prompter.saveAs(dir.file("nieuw.zvk")).newPassword(RightPassword);
             cmd.save();
         },
         dir.file("nieuw.zvk")},
        {"an open",
         [&] {
             prompter.open(other).secret(RightPassword);
             cmd.open();
         },
         other},
    };
    for (const Then &t : thens) {
        SCOPED_TRACE(t.what);
        // A cancelled reopen first, so every step starts with path remembered.
        prompter.secret("");
        cmd.reopenAtStart(path);
        t.run();
        EXPECT_EQ(cmd.fileForSettings(), t.remembered);
    }
    cmd.init(true);
    for (const char *wrong : {"a", "b"}) { // 2 attempts were left
        prompter.secret(wrong);
        cmd.reopenAtStart(path);
    }
    EXPECT_FALSE(fileExists(path));
    // Two more wrong passwords use up the last attempts and destroy the file, and the settings
    // forget it.
    EXPECT_EQ(cmd.fileForSettings(), "") << "a destroyed vault is not asked for again";
}

TEST_F(FileCommandsTest, ReopenOfAMissingFileNamesItOnceAndKeepsTheDemonstrationVault) {
    const std::string gone = dir.file("verhuisd.zvk");
    cmd.reopenAtStart(gone);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find(gone), std::string::npos);
    EXPECT_TRUE(prompter.questions.empty()) << "no password is asked for a file that is not there";
    EXPECT_TRUE(vault.filePath.empty());
    EXPECT_TRUE(isDemo());
}

TEST_F(FileCommandsTest, OpenOldVersionAsksFirstThenOpensAndSaves) {
    // No to the first question stops the command after its one explanatory message.
    prompter.no();
    cmd.openOldVersion();
    EXPECT_EQ(prompter.messages, std::vector<std::string>{text(Text::OldVersionOnly)});
    EXPECT_EQ(prompter.questions[0].caption, text(Text::OpenOldVersionCaption));

    // A file of a version before 2.3 is not readable by any reader, so the open fails; the save follows anyway.
    const std::string path = saveVault("prive.zvk");
    prompter.messages.clear();
    // The answers run in order: Yes to the question, the file, its password, and a cancelled save
    // dialog after the failed open.
    prompter.yes().open(path).secret(RightPassword).saveAs(std::nullopt);
    cmd.openOldVersion();
    EXPECT_FALSE(vault.oldVersionMode) << "the old mode is on only during the open";
    EXPECT_EQ(prompter.messages, (std::vector<std::string>{text(Text::OldVersionOnly), text(Text::NotAVault)}));
}

TEST_F(FileCommandsTest, OpenOldVersionNeverCountsDownAProtectedVault) {
    const std::string path = saveVault("prive.zvk", 2);
    const std::string content = readFile(path);
    // Three runs against a file with 2 attempts: a countdown would have destroyed it by now.
    for (int i = 0; i < 3; ++i) {
        prompter.messages.clear();
        prompter.yes().open(path).secret(RightPassword).saveAs(std::nullopt);
        cmd.openOldVersion();
        EXPECT_EQ(prompter.messages, (std::vector<std::string>{text(Text::OldVersionOnly), text(Text::NotAVault)}));
        // The bytes never change, so no attempt byte was written.
        EXPECT_EQ(readFile(path), content);
    }
}

TEST_F(FileCommandsTest, OpenTellsOfADamagedVaultAndOfMergedGroups) {
    const std::string path = saveVault("prive.zvk", 3);
    const std::string whole = readFile(path);
    // Cutting 7 bytes off the end makes the length check report the shortfall.
    writeFile(path, whole.substr(0, whole.size() - 7));
    prompter.open(path).secret(RightPassword);
    cmd.open();
    EXPECT_EQ(prompter.messages, std::vector<std::string>{damagedLengthText(C_UK, path, -7)});
    EXPECT_NE(prompter.messages[0].find("7 bytes are missing"), std::string::npos);
    // A damaged file is reported without using an attempt.
    EXPECT_EQ(attempts(path), std::make_pair(3, 3));
    EXPECT_TRUE(isDemo());

    // A vault whose text holds two groups of one name, as an import or an old file may leave it.
    const std::string text =
        "<Header>\r\t<Product: Rudavadu>\r</Header>\r<Group>\r<Name: Bank>\r<Item>\r<Name: a>\r</Item>\r</Group>\r"
        "<Group>\r<Name: Bank>\r<Item>\r<Name: b>\r</Item>\r</Group>\r";
    const CipherKeys k = deriveKeys(RightPassword);
    // Assembled by hand from header and encrypted text, so the file can hold two groups of one
    // name, which the writer would not produce.
    std::string stream = test::makeStream(headerText(), encrypt(text, k.C1, k.C2, k.C3));
    scramble(stream, RightPassword, 0, 0);
    writeFile(path, stream);
    prompter.messages.clear();
    prompter.open(path).secret(RightPassword);
    cmd.open();
    // The two groups are merged into one that holds both items, and the one message names the
    // merged group.
    ASSERT_EQ(vault.groups.size(), 1u);
    EXPECT_EQ(vault.items.size(), 2u);
    EXPECT_EQ(prompter.messages,
              std::vector<std::string>{"Groups with the same name were merged into one group (each item is in it "
                                       "once): Bank"});
}

} // namespace
} // namespace rv
