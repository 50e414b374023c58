/*
 * Drives the main window end to end through MainWindowFixture. Each test writes a settings file at
 * cfg(), often writes a vault with makeVault, and queues answers on the fake prompter in the order
 * the window will ask for them. It then calls start() and triggers actions or keys. Afterwards it
 * checks the window texts, the vault in memory, the files on disk and the questions and messages
 * the prompter recorded. Settings reach disk in closing(), so every assertion on the settings file
 * comes after that call.
 */
#include "gui/MainWindowFixture.h"

#include "app/TextTable.h"
#include "base/FileIO.h"
#include "gui/vault/ItemEditor.h"
#include "vault/Attempts.h"
#include "vault/OpenVault.h"

#include <QAction>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace rv {
namespace {

using namespace test;
using MainWindowTest = MainWindowFixture;

TEST_F(MainWindowTest, FirstStartShowsTheDemonstrationVaultInDutch) {
    // No settings file has been written before this start, so every setting takes its default:
    // Dutch texts and brute force protection off.
    start();
    EXPECT_EQ(window->windowTitle(), "Rudavadu [new file]");
    EXPECT_EQ(texts(groupList()), (QStringList{"Netwerk", "Internet"}));
    EXPECT_EQ(fileMenu()->title(), "&Bestand");
    EXPECT_EQ(saveAction()->text(), "&Bewaar");
    EXPECT_EQ(saveToolAction()->toolTip(), "Bewaar");
    EXPECT_FALSE(openOldVersionAction()->isVisible());
    EXPECT_EQ(bruteForceStatus()->text(), "Brute Force Protection = Uit");
    EXPECT_EQ(stealthStatus()->text(), "StealthMode = Uit");
    EXPECT_FALSE(editor()->isEnabled());
    // An empty message list shows that nothing was told to the user during a first start.
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_FALSE(fileExists(config.file("Rudavadu.log"))) << "no switches, no diagnostics";

    // closing() writes the settings. The empty Name= entry shows that the demonstration vault is
    // not remembered as a file.
    closing();
    const std::string ini = readFile(cfg());
    EXPECT_NE(ini.find("[FILE]\nName=\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Taal=NL"), std::string::npos);
}

TEST_F(MainWindowTest, SettingsInEnglishReopenTheLastVaultWithTheAttemptCaption) {
    const std::string path = makeVault("prive.zvk", 3);
    // Bfp=-1 switches brute force protection on, and BfpAantal=3 gives the limit shown as "of 3"
    // in the caption. Taal=UK is read before the password prompt, so the prompt is already in
    // English.
    writeFile(cfg(), "[LANGUAGE]\nTaal=UK\n[BRUTE FORCE PROTECTION]\nBfp=-1\nBfpAantal=3\n[FILE]\nName=" + path + "\n");
    prompter.secret(password);
    start();
    // Exactly one question is asked, because the first queued secret is the right password and no
    // second attempt follows.
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].caption, "Input (Attempt 1 of 3)") << "English before the prompt";
    EXPECT_EQ(prompter.questions[0].text, "Input password for prive.zvk:");
    EXPECT_EQ(window->windowTitle(), "Rudavadu [prive.zvk]");
    EXPECT_EQ(texts(groupList()), QStringList{"Bank"});
    EXPECT_EQ(fileMenu()->title(), "&File");
    EXPECT_TRUE(bruteForceAction()->isChecked());
    EXPECT_EQ(bruteForceStatus()->text(), "Brute Force Protection = On (excl. Safe)");

    // The File menu switch: off, and on again only because the setting is on.
    bruteForceAction()->trigger();
    // Triggering the action turns the session switch off, and the status bar text follows at once.
    EXPECT_FALSE(bruteForceAction()->isChecked());
    EXPECT_EQ(bruteForceStatus()->text(), "Brute Force Protection = Off");
    // The setting is changed directly in the app state, so the menu switch can be checked against
    // it without the options dialog.
    window->app().settings.bruteForceProtection = false;
    bruteForceAction()->trigger();
    EXPECT_FALSE(bruteForceAction()->isChecked()) << "cannot be switched on while the setting is off";
    window->app().settings.bruteForceProtection = true;
    // With the setting back on, the trigger turns the switch on again, and the session flag
    // follows the action.
    bruteForceAction()->trigger();
    EXPECT_TRUE(bruteForceAction()->isChecked());
    EXPECT_TRUE(window->app().session.bruteForceSwitch);

    closing();
    // A vault opened successfully at start stays the last file in the settings.
    EXPECT_NE(readFile(cfg()).find("Name=" + path), std::string::npos);
}

