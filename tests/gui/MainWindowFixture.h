/*
 * Base gtest fixture that builds the real MainWindow with fakes for the secret store, clock,
 * clipboard, prompter and HTTP client, plus temporary folders for the config file and for vault
 * files. Tests call start(), or build the window themselves in SetUp, then reach controls by
 * object name through child() and the named accessors built on it. makeVault writes a vault file
 * with keys derived from the known password, so a test can open it by scripting that password into
 * the prompter. The list helpers choose entries by setting the view's current index, the way a
 * click would.
 */
#pragma once

#include "fakes/FakeClipboard.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/ScriptedPrompter.h"
#include "gui/main/MainWindow.h"
#include "support/TempDir.h"
#include "vault/VaultFile.h"

#include "gui/vault/ItemEditor.h"
#include "gui/vault/VaultView.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace rv::test {

// The real main window on the offscreen platform, with scripted answers, a clock that stands still, an in-memory
// clipboard and keyring, and a configuration folder of its own.
inline const std::string password = "Paard-Batterij-Niet";
// The PIN makeVault stores in each vault it writes.
inline const std::string Pincode = "86421357";

class MainWindowFixture : public ::testing::Test {
protected:
    // Holds Rudavadu.cfg, which tests write through cfg() before the window starts.
    TempDir config;
    TempDir vaults;
    FakeSecretStore store;
    FakeClipboard clipboard;
    FakeClock clock;
    ScriptedPrompter prompter;
    FakeHttpClient http;
    // Null until start() or a derived SetUp creates it, and null again after closing(); every
    // accessor goes through it, so none may be used in between.
    std::unique_ptr<MainWindow> window;

    // By default the argument list holds only the program name; tests pass more to start the
    // window with extra arguments.
    void start(std::vector<std::string> args = {"rudavadu"}) {
        window = std::make_unique<MainWindow>(
            AppPorts{store, clock, clipboard, config.path(), std::move(args), &prompter, &http});
        window->show();
        // A fatal assertion in a void helper returns only from start(), not from the test, so a
        // failed start still lets the calling test go on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isStarted(); }, 10000));
        // Set after startup, so it replaces whatever value was read at start, and only saves made
        // from here on use it.
        window->app().settings.sealedCost = minimumSealedCost(); // a sealed save in a moment
    }

    // Closes the window first, then destroys it, so a test can call start() again, as the look
    // tests do once for each theme.
    void closing() {
        window->close();
        window.reset();
    }

    // Full path of the configuration file inside this fixture's own temporary folder.
    std::string cfg() const { return config.file("Rudavadu.cfg"); }

    // A vault on disk holding one item with a secret password and the PIN.
    std::string makeVault(const std::string &name, int attempts = 0) {
        // Built in memory only; writeVaultFile then puts it on disk under the fixture's vault
        // folder.
        Vault k;
        k.filePath = vaults.file(name);
        k.masterPassword = Secret(password);
        k.pin = Pincode;
        k.groups = {{"Bank"}};
        k.items.push_back({.groupName = "Bank", .itemName = "Spaarrekening", .password = "Zeer-Geheim-42"});
        // The count is cast to 8 bits and passed twice; values above 255 wrap, so 300 would be
        // written as 44.
        const auto p = static_cast<uint8_t>(attempts);
        // A nonfatal check, so a failed write still returns the path and the test goes on to fail
        // where the file is read.
        EXPECT_TRUE(writeVaultFile(k, deriveKeys(password), p, p));
        return k.filePath;
    }

