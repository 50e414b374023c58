#include "app/FileCommands.h"

#include "app/Messages.h"
#include "app/TextTable.h"
#include "base/FileIO.h"
#include "fakes/FakeClock.h"
#include "fakes/ScriptedPrompter.h"
#include "support/LegacyWriter.h"
#include "support/TempDir.h"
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

const std::string Goed = "correct horse";

std::string tekst(int N) {
    return std::string(UiText(C_UK, N));
}

class FileCommands : public ::testing::Test {
protected:
    test::TempDir dir;
    test::TempDir config;
    TKluis kluis;
    TInstellingen inst = StandaardInstellingen(QDate(2024, 3, 5));
    TVensterStatus status;
    ScriptedPrompter prompter;
    TDiagnostiek diag{config.path()};
    FakeClock klok;
    TBestandOpdrachten cmd{kluis, inst, status, prompter, diag, klok, config.path()};

    void SetUp() override {
        inst.VTaal = C_UK;
        diag.VLogging = true;
        cmd.Init(true);
    }

    // A vault on disk with one item, saved with the given attempts (0 = unprotected).
    std::string bewaar(const std::string &naam, int pogingen = 0, const std::string &pwd = Goed) {
        TKluis k;
        k.Bestand = dir.file(naam);
        k.GWachtwoord = Secret(pwd);
        k.Groepen = {{"Bank"}};
        k.Items.push_back({.GroepsNaam = "Bank", .ItemNaam = "Spaarrekening", .Wachtwoord = "geheim"});
        const auto p = static_cast<uint8_t>(pogingen);
        EXPECT_TRUE(Exporteer(k, MaakSleutels(pwd), p, p));
        return k.Bestand;
    }

    static std::pair<int, int> pogingen(const std::string &pad) {
        uint8_t a = 0, b = 0;
        EXPECT_TRUE(LeesBits(pad, a, b));
        return {a, b};
    }

    bool isDemo() const { return kluis.Items.size() == 2 && kluis.Items[0].ItemNaam == "Windows"; }

    std::string log() const { return fileExists(diag.logPad()) ? readFile(diag.logPad()) : std::string(); }
};

TEST_F(FileCommands, InitGivesTheDemonstrationVault) {
    ASSERT_EQ(kluis.Groepen.size(), 2u);
    EXPECT_EQ(kluis.Groepen[0].GroepsNaam, "Netwerk");
    EXPECT_EQ(kluis.Groepen[1].GroepsNaam, "Internet");
    EXPECT_EQ(kluis.Items[0].GroepsNaam, "Netwerk");
    EXPECT_EQ(kluis.Items[1].ItemNaam, "Google");
    EXPECT_EQ(kluis.Items[1].GroepsNaam, "Internet");
    EXPECT_EQ(status.Titel, "Rudavadu [new file]");
    EXPECT_TRUE(kluis.Bestand.empty());
}

TEST_F(FileCommands, SaveWritesTheVaultAndTiesTheTitleToIt) {
    cmd.Veranderd(true);
    const std::string pad = dir.file("prive.zvk");
    prompter.bewaarAls(pad).nieuwWachtwoord(Goed);
    cmd.Bewaar();

    EXPECT_EQ(prompter.vragen[0].caption, config.path()) << "without a work folder the dialog starts in the config";
    EXPECT_EQ(prompter.berichten, std::vector<std::string>{pad + " safed."});
    EXPECT_EQ(status.Titel, "Rudavadu [prive.zvk]");
    EXPECT_EQ(kluis.Bestand, pad);
    EXPECT_TRUE(FileSavedOK(pad, Goed));
    EXPECT_NE(log().find("BestandBewaar: Saved."), std::string::npos);
}

