#include "gui/MainWindowFixture.h"

#include "app/TextTable.h"
#include "base/FileIO.h"
#include "gui/vault/ItemEditor.h"
#include "vault/OpenVault.h"

#include <QAction>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace rv {
namespace {

using namespace test;
using MainWindow = MainWindowFixture;

TEST_F(MainWindow, FirstStartShowsTheDemonstrationVaultInDutch) {
    start();
    EXPECT_EQ(venster->windowTitle(), "Rudavadu [new file]");
    EXPECT_EQ(lijst(venster->lstGroepen), (QStringList{"Netwerk", "Internet"}));
    EXPECT_EQ(venster->mnuBestand->title(), "&Bestand");
    EXPECT_EQ(venster->mnuBestandBewaar->text(), "&Bewaar");
    EXPECT_EQ(venster->tbtSave->toolTip(), "Bewaar");
    EXPECT_FALSE(venster->mnuBestandOpenVoor23->isVisible());
    EXPECT_EQ(venster->stbPanel1->text(), "Brute Force Protection = Uit");
    EXPECT_EQ(venster->stbPanel0->text(), "StealthMode = Uit");
    EXPECT_FALSE(venster->Panel3->isEnabled());
    EXPECT_TRUE(prompter.berichten.empty());
    EXPECT_FALSE(fileExists(config.file("Rudavadu.log"))) << "no switches, no diagnostics";

    sluit();
    const std::string ini = readFile(cfg());
    EXPECT_NE(ini.find("[FILE]\nName=\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Taal=NL"), std::string::npos);
}

TEST_F(MainWindow, SettingsInEnglishReopenTheLastVaultWithTheAttemptCaption) {
    const std::string pad = maakKluis("prive.zvk", 3);
    writeFile(cfg(), "[LANGUAGE]\nTaal=UK\n[BRUTE FORCE PROTECTION]\nBfp=-1\nBfpAantal=3\n[FILE]\nName=" + pad + "\n");
    prompter.geheim(Wachtwoord);
    start();
    ASSERT_EQ(prompter.vragen.size(), 1u);
    EXPECT_EQ(prompter.vragen[0].caption, "Input (Attempt 1 of 3)") << "English before the prompt";
    EXPECT_EQ(prompter.vragen[0].tekst, "Input password for prive.zvk:");
    EXPECT_EQ(venster->windowTitle(), "Rudavadu [prive.zvk]");
    EXPECT_EQ(lijst(venster->lstGroepen), QStringList{"Bank"});
    EXPECT_EQ(venster->mnuBestand->title(), "&File");
    EXPECT_TRUE(venster->mnuBestandBFP->isChecked());
    EXPECT_EQ(venster->stbPanel1->text(), "Brute Force Protection = On (excl. Safe)");

    // The File menu switch: off, and on again only because the setting is on.
    venster->mnuBestandBFP->trigger();
    EXPECT_FALSE(venster->mnuBestandBFP->isChecked());
    EXPECT_EQ(venster->stbPanel1->text(), "Brute Force Protection = Off");
    venster->instellingen().GBFP = false;
    venster->mnuBestandBFP->trigger();
    EXPECT_FALSE(venster->mnuBestandBFP->isChecked()) << "cannot be switched on while the setting is off";
    venster->instellingen().GBFP = true;
    venster->mnuBestandBFP->trigger();
    EXPECT_TRUE(venster->mnuBestandBFP->isChecked());
    EXPECT_TRUE(venster->status().LBFP);

    sluit();
    EXPECT_NE(readFile(cfg()).find("Name=" + pad), std::string::npos);
}

TEST_F(MainWindow, ALastVaultThatIsGoneIsNamedOnceAndTheOtherSettingsStillCount) {
    const std::string weg = kluizen.file("verhuisd.zvk");
    writeFile(cfg(),
              "[FILE]\nName=" + weg + "\n[BACKUP]\nAuto_Backup=-1\n[PWNED]\nCheckPwned=-1\n[LANGUAGE]\nTaal=UK\n");
    start();
    ASSERT_EQ(prompter.berichten.size(), 1u);
    EXPECT_NE(prompter.berichten[0].find(weg), std::string::npos);
    EXPECT_EQ(venster->windowTitle(), "Rudavadu [new file]");
    EXPECT_EQ(lijst(venster->lstGroepen), (QStringList{"Netwerk", "Internet"}));
    EXPECT_TRUE(venster->instellingen().GBackup);
    EXPECT_TRUE(venster->instellingen().GCheckPwned);
    EXPECT_EQ(venster->instellingen().VTaal, 2000);
}

// A mistyped or cancelled password at start does not make the next start forget the vault: the settings keep
// naming it until the user opens, creates or saves another one.
TEST_F(MainWindow, AFailedReopenKeepsTheVaultForTheNextStart) {
    const std::string pad = maakKluis("prive.zvk");
    writeFile(cfg(), "[LANGUAGE]\nTaal=UK\n[FILE]\nName=" + pad + "\n");
    for (const char *answer : {"Verkeerd-Getypt", ""}) {
        SCOPED_TRACE(answer);
        prompter.geheim(answer);
        start();
        EXPECT_EQ(venster->windowTitle(), "Rudavadu [new file]");
        sluit();
        EXPECT_NE(readFile(cfg()).find("Name=" + pad + "\n"), std::string::npos) << readFile(cfg());
    }
    prompter.geheim("");
    start();
    venster->mnuBestandNieuw->trigger();
    sluit();
    EXPECT_NE(readFile(cfg()).find("Name=\n"), std::string::npos) << "New is another vault";
}

TEST_F(MainWindow, ClosingAModifiedVaultAnsweringNoSavesNothingButTheSettings) {
    const std::string pad = maakKluis("prive.zvk");
    writeFile(cfg(), "[FILE]\nName=" + pad + "\n");
    prompter.geheim(Wachtwoord);
    start();
    const std::string inhoud = readFile(pad);
    venster->Veranderd(true);
    EXPECT_EQ(venster->windowTitle(), "Rudavadu [prive.zvk*]");
    std::remove(cfg().c_str());

    prompter.nee();
    sluit();
    EXPECT_EQ(readFile(pad), inhoud);
    EXPECT_NE(readFile(cfg()).find("Name=" + pad), std::string::npos);
}

TEST_F(MainWindow, ClosingBeforeTheStartUpSequenceLeavesTheSettingsAsTheyWere) {
    TInstellingen inst = StandaardInstellingen(klok.nu.date());
    inst.VTaal = C_UK;
    inst.GBFP = true;
    inst.GBFPA = 5;
    inst.GSMTPPwd = Secret("Smtp-Geheim-77");
    inst.LaatsteBestand = kluizen.file("prive.zvk");
    ASSERT_TRUE(SchrijfIni(cfg(), inst, store));
    const std::string inhoud = readFile(cfg());
    const auto sleutelbos = store.entries;

    venster = std::make_unique<TForm1>(TPoorten{store, klok, klembord, config.path(), {"rudavadu"}, &prompter});
    venster->show();
    EXPECT_FALSE(venster->isGestart());
    sluit();
    EXPECT_EQ(readFile(cfg()), inhoud);
    EXPECT_EQ(store.entries, sleutelbos);
}

// A shortcut leaves the focus in the field: the edit still in it is committed before the command asks whether to
// save, so that it is part of what is saved.
TEST_F(MainWindow, FileCommandsByShortcutCommitTheEditInAFieldBeforeTheSaveQuestion) {
    const std::string pad = maakKluis("prive.zvk");
    writeFile(cfg(), "[LANGUAGE]\nTaal=UK\n[FILE]\nName=" + pad + "\n");
    prompter.geheim(Wachtwoord);
    start({"rudavadu", "/voor23"});
    venster->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(venster.get()));
    const std::string bewaren(UiText(C_UK, 921));
    const auto typ = [&](const char *tekst) {
        venster->lstGroepen->setCurrentRow(0);
        venster->lstGroep->setCurrentRow(0);
        venster->edtURL->setFocus(Qt::TabFocusReason);
        QTest::keyClick(venster->edtURL, Qt::Key_End);
        QTest::keyClicks(venster->edtURL, tekst);
        venster->Veranderd(false);
        prompter.vragen.clear();
    };
    const auto url = [&] { return venster->kluis().Items.at(0).URL; };