TEST_F(MainWindowTest, ALastVaultThatIsGoneIsNamedOnceAndTheOtherSettingsStillCount) {
    // The path lies in the vault folder, but no file is ever written there, so the start finds it
    // gone.
    const std::string gone = vaults.file("verhuisd.zvk");
    writeFile(cfg(),
              "[FILE]\nName=" + gone + "\n[BACKUP]\nAuto_Backup=-1\n[PWNED]\nCheckPwned=-1\n[LANGUAGE]\nTaal=UK\n");
    start();
    ASSERT_EQ(prompter.messages.size(), 1u);
    // The single message must name the missing path.
    EXPECT_NE(prompter.messages[0].find(gone), std::string::npos);
    EXPECT_EQ(window->windowTitle(), "Rudavadu [new file]");
    EXPECT_EQ(texts(groupList()), (QStringList{"Netwerk", "Internet"}));
    // The sections written after [FILE] still take effect although the file named there could not
    // be opened.
    EXPECT_TRUE(window->app().settings.makeBackups);
    EXPECT_TRUE(window->app().settings.checkPwned);
    EXPECT_EQ(window->app().settings.language, 2000);
}

// A mistyped or cancelled password at start does not make the next start forget the vault: the settings keep
// naming it until the user opens, creates or saves another one.
TEST_F(MainWindowTest, AFailedReopenKeepsTheVaultForTheNextStart) {
    const std::string path = makeVault("prive.zvk");
    writeFile(cfg(), "[LANGUAGE]\nTaal=UK\n[FILE]\nName=" + path + "\n");
    // There are two failing answers: a wrong password, and an empty answer for a cancelled prompt.
    // Each round starts a new window.
    for (const char *answer : {"Verkeerd-Getypt", ""}) {
        SCOPED_TRACE(answer);
        prompter.secret(answer);
        start();
        EXPECT_EQ(window->windowTitle(), "Rudavadu [new file]");
        closing();
        // The newline right after the path shows that Name holds exactly that path.
        EXPECT_NE(readFile(cfg()).find("Name=" + path + "\n"), std::string::npos) << readFile(cfg());
    }
    // One more start with the prompt cancelled. New then puts another vault in hand, so closing
    // must clear Name.
    prompter.secret("");
    start();
    newAction()->trigger();
    closing();
    EXPECT_NE(readFile(cfg()).find("Name=\n"), std::string::npos) << "New is another vault";
}

TEST_F(MainWindowTest, ClosingAModifiedVaultAnsweringNoSavesNothingButTheSettings) {
    const std::string path = makeVault("prive.zvk");
    writeFile(cfg(), "[FILE]\nName=" + path + "\n");
    prompter.secret(password);
    start();
    const std::string content = readFile(path);
    // The vault is marked as changed without any edit, so closing has to ask whether to save.
    window->setModified(true);
    EXPECT_EQ(window->windowTitle(), "Rudavadu [prive.zvk*]");
    // The settings file is removed, so the check after closing proves that closing writes it
    // afresh.
    std::remove(cfg().c_str());

    // No to the save question: the vault file keeps its exact bytes, yet the settings are still
    // written.
    prompter.no();
    closing();
    EXPECT_EQ(readFile(path), content);
    EXPECT_NE(readFile(cfg()).find("Name=" + path), std::string::npos);
}

// Exit runs the close sequence once: a refused close (Yes to "save first?", then the save dialog cancelled) writes
// no settings and keeps the window; the close that goes through writes them.
TEST_F(MainWindowTest, ExitWritesTheSettingsOnlyWhenTheWindowCloses) {
    start();
    window->setModified(true);
    std::remove(cfg().c_str());

    // Yes to "save first?", then the save dialog is cancelled with nullopt, which refuses the
    // close.
    prompter.yes().saveAs(std::nullopt);
    exitAction()->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(fileExists(cfg())) << "the settings are written when the program ends, not before";

    // This time No lets the close go through: the window hides and the settings file appears
    // again.
    prompter.no();
    exitToolAction()->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(readFile(cfg()).find("Taal=NL"), std::string::npos);
    window.reset();
}