// A vault with a file is saved over that file: the dialog starts in its folder, whether Save or the save-first
// question asks. Only a vault that was never saved starts in the work folder.
TEST_F(FileCommands, SaveDialogStartsInTheFolderOfTheVaultsFile) {
    inst.VWorkFolder = dir.path() + "/werk";
    const std::string elders = dir.path() + "/Documenten/";
    struct Case {
        const char *what;
        std::string file;
        std::function<void()> run;
        std::string folder, name;
    };
    const Case cases[] = {
        {"Save", elders + "kluis.zvk", [&] { cmd.Bewaar(); }, elders, "kluis.zvk"},
        {"save-first question", elders + "kluis.zvk", [&] { cmd.VraagBewaren(false); }, elders, "kluis.zvk"},
        {"never saved", "", [&] { cmd.Bewaar(); }, inst.VWorkFolder, "eerder.zvk"},
    };
    status.SaveDialogNaam = "/ergens/eerder.zvk";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kluis.Bestand = c.file;
        cmd.Veranderd(true);
        prompter.vragen.clear();
        if (c.file.empty() || std::string(c.what) == "Save") {
            prompter.bewaarAls(std::nullopt);
        } else {
            prompter.ja().bewaarAls(std::nullopt);
        }
        c.run();
        ASSERT_FALSE(prompter.vragen.empty());
        EXPECT_EQ(prompter.vragen.back().caption, c.folder);
        EXPECT_EQ(prompter.vragen.back().tekst, c.name);
    }
    EXPECT_TRUE(prompter.berichten.empty()) << "a cancelled dialog does nothing";
}

// A save that fails leaves the vault tied to the file it came from: title, settings name and the next save's
// proposal all still name that file, and it is not replaced.
TEST_F(FileCommands, AFailedSaveKeepsTheFileTheVaultCameFrom) {
    const std::string pad = bewaar("prive.zvk");
    prompter.open(pad).geheim(Goed);
    cmd.Open();
    cmd.Veranderd(true);
    const std::string contents = readFile(pad);

    const std::string nowhere = dir.path() + "/bestaat-niet/prive.zvk";
    prompter.bewaarAls(nowhere).nieuwWachtwoord(Goed);
    cmd.Bewaar();
    ASSERT_EQ(prompter.berichten.size(), 1u);
    EXPECT_NE(prompter.berichten[0].find(nowhere), std::string::npos) << prompter.berichten[0];
    EXPECT_EQ(kluis.Bestand, pad);
    EXPECT_EQ(status.Titel, "Rudavadu [prive.zvk*]");
    EXPECT_EQ(cmd.fileForSettings(), pad);
    EXPECT_EQ(readFile(pad), contents);

    prompter.bewaarAls(std::nullopt);
    cmd.Bewaar();
    EXPECT_EQ(prompter.vragen.back().tekst, "prive.zvk");
    EXPECT_EQ(prompter.vragen.back().caption, dir.path() + "/");
}

// No path writes a value that holds a line break: the save names the place and writes nothing.
TEST_F(FileCommands, AValueWithALineBreakIsNotSaved) {
    kluis.Items[0].Wachtwoord = "Nieuw-Geheim-7\n";
    cmd.Veranderd(true);
    const std::string pad = dir.file("kluis.zvk");
    prompter.bewaarAls(pad).nieuwWachtwoord(Goed);
    cmd.Bewaar();
    ASSERT_EQ(prompter.berichten.size(), 1u);
    EXPECT_EQ(prompter.berichten[0], "Not saved: a line break in Netwerk / Windows / Password");
    EXPECT_FALSE(fileExists(pad));
    EXPECT_TRUE(kluis.Bestand.empty());
    EXPECT_EQ(status.Titel, "Rudavadu [new file*]");
}

TEST_F(FileCommands, SaveWithoutPasswordWritesNothing) {
    cmd.Veranderd(true);
    kluis.GWachtwoord = Secret("vorig wachtwoord");
    const std::string pad = dir.file("prive.zvk");
    prompter.bewaarAls(pad).nieuwWachtwoord("");
    cmd.Bewaar();
    EXPECT_EQ(prompter.berichten, std::vector<std::string>{tekst(930)});
    EXPECT_FALSE(fileExists(pad));
    EXPECT_EQ(status.Titel, "Rudavadu [new file*]");
    EXPECT_TRUE(kluis.GWachtwoord.empty()) << "a cancelled new-password dialog empties the password";
}

