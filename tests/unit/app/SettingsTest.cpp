/*
 * Exercises reading and writing the settings file: readSettings fills a Settings built by
 * defaultSettings for a fixed date and reports in a SettingsReadOutcome whether the file was
 * found, whether reading failed, and whether the SMTP password or the pwned API key was lost,
 * while writeSettings rewrites the file in place. The tests pin down the values read when keys are
 * absent, the exact layout of a fresh file, the per-key parsing rules, and how unknown lines,
 * duplicate keys, CR and NUL bytes survive a rewrite. The two secrets go to a FakeSecretStore or,
 * when it is unavailable or refuses, are sealed with a 32-byte key file beside the settings file.
 * Further tests cover the old base-31 password form, damaged or linked key files, failed writes
 * that must leave the old file whole, and a settings path that is a directory or FIFO.
 */
#include "app/Settings.h"
#include "protection/SmtpPassword.h"

#include "fakes/FakeSecretStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace rv {
namespace {

using test::readFile;
using test::writeFile;

// Fixed reading date so update dates and day distances do not depend on the real clock.
const QDate Today(2024, 3, 15);

// Permission bits of a path, with the file type bits masked off, as compared with 0600.
mode_t modeOf(const std::string &p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

class SettingsTest : public ::testing::Test {
protected:
    test::TempDir d;
    test::FakeSecretStore store;
    // Settings file and key file sit side by side in the temporary folder; the key file holds the
    // key for sealed secrets.
    const std::string ini = d.file("Rudavadu.cfg");
    const std::string key = d.file("Rudavadu.key");

    // Reads into fresh values for Today, as a start of the program would, and optionally hands
    // back the outcome.
    Settings read(SettingsReadOutcome *outcome = nullptr) {
        Settings inst = defaultSettings(Today);
        const SettingsReadOutcome u = readSettings(ini, inst, store, Today);
        if (outcome) *outcome = u;
        return inst;
    }
};

// The key cost of a sealed save can be raised, never lowered, and never beyond what a file may ask; the program does
// not write the keys, and a rewrite keeps them.
TEST_F(SettingsTest, SealedCostCanOnlyBeRaised) {
    // An empty section, values below the standard, values too large and unreadable values all read
    // as the standard; 20 passes and 256 MiB are taken, the MiB turned into bytes by a shift of
    // 20.
    const SealedCost standard = defaultSealedCost();
    struct Case {
        const char *lines;
        SealedCost expected;
    };
    const Case cases[] = {
        {"", standard},
        {"Passes=20\nMemoryMiB=256\n", {20, uint64_t(256) << 20}},
        {"Passes=2\nMemoryMiB=8\n", standard},
        {"Passes=100000\nMemoryMiB=99999999999\n", standard},
        {"Passes=veel\nMemoryMiB=-64\n", standard},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        writeFile(ini, std::string("[STRONG ENCRYPTION]\n") + c.lines);
        const Settings inst = read();
        EXPECT_EQ(inst.sealedCost, c.expected);
        ASSERT_TRUE(writeSettings(ini, inst, store));
        // The hand-written lines must come back verbatim right after the section header.
        EXPECT_TRUE(contains(readFile(ini), std::string("[STRONG ENCRYPTION]\n") + c.lines));
    }
}

// A missing file leaves the fields of absent keys as they were; the second read shows what a blank
// read gives on top of defaultSettings.
TEST_F(SettingsTest, NoFileReadsTheAbsentValues) {
    Settings inst = defaultSettings(Today);
    // Language, pause and key lists keep what they had when their keys are absent.
    inst.language = C_UK;
    inst.defaultPause = 333;
    inst.urlKeys[2] = "ftp://";
    inst.smtpPassword = Secret("van vroeger");
    const SettingsReadOutcome u = readSettings(ini, inst, store, Today);

    // A missing file is not an error: ok() holds while fileFound is false.
    EXPECT_TRUE(u.ok());
    EXPECT_FALSE(u.fileFound);
    EXPECT_FALSE(u.lostSmtpPassword);
    EXPECT_EQ(inst.language, C_UK);
    EXPECT_EQ(inst.defaultPause, 333);
    EXPECT_EQ(inst.urlKeys[2], "ftp://");
    // The test never set userKeys, so this is the built-in list, whose second entry is spelled
    // .eud.
    EXPECT_EQ(inst.userKeys[1], ".eud");

    const Settings blank = read();
    EXPECT_EQ(blank.language, C_NL);
    EXPECT_EQ(blank.messageLevel, 2);
    EXPECT_TRUE(blank.autoUpdateOn);
    EXPECT_EQ(blank.updateInterval, 0);
    EXPECT_EQ(blank.lastUpdateCheck, Today);
    EXPECT_EQ(blank.nextUpdateCheck, Today.addDays(1));
    EXPECT_FALSE(blank.groupsSorted);
    EXPECT_FALSE(blank.itemsSorted);
    EXPECT_TRUE(blank.expiryMessages);
    EXPECT_FALSE(blank.checkPwned);
    EXPECT_EQ(blank.pwnedHost, "haveibeenpwned.com");
    EXPECT_TRUE(blank.pwnedApiKey.empty());
    EXPECT_FALSE(blank.makeBackups);
    EXPECT_EQ(blank.attemptLimit, 0);
    EXPECT_FALSE(blank.bruteForceProtection);
    EXPECT_FALSE(blank.mailEnabled);
    EXPECT_EQ(blank.smtpPort, "25");
    EXPECT_TRUE(blank.smtpPassword.empty());
    EXPECT_EQ(blank.protectMinutes, 5);
    EXPECT_EQ(blank.keyboardSize, 1);
    EXPECT_EQ(blank.stealthMode, 0);
    EXPECT_TRUE(blank.keyboardEnlarge && blank.keyboardBold && blank.keyboardLastVisible);
    EXPECT_EQ(blank.keyboardTime, 1000);
    EXPECT_EQ(blank.lastFile, "");
    EXPECT_EQ(blank.workFolder, "");
}

// Every section and key is written in a fixed order even at its default value, booleans as -1 or 0
// and dates as day-month-year; some written defaults, such as CheckPwned=-1, differ from what a
// read of a missing key gives, so an absent key is not the same as a freshly written one.
TEST_F(SettingsTest, FreshFileHasEveryKeyInWriteOrder) {
    Settings inst = defaultSettings(Today);
    inst.lastFile = "/home/an/Kluis.zvk";
    ASSERT_TRUE(writeSettings(ini, inst, store));
    EXPECT_EQ(readFile(ini), "[FILE]\nName=/home/an/Kluis.zvk\n\n"
                             "[LANGUAGE]\nTaal=NL\n\n"
                             "[TIME]\nSleep=1000\n\n"
                             "[GROUPS]\nSorted=0\n\n"
                             "[ITEMS]\nSorted=0\n\n"
                             "[DATE]\nMessage=-1\n\n"
                             "[UPDATE]\nAuto=0\nInterval=0\nLastDate=15-03-2024\nNextDate=16-03-2024\n\n"
                             "[WORKFOLDER]\nFolder=\n\n"
                             "[MODUS]\nSMode=2\n\n"
                             "[PROTECTION]\nPinProtect=0\nProtectTime=5\nProtectOnMinimize=0\nDefaultPin=0000\n\n"
                             "[STEALTH]\nKeyboardSize=1\nStealthMode=0\nKeyboardEnlarge=-1\nKeyboardBold=-1\n"
                             "KeyboardLastVisible=-1\nKeyboardTime=1000\n\n"
                             "[URLKEYS]\nKey[1]=.com\nKey[2]=.edu\nKey[3]=http://\nKey[4]=.nl\nKey[5]=https://\n"
                             "Key[6]=www.\n\n"
                             "[USERKEYS]\nKey[1]=.com\nKey[2]=.eud\nKey[3]=.nl\nKey[4]=@gmail.com\n"
                             "Key[5]=@outlook.com\nKey[6]=@yahoo.com\n\n"
                             "[BRUTE FORCE PROTECTION]\nBfp=0\nBfpAantal=\nMail=0\nSMTPHost=\nSMTPPort=25\n"
                             "SMTPUser=\nSMTPPwd=\nSafeAddress=\nMailFrom=\nAnti-Spam=\n\n"
                             "[PWNED]\nCheckPwned=-1\nHost=haveibeenpwned.com\nApiKey=\n\n"
                             "[BACKUP]\nAuto_Backup=-1\n\n"
                             "[LOGIN]\nBrowser=\n\n"
                             "[ONLINE]\nHost=www.devozod.nl\nCaBundle=\n");
    // The file is readable and writable by its owner only.
    EXPECT_EQ(modeOf(ini), 0600u);
    EXPECT_FALSE(test::fileExists(key)); // no password, no key
}

// The three ways the secret store can behave: usable, not present, or present but refusing to
// store.
enum class Storage { Keyring, NoKeyring, KeyringRefuses };

class SettingsRoundTrip : public SettingsTest, public ::testing::WithParamInterface<Storage> {};

// Every field comes back equal, including non-ASCII paths and the password, yet neither secret
// appears in the file; a working store gets the values and the file only a keyring: marker,
// otherwise both are sealed: in the file under a new 32-byte key file of mode 0600 and the store
// stays empty.
TEST_P(SettingsRoundTrip, ReadsBackWhatItWroteWithoutThePasswordInTheClear) {
    store.isAvailable = GetParam() != Storage::NoKeyring;
    store.refuseWrites = GetParam() == Storage::KeyringRefuses;
    // Symbols and multibyte characters make any re-encoding of the password show in the
    // comparison.
    const std::string password = "Zeer$geheim-é€42";

    Settings out = defaultSettings(Today);
    out.language = C_UK;
    out.defaultPause = 1750;
    out.groupsSorted = out.itemsSorted = true;
    out.expiryMessages = false;
    out.autoUpdateOn = true;
    out.updateInterval = 2;
    out.lastUpdateCheck = QDate(2023, 12, 31);
    out.nextUpdateCheck = QDate(2024, 1, 7);
    out.workFolder = "/home/an/Kluizen";
    out.messageLevel = 4;
    out.pinProtect = out.pinMinimize = true;
    out.protectMinutes = 15;
    out.keyboardSize = 3;
    out.stealthMode = 2;
    out.keyboardEnlarge = out.keyboardBold = out.keyboardLastVisible = false;
    out.keyboardTime = 1250;
    out.urlKeys = {".org", ".de", "ftp://", ".be", "https://www.", "mail."};
    out.userKeys = {"an", ".be", "@proton.me", "@gmail.com", "@ziggo.nl", "@kpn.nl"};
    out.bruteForceProtection = out.mailEnabled = true;
    // 3 lies in the range that reads back unchanged; ReadRules shows 0 and 12 reading as 9.
    out.attemptLimit = 3;
    out.smtpHost = "smtp.voorbeeld.nl";
    out.smtpPort = "587";
    out.smtpUser = "an@voorbeeld.nl";
    out.smtpPassword = Secret(password);
    out.antiSpam = "1D1M1F";
    out.checkPwned = out.makeBackups = false;
    // A host with a port, to show the host text is kept as written.
    out.pwnedHost = "127.0.0.1:8443";
    const std::string apiKey = "0123456789abcdef0123456789abcdef";
    out.pwnedApiKey = Secret(apiKey);
    out.lastFile = "/home/an/Kluizen/privé.zvk";
    ASSERT_TRUE(writeSettings(ini, out, store));

    SettingsReadOutcome u;
    const Settings in = read(&u);
    EXPECT_TRUE(u.ok() && u.fileFound && !u.lostSmtpPassword && !u.lostPwnedApiKey);
    EXPECT_EQ(in.language, out.language);
    EXPECT_EQ(in.defaultPause, out.defaultPause);
    EXPECT_EQ(in.groupsSorted, out.groupsSorted);
    EXPECT_EQ(in.itemsSorted, out.itemsSorted);
    EXPECT_EQ(in.expiryMessages, out.expiryMessages);
    EXPECT_EQ(in.autoUpdateOn, out.autoUpdateOn);
    EXPECT_EQ(in.updateInterval, out.updateInterval);
    EXPECT_EQ(in.lastUpdateCheck, out.lastUpdateCheck);
    EXPECT_EQ(in.nextUpdateCheck, out.nextUpdateCheck);
    EXPECT_EQ(in.workFolder, out.workFolder);
    EXPECT_EQ(in.messageLevel, out.messageLevel);
    EXPECT_EQ(in.pinProtect, out.pinProtect);
    EXPECT_EQ(in.protectMinutes, out.protectMinutes);
    EXPECT_EQ(in.pinMinimize, out.pinMinimize);
    EXPECT_EQ(in.keyboardSize, out.keyboardSize);
    EXPECT_EQ(in.stealthMode, out.stealthMode);
    EXPECT_EQ(in.keyboardEnlarge, out.keyboardEnlarge);
    EXPECT_EQ(in.keyboardBold, out.keyboardBold);
    EXPECT_EQ(in.keyboardLastVisible, out.keyboardLastVisible);
    EXPECT_EQ(in.keyboardTime, out.keyboardTime);
    EXPECT_EQ(in.urlKeys, out.urlKeys);
    EXPECT_EQ(in.userKeys, out.userKeys);
    EXPECT_EQ(in.bruteForceProtection, out.bruteForceProtection);
    EXPECT_EQ(in.attemptLimit, out.attemptLimit);
    EXPECT_EQ(in.mailEnabled, out.mailEnabled);
    EXPECT_EQ(in.smtpHost, out.smtpHost);
    EXPECT_EQ(in.smtpPort, out.smtpPort);
    EXPECT_EQ(in.smtpUser, out.smtpUser);
    EXPECT_EQ(in.smtpPassword.reveal(), password);
    EXPECT_EQ(in.antiSpam, out.antiSpam);
    EXPECT_EQ(in.checkPwned, out.checkPwned);
    EXPECT_EQ(in.pwnedHost, out.pwnedHost);
    EXPECT_EQ(in.pwnedApiKey.reveal(), apiKey);
    EXPECT_EQ(in.makeBackups, out.makeBackups);
    EXPECT_EQ(in.lastFile, out.lastFile);

    const std::string file = readFile(ini);
    EXPECT_FALSE(contains(file, password));
    // A fragment is checked too, so a partial copy of the password would also fail.
    EXPECT_FALSE(contains(file, "geheim"));
    EXPECT_FALSE(contains(file, apiKey));
    if (GetParam() == Storage::Keyring) {
        EXPECT_TRUE(contains(file, "\nSMTPPwd=keyring:\n"));
        EXPECT_EQ(store.entries.at("SMTPPwd").reveal(), password);
        EXPECT_TRUE(contains(file, "\nApiKey=keyring:\n"));
        EXPECT_EQ(store.entries.at("PwnedApiKey").reveal(), apiKey);
        EXPECT_FALSE(test::fileExists(key));
    } else {
        EXPECT_TRUE(contains(file, "\nSMTPPwd=sealed:"));
        EXPECT_TRUE(contains(file, "\nApiKey=sealed:"));
        EXPECT_TRUE(store.entries.empty());
        ASSERT_TRUE(test::fileExists(key));
        EXPECT_EQ(modeOf(key), 0600u);
        EXPECT_EQ(readFile(key).size(), 32u);
    }
}

INSTANTIATE_TEST_SUITE_P(Storage, SettingsRoundTrip,
                         ::testing::Values(Storage::Keyring, Storage::NoKeyring, Storage::KeyringRefuses));

// Each row writes a one-key file over a Settings with English and a 333 ms pause, so a rejected
// value shows up as that old value or as a fixed fallback.
TEST_F(SettingsTest, ReadRules) {
    struct LineCase {
        const char *text;
        int (*field)(const Settings &);
        int expected;
    };
    // Each lambda reads one field as an int so one table can test fields of different types.
    const auto language = [](const Settings &i) { return i.language; };
    const auto pause = [](const Settings &i) { return i.defaultPause; };
    const auto count = [](const Settings &i) { return i.attemptLimit; };
    // mailEnabled reads true only together with Bfp: Mail=-1 under Bfp=0 gives false, while
    // Bfp=True counts as on.
    const auto mail = [](const Settings &i) { return int(i.mailEnabled); };
    const auto keyTime = [](const Settings &i) { return i.keyboardTime; };
    const auto interval = [](const Settings &i) { return i.updateInterval; };
    // The boolean keys differ: Sorted takes True or a nonzero number as true and false, 0 or words
    // as false; Message reads FALSE as false and other words as true; Auto and KeyboardBold treat
    // all but 0 as true, even an empty value.
    const auto groups = [](const Settings &i) { return int(i.groupsSorted); };
    const auto notice = [](const Settings &i) { return int(i.expiryMessages); };
    const auto autoUpdate = [](const Settings &i) { return int(i.autoUpdateOn); };
    const auto bold = [](const Settings &i) { return int(i.keyboardBold); };
    const auto mode = [](const Settings &i) { return i.messageLevel; };
    // NextDate must be day-month-year: 20-03-2024 gives 5 days from Today, while a year-first or
    // impossible date gives 1, the day after Today.
    const auto next = [](const Settings &i) { return int(Today.daysTo(i.nextUpdateCheck)); };
    const auto previous = [](const Settings &i) { return int(Today.daysTo(i.lastUpdateCheck)); };
    // Examples: an unknown language code reads as Dutch and an empty one keeps English; Sleep
    // 1500.7 is cut to 1500, text or a value past the double range keeps 333; BfpAantal 0 and 12
    // read as 9, 4 stays, empty gives 0; KeyboardTime 800 gives 1000, 1750 stays; Interval 7 and
    // -1 give 0, 3 stays; SMode drie gives 2.
    const LineCase lines[] = {
        // Before reading, the language is English and the pause 333 ms.
        {"[LANGUAGE]\nTaal=UK\n", language, C_UK},
        {"[LANGUAGE]\nTaal=NL\n", language, C_NL},
        {"[LANGUAGE]\nTaal=DE\n", language, C_NL},
        {"[LANGUAGE]\nTaal=\n", language, C_UK},
        {"[TIME]\nSleep=1500.7\n", pause, 1500},
        {"[TIME]\nSleep=abc\n", pause, 333},
        {"[TIME]\nSleep=1e400\n", pause, 333},
        {"[BRUTE FORCE PROTECTION]\nBfpAantal=0\n", count, 9},
        {"[BRUTE FORCE PROTECTION]\nBfpAantal=12\n", count, 9},
        {"[BRUTE FORCE PROTECTION]\nBfpAantal=4\n", count, 4},
        {"[BRUTE FORCE PROTECTION]\nBfpAantal=\n", count, 0},
        {"[BRUTE FORCE PROTECTION]\nBfp=0\nMail=-1\n", mail, 0},
        {"[BRUTE FORCE PROTECTION]\nBfp=True\nMail=-1\n", mail, 1},
        {"[BRUTE FORCE PROTECTION]\nBfp=-1\nMail=nee\n", mail, 0},
        {"[STEALTH]\nKeyboardTime=800\n", keyTime, 1000},
        {"[STEALTH]\nKeyboardTime=1750\n", keyTime, 1750},
        {"[UPDATE]\nInterval=7\n", interval, 0},
        {"[UPDATE]\nInterval=-1\n", interval, 0},
        {"[UPDATE]\nInterval=3\n", interval, 3},
        {"[GROUPS]\nSorted=True\n", groups, 1},
        {"[GROUPS]\nSorted=false\n", groups, 0},
        {"[GROUPS]\nSorted=5\n", groups, 1},
        {"[GROUPS]\nSorted=0\n", groups, 0},
        {"[GROUPS]\nSorted=ja\n", groups, 0},
        {"[DATE]\nMessage=FALSE\n", notice, 0},
        {"[DATE]\nMessage=ja\n", notice, 1},
        // The zero test: only "0" is false, even "false" is true.
        {"[UPDATE]\nAuto=0\n", autoUpdate, 0},
        {"[UPDATE]\nAuto=false\n", autoUpdate, 1},
        {"[UPDATE]\nAuto=\n", autoUpdate, 1},
        {"[STEALTH]\nKeyboardBold=0\n", bold, 0},
        {"[STEALTH]\nKeyboardBold=\n", bold, 1},
        {"[MODUS]\nSMode=3\n", mode, 3},
        {"[MODUS]\nSMode=drie\n", mode, 2},
        {"[UPDATE]\nNextDate=20-03-2024\n", next, 5},
        {"[UPDATE]\nNextDate=2024-03-20\n", next, 1},
        {"[UPDATE]\nNextDate=31-02-2024\n", next, 1},
        {"[UPDATE]\nLastDate=10-03-2024\n", previous, -5},
        {"[update]\nlastdate=10-03-2024\n", previous, -5}, // names in any case, as before
    };
    for (const LineCase &r : lines) {
        SCOPED_TRACE(r.text);
        writeFile(ini, r.text);
        Settings inst = defaultSettings(Today);
        inst.language = C_UK;
        inst.defaultPause = 333;
        // Every row must still read as ok, so an out-of-range or unreadable value is never a read
        // error.
        ASSERT_TRUE(readSettings(ini, inst, store, Today).ok());
        EXPECT_EQ(r.field(inst), r.expected);
    }
}

// Unknown sections and keys stay where they were, known keys are updated in place, keys a section
// lacks are added to it, missing sections follow after the last one, and the SMTPPwd41 line is
// removed.
TEST_F(SettingsTest, WriteKeepsWhatItDoesNotKnowAndDropsTheOldPasswordKey) {
    writeFile(ini, "[EXTRA]\nIets=waarde\n\n"
                   "[BRUTE FORCE PROTECTION]\nAnti-Spam=3\nSMTPPwd41=1A2B3C\nBfp=-1\n\n"
                   "[LANGUAGE]\nTaal=UK\nOnbekend=ja\n");
    Settings inst = read();
    inst.language = C_NL;
    ASSERT_TRUE(writeSettings(ini, inst, store));

    const std::string after = readFile(ini);
    // rfind from position 0 tests for a prefix: the file must still begin with the untouched EXTRA
    // section and the two kept keys in their old order.
    EXPECT_EQ(after.rfind("[EXTRA]\nIets=waarde\n\n[BRUTE FORCE PROTECTION]\nAnti-Spam=3\nBfp=-1\n", 0), 0u) << after;
    EXPECT_TRUE(contains(after, "[LANGUAGE]\nTaal=NL\nOnbekend=ja\n\n[FILE]\nName=\n\n[TIME]\n")) << after;
    EXPECT_FALSE(contains(after, "SMTPPwd41"));
    EXPECT_LT(after.find("BfpAantal="), after.find("[LANGUAGE]")); // new keys join their own section
}

// Lines the program does not understand are its user's: a rewrite keeps them byte for byte, also after a NUL byte,
// and of a key given twice the earlier line stays while the one that counts (the last) gets the new value.
TEST_F(SettingsTest, RewriteKeepsLinesItDoesNotUnderstand) {
    using namespace std::string_literals;
    // The bom bytes open the file and must stay in front of the first section after the rewrite.
    const std::string bom = "\xEF\xBB\xBF";
    // The CRLF lines, the text after a lone CR, the NUL bytes, the spaced duplicate key and the
    // last line without a line end each test one way a line may end or be broken.
    const std::string old = bom + "[LANGUAGE]\n"
                                  "Taal=NL\n"
                                  "; opmerking\n"
                                  "regel zonder is-teken\n"
                                  "Taal=UK\n"
                                  "\n"
                                  "[MODUS]\r\n"
                                  "SMode=1\r\n"
                                  "[TIME]\r\n"
                                  "Sleep=2000\rna een CR\r\n"
                                  "iets\0na een NUL\n"
                                  "[EIGEN]\n"
                                  "Sleutel=waarde\0met NUL\n"
                                  "  Sleutel = tweede\n"
                                  "laatste regel zonder einde"s;
    writeFile(ini, old);
    Settings inst = read();
    EXPECT_EQ(inst.language, C_UK); // the last of a key given twice counts
    EXPECT_EQ(inst.messageLevel, 1);
    EXPECT_EQ(inst.defaultPause, 2000); // what follows a CR is not part of the value
    inst.language = C_NL;
    inst.messageLevel = 0;
    inst.defaultPause = 1000;
    inst.attemptLimit = 3; // 0 would read back as 9
    ASSERT_TRUE(writeSettings(ini, inst, store));

    const std::string after = readFile(ini);
    // Only the values of counting keys change; CRLF endings and the text after the lone CR stay,
    // the last line gains a line end, and the missing sections follow a blank line, starting with
    // [FILE].
    const std::string expected = bom + "[LANGUAGE]\n"
                                       "Taal=NL\n"
                                       "; opmerking\n"
                                       "regel zonder is-teken\n"
                                       "Taal=NL\n"
                                       "\n"
                                       "[MODUS]\r\n"
                                       "SMode=0\r\n"
                                       "[TIME]\r\n"
                                       "Sleep=1000\rna een CR\r\n"
                                       "iets\0na een NUL\n"
                                       "[EIGEN]\n"
                                       "Sleutel=waarde\0met NUL\n"
                                       "  Sleutel = tweede\n"
                                       "laatste regel zonder einde\n"
                                       "\n[FILE]\n"s;
    // Compared up to the first appended section; the appended part is laid out as in a fresh file.
    EXPECT_EQ(after.substr(0, expected.size()), expected) << after;

    // What was read is what is read again, and a second write changes nothing.
    const Settings again = read();
    EXPECT_EQ(again.language, C_NL);
    EXPECT_EQ(again.messageLevel, 0);
    ASSERT_TRUE(writeSettings(ini, again, store));
    EXPECT_EQ(readFile(ini), after);
}

// Line breaks in a value are dropped on write, so a value cannot start a new section or key: the
// host comes back joined and lastFile keeps the real path.
TEST_F(SettingsTest, LineBreaksInATextCannotAddKeys) {
    Settings inst = defaultSettings(Today);
    inst.smtpHost = "smtp.nl\n[FILE]\nName=/tmp/vals.zvk";
    inst.lastFile = "/home/an/echt.zvk";
    ASSERT_TRUE(writeSettings(ini, inst, store));
    const Settings in = read();
    EXPECT_EQ(in.lastFile, "/home/an/echt.zvk");
    EXPECT_EQ(in.smtpHost, "smtp.nl[FILE]Name=/tmp/vals.zvk");
}

TEST_F(SettingsTest, OldPasswordFormIsReadAndReplacedOnWrite) {
    // "Geheim!1" as earlier versions wrote it: two base-31 digits per character code.
    writeFile(ini, "[BRUTE FORCE PROTECTION]\nSMTPPwd=29383B383C3G121I\n");
    SettingsReadOutcome u;
    Settings inst = read(&u);
    EXPECT_FALSE(u.lostSmtpPassword);
    EXPECT_EQ(inst.smtpPassword.reveal(), "Geheim!1");

    // The fake store is available unless a test turns it off, so the rewrite stores the password
    // there and leaves only the marker.
    ASSERT_TRUE(writeSettings(ini, inst, store));
    EXPECT_FALSE(contains(readFile(ini), "29383B383C3G121I"));
    EXPECT_TRUE(contains(readFile(ini), "SMTPPwd=keyring:"));
    EXPECT_EQ(read().smtpPassword.reveal(), "Geheim!1");
}

// Each case gives a value and the text it must decode to; a null expectation means decodeBase31
// must fail, and upper and lower case digits decode alike.
TEST(SmtpPassword, OldFormDecoding) {
    struct Case {
        const char *value;
        const char *expected; // nullptr: not a value of the old form
    };
    const Case cases[] = {
        {"29383B383C3G121I", "Geheim!1"},
        {"29383b383c3g121i", "Geheim!1"},
        {"29383B383C3G121I7", "Geheim!1"}, // a final single digit is ignored
        {"7G", "\xC3\xA9"},                // code 233 (Windows-1252 e-acute) comes back as UTF-8
        {"44", "\xE2\x82\xAC"},            // code 128 is the euro sign in Windows-1252, not a control character
        {"4Q", "\xE2\x80\x93"},            // 150, the en dash
        {"54", "\xC5\xB8"},                // 159, Y with diaeresis
        {"UU", "\xCF\x80"},                // the largest code, 960
        {"003G", "m"},                     // code 0 is dropped
        {"", ""},
        {"2V", nullptr}, // V is no base-31 digit
        {"29 38", nullptr},
    };
    for (const Case &g : cases) {
        SCOPED_TRACE(g.value);
        const auto pwd = decodeBase31(g.value);
        // ok() must match whether an expectation exists, so a decoder that accepts bad input fails
        // here before reveal is reached.
        ASSERT_EQ(pwd.ok(), g.expected != nullptr);
        if (g.expected) {
            EXPECT_EQ(pwd->reveal(), g.expected);
        }
    }
}

// With no store the password is sealed under the key file; each way of damaging the key or the
// sealed value reads the password as empty and sets lostSmtpPassword, while the read as a whole
// stays ok.
TEST_F(SettingsTest, UnrecoverablePasswordReadsAsEmpty) {
    store.isAvailable = false;
    Settings inst = defaultSettings(Today);
    inst.smtpPassword = Secret("Geheim!1");
    inst.smtpHost = "smtp.nl";
    ASSERT_TRUE(writeSettings(ini, inst, store));
    const std::string sealed = readFile(ini), goodKey = readFile(key);

    // Each damage starts from the good file and key restored at the top of the loop: a cut key, no
    // key, a wrong key of the right size, a value that is not base64, one too short, a keyring
    // marker with no store, and an unknown form.
    const std::function<void()> damages[] = {
        [&] { writeFile(key, goodKey.substr(0, 5)); },
        [&] { std::filesystem::remove(key); },
        [&] { writeFile(key, std::string(32, 'k')); }, // another key
        [&] { writeFile(ini, "[BRUTE FORCE PROTECTION]\nSMTPHost=smtp.nl\nSMTPPwd=sealed:!!geen base64!!\n"); },
        [&] { writeFile(ini, "[BRUTE FORCE PROTECTION]\nSMTPHost=smtp.nl\nSMTPPwd=sealed:QUJD\n"); }, // too short
        [&] { writeFile(ini, "[BRUTE FORCE PROTECTION]\nSMTPHost=smtp.nl\nSMTPPwd=keyring:\n"); },
        [&] { writeFile(ini, "[BRUTE FORCE PROTECTION]\nSMTPHost=smtp.nl\nSMTPPwd=wat is dit?\n"); },
    };
    for (size_t i = 0; i < std::size(damages); ++i) {
        SCOPED_TRACE(i);
        writeFile(ini, sealed);
        writeFile(key, goodKey);
        damages[i]();
        SettingsReadOutcome u;
        const Settings in = read(&u);
        EXPECT_TRUE(u.ok());
        EXPECT_TRUE(u.lostSmtpPassword);
        EXPECT_TRUE(in.smtpPassword.empty());
        EXPECT_EQ(in.smtpHost, "smtp.nl"); // the rest of the file still counts
    }

    // A damaged key file is replaced by a fresh key on the next write.
    writeFile(key, "kapot");
    ASSERT_TRUE(writeSettings(ini, inst, store));
    EXPECT_EQ(readFile(key).size(), 32u);
    EXPECT_EQ(modeOf(key), 0600u);
    // The fresh key seals the password again, so it reads back.
    EXPECT_EQ(read().smtpPassword.reveal(), "Geheim!1");
}

// An API key that cannot be recovered reads as empty, leaves the SMTP password alone and is written back as it
// was.
TEST_F(SettingsTest, UnrecoverableApiKeyIsKeptAsItWas) {
    Settings inst = defaultSettings(Today);
    inst.smtpPassword = Secret("Geheim!1");
    inst.pwnedApiKey = Secret("sleutel-123");
    ASSERT_TRUE(writeSettings(ini, inst, store));

    // The store disappears for one session: the key reads as empty, and the write keeps the
    // keyring marker rather than clearing it, so the key returns when the store does.
    store.isAvailable = false;
    SettingsReadOutcome u;
    Settings without = read(&u);
    EXPECT_TRUE(u.lostPwnedApiKey);
    EXPECT_TRUE(without.pwnedApiKey.empty());
    ASSERT_TRUE(writeSettings(ini, without, store));
    EXPECT_TRUE(contains(readFile(ini), "\nApiKey=keyring:\n"));
    store.isAvailable = true;
    EXPECT_EQ(read().pwnedApiKey.reveal(), "sleutel-123");

    // A damaged sealed API key beside a good stored password: the two loss flags are set
    // independently.
    writeFile(ini, "[PWNED]\nApiKey=sealed:QUJD\n[BRUTE FORCE PROTECTION]\nSMTPPwd=keyring:\n");
    const Settings damaged = read(&u);
    EXPECT_TRUE(u.lostPwnedApiKey);
    EXPECT_FALSE(u.lostSmtpPassword);
    EXPECT_TRUE(damaged.pwnedApiKey.empty());
    EXPECT_EQ(damaged.smtpPassword.reveal(), "Geheim!1");
}

// A key typed into the file by hand is taken, and the next write protects it.
TEST_F(SettingsTest, ApiKeyTypedIntoTheFileIsProtectedOnTheNextWrite) {
    // Runs once with the store and once without, clearing it so the second pass cannot find the
    // first pass's entry.
    for (const bool keyring : {true, false}) {
        store.isAvailable = keyring;
        store.entries.clear();
        writeFile(ini, "[PWNED]\nCheckPwned=-1\nApiKey=sleutel-in-klare-tekst\n");
        Settings inst = read();
        EXPECT_EQ(inst.pwnedApiKey.reveal(), "sleutel-in-klare-tekst");
        ASSERT_TRUE(writeSettings(ini, inst, store));
        const std::string file = readFile(ini);
        EXPECT_FALSE(contains(file, "sleutel")) << file;
        EXPECT_TRUE(contains(file, keyring ? "\nApiKey=keyring:\n" : "\nApiKey=sealed:")) << file;
        EXPECT_EQ(read().pwnedApiKey.reveal(), "sleutel-in-klare-tekst");
    }
}

// A write during a session without the store keeps the keyring marker, so the password is there
// again once the store returns.
TEST_F(SettingsTest, ASessionWithoutTheKeyringDoesNotLoseThePassword) {
    Settings inst = defaultSettings(Today);
    inst.smtpPassword = Secret("Geheim!1");
    ASSERT_TRUE(writeSettings(ini, inst, store));

    store.isAvailable = false;
    SettingsReadOutcome u;
    Settings without = read(&u);
    EXPECT_TRUE(u.lostSmtpPassword);
    ASSERT_TRUE(writeSettings(ini, without, store));
    EXPECT_TRUE(contains(readFile(ini), "\nSMTPPwd=keyring:"));

    store.isAvailable = true;
    EXPECT_EQ(read().smtpPassword.reveal(), "Geheim!1");
}

// A password that cannot be recovered is kept; the user hears of it once, when the password is first needed.
TEST_F(SettingsTest, LostPasswordIsToldOnceWhenItIsNeeded) {
    store.isAvailable = false;
    Settings inst = defaultSettings(Today);
    inst.smtpPassword = Secret("Geheim!1");
    ASSERT_TRUE(writeSettings(ini, inst, store));
    EXPECT_FALSE(smtpPasswordNotice(inst)); // nothing was lost

    EXPECT_FALSE(smtpPasswordNotice(inst = read())); // read back well: nothing to tell
    writeFile(key, std::string(32, 'k'));            // another key: the sealed value no longer opens
    // A fresh read per language makes the notice due again each time, so both languages are
    // checked.
    for (const int language : {C_NL, C_UK}) {
        SCOPED_TRACE(language);
        Settings lost = read();
        lost.language = language;
        const auto notice = smtpPasswordNotice(lost);
        ASSERT_TRUE(notice);
        EXPECT_TRUE(contains(*notice, "SMTP")) << *notice;
        EXPECT_TRUE(contains(*notice, language == C_UK ? "cannot be read" : "kan in deze sessie niet")) << *notice;
        EXPECT_FALSE(contains(*notice, "Geheim!1"));
        EXPECT_FALSE(smtpPasswordNotice(lost)); // once
    }

    // A new password entered before it was needed: nothing to tell any more.
    Settings replaced = read();
    replaced.smtpPassword = Secret("Nieuw!2");
    EXPECT_FALSE(smtpPasswordNotice(replaced));
}

// A key file that is a symbolic link is neither read nor replaced: the file it points to stays as it was.
TEST_F(SettingsTest, KeyFileThatIsALinkIsRefused) {
    store.isAvailable = false;
    const std::string elsewhere = d.file("elders");
    writeFile(elsewhere, std::string(32, 'e'));
    // The key path becomes a link to a file of 32 bytes, the size of a real key.
    std::filesystem::create_symlink(elsewhere, key);

    Settings inst = defaultSettings(Today);
    inst.smtpPassword = Secret("Geheim!1");
    // With no store the write needs the key file, so it fails and names the link in its detail
    // instead of writing through it.
    const Status st = writeSettings(ini, inst, store);
    ASSERT_FALSE(st);
    EXPECT_TRUE(contains(st.error().detail, "symbolic link")) << st.error().detail;
    EXPECT_EQ(readFile(elsewhere), std::string(32, 'e'));
    EXPECT_TRUE(std::filesystem::is_symlink(key));

    // A value sealed under the linked-to key is not opened through the link.
    std::filesystem::remove(key);
    // The same bytes in a real file work as a key, so the later loss comes from the link alone.
    writeFile(key, std::string(32, 'e'));
    ASSERT_TRUE(writeSettings(ini, inst, store));
    ASSERT_EQ(read().smtpPassword.reveal(), "Geheim!1");
    std::filesystem::remove(key);
    std::filesystem::create_symlink(elsewhere, key);
    SettingsReadOutcome u;
    EXPECT_TRUE(read(&u).smtpPassword.empty());
    EXPECT_TRUE(u.lostSmtpPassword);
}

// A write with an empty password removes the old store entry and writes an empty SMTPPwd value.
TEST_F(SettingsTest, KeyringEntryGoesWithAnEmptyPassword) {
    store.entries["SMTPPwd"] = Secret("oud");
    Settings inst = defaultSettings(Today);
    ASSERT_TRUE(writeSettings(ini, inst, store));
    EXPECT_TRUE(store.entries.empty());
    EXPECT_TRUE(contains(readFile(ini), "\nSMTPPwd=\n"));
}

TEST_F(SettingsTest, FailedWriteLeavesTheOldFileWhole) {
    const std::string old = "[LANGUAGE]\nTaal=UK\n";
    writeFile(ini, old);
    Settings inst = defaultSettings(Today);

    // A folder without write permission; for root, who writes anyway, a file size limit fails the write as a full
    // disk would.
    ::chmod(d.path().c_str(), 0500);
    struct rlimit previous {};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of ending the
    // test process.
    auto *previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // 64 bytes is far less than a full settings file, so the write cannot complete.
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const Status st = writeSettings(ini, inst, store);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);
    ::chmod(d.path().c_str(), 0700);

    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().code, ErrorCode::FileUnwritable);
    EXPECT_EQ(readFile(ini), old);
    // The folder holds one entry only: the failed write leaves no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.path()), {}), 1);
}