TEST_F(MainWindowTest, ClosingBeforeTheStartUpSequenceLeavesTheSettingsAsTheyWere) {
    // The settings are built in memory and written through the store, so both the file bytes and
    // the keyring entries can be compared afterwards.
    Settings inst = defaultSettings(clock.fixedNow.date());
    inst.language = C_UK;
    inst.bruteForceProtection = true;
    inst.attemptLimit = 5;
    inst.smtpPassword = Secret("Smtp-Geheim-77");
    inst.lastFile = vaults.file("prive.zvk");
    ASSERT_TRUE(writeSettings(cfg(), inst, store));
    const std::string content = readFile(cfg());
    const auto keyringBefore = store.entries;

    // The window is built and shown without start(), so isStarted() is false. Closing in this
    // state must leave both the settings file and the keyring untouched.
    window = std::make_unique<MainWindow>(AppPorts{store, clock, clipboard, config.path(), {"rudavadu"}, &prompter});
    window->show();
    EXPECT_FALSE(window->isStarted());
    closing();
    EXPECT_EQ(readFile(cfg()), content);
    EXPECT_EQ(store.entries, keyringBefore);
}

// A shortcut leaves the focus in the field: the edit still in it is committed before the command asks whether to
// save, so that it is part of what is saved.
TEST_F(MainWindowTest, FileCommandsByShortcutCommitTheEditInAFieldBeforeTheSaveQuestion) {
    const std::string path = makeVault("prive.zvk");
    writeFile(cfg(), "[LANGUAGE]\nTaal=UK\n[FILE]\nName=" + path + "\n");
    prompter.secret(password);
    // The /voor23 switch makes the old-version action visible, as a later test shows; the second
    // round triggers that action.
    start({"rudavadu", "/voor23"});
    // Keyboard shortcuts only reach the window once it is active, so the test waits for that
    // before sending key sequences.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const std::string saving(text(C_UK, Text::SaveChanges));
    // Each round selects the first item and types at the end of the URL field. It then clears the
    // modified flag and the recorded questions, so only the edit still in the field can make the
    // vault count as changed.
    const auto typeText = [&](const char *text) {
        selectRow(groupList(), 0);
        selectRow(itemList(), 0);
        urlField()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(urlField(), Qt::Key_End);
        QTest::keyClicks(urlField(), text);
        window->setModified(false);
        prompter.questions.clear();
    };
    // Reads the URL from the vault in memory, which shows whether the edit in the field has been
    // committed.
    const auto url = [&] { return window->app().vault.items.at(0).URL; };

    typeText("a");
    // No to the save question, then the open dialog is cancelled. The save question coming first
    // means the commit made the vault modified before the command asked.
    prompter.no().open(std::nullopt);
    QTest::keySequence(urlField(), QKeySequence::Open);
    EXPECT_EQ(url(), "a");
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[0].text, saving);

    // No shortcut of its own: triggered with the focus still in the field.
    typeText("b");
    // Four answers are queued for the four questions this command raises. The save question is the
    // second of them, and the URL reads "ab" because "b" was committed before it.
    prompter.yes().no().open(std::nullopt).saveAs(std::nullopt);
    openOldVersionAction()->trigger();
    EXPECT_EQ(url(), "ab");
    ASSERT_EQ(prompter.questions.size(), 4u);
    EXPECT_EQ(prompter.questions[1].text, saving);

    // Ctrl+N in the URL field is the field's own (it appends a text), so New is given from the Extra field.
    typeText("c");
    // "c" is left in the URL field and "e" is typed into the Extra field. Both edits must reach
    // the file saved before New.
    extraField()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(extraField(), "e");
    // Yes to saving first: the vault is saved at its own path with the same password, so the file
    // can be opened again below.
    prompter.yes().saveAs(path).newPassword(password);
    QTest::keySequence(extraField(), QKeySequence::New);
    ASSERT_EQ(prompter.questions.size(), 3u);
    EXPECT_EQ(prompter.questions[0].text, saving);
    EXPECT_EQ(window->windowTitle(), "Rudavadu [new file]");
    Vault saved;
    // Reading the saved file back from disk proves that both edits were written before New
    // replaced the vault.
    ASSERT_EQ(openVault(saved, path, Secret(password)).kind, OpenOutcome::Opened);
    EXPECT_EQ(saved.items.at(0).URL, "abc");
    EXPECT_EQ(saved.items.at(0).Extra, "e");
}

