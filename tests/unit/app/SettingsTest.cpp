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

const QDate Vandaag(2024, 3, 15);

mode_t modeOf(const std::string &p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

bool bevat(const std::string &tekst, const std::string &deel) {
    return tekst.find(deel) != std::string::npos;
}

class SettingsTest : public ::testing::Test {
protected:
    test::TempDir d;
    test::FakeSecretStore store;
    const std::string ini = d.file("Rudavadu.cfg");
    const std::string sleutel = d.file("Rudavadu.key");

    TInstellingen lees(LeesIniUitkomst *uitkomst = nullptr) {
        TInstellingen inst = StandaardInstellingen(Vandaag);
        const LeesIniUitkomst u = LeesIni(ini, inst, store, Vandaag);
        if (uitkomst) *uitkomst = u;
        return inst;
    }
};

TEST_F(SettingsTest, NoFileReadsTheAbsentValues) {
    TInstellingen inst = StandaardInstellingen(Vandaag);
    // Language, pause and key lists keep what they had when their keys are absent.
    inst.VTaal = C_UK;
    inst.VStandaardPauze = 333;
    inst.VURLKeys[2] = "ftp://";
    inst.GSMTPPwd = Secret("van vroeger");
    const LeesIniUitkomst u = LeesIni(ini, inst, store, Vandaag);

    EXPECT_TRUE(u.ok());
    EXPECT_FALSE(u.BestandGevonden);
    EXPECT_FALSE(u.SMTPPwdVerloren);
    EXPECT_EQ(inst.VTaal, C_UK);
    EXPECT_EQ(inst.VStandaardPauze, 333);
    EXPECT_EQ(inst.VURLKeys[2], "ftp://");
    EXPECT_EQ(inst.VUserKeys[1], ".eud");

    const TInstellingen leeg = lees();
    EXPECT_EQ(leeg.VTaal, C_NL);
    EXPECT_EQ(leeg.VSMode, 2);
    EXPECT_TRUE(leeg.VAutoUpdate);
    EXPECT_EQ(leeg.VUpdateInterval, 0);
    EXPECT_EQ(leeg.VLastDate, Vandaag);
    EXPECT_EQ(leeg.VUpdateDate, Vandaag.addDays(1));
    EXPECT_FALSE(leeg.GGroupSorted);
    EXPECT_FALSE(leeg.GItemSorted);
    EXPECT_TRUE(leeg.GDatumMelding);
    EXPECT_FALSE(leeg.GCheckPwned);
    EXPECT_FALSE(leeg.GBackup);
    EXPECT_EQ(leeg.GBFPA, 0);
    EXPECT_FALSE(leeg.GBFP);
    EXPECT_FALSE(leeg.GMail);
    EXPECT_EQ(leeg.GSMTPPort, "25");
    EXPECT_TRUE(leeg.GSMTPPwd.empty());
    EXPECT_EQ(leeg.GProtectTime, 5);
    EXPECT_EQ(leeg.GKeyboardSize, 1);
    EXPECT_EQ(leeg.GStealthMode, 0);
    EXPECT_TRUE(leeg.GKB_Enlarge && leeg.GKB_Bold && leeg.GKB_LastVisible);
    EXPECT_EQ(leeg.GKB_Time, 1000);
    EXPECT_EQ(leeg.LaatsteBestand, "");
    EXPECT_EQ(leeg.VWorkFolder, "");
}

TEST_F(SettingsTest, FreshFileHasEveryKeyInWriteOrder) {
    TInstellingen inst = StandaardInstellingen(Vandaag);
    inst.LaatsteBestand = "/home/an/Kluis.zvk";
    ASSERT_TRUE(SchrijfIni(ini, inst, store));
    EXPECT_EQ(readFile(ini), "[FILE]\nName=/home/an/Kluis.zvk\n\n"
                             "[LANGUAGE]\nTaal=NL\n\n"
                             "[TIME]\nSleep=1000\n\n"
                             "[GROUPS]\nSorted=0\n\n"
                             "[ITEMS]\nSorted=0\n\n"
                             "[DATE]\nMessage=-1\n\n"
                             "[UPDATE]\nAuto=0\nInterval=0\nLastDate=15-03-2024\nNextDate=16-03-2024\n\n"
                             "[WORKFOLDER]\nFolder=\n\n"
                             "[MODUS]\nSMode=2\n\n"
                             "[PROTECTION]\nPinProtect=0\nProtectTime=5\nProtectOnMinimize=0\n\n"
                             "[STEALTH]\nKeyboardSize=1\nStealthMode=0\nKeyboardEnlarge=-1\nKeyboardBold=-1\n"
                             "KeyboardLastVisible=-1\nKeyboardTime=1000\n\n"
                             "[URLKEYS]\nKey[1]=.com\nKey[2]=.edu\nKey[3]=http://\nKey[4]=.nl\nKey[5]=https://\n"
                             "Key[6]=www.\n\n"
                             "[USERKEYS]\nKey[1]=.com\nKey[2]=.eud\nKey[3]=.nl\nKey[4]=@gmail.com\n"
                             "Key[5]=@outlook.com\nKey[6]=@yahoo.com\n\n"
                             "[BRUTE FORCE PROTECTION]\nBfp=0\nBfpAantal=\nMail=0\nSMTPHost=\nSMTPPort=25\n"
                             "SMTPUser=\nSMTPPwd=\n\n"
                             "[PWNED]\nCheckPwned=-1\n\n"
                             "[BACKUP]\nAuto_Backup=-1\n");
    EXPECT_EQ(modeOf(ini), 0600u);
    EXPECT_FALSE(test::fileExists(sleutel)); // no password, no key
}

enum class Opslag { Sleutelring, GeenSleutelring, SleutelringWeigert };

class SettingsRoundTrip : public SettingsTest, public ::testing::WithParamInterface<Opslag> {};

TEST_P(SettingsRoundTrip, ReadsBackWhatItWroteWithoutThePasswordInTheClear) {
    store.isAvailable = GetParam() != Opslag::GeenSleutelring;
    store.refuseWrites = GetParam() == Opslag::SleutelringWeigert;
    const std::string wachtwoord = "Zeer$geheim-é€42";

    TInstellingen uit = StandaardInstellingen(Vandaag);
    uit.VTaal = C_UK;
    uit.VStandaardPauze = 1750;
    uit.GGroupSorted = uit.GItemSorted = true;
    uit.GDatumMelding = false;
    uit.VAutoUpdate = true;
    uit.VUpdateInterval = 2;
    uit.VLastDate = QDate(2023, 12, 31);
    uit.VUpdateDate = QDate(2024, 1, 7);
    uit.VWorkFolder = "/home/an/Kluizen";
    uit.VSMode = 4;
    uit.GPinProtect = uit.GPinMinimize = true;
    uit.GProtectTime = 15;
    uit.GKeyboardSize = 3;
    uit.GStealthMode = 2;
    uit.GKB_Enlarge = uit.GKB_Bold = uit.GKB_LastVisible = false;
    uit.GKB_Time = 1250;
    uit.VURLKeys = {".org", ".de", "ftp://", ".be", "https://www.", "mail."};
    uit.VUserKeys = {"an", ".be", "@proton.me", "@gmail.com", "@ziggo.nl", "@kpn.nl"};
    uit.GBFP = uit.GMail = true;
    uit.GBFPA = 3;
    uit.GSMTPHost = "smtp.voorbeeld.nl";
    uit.GSMTPPort = "587";
    uit.GSMTPUser = "an@voorbeeld.nl";
    uit.GSMTPPwd = Secret(wachtwoord);
    uit.GCheckPwned = uit.GBackup = false;
    uit.LaatsteBestand = "/home/an/Kluizen/privé.zvk";
    ASSERT_TRUE(SchrijfIni(ini, uit, store));

    LeesIniUitkomst u;
    const TInstellingen in = lees(&u);
    EXPECT_TRUE(u.ok() && u.BestandGevonden && !u.SMTPPwdVerloren);
    EXPECT_EQ(in.VTaal, uit.VTaal);
    EXPECT_EQ(in.VStandaardPauze, uit.VStandaardPauze);
    EXPECT_EQ(in.GGroupSorted, uit.GGroupSorted);
    EXPECT_EQ(in.GItemSorted, uit.GItemSorted);
    EXPECT_EQ(in.GDatumMelding, uit.GDatumMelding);
    EXPECT_EQ(in.VAutoUpdate, uit.VAutoUpdate);
    EXPECT_EQ(in.VUpdateInterval, uit.VUpdateInterval);
    EXPECT_EQ(in.VLastDate, uit.VLastDate);
    EXPECT_EQ(in.VUpdateDate, uit.VUpdateDate);
    EXPECT_EQ(in.VWorkFolder, uit.VWorkFolder);
    EXPECT_EQ(in.VSMode, uit.VSMode);
    EXPECT_EQ(in.GPinProtect, uit.GPinProtect);
    EXPECT_EQ(in.GProtectTime, uit.GProtectTime);
    EXPECT_EQ(in.GPinMinimize, uit.GPinMinimize);
    EXPECT_EQ(in.GKeyboardSize, uit.GKeyboardSize);
    EXPECT_EQ(in.GStealthMode, uit.GStealthMode);
    EXPECT_EQ(in.GKB_Enlarge, uit.GKB_Enlarge);
    EXPECT_EQ(in.GKB_Bold, uit.GKB_Bold);
    EXPECT_EQ(in.GKB_LastVisible, uit.GKB_LastVisible);
    EXPECT_EQ(in.GKB_Time, uit.GKB_Time);
    EXPECT_EQ(in.VURLKeys, uit.VURLKeys);
    EXPECT_EQ(in.VUserKeys, uit.VUserKeys);
    EXPECT_EQ(in.GBFP, uit.GBFP);
    EXPECT_EQ(in.GBFPA, uit.GBFPA);
    EXPECT_EQ(in.GMail, uit.GMail);
    EXPECT_EQ(in.GSMTPHost, uit.GSMTPHost);
    EXPECT_EQ(in.GSMTPPort, uit.GSMTPPort);
    EXPECT_EQ(in.GSMTPUser, uit.GSMTPUser);
    EXPECT_EQ(in.GSMTPPwd.reveal(), wachtwoord);
    EXPECT_EQ(in.GCheckPwned, uit.GCheckPwned);
    EXPECT_EQ(in.GBackup, uit.GBackup);
    EXPECT_EQ(in.LaatsteBestand, uit.LaatsteBestand);

    const std::string bestand = readFile(ini);
    EXPECT_FALSE(bevat(bestand, wachtwoord));
    EXPECT_FALSE(bevat(bestand, "geheim"));
    if (GetParam() == Opslag::Sleutelring) {
        EXPECT_TRUE(bevat(bestand, "\nSMTPPwd=keyring:\n"));
        EXPECT_EQ(store.entries.at("SMTPPwd").reveal(), wachtwoord);
        EXPECT_FALSE(test::fileExists(sleutel));
    } else {
        EXPECT_TRUE(bevat(bestand, "\nSMTPPwd=sealed:"));
        EXPECT_TRUE(store.entries.empty());
        ASSERT_TRUE(test::fileExists(sleutel));
        EXPECT_EQ(modeOf(sleutel), 0600u);
        EXPECT_EQ(readFile(sleutel).size(), 32u);
    }
}

INSTANTIATE_TEST_SUITE_P(Opslag, SettingsRoundTrip,
                         ::testing::Values(Opslag::Sleutelring, Opslag::GeenSleutelring, Opslag::SleutelringWeigert));

TEST_F(SettingsTest, ReadRules) {
    struct Regel {
        const char *tekst;
        int (*veld)(const TInstellingen &);
        int verwacht;
    };
    const auto taal = [](const TInstellingen &i) { return i.VTaal; };
    const auto pauze = [](const TInstellingen &i) { return i.VStandaardPauze; };
    const auto aantal = [](const TInstellingen &i) { return i.GBFPA; };
    const auto mail = [](const TInstellingen &i) { return int(i.GMail); };
    const auto toetsTijd = [](const TInstellingen &i) { return i.GKB_Time; };
    const auto interval = [](const TInstellingen &i) { return i.VUpdateInterval; };
    const auto groepen = [](const TInstellingen &i) { return int(i.GGroupSorted); };
    const auto melding = [](const TInstellingen &i) { return int(i.GDatumMelding); };
    const auto autoUpdate = [](const TInstellingen &i) { return int(i.VAutoUpdate); };
    const auto vet = [](const TInstellingen &i) { return int(i.GKB_Bold); };
    const auto modus = [](const TInstellingen &i) { return i.VSMode; };
    const auto volgende = [](const TInstellingen &i) { return int(Vandaag.daysTo(i.VUpdateDate)); };
    const auto vorige = [](const TInstellingen &i) { return int(Vandaag.daysTo(i.VLastDate)); };
    const Regel regels[] = {
        // Before reading, the language is English and the pause 333 ms.
        {"[LANGUAGE]\nTaal=UK\n", taal, C_UK},
        {"[LANGUAGE]\nTaal=NL\n", taal, C_NL},
        {"[LANGUAGE]\nTaal=DE\n", taal, C_NL},
        {"[LANGUAGE]\nTaal=\n", taal, C_UK},
        {"[TIME]\nSleep=1500.7\n", pauze, 1500},
        {"[TIME]\nSleep=abc\n", pauze, 333},
        {"[TIME]\nSleep=1e400\n", pauze, 333},
        {"[BRUTE FORCE PROTECTION]\nBfpAantal=0\n", aantal, 9},
        {"[BRUTE FORCE PROTECTION]\nBfpAantal=12\n", aantal, 9},
        {"[BRUTE FORCE PROTECTION]\nBfpAantal=4\n", aantal, 4},
        {"[BRUTE FORCE PROTECTION]\nBfpAantal=\n", aantal, 0},
        {"[BRUTE FORCE PROTECTION]\nBfp=0\nMail=-1\n", mail, 0},
        {"[BRUTE FORCE PROTECTION]\nBfp=True\nMail=-1\n", mail, 1},
        {"[BRUTE FORCE PROTECTION]\nBfp=-1\nMail=nee\n", mail, 0},
        {"[STEALTH]\nKeyboardTime=800\n", toetsTijd, 1000},
        {"[STEALTH]\nKeyboardTime=1750\n", toetsTijd, 1750},
        {"[UPDATE]\nInterval=7\n", interval, 0},
        {"[UPDATE]\nInterval=-1\n", interval, 0},
        {"[UPDATE]\nInterval=3\n", interval, 3},
        {"[GROUPS]\nSorted=True\n", groepen, 1},
        {"[GROUPS]\nSorted=false\n", groepen, 0},
        {"[GROUPS]\nSorted=5\n", groepen, 1},
        {"[GROUPS]\nSorted=0\n", groepen, 0},
        {"[GROUPS]\nSorted=ja\n", groepen, 0},
        {"[DATE]\nMessage=FALSE\n", melding, 0},
        {"[DATE]\nMessage=ja\n", melding, 1},
        // The zero test: only "0" is false, even "false" is true.
        {"[UPDATE]\nAuto=0\n", autoUpdate, 0},
        {"[UPDATE]\nAuto=false\n", autoUpdate, 1},
        {"[UPDATE]\nAuto=\n", autoUpdate, 1},
        {"[STEALTH]\nKeyboardBold=0\n", vet, 0},
        {"[STEALTH]\nKeyboardBold=\n", vet, 1},
        {"[MODUS]\nSMode=3\n", modus, 3},
        {"[MODUS]\nSMode=drie\n", modus, 2},
        {"[UPDATE]\nNextDate=20-03-2024\n", volgende, 5},
        {"[UPDATE]\nNextDate=2024-03-20\n", volgende, 1},
        {"[UPDATE]\nNextDate=31-02-2024\n", volgende, 1},
        {"[UPDATE]\nLastDate=10-03-2024\n", vorige, -5},
        {"[update]\nlastdate=10-03-2024\n", vorige, -5}, // names in any case, as before
    };
    for (const Regel &r : regels) {
        SCOPED_TRACE(r.tekst);
        writeFile(ini, r.tekst);
        TInstellingen inst = StandaardInstellingen(Vandaag);
        inst.VTaal = C_UK;
        inst.VStandaardPauze = 333;
        ASSERT_TRUE(LeesIni(ini, inst, store, Vandaag).ok());
        EXPECT_EQ(r.veld(inst), r.verwacht);
    }
}

TEST_F(SettingsTest, WriteKeepsWhatItDoesNotKnowAndDropsTheOldPasswordKey) {
    writeFile(ini, "[EXTRA]\nIets=waarde\n\n"
                   "[BRUTE FORCE PROTECTION]\nAnti-Spam=3\nSMTPPwd41=1A2B3C\nBfp=-1\n\n"
                   "[LANGUAGE]\nTaal=UK\nOnbekend=ja\n");
    TInstellingen inst = lees();
    inst.VTaal = C_NL;
    ASSERT_TRUE(SchrijfIni(ini, inst, store));

    const std::string na = readFile(ini);
    EXPECT_EQ(na.rfind("[EXTRA]\nIets=waarde\n\n[BRUTE FORCE PROTECTION]\nAnti-Spam=3\nBfp=-1\n", 0), 0u) << na;
    EXPECT_TRUE(bevat(na, "[LANGUAGE]\nTaal=NL\nOnbekend=ja\n\n[FILE]\nName=\n\n[TIME]\n")) << na;
    EXPECT_FALSE(bevat(na, "SMTPPwd41"));
    EXPECT_LT(na.find("BfpAantal="), na.find("[LANGUAGE]")); // new keys join their own section
}

// Lines the program does not understand are its user's: a rewrite keeps them byte for byte, also after a NUL byte,
// and of a key given twice the earlier line stays while the one that counts (the last) gets the new value.
TEST_F(SettingsTest, RewriteKeepsLinesItDoesNotUnderstand) {
    using namespace std::string_literals;
    const std::string bom = "\xEF\xBB\xBF";
    const std::string oud = bom + "[LANGUAGE]\n"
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
    writeFile(ini, oud);
    TInstellingen inst = lees();
    EXPECT_EQ(inst.VTaal, C_UK); // the last of a key given twice counts
    EXPECT_EQ(inst.VSMode, 1);
    EXPECT_EQ(inst.VStandaardPauze, 2000); // what follows a CR is not part of the value
    inst.VTaal = C_NL;
    inst.VSMode = 0;
    inst.VStandaardPauze = 1000;
    inst.GBFPA = 3; // 0 would read back as 9
    ASSERT_TRUE(SchrijfIni(ini, inst, store));

    const std::string na = readFile(ini);
    const std::string verwacht = bom + "[LANGUAGE]\n"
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
    EXPECT_EQ(na.substr(0, verwacht.size()), verwacht) << na;

    // What was read is what is read again, and a second write changes nothing.
    const TInstellingen weer = lees();
    EXPECT_EQ(weer.VTaal, C_NL);
    EXPECT_EQ(weer.VSMode, 0);
    ASSERT_TRUE(SchrijfIni(ini, weer, store));
    EXPECT_EQ(readFile(ini), na);
}

TEST_F(SettingsTest, LineBreaksInATextCannotAddKeys) {
    TInstellingen inst = StandaardInstellingen(Vandaag);
    inst.GSMTPHost = "smtp.nl\n[FILE]\nName=/tmp/vals.zvk";
    inst.LaatsteBestand = "/home/an/echt.zvk";
    ASSERT_TRUE(SchrijfIni(ini, inst, store));
    const TInstellingen in = lees();
    EXPECT_EQ(in.LaatsteBestand, "/home/an/echt.zvk");
    EXPECT_EQ(in.GSMTPHost, "smtp.nl[FILE]Name=/tmp/vals.zvk");
}

TEST_F(SettingsTest, OldPasswordFormIsReadAndReplacedOnWrite) {
    // "Geheim!1" as earlier versions wrote it: two base-31 digits per character code.
    writeFile(ini, "[BRUTE FORCE PROTECTION]\nSMTPPwd=29383B383C3G121I\n");
    LeesIniUitkomst u;
    TInstellingen inst = lees(&u);
    EXPECT_FALSE(u.SMTPPwdVerloren);
    EXPECT_EQ(inst.GSMTPPwd.reveal(), "Geheim!1");

    ASSERT_TRUE(SchrijfIni(ini, inst, store));
    EXPECT_FALSE(bevat(readFile(ini), "29383B383C3G121I"));
    EXPECT_TRUE(bevat(readFile(ini), "SMTPPwd=keyring:"));
    EXPECT_EQ(lees().GSMTPPwd.reveal(), "Geheim!1");
}

TEST(SmtpPassword, OldFormDecoding) {
    struct Geval {
        const char *waarde;
        const char *verwacht; // nullptr: not a value of the old form
    };
    const Geval gevallen[] = {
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
    for (const Geval &g : gevallen) {
        SCOPED_TRACE(g.waarde);
        const auto Pwd = DecodeerBase31(g.waarde);
        ASSERT_EQ(Pwd.ok(), g.verwacht != nullptr);
        if (g.verwacht) {
            EXPECT_EQ(Pwd->reveal(), g.verwacht);
        }
    }
}

TEST_F(SettingsTest, UnrecoverablePasswordReadsAsEmpty) {
    store.isAvailable = false;
    TInstellingen inst = StandaardInstellingen(Vandaag);
    inst.GSMTPPwd = Secret("Geheim!1");
    inst.GSMTPHost = "smtp.nl";
    ASSERT_TRUE(SchrijfIni(ini, inst, store));
    const std::string verzegeld = readFile(ini), goedeSleutel = readFile(sleutel);

    const std::function<void()> schades[] = {
        [&] { writeFile(sleutel, goedeSleutel.substr(0, 5)); },
        [&] { std::filesystem::remove(sleutel); },
        [&] { writeFile(sleutel, std::string(32, 'k')); }, // another key
        [&] { writeFile(ini, "[BRUTE FORCE PROTECTION]\nSMTPHost=smtp.nl\nSMTPPwd=sealed:!!geen base64!!\n"); },
        [&] { writeFile(ini, "[BRUTE FORCE PROTECTION]\nSMTPHost=smtp.nl\nSMTPPwd=sealed:QUJD\n"); }, // too short
        [&] { writeFile(ini, "[BRUTE FORCE PROTECTION]\nSMTPHost=smtp.nl\nSMTPPwd=keyring:\n"); },
        [&] { writeFile(ini, "[BRUTE FORCE PROTECTION]\nSMTPHost=smtp.nl\nSMTPPwd=wat is dit?\n"); },
    };
    for (size_t i = 0; i < std::size(schades); ++i) {
        SCOPED_TRACE(i);
        writeFile(ini, verzegeld);
        writeFile(sleutel, goedeSleutel);
        schades[i]();
        LeesIniUitkomst u;
        const TInstellingen in = lees(&u);
        EXPECT_TRUE(u.ok());
        EXPECT_TRUE(u.SMTPPwdVerloren);
        EXPECT_TRUE(in.GSMTPPwd.empty());
        EXPECT_EQ(in.GSMTPHost, "smtp.nl"); // the rest of the file still counts
    }

    // A damaged key file is replaced by a fresh key on the next write.
    writeFile(sleutel, "kapot");
    ASSERT_TRUE(SchrijfIni(ini, inst, store));
    EXPECT_EQ(readFile(sleutel).size(), 32u);
    EXPECT_EQ(modeOf(sleutel), 0600u);
    EXPECT_EQ(lees().GSMTPPwd.reveal(), "Geheim!1");
}

TEST_F(SettingsTest, ASessionWithoutTheKeyringDoesNotLoseThePassword) {
    TInstellingen inst = StandaardInstellingen(Vandaag);
    inst.GSMTPPwd = Secret("Geheim!1");
    ASSERT_TRUE(SchrijfIni(ini, inst, store));

    store.isAvailable = false;
    LeesIniUitkomst u;
    TInstellingen zonder = lees(&u);
    EXPECT_TRUE(u.SMTPPwdVerloren);
    ASSERT_TRUE(SchrijfIni(ini, zonder, store));
    EXPECT_TRUE(bevat(readFile(ini), "\nSMTPPwd=keyring:"));

    store.isAvailable = true;
    EXPECT_EQ(lees().GSMTPPwd.reveal(), "Geheim!1");
}

// A password that cannot be recovered is kept; the user hears of it once, when the password is first needed.
TEST_F(SettingsTest, LostPasswordIsToldOnceWhenItIsNeeded) {
    store.isAvailable = false;
    TInstellingen inst = StandaardInstellingen(Vandaag);
    inst.GSMTPPwd = Secret("Geheim!1");
    ASSERT_TRUE(SchrijfIni(ini, inst, store));
    EXPECT_FALSE(smtpPasswordNotice(inst)); // nothing was lost

    EXPECT_FALSE(smtpPasswordNotice(inst = lees())); // read back well: nothing to tell
    writeFile(sleutel, std::string(32, 'k'));        // another key: the sealed value no longer opens
    for (const int taal : {C_NL, C_UK}) {
        SCOPED_TRACE(taal);
        TInstellingen verloren = lees();
        verloren.VTaal = taal;
        const auto melding = smtpPasswordNotice(verloren);
        ASSERT_TRUE(melding);
        EXPECT_TRUE(bevat(*melding, "SMTP")) << *melding;
        EXPECT_TRUE(bevat(*melding, taal == C_UK ? "cannot be read" : "kan in deze sessie niet")) << *melding;
        EXPECT_FALSE(bevat(*melding, "Geheim!1"));
        EXPECT_FALSE(smtpPasswordNotice(verloren)); // once
    }

    // A new password entered before it was needed: nothing to tell any more.
    TInstellingen vervangen = lees();
    vervangen.GSMTPPwd = Secret("Nieuw!2");
    EXPECT_FALSE(smtpPasswordNotice(vervangen));
}

// A key file that is a symbolic link is neither read nor replaced: the file it points to stays as it was.
TEST_F(SettingsTest, KeyFileThatIsALinkIsRefused) {
    store.isAvailable = false;
    const std::string elders = d.file("elders");
    writeFile(elders, std::string(32, 'e'));
    std::filesystem::create_symlink(elders, sleutel);

    TInstellingen inst = StandaardInstellingen(Vandaag);
    inst.GSMTPPwd = Secret("Geheim!1");
    const Status st = SchrijfIni(ini, inst, store);
    ASSERT_FALSE(st);
    EXPECT_TRUE(bevat(st.error().detail, "symbolic link")) << st.error().detail;
    EXPECT_EQ(readFile(elders), std::string(32, 'e'));
    EXPECT_TRUE(std::filesystem::is_symlink(sleutel));

    // A value sealed under the linked-to key is not opened through the link.
    std::filesystem::remove(sleutel);
    writeFile(sleutel, std::string(32, 'e'));
    ASSERT_TRUE(SchrijfIni(ini, inst, store));
    ASSERT_EQ(lees().GSMTPPwd.reveal(), "Geheim!1");
    std::filesystem::remove(sleutel);
    std::filesystem::create_symlink(elders, sleutel);
    LeesIniUitkomst u;
    EXPECT_TRUE(lees(&u).GSMTPPwd.empty());
    EXPECT_TRUE(u.SMTPPwdVerloren);
}

TEST_F(SettingsTest, KeyringEntryGoesWithAnEmptyPassword) {
    store.entries["SMTPPwd"] = Secret("oud");
    TInstellingen inst = StandaardInstellingen(Vandaag);
    ASSERT_TRUE(SchrijfIni(ini, inst, store));
    EXPECT_TRUE(store.entries.empty());
    EXPECT_TRUE(bevat(readFile(ini), "\nSMTPPwd=\n"));
}

TEST_F(SettingsTest, FailedWriteLeavesTheOldFileWhole) {
    const std::string oud = "[LANGUAGE]\nTaal=UK\n";
    writeFile(ini, oud);
    TInstellingen inst = StandaardInstellingen(Vandaag);

    // A folder without write permission; for root, who writes anyway, a file size limit fails the write as a full
    // disk would.
    ::chmod(d.path().c_str(), 0500);
    struct rlimit vorige {};
    ::getrlimit(RLIMIT_FSIZE, &vorige);
    auto *vorigeSignaal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit klein = vorige;
    klein.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &klein);
    const Status st = SchrijfIni(ini, inst, store);
    ::setrlimit(RLIMIT_FSIZE, &vorige);
    std::signal(SIGXFSZ, vorigeSignaal);
    ::chmod(d.path().c_str(), 0700);

    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().code, ErrorCode::FileUnwritable);
    EXPECT_EQ(readFile(ini), oud);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.path()), {}), 1);
}