TEST_F(FileCommands, SaveBacksUpThePreviousFileOnlyWhenBackupsAreOnAndItExists) {
    struct Geval {
        bool GBackup;
        bool bestaandBestand;
        bool kopie;
    };
    for (const Geval g : {Geval{true, true, true}, Geval{false, true, false}, Geval{true, false, false}}) {
        SCOPED_TRACE(testing::Message() << "backup " << g.GBackup << ", file " << g.bestaandBestand);
        test::TempDir d;
        inst.GBackup = g.GBackup;
        kluis.Bestand = g.bestaandBestand ? d.file("oud.zvk") : std::string();
        if (g.bestaandBestand) writeFile(kluis.Bestand, "vorige inhoud");
        prompter.bewaarAls(d.file("nieuw.zvk")).nieuwWachtwoord(Goed);
        cmd.Bewaar();
        const std::string kopie = d.file("oud.zvk.bak20240305_140709#5.0");
        EXPECT_EQ(fileExists(kopie), g.kopie);
        if (g.kopie) {
            EXPECT_EQ(readFile(kopie), "vorige inhoud");
        }
        EXPECT_TRUE(FileSavedOK(d.file("nieuw.zvk"), Goed));
        prompter.berichten.clear();
    }
}

TEST_F(FileCommands, SaveStampsTheAttemptsOnlyWhenBothSwitchesAreOn) {
    struct Geval {
        bool LBFP, GBFP;
        int GBFPA;
        std::pair<int, int> bytes;
    };
    for (const Geval &g : {Geval{true, true, 3, {3, 3}}, Geval{false, true, 3, {0, 0}}, Geval{true, false, 3, {0, 0}},
                           Geval{true, true, 9, {9, 9}}}) {
        status.LBFP = g.LBFP;
        inst.GBFP = g.GBFP;
        inst.GBFPA = g.GBFPA;
        const std::string pad = dir.file("bfp.zvk");
        prompter.bewaarAls(pad).nieuwWachtwoord(Goed);
        cmd.Bewaar();
        EXPECT_EQ(pogingen(pad), g.bytes) << g.LBFP << g.GBFP << g.GBFPA;
    }
}

TEST_F(FileCommands, OpenReadsTheVault) {
    const std::string pad = bewaar("prive.zvk");
    prompter.open(pad).geheim(Goed);
    cmd.Open();
    EXPECT_EQ(prompter.vragen[1].caption, "Input");
    EXPECT_EQ(prompter.vragen[1].tekst, "Input password for prive.zvk:");
    ASSERT_EQ(kluis.Items.size(), 1u);
    EXPECT_EQ(kluis.Items[0].Wachtwoord, "geheim");
    EXPECT_EQ(kluis.Bestand, pad);
    EXPECT_EQ(status.Titel, "Rudavadu [prive.zvk]");
    EXPECT_TRUE(prompter.berichten.empty());
    EXPECT_NE(log().find("BestandOpen: File opened."), std::string::npos);

    // The open dialog proposes the name it was last given.
    prompter.open(std::nullopt);
    cmd.Open();
    EXPECT_EQ(prompter.vragen.back().tekst, "prive.zvk");
}

TEST_F(FileCommands, OpenWithCancelledPromptKeepsVaultTitleAndFileName) {
    const std::string vorige = bewaar("vorige.zvk");
    prompter.open(vorige).geheim(Goed);
    cmd.Open();
    cmd.Veranderd(true);

    const std::string ander = bewaar("ander.zvk");
    prompter.nee().open(ander).geheim("");
    cmd.Open();
    EXPECT_EQ(prompter.berichten, std::vector<std::string>{tekst(930)});
    EXPECT_EQ(status.Titel, "Rudavadu [vorige.zvk*]");
    EXPECT_EQ(kluis.Bestand, vorige) << "a later save must not back up a file the user did not open";
    EXPECT_EQ(kluis.Items.size(), 1u);
    EXPECT_NE(log().find("File opened."), std::string::npos);
}