// Through the window's own save and open: a new vault is saved sealed and opens again, a .zvk vault stays .zvk, and
// the status bar names the format of the vault in hand.
TEST_F(MainWindowTest, ANewVaultIsSavedSealedAZvkVaultStaysZvkAndTheStatusBarSaysWhich) {
    start();
    // A fresh start holds the demonstration vault, which counts as strong encryption.
    EXPECT_EQ(formatStatus()->text(), "Formaat: sterke versleuteling");
    const std::string sealed = vaults.file("nieuw.zvk");
    prompter.saveAs(sealed).newPassword(password);
    // Saving a new vault asks for a file name and a new password; fileFormat then confirms that
    // the file was written sealed.
    saveAction()->trigger();
    ASSERT_EQ(fileFormat(sealed), VaultFormat::Sealed);
    const std::string bytes = readFile(sealed);
    EXPECT_EQ(bytes[25], '\0');
    EXPECT_EQ(bytes[27], '\0');

    const std::string zvk = makeVault("oud.zvk");
    prompter.open(zvk).secret(password);
    openAction()->trigger();
    ASSERT_EQ(window->windowTitle(), "Rudavadu [oud.zvk]");
    EXPECT_EQ(formatStatus()->text(), "Formaat: oud (.zvk, leesbaar voor oudere versies)");
    // Switching the language changes the format text in the status bar at once, without reopening
    // the vault.
    englishToolAction()->trigger();
    EXPECT_EQ(formatStatus()->text(), "Format: old (.zvk, readable by older versions)");
    prompter.saveAs(zvk).newPassword(password);
    saveAction()->trigger();
    EXPECT_EQ(prompter.questions.back().text, "zvk") << "the box is not ticked for a vault opened from .zvk";
    EXPECT_EQ(fileFormat(zvk), VaultFormat::Zvk);
    // The .zvk vault, saved again, must still open with the same password.
    EXPECT_TRUE(savedFileReadsBack(zvk, password));

    prompter.open(sealed).secret(password);
    openAction()->trigger();
    ASSERT_EQ(window->windowTitle(), "Rudavadu [nieuw.zvk]");
    EXPECT_EQ(texts(groupList()), (QStringList{"Internet", "Netwerk"}));
    EXPECT_EQ(formatStatus()->text(), "Format: strong encryption");
}

TEST_F(MainWindowTest, OldVersionSwitchShowsTheMenuItemAndTwoMessages) {
    // Besides the menu item, the switch raises two messages. rfind(x, 0) == 0 checks that each
    // message starts with x: one starts in Dutch, the other in English.
    start({"rudavadu", "/voor23"});
    EXPECT_TRUE(openOldVersionAction()->isVisible());
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0].rfind("Vanaf versie 2.3", 0), 0u);
    EXPECT_EQ(prompter.messages[1].rfind("Files prior to version 2.3", 0), 0u);
}