    typ("a");
    prompter.nee().open(std::nullopt);
    QTest::keySequence(venster->edtURL, QKeySequence::Open);
    EXPECT_EQ(url(), "a");
    ASSERT_EQ(prompter.vragen.size(), 2u);
    EXPECT_EQ(prompter.vragen[0].tekst, bewaren);

    // No shortcut of its own: triggered with the focus still in the field.
    typ("b");
    prompter.ja().nee().open(std::nullopt).bewaarAls(std::nullopt);
    venster->mnuBestandOpenVoor23->trigger();
    EXPECT_EQ(url(), "ab");
    ASSERT_EQ(prompter.vragen.size(), 4u);
    EXPECT_EQ(prompter.vragen[1].tekst, bewaren);

    typ("c");
    prompter.ja().bewaarAls(pad).nieuwWachtwoord(Wachtwoord);
    QTest::keySequence(venster->edtURL, QKeySequence::New);
    ASSERT_EQ(prompter.vragen.size(), 3u);
    EXPECT_EQ(prompter.vragen[0].tekst, bewaren);
    EXPECT_EQ(venster->windowTitle(), "Rudavadu [new file]");
    TKluis bewaard;
    ASSERT_EQ(OpenKluis(bewaard, pad, Secret(Wachtwoord)).soort, TOpenUitkomst::Geopend);
    EXPECT_EQ(bewaard.Items.at(0).URL, "abc");
}