TEST_F(FileCommands, SaveFirstQuestionOnOpenSavesWithBackup) {
    const std::string vorige = bewaar("vorige.zvk");
    prompter.open(vorige).geheim(Goed);
    cmd.Open();
    cmd.Veranderd(true);
    const std::string oudeInhoud = readFile(vorige);

    const std::string ander = bewaar("ander.zvk");
    prompter.vragen.clear();
    prompter.ja().bewaarAls(vorige).nieuwWachtwoord("nieuw wachtwoord").open(std::nullopt);
    cmd.Open();
    EXPECT_EQ(prompter.vragen[0].caption, "CONFIRMATION");
    EXPECT_EQ(prompter.vragen[0].tekst, tekst(921));
    EXPECT_EQ(readFile(vorige + ".bak20240305_140709#5.0"), oudeInhoud);
    EXPECT_TRUE(FileSavedOK(vorige, "nieuw wachtwoord"));
    EXPECT_EQ(status.Titel, "Rudavadu [vorige.zvk]");
}

TEST_F(FileCommands, SaveFirstQuestionOnNewSavesWithoutBackup) {
    inst.GBackup = true;
    const std::string vorige = bewaar("vorige.zvk");
    prompter.open(vorige).geheim(Goed);
    cmd.Open();
    cmd.Veranderd(true);

    prompter.ja().bewaarAls(vorige).nieuwWachtwoord("nieuw wachtwoord");
    cmd.Nieuw();
    EXPECT_TRUE(FileSavedOK(vorige, "nieuw wachtwoord"));
    EXPECT_FALSE(fileExists(vorige + ".bak20240305_140709#5.0"));
    EXPECT_TRUE(isDemo());

    // The new vault has no file: the save dialog proposes the name it was last given.
    cmd.Veranderd(true);
    prompter.vragen.clear();
    prompter.ja().bewaarAls(std::nullopt);
    cmd.Nieuw();
    EXPECT_EQ(prompter.vragen.at(1).tekst, "vorige.zvk");
}

TEST_F(FileCommands, WrongPasswordsCountDownAndDestroyTheFile) {
    inst.GBFPA = 3;
    const std::string pad = bewaar("prive.zvk", 3);
    const std::string inhoud = readFile(pad);

    prompter.open(pad).geheim("fout1");
    cmd.Open();
    EXPECT_EQ(prompter.vragen.back().caption, "Input (Attempt 1 of 3)");
    EXPECT_EQ(prompter.berichten, std::vector<std::string>{tekst(980)});
    EXPECT_EQ(pogingen(pad), std::make_pair(3, 2));
    EXPECT_TRUE(isDemo());

    prompter.open(pad).geheim("fout2");
    cmd.Open();
    EXPECT_EQ(prompter.vragen.back().caption, "Input (Attempt 2 of 3)");

    // A good password restores every attempt.
    prompter.open(pad).geheim(Goed);
    cmd.Open();
    EXPECT_EQ(prompter.vragen.back().caption, "Input (Attempt 3 of 3)");
    EXPECT_EQ(pogingen(pad), std::make_pair(3, 3));
    EXPECT_EQ(kluis.Bestand, pad);

    prompter.berichten.clear();
    for (const char *fout : {"a", "b", "c"}) {
        prompter.open(pad).geheim(fout);
        cmd.Open();
    }
    EXPECT_EQ(prompter.berichten, (std::vector<std::string>{tekst(980), tekst(980), tekst(980), tekst(982)}));
    EXPECT_FALSE(fileExists(pad));
    EXPECT_EQ(readFile(pad + ".killed"), std::string(inhoud.size(), '\0'));
    EXPECT_TRUE(isDemo());
    EXPECT_TRUE(kluis.Bestand.empty());
    EXPECT_EQ(status.Titel, "Rudavadu [new file]");
}