// With every diagnostic on, a whole open, edit, save and close leaves no secret in the configuration folder: no
// password, PIN, name or field value of the vault.
TEST_F(MainWindowTest, NoSecretReachesAnyFileOfTheConfigurationFolder) {
    const std::string path = makeVault("prive.zvk", 3);
    // Each field of the item gets its own marker, so every one of them can be searched for in the
    // files written later.
    const std::vector<std::string> content = {"Groep-Geheim-1", "Item-Geheim-2",   "https://url-geheim-3.example",
                                              "Naam-Geheim-4",  "Extra-Geheim-5",  "Tekens-Geheim-6",
                                              "Login-Geheim-7", "Notitie-Geheim-8"};
    {
        Vault k;
        k.filePath = path;
        k.masterPassword = Secret(password);
        k.pin = Pincode;
        k.groups = {{content[0]}};
        k.items.push_back({.groupName = content[0],
                           .itemName = content[1],
                           .URL = content[2],
                           .userName = content[3],
                           .password = "Zeer-Geheim-42",
                           .excludedCharacters = content[5],
                           .Extra = content[4],
                           .loginSequence = content[6],
                           .notes = {{content[7]}}});
        ASSERT_TRUE(writeVaultFile(k, deriveKeys(password), 3, 3));
    }
    const std::string newItem = "Nieuw-Item-Geheim-9";
    const std::string smtp = "Smtp-Geheim-77";
    writeFile(cfg(), "[BRUTE FORCE PROTECTION]\nBfp=-1\nBfpAantal=3\n[FILE]\nName=" + path + "\n");
    // The first answer is wrong on purpose. This failed attempt, made with every diagnostic switch
    // on, is one of the secrets searched for later.
    prompter.secret("Fout-Wachtwoord-1");
    start({"rudavadu", "-debug", "-log", "-clear"});
    EXPECT_EQ(window->windowTitle(), "Rudavadu [new file]") << "a wrong password first";

    const std::string fresh = "Nieuw-Hoofdwachtwoord-9";
    prompter.open(path).secret(password);
    openAction()->trigger();
    ASSERT_EQ(window->windowTitle(), "Rudavadu [prive.zvk]");
    selectRow(groupList(), 0);
    // The text answer becomes the new item's name. The debug file later records this call with the
    // value masked.
    prompter.text(newItem);
    addItemToolAction()->trigger();
    ASSERT_EQ(texts(itemList()), (QStringList{QString::fromStdString(content[1]), QString::fromStdString(newItem)}));
    selectRow(itemList(), 0);
    ASSERT_EQ(urlField()->text().toStdString(), content[2]);
    // The SMTP password is set only in memory, so it can only reach disk through the settings
    // written when the window closes.
    window->app().settings.smtpPassword = Secret(smtp);
    window->setModified(true);
    // Saving with a new master password, which must then be the one that opens the file.
    prompter.saveAs(path).newPassword(fresh);
    saveAction()->trigger();
    ASSERT_TRUE(savedFileReadsBack(path, fresh));
    // A sealed save too, into the configuration folder itself: the sealed file holds no secret in the clear either.
    const std::string sealed = config.file("sterk.zvk");
    window->setModified(true);
    prompter.saveAs(sealed).newPassword(fresh, true);
    saveAction()->trigger();
    // The sealed copy lies inside the configuration folder, so the scan below reads it too.
    ASSERT_EQ(fileFormat(sealed), VaultFormat::Sealed);
    closing();

    EXPECT_TRUE(fileExists(config.file("Rudavadu.debug")));
    EXPECT_TRUE(fileExists(config.file("Rudavadu.log")));
    EXPECT_NE(readFile(config.file("Rudavadu.debug")).find("gWachtwoord=*****"), std::string::npos);
    // Walks every file in the configuration folder, hidden files and subfolders included, and
    // checks that none holds any secret as plain bytes.
    QDirIterator it(QString::fromStdString(config.path()), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    // The list holds both master passwords, the PIN, the item password, the SMTP password, the
    // wrong attempt and the new item name, and then all eight content markers.
    std::vector<std::string> secrets = {password, fresh, Pincode, "Zeer-Geheim-42", smtp, "Fout-Wachtwoord-1", newItem};
    secrets.insert(secrets.end(), content.begin(), content.end());
    while (it.hasNext()) {
        const std::string content = readFile(it.next().toStdString());
        ++files;
        for (const std::string &secret : secrets)
            EXPECT_EQ(content.find(secret), std::string::npos) << it.fileName().toStdString() << " holds " << secret;
    }
    EXPECT_NE(readFile(config.file("Rudavadu.debug")).find("MenuItemToevoegen: s=*****"), std::string::npos);
    // The debug file, the log and the sealed vault alone make three files, so a smaller count
    // means the scan missed files.
    EXPECT_GE(files, 3);
}

} // namespace
} // namespace rv