TEST_F(SettingsTest, UnreadableFileIsReportedAndNotOverwritten) {
    std::filesystem::create_directory(ini); // exists, but is no file
    LeesIniUitkomst u;
    const TInstellingen inst = lees(&u);
    ASSERT_FALSE(u.ok());
    EXPECT_EQ(u.Fout->code, ErrorCode::FileUnreadable);
    EXPECT_EQ(inst.VSMode, 2); // read as if every key were absent
    EXPECT_TRUE(inst.VAutoUpdate);

    EXPECT_FALSE(SchrijfIni(ini, inst, store));
    EXPECT_TRUE(std::filesystem::is_directory(ini));
}

// A FIFO in the settings file's place does not hold up the start and is not replaced at exit.
TEST_F(SettingsTest, SettingsFileThatIsAFifoIsReportedAndLeftAlone) {
    ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    LeesIniUitkomst u;
    const TInstellingen inst = lees(&u);
    ASSERT_FALSE(u.ok());
    EXPECT_EQ(u.Fout->code, ErrorCode::FileUnreadable);
    EXPECT_FALSE(SchrijfIni(ini, inst, store));
    struct stat st {};
    ASSERT_EQ(::lstat(ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(Settings, NaamVoorIni) {
    struct Geval {
        const char *titel;
        const char *verwacht;
    };
    const Geval gevallen[] = {
        {"Rudavadu - [New file]", ""},
        {"Rudavadu - [NEW FILE*]", ""},
        {"Rudavadu - [Kluis.zvk*]", "/home/an/Kluis.zvk"},
        {"Rudavadu - [New files]", "/home/an/Kluis.zvk"},
        {"Rudavadu - [New file] [x]", ""},
        {"Rudavadu", "/home/an/Kluis.zvk"},
        {"Rudavadu - [New file", "/home/an/Kluis.zvk"},
    };
    for (const Geval &g : gevallen) {
        SCOPED_TRACE(g.titel);
        EXPECT_EQ(NaamVoorIni(g.titel, "/home/an/Kluis.zvk"), g.verwacht);
    }
}

} // namespace
} // namespace rv