TEST_F(FileCommands, ConfiguredAttemptsShowInTheCaptionButTheFileCounts) {
    inst.GBFPA = 5;
    const std::string pad = bewaar("prive.zvk", 3);
    ASSERT_TRUE(SchrijfBits(pad, 3, 2));
    prompter.open(pad).geheim("fout");
    cmd.Open();
    EXPECT_EQ(prompter.vragen.back().caption, "Input (Attempt 2 of 5)");
    EXPECT_EQ(pogingen(pad), std::make_pair(3, 1));

    // Without the setting the file's own number of allowed attempts is the total, never "of 0".
    inst.GBFPA = 0;
    prompter.open(pad).geheim("fout");
    cmd.Open();
    EXPECT_EQ(prompter.vragen.back().caption, "Input (Attempt 3 of 3)");
}

TEST_F(FileCommands, AFileThatIsNoVaultIsNeverChanged) {
    std::string bytes(64, 'x');
    bytes[25] = '\t';
    bytes[27] = 'a';
    for (const char *naam : {"notities.txt", "notities.zvk"}) {
        const std::string pad = dir.file(naam);
        writeFile(pad, bytes);
        prompter.open(pad).geheim(Goed);
        cmd.Open();
        EXPECT_EQ(readFile(pad), bytes) << naam;
    }
    EXPECT_EQ(prompter.berichten, (std::vector<std::string>{tekst(980), tekst(980)}));
}

TEST_F(FileCommands, OlderVersionIsReportedAndMarksTheVaultModified) {
    TKluis k;
    k.Groepen = {{"Bank"}};
    const std::string pad = dir.file("oud.zvk");
    writeFile(pad, test::MaakBestandVanVersie(k, Goed, "4.2"));
    inst.VSMode = 1;
    prompter.open(pad).geheim(Goed);
    cmd.Open();
    EXPECT_EQ(prompter.berichten, std::vector<std::string>{tekst(905) + "\n" + tekst(906)});
    EXPECT_EQ(status.Titel, "Rudavadu [oud.zvk*]");

    inst.VSMode = 0;
    prompter.berichten.clear();
    prompter.nee().open(pad).geheim(Goed);
    cmd.Open();
    EXPECT_TRUE(prompter.berichten.empty()) << "message level 0 hides the version message";
    EXPECT_EQ(status.Titel, "Rudavadu [oud.zvk*]");
}

TEST_F(FileCommands, NewAnsweringNoGivesTheDemonstrationVaultAndDefaultPin) {
    const std::string pad = bewaar("prive.zvk");
    prompter.open(pad).geheim(Goed);
    cmd.Open();
    kluis.GPincode = "9876";
    cmd.Veranderd(true);
    const std::string inhoud = readFile(pad);

    prompter.nee();
    cmd.Nieuw();
    EXPECT_TRUE(isDemo());
    EXPECT_EQ(status.Titel, "Rudavadu [new file]");
    EXPECT_EQ(kluis.GPincode, "0000");
    EXPECT_EQ(readFile(pad), inhoud);
    EXPECT_NE(log().find("BestandNieuw: New file created."), std::string::npos);
}