    // A control of the window, found by its object name as a screen reader or a user would find it by its role.
    template <typename T> T *child(const char *name) const {
        // findChild searches all descendants of the window, and on a missing name the nonfatal
        // check fails the test but returns null, so the caller decides whether to stop.
        T *c = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << "no control " << name;
        return c;
    }
    // Each accessor looks the control up again on every call, so it finds the current control even
    // after the window has been rebuilt.
    ItemEditor *editor() const { return child<ItemEditor>("itemEditor"); }
    VaultView *view() const { return child<VaultView>("vaultView"); }
    QAction *addGroupAction() const { return child<QAction>("addGroupAction"); }
    QAction *addGroupToolAction() const { return child<QAction>("addGroupToolAction"); }
    QAction *addItemAction() const { return child<QAction>("addItemAction"); }
    QAction *addItemToolAction() const { return child<QAction>("addItemToolAction"); }
    QAction *bruteForceAction() const { return child<QAction>("bruteForceAction"); }
    QLabel *bruteForceStatus() const { return child<QLabel>("bruteForceStatus"); }
    QLabel *formatStatus() const { return child<QLabel>("formatStatus"); }
    QToolButton *chooseDateButton() const { return child<QToolButton>("chooseDateButton"); }
    QLabel *clipboardNotice() const { return child<QLabel>("clipboardNotice"); }
    QTimer *clipboardTimer() const { return child<QTimer>("clipboardTimer"); }
    QAction *copyAction() const { return child<QAction>("copyAction"); }
    QToolButton *copyPasswordButton() const { return child<QToolButton>("copyPasswordButton"); }
    QToolButton *copyUrlButton() const { return child<QToolButton>("copyUrlButton"); }
    QToolButton *deleteDateButton() const { return child<QToolButton>("deleteDateButton"); }
    QAction *deleteGroupAction() const { return child<QAction>("deleteGroupAction"); }
    QAction *deleteGroupToolAction() const { return child<QAction>("deleteGroupToolAction"); }
    QAction *deleteItemAction() const { return child<QAction>("deleteItemAction"); }
    QAction *deleteItemToolAction() const { return child<QAction>("deleteItemToolAction"); }
    QAction *dutchAction() const { return child<QAction>("dutchAction"); }
    QAction *dutchToolAction() const { return child<QAction>("dutchToolAction"); }
    QAction *englishAction() const { return child<QAction>("englishAction"); }
    QAction *englishToolAction() const { return child<QAction>("englishToolAction"); }
    QAction *exitAction() const { return child<QAction>("exitAction"); }
    QAction *exitToolAction() const { return child<QAction>("exitToolAction"); }
    QLabel *expiryDateLabel() const { return child<QLabel>("expiryDateLabel"); }
    QLineEdit *extraField() const { return child<QLineEdit>("extraField"); }
    QMenu *fieldContextMenu() const { return child<QMenu>("fieldContextMenu"); }
    QMenu *fileMenu() const { return child<QMenu>("fileMenu"); }
    QWidget *firstPage() const { return child<QWidget>("firstPage"); }
    QListView *groupList() const { return child<QListView>("groupList"); }
    QGroupBox *groupsBox() const { return child<QGroupBox>("groupsBox"); }
    QMenu *groupsMenu() const { return child<QMenu>("groupsMenu"); }
    QListView *itemList() const { return child<QListView>("itemList"); }
    QStackedWidget *itemStack() const { return child<QStackedWidget>("itemStack"); }
    QGroupBox *itemsBox() const { return child<QGroupBox>("itemsBox"); }
    QMenu *itemsMenu() const { return child<QMenu>("itemsMenu"); }
    QAction *loginAction() const { return child<QAction>("loginAction"); }
    QAction *newAction() const { return child<QAction>("newAction"); }
    QAction *newToolAction() const { return child<QAction>("newToolAction"); }
    QPlainTextEdit *notesEdit() const { return child<QPlainTextEdit>("notesEdit"); }
    QAction *openAction() const { return child<QAction>("openAction"); }
    QAction *openOldVersionAction() const { return child<QAction>("openOldVersionAction"); }
    QAction *openToolAction() const { return child<QAction>("openToolAction"); }
    QTabWidget *pages() const { return child<QTabWidget>("pages"); }
    QLineEdit *passwordField() const { return child<QLineEdit>("passwordField"); }
    QAction *pasteAction() const { return child<QAction>("pasteAction"); }
    QAction *renameGroupAction() const { return child<QAction>("renameGroupAction"); }
    QAction *renameGroupToolAction() const { return child<QAction>("renameGroupToolAction"); }
    QAction *renameItemAction() const { return child<QAction>("renameItemAction"); }
    QAction *renameItemToolAction() const { return child<QAction>("renameItemToolAction"); }
    QAction *saveAction() const { return child<QAction>("saveAction"); }
    QAction *saveToolAction() const { return child<QAction>("saveToolAction"); }
    QLineEdit *searchField() const { return child<QLineEdit>("searchField"); }
    QListView *searchHitList() const { return child<QListView>("searchHitList"); }
    QAction *selectAllAction() const { return child<QAction>("selectAllAction"); }
    QMenu *settingsMenu() const { return child<QMenu>("settingsMenu"); }
    QToolButton *showPasswordButton() const { return child<QToolButton>("showPasswordButton"); }
    QAction *sortGroupsAction() const { return child<QAction>("sortGroupsAction"); }
    QAction *sortGroupsToolAction() const { return child<QAction>("sortGroupsToolAction"); }
    QAction *sortItemsAction() const { return child<QAction>("sortItemsAction"); }
    QAction *sortItemsToolAction() const { return child<QAction>("sortItemsToolAction"); }
    QLabel *stealthStatus() const { return child<QLabel>("stealthStatus"); }
    QLineEdit *urlField() const { return child<QLineEdit>("urlField"); }
    QLineEdit *userNameField() const { return child<QLineEdit>("userNameField"); }

    static QStringList texts(QListView *l) {
        QStringList s;
        // Reads the display text of column 0 of each model row, in row order.
        for (int i = 0; i < l->model()->rowCount(); ++i)
            s << l->model()->index(i, 0).data().toString();
        return s;
    }
    // Chooses the row of a list, as a click would.
    static void selectRow(QListView *l, int row) { l->setCurrentIndex(l->model()->index(row, 0)); }
    // Chooses the entry named text; false when there is none.
    static bool selectName(QListView *l, const QString &text) {
        // indexOf gives the first match when names repeat, and -1 when there is none, which yields
        // false below.
        const int row = static_cast<int>(texts(l).indexOf(text));
        if (row < 0) return false;
        selectRow(l, row);
        return true;
    }
    // With no current entry the index is invalid and its data gives an empty string.
    static QString currentText(QListView *l) { return l->currentIndex().data().toString(); }
};

} // namespace rv::test