TEST_F(MainWindow, OldVersionSwitchShowsTheMenuItemAndTwoMessages) {
    start({"rudavadu", "/voor23"});
    EXPECT_TRUE(venster->mnuBestandOpenVoor23->isVisible());
    ASSERT_EQ(prompter.berichten.size(), 2u);
    EXPECT_EQ(prompter.berichten[0].rfind("Vanaf versie 2.3", 0), 0u);
    EXPECT_EQ(prompter.berichten[1].rfind("Files prior to version 2.3", 0), 0u);
}

// With every diagnostic on, a whole open, edit, save and close leaves no secret in the configuration folder: no
// password, PIN, name or field value of the vault.
TEST_F(MainWindow, NoSecretReachesAnyFileOfTheConfigurationFolder) {
    const std::string pad = maakKluis("prive.zvk", 3);
    const std::vector<std::string> content = {"Groep-Geheim-1", "Item-Geheim-2",   "https://url-geheim-3.example",
                                              "Naam-Geheim-4",  "Extra-Geheim-5",  "Tekens-Geheim-6",
                                              "Login-Geheim-7", "Notitie-Geheim-8"};
    {
        TKluis k;
        k.Bestand = pad;
        k.GWachtwoord = Secret(Wachtwoord);
        k.GPincode = Pincode;
        k.Groepen = {{content[0]}};
        k.Items.push_back({.GroepsNaam = content[0],
                           .ItemNaam = content[1],
                           .URL = content[2],
                           .Gebruikersnaam = content[3],
                           .Wachtwoord = "Zeer-Geheim-42",
                           .Tekens = content[5],
                           .Extra = content[4],
                           .EditLoginSequence = content[6],
                           .Notitie = {{content[7]}}});
        ASSERT_TRUE(Exporteer(k, MaakSleutels(Wachtwoord), 3, 3));
    }
    const std::string newItem = "Nieuw-Item-Geheim-9";
    const std::string smtp = "Smtp-Geheim-77";
    writeFile(cfg(), "[BRUTE FORCE PROTECTION]\nBfp=-1\nBfpAantal=3\n[FILE]\nName=" + pad + "\n");
    prompter.geheim("Fout-Wachtwoord-1");
    start({"rudavadu", "-debug", "-log", "-clear"});
    EXPECT_EQ(venster->windowTitle(), "Rudavadu [new file]") << "a wrong password first";

    const std::string nieuw = "Nieuw-Hoofdwachtwoord-9";
    prompter.open(pad).geheim(Wachtwoord);
    venster->mnuBestandOpen->trigger();
    ASSERT_EQ(venster->windowTitle(), "Rudavadu [prive.zvk]");
    venster->lstGroepen->setCurrentRow(0);
    prompter.tekst(newItem);
    venster->tbtItemToevoegen->trigger();
    ASSERT_EQ(lijst(venster->lstGroep),
              (QStringList{QString::fromStdString(content[1]), QString::fromStdString(newItem)}));
    venster->lstGroep->setCurrentRow(0);
    ASSERT_EQ(venster->edtURL->text().toStdString(), content[2]);
    venster->instellingen().GSMTPPwd = Secret(smtp);
    venster->Veranderd(true);
    prompter.bewaarAls(pad).nieuwWachtwoord(nieuw);
    venster->mnuBestandBewaar->trigger();
    ASSERT_TRUE(FileSavedOK(pad, nieuw));
    sluit();

    EXPECT_TRUE(fileExists(config.file("Rudavadu.debug")));
    EXPECT_TRUE(fileExists(config.file("Rudavadu.log")));
    EXPECT_NE(readFile(config.file("Rudavadu.debug")).find("gWachtwoord=*****"), std::string::npos);
    QDirIterator it(QString::fromStdString(config.path()), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int bestanden = 0;
    std::vector<std::string> secrets = {Wachtwoord,          nieuw,  Pincode, "Zeer-Geheim-42", smtp,
                                        "Fout-Wachtwoord-1", newItem};
    secrets.insert(secrets.end(), content.begin(), content.end());
    while (it.hasNext()) {
        const std::string inhoud = readFile(it.next().toStdString());
        ++bestanden;
        for (const std::string &geheim : secrets)
            EXPECT_EQ(inhoud.find(geheim), std::string::npos) << it.fileName().toStdString() << " holds " << geheim;
    }
    EXPECT_NE(readFile(config.file("Rudavadu.debug")).find("MenuItemToevoegen: s=*****"), std::string::npos);
    EXPECT_GE(bestanden, 3);
}

} // namespace
} // namespace rv