// "Save first?" answered Yes: the calling command goes on only when the vault was saved. A cancelled dialog or
// password, or a write that fails, stops New and Open with the vault as it was.
TEST_F(FileCommands, YesToSaveFirstThenNoSaveStopsNewAndOpen) {
    const std::string nowhere = dir.path() + "/bestaat-niet/kluis.zvk";
    struct Failure {
        const char *what;
        std::function<void()> script;
        std::string message; // what the one message says (in part); empty: the user cancelled, nothing is said
    };
    const Failure failures[] = {
        {"dialog cancelled", [&] { prompter.ja().bewaarAls(std::nullopt); }, ""},
        {"password cancelled", [&] { prompter.ja().bewaarAls(dir.file("kluis.zvk")).nieuwWachtwoord(""); }, tekst(930)},
        {"write fails", [&] { prompter.ja().bewaarAls(nowhere).nieuwWachtwoord(Goed); }, nowhere},
    };
    for (const char *command : {"New", "Open"}) {
        for (const Failure &f : failures) {
            SCOPED_TRACE(std::string(command) + ", " + f.what);
            kluis.Groepen.push_back({"Eigen"});
            cmd.Veranderd(true);
            prompter.berichten.clear();
            f.script();
            if (std::string(command) == "New") {
                cmd.Nieuw();
            } else {
                EXPECT_FALSE(cmd.Open());
            }
            if (f.message.empty()) {
                EXPECT_TRUE(prompter.berichten.empty());
            } else {
                ASSERT_EQ(prompter.berichten.size(), 1u);
                EXPECT_NE(prompter.berichten[0].find(f.message), std::string::npos) << prompter.berichten[0];
            }
            EXPECT_TRUE(std::any_of(kluis.Groepen.begin(), kluis.Groepen.end(),
                                    [](const TGroep &g) { return g.GroepsNaam == "Eigen"; }));
            kluis.Groepen.erase(std::remove_if(kluis.Groepen.begin(), kluis.Groepen.end(),
                                               [](const TGroep &g) { return g.GroepsNaam == "Eigen"; }),
                                kluis.Groepen.end());
            EXPECT_EQ(status.Titel, "Rudavadu [new file*]");
            EXPECT_FALSE(fileExists(dir.file("kluis.zvk")));
        }
    }
    EXPECT_EQ(log().find("New file created."), std::string::npos);
    EXPECT_EQ(log().find("File opened."), std::string::npos);
}

TEST_F(FileCommands, ReopenAtStart) {
    const std::string pad = bewaar("prive.zvk");

    prompter.geheim(Goed);
    cmd.Heropen(pad);
    EXPECT_EQ(kluis.Bestand, pad);
    EXPECT_EQ(kluis.Items.size(), 1u);

    cmd.Init(true);
    prompter.geheim("");
    cmd.Heropen(pad);
    EXPECT_TRUE(kluis.Bestand.empty());
    EXPECT_TRUE(isDemo());
    EXPECT_EQ(prompter.berichten, std::vector<std::string>{tekst(930)});
}

// A reopen that fails (cancelled, mistyped, the file not there) leaves the settings naming the vault for the next
// start, until another vault is opened, created or saved; a destroyed file is forgotten.
TEST_F(FileCommands, AFailedReopenKeepsTheVaultForTheNextStart) {
    inst.GBFPA = 3;
    const std::string pad = bewaar("prive.zvk", 3);
    const std::string other = bewaar("ander.zvk");
    const std::function<void()> failedReopens[] = {
        [&] {
            prompter.geheim("");
            cmd.Heropen(pad);
        },
        [&] {
            prompter.geheim("mistyped");
            cmd.Heropen(pad);
        },
        [&] { cmd.Heropen(dir.file("niet-aangekoppeld.zvk")); },
    };
    for (const auto &reopen : failedReopens) {
        reopen();
        EXPECT_TRUE(isDemo());
        EXPECT_NE(cmd.fileForSettings(), "");
        EXPECT_EQ(cmd.fileForSettings().find(dir.path()), 0u);
    }
    struct Then {
        const char *what;
        std::function<void()> run;
        std::string remembered;
    };
    const Then thens[] = {
        {"a failed open of another file",
         [&] {
             prompter.open(other).geheim("fout");
             cmd.Open();
         },
         pad},
        {"New", [&] { cmd.Nieuw(); }, ""},
        {"a save",
         [&] {
             prompter.bewaarAls(dir.file("nieuw.zvk")).nieuwWachtwoord(Goed);
             cmd.Bewaar();
         },
         dir.file("nieuw.zvk")},
        {"an open",
         [&] {
             prompter.open(other).geheim(Goed);
             cmd.Open();
         },
         other},
    };
    for (const Then &t : thens) {
        SCOPED_TRACE(t.what);
        prompter.geheim("");
        cmd.Heropen(pad);
        t.run();
        EXPECT_EQ(cmd.fileForSettings(), t.remembered);
    }
    cmd.Init(true);
    for (const char *wrong : {"a", "b"}) { // 2 attempts were left
        prompter.geheim(wrong);
        cmd.Heropen(pad);
    }
    EXPECT_FALSE(fileExists(pad));
    EXPECT_EQ(cmd.fileForSettings(), "") << "a destroyed vault is not asked for again";
}