TEST_F(SettingsTest, UnreadableFileIsReportedAndNotOverwritten) {
    std::filesystem::create_directory(ini); // exists, but is no file
    SettingsReadOutcome u;
    const Settings inst = read(&u);
    ASSERT_FALSE(u.ok());
    EXPECT_EQ(u.error->code, ErrorCode::FileUnreadable);
    EXPECT_EQ(inst.messageLevel, 2); // read as if every key were absent
    EXPECT_TRUE(inst.autoUpdateOn);

    // A file that could not be read is not written over, so the directory stays in place.
    EXPECT_FALSE(writeSettings(ini, inst, store));
    EXPECT_TRUE(std::filesystem::is_directory(ini));
}

// A FIFO in the settings file's place does not hold up the start and is not replaced at exit.
TEST_F(SettingsTest, SettingsFileThatIsAFifoIsReportedAndLeftAlone) {
    // Opening a FIFO for reading normally waits for a writer; the read must return with
    // FileUnreadable instead.
    ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    SettingsReadOutcome u;
    const Settings inst = read(&u);
    ASSERT_FALSE(u.ok());
    EXPECT_EQ(u.error->code, ErrorCode::FileUnreadable);
    EXPECT_FALSE(writeSettings(ini, inst, store));
    struct stat st {};
    // lstat looks at the entry itself, which must still be the FIFO.
    ASSERT_EQ(::lstat(ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// An empty name comes back only when the title holds a bracket with exactly New file, in any case
// and with an optional star, even with more text after it; any other title keeps the given path.
TEST(Settings, fileNameForSettings) {
    struct Case {
        const char *title;
        const char *expected;
    };
    const Case cases[] = {
        {"Rudavadu - [New file]", ""},
        {"Rudavadu - [NEW FILE*]", ""},
        {"Rudavadu - [Kluis.zvk*]", "/home/an/Kluis.zvk"},
        {"Rudavadu - [New files]", "/home/an/Kluis.zvk"},
        {"Rudavadu - [New file] [x]", ""},
        {"Rudavadu", "/home/an/Kluis.zvk"},
        {"Rudavadu - [New file", "/home/an/Kluis.zvk"},
    };
    for (const Case &g : cases) {
        SCOPED_TRACE(g.title);
        EXPECT_EQ(fileNameForSettings(g.title, "/home/an/Kluis.zvk"), g.expected);
    }
}

} // namespace
} // namespace rv