TEST_F(FileCommands, ReopenOfAMissingFileNamesItOnceAndKeepsTheDemonstrationVault) {
    const std::string weg = dir.file("verhuisd.zvk");
    cmd.Heropen(weg);
    ASSERT_EQ(prompter.berichten.size(), 1u);
    EXPECT_NE(prompter.berichten[0].find(weg), std::string::npos);
    EXPECT_TRUE(prompter.vragen.empty()) << "no password is asked for a file that is not there";
    EXPECT_TRUE(kluis.Bestand.empty());
    EXPECT_TRUE(isDemo());
}

TEST_F(FileCommands, OpenOldVersionAsksFirstThenOpensAndSaves) {
    prompter.nee();
    cmd.OpenVoor23();
    EXPECT_EQ(prompter.berichten, std::vector<std::string>{tekst(6020)});
    EXPECT_EQ(prompter.vragen[0].caption, tekst(6030));

    // A file of a version before 2.3 is not readable by any reader, so the open fails; the save follows anyway.
    const std::string pad = bewaar("prive.zvk");
    prompter.berichten.clear();
    prompter.ja().open(pad).geheim(Goed).bewaarAls(std::nullopt);
    cmd.OpenVoor23();
    EXPECT_FALSE(kluis.GOudeVersie) << "the old mode is on only during the open";
    EXPECT_EQ(prompter.berichten, (std::vector<std::string>{tekst(6020), tekst(980)}));
}

TEST_F(FileCommands, OpenOldVersionNeverCountsDownAProtectedVault) {
    const std::string pad = bewaar("prive.zvk", 2);
    const std::string inhoud = readFile(pad);
    for (int i = 0; i < 3; ++i) {
        prompter.berichten.clear();
        prompter.ja().open(pad).geheim(Goed).bewaarAls(std::nullopt);
        cmd.OpenVoor23();
        EXPECT_EQ(prompter.berichten, (std::vector<std::string>{tekst(6020), tekst(980)}));
        EXPECT_EQ(readFile(pad), inhoud);
    }
}

TEST_F(FileCommands, OpenTellsOfADamagedVaultAndOfMergedGroups) {
    const std::string pad = bewaar("prive.zvk", 3);
    const std::string heel = readFile(pad);
    writeFile(pad, heel.substr(0, heel.size() - 7));
    prompter.open(pad).geheim(Goed);
    cmd.Open();
    EXPECT_EQ(prompter.berichten, std::vector<std::string>{damagedLengthText(C_UK, pad, -7)});
    EXPECT_NE(prompter.berichten[0].find("7 bytes are missing"), std::string::npos);
    EXPECT_EQ(pogingen(pad), std::make_pair(3, 3));
    EXPECT_TRUE(isDemo());

    // A vault whose text holds two groups of one name, as an import or an old file may leave it.
    const std::string tekst =
        "<Header>\r\t<Product: Rudavadu>\r</Header>\r<Group>\r<Name: Bank>\r<Item>\r<Name: a>\r</Item>\r</Group>\r"
        "<Group>\r<Name: Bank>\r<Item>\r<Name: b>\r</Item>\r</Group>\r";
    const TSleutels k = MaakSleutels(Goed);
    std::string stroom = test::Stroom(HeaderTekst(), Encrypt(tekst, k.C1, k.C2, k.C3));
    CodeerSchrijf(stroom, Goed, 0, 0);
    writeFile(pad, stroom);
    prompter.berichten.clear();
    prompter.open(pad).geheim(Goed);
    cmd.Open();
    ASSERT_EQ(kluis.Groepen.size(), 1u);
    EXPECT_EQ(kluis.Items.size(), 2u);
    EXPECT_EQ(prompter.berichten,
              std::vector<std::string>{"Groups with the same name were merged into one group (each item is in it "
                                       "once): Bank"});
}

} // namespace
} // namespace rv
