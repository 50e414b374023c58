/*
 * Exercises the main vault screen, that is the group and item lists, the detail editor, clipboard
 * handling, expiry colouring, search, panel layout and captions, on a three-group vault written to
 * disk and opened through the Open action in SetUp. The scripted prompter is given its answers
 * before a command runs and records every question and message, which the tests read afterwards.
 * The fixed clock and the fake clipboard let tests move time by hand, call the editor's timer
 * handlers directly and read the clipboard content with its secret mark. modified() reads the
 * unsaved-changes star in the window title. The last test uses the real desktop clipboard adapter.
 */
#include "gui/MainWindowFixture.h"

#include "app/Messages.h"
#include "app/TextTable.h"
#include "gui/vault/ItemEditor.h"
#include "platform/qt/QtClipboard.h"
#include "vault/RecordText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace rv {
namespace {

using namespace test;

// English string from the text table, used to build the expected questions and messages.
std::string uk(Text id) {
    return std::string(text(C_UK, id));
}

// Fixture that opens a prepared vault in English before each test; its helpers select entries,
// type into fields and read state back from the window.
class VaultScreen : public MainWindowFixture {
protected:
    // Starts the window in English with a vault of three groups opened from disk.
    void SetUp() override {
        // English is chosen in the configuration so that captions and messages match uk().
        writeFile(cfg(), "[LANGUAGE]\nTaal=UK\n");
        start();
        Vault k;
        k.filePath = vaults.file("scherm.zvk");
        k.masterPassword = Secret(password);
        k.groups = {{"Bank"}, {"Mail"}, {"Werk"}};
        // expiryDate counts days from the QDate in this line, so this is the clock's fixed today
        // in that form.
        const double today = QDate(1899, 12, 30).daysTo(clock.fixedNow.date());
        // Bank/Login expires in 29 days, Bank/Sparen in 30, Mail/Login yesterday, Mail/archief
        // today, and Werk/Intranet has no date (0).
        k.items = {
            {.groupName = "Bank",
             .itemName = "Login",
             .URL = "https://bank.example",
             .userName = "an",
             .password = "b4nk",
             .Extra = "x",
             .expiryDate = today + 29,
             .notes = {{"regel 1", "regel 2"}}},
            {.groupName = "Bank", .itemName = "Sparen", .expiryDate = today + 30},
            {.groupName = "Mail",
             .itemName = "Login",
             .URL = "imap://mail.example",
             .userName = "an@mail",
             .expiryDate = today - 1},
            {.groupName = "Mail", .itemName = "archief", .expiryDate = today},
            {.groupName = "Werk", .itemName = "Intranet", .URL = "https://intra.werk.example"},
        };
        // Writes the vault file with keys derived from the fixture's password.
        ASSERT_TRUE(writeVaultFile(k, deriveKeys(password), 0, 0));
        // Scripts the Open dialog's file and password answers.
        prompter.open(k.filePath).secret(password);
        openAction()->trigger();
        ASSERT_EQ(window->windowTitle(), "Rudavadu [scherm.zvk]");
        window->activateWindow();
        // Tests that move the focus between fields need the window to be the active one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Drops the questions asked while opening, so tests can index prompter.questions from 0.
        prompter.questions.clear();
    }

    // Selects a group and, if given, an item by name; a failed ASSERT here returns only from pick,
    // and the test carries on.
    void pick(const QString &group, const QString &item = {}) {
        ASSERT_TRUE(selectName(groupList(), group));
        if (item.isEmpty()) return;
        ASSERT_TRUE(selectName(itemList(), item));
    }

    // Types at the end of a field (entering a field by Tab selects its whole text).
    static void typeAtEnd(QWidget *field, const char *text) {
        // End removes the selection Tab made, so the keys that follow are appended rather than
        // replacing the text.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, text);
    }

    // Finds an item by exact group and item name in the vault's own array; a miss throws, which
    // fails the test.
    Item &item(const std::string &g, const std::string &i) {
        for (auto &it : window->app().vault.items)
            if (it.groupName == g && it.itemName == i) return it;
        throw std::runtime_error("no item " + g + "/" + i);
    }

    // The title ends in "*]" while the vault has unsaved changes.
    bool modified() const { return window->windowTitle().endsWith("*]"); }

    // The hue of the expiry date's colour (0 red, 300 magenta), or -1 while it has the palette's own text colour.
    int dateHue() const {
        // The label's text colour is compared with the application palette; a changed colour gives
        // its HSV hue, for example 0 for pure red.
        const QColor c = expiryDateLabel()->palette().color(QPalette::WindowText);
        return c == QApplication::palette().color(QPalette::WindowText) ? -1 : c.toHsv().hue();
    }

    // Moves the focus into a field and out again to the item list, as a click would.
    void visit(QWidget *field, const std::function<void()> &typeText = {}) {
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->hasFocus());
        if (typeText) typeText();
        itemList()->setFocus(Qt::MouseFocusReason);
    }
};

// After New, the group and item commands are disabled until something is selected, while adding
// groups and sorting stay enabled.
TEST_F(VaultScreen, WithNothingSelectedOnlyAddGroupAndSortingAreEnabled) {
    newAction()->trigger();
    // Menus set their actions' enabled state when about to show, so both signals are emitted
    // before the states are read.
    emit groupsMenu()->aboutToShow();
    emit itemsMenu()->aboutToShow();
    for (QAction *a : {deleteGroupToolAction(), renameGroupToolAction(), renameGroupAction(), deleteGroupAction(),
                       addItemToolAction(), addItemAction(), deleteItemToolAction(), deleteItemAction(),
                       renameItemToolAction(), renameItemAction()})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (QAction *a : {addGroupToolAction(), addGroupAction(), sortGroupsToolAction(), sortGroupsAction(),
                       sortItemsToolAction(), sortItemsAction()})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(editor()->isEnabled());

    // The vault made by New holds group Netwerk with item Windows; selecting the group enables
    // adding items only.
    pick("Netwerk");
    EXPECT_TRUE(addItemToolAction()->isEnabled());
    EXPECT_FALSE(deleteItemToolAction()->isEnabled());
    // Selecting the item enables deleting it and the detail panel.
    pick("Netwerk", "Windows");
    EXPECT_TRUE(deleteItemToolAction()->isEnabled());
    EXPECT_TRUE(editor()->isEnabled());
}

// Adding or renaming to a name that differs from an existing one only in letter case is refused
// with a message, and the vault stays unchanged.
TEST_F(VaultScreen, NamesTakenInAnyLetterCaseAreRefused) {
    prompter.text("bank");
    addGroupAction()->trigger();
    pick("Bank");
    prompter.text("BANK");
    renameGroupToolAction()->trigger();
    prompter.text("login");
    addItemToolAction()->trigger();
    pick("Bank", "Sparen");
    prompter.text("LOGIN");
    renameItemToolAction()->trigger();
    EXPECT_EQ(prompter.messages, (std::vector<std::string>{uk(Text::GroupExists), uk(Text::GroupExists),
                                                           uk(Text::ItemExists), uk(Text::ItemExists)}));
    // Questions are recorded in order: add group is 0, rename group 1, add item 2, rename item 3.
    EXPECT_EQ(prompter.questions[0].caption, uk(Text::NewGroupCaption));
    // The new item prompt ends with the selected group's name.
    EXPECT_EQ(prompter.questions[2].text, uk(Text::NewItemPrompt) + "Bank: ");
    EXPECT_EQ(window->app().vault.groups.size(), 3u);
    EXPECT_EQ(window->app().vault.items.size(), 5u);
    EXPECT_FALSE(modified());

    // A name not yet taken is accepted and appended at the end of the group list.
    prompter.text("Zakelijk");
    addGroupAction()->trigger();
    EXPECT_EQ(texts(groupList()), (QStringList{"Bank", "Mail", "Werk", "Zakelijk"}));
    EXPECT_TRUE(modified());
}

// With item sorting on, a renamed item moves to its sorted place; items of other groups keep their
// data.
TEST_F(VaultScreen, RenamingAnItemInASortedListPutsItInPlaceAndLeavesOtherGroupsAlone) {
    sortItemsAction()->trigger();
    EXPECT_TRUE(window->app().settings.itemsSorted);
    pick("Mail");
    // Sorting ignores case, so archief comes before Login.
    EXPECT_EQ(texts(itemList()), (QStringList{"archief", "Login"})) << "sorted ignoring case";
    pick("Bank", "Login");
    prompter.text("Zzz");
    renameItemAction()->trigger();
    EXPECT_EQ(texts(itemList()), (QStringList{"Sparen", "Zzz"}));
    // The renamed item stays selected in its new place.
    EXPECT_EQ(currentText(itemList()), "Zzz");
    EXPECT_TRUE(modified());
    EXPECT_EQ(item("Mail", "Login").URL, "imap://mail.example");
    EXPECT_EQ(item("Bank", "Zzz").URL, "https://bank.example");

    sortItemsAction()->trigger();
    // Switching sorting off shows the array order, where the renamed item keeps the first slot
    // Login had.
    EXPECT_EQ(texts(itemList()), (QStringList{"Zzz", "Sparen"})) << "unsorted is the order of the array";
}

// Deleting asks first; No keeps everything, and deleting a group removes only that group's items.
TEST_F(VaultScreen, DeletingAskAndKeepsTheOtherItemsWhole) {
    pick("Bank", "Login");
    prompter.no();
    deleteItemToolAction()->trigger();
    EXPECT_EQ(prompter.questions.back().text,
              uk(Text::ItemQuestion) + "Login" + uk(Text::FromGroup) + "Bank" + uk(Text::DeleteQuestionEnd));
    EXPECT_EQ(window->app().vault.items.size(), 5u);

    // Copy of an item in another group, compared field by field after the group delete.
    const Item mail = item("Mail", "Login");
    prompter.yes();
    deleteGroupToolAction()->trigger();
    EXPECT_EQ(prompter.questions.back().text,
              uk(Text::DeleteGroupQuestion) + "Bank" + uk(Text::DeleteGroupQuestionEnd));
    EXPECT_EQ(texts(groupList()), (QStringList{"Mail", "Werk"}));
    EXPECT_EQ(item("Mail", "Login"), mail);
    EXPECT_TRUE(modified());
}

// A field commits only when its text differs from the stored value, while leaving the notes always
// commits.
TEST_F(VaultScreen, FieldsCommitOnlyWhenChangedButTheNotesAlways) {
    pick("Bank", "Login");
    // Entering and leaving without typing changes nothing.
    visit(urlField());
    visit(urlField(), [&] {
        // Appending "/x" and removing both characters ends with the stored text, so nothing is
        // committed.
        typeAtEnd(urlField(), "/x");
        QTest::keyClick(urlField(), Qt::Key_Backspace);
        QTest::keyClick(urlField(), Qt::Key_Backspace);
    });
    EXPECT_FALSE(modified()) << "typing the old text back is no change";

    // "an" with "na" appended becomes "anna".
    visit(userNameField(), [&] { typeAtEnd(userNameField(), "na"); });
    EXPECT_TRUE(modified());
    EXPECT_EQ(item("Bank", "Login").userName, "anna");
    EXPECT_EQ(item("Bank", "Login").notes, (std::vector<std::string>{"regel 1", "regel 2"}));

    // Clears the star so the next check sees only the notes commit.
    window->setModified(false);
    visit(notesEdit());
    EXPECT_TRUE(modified()) << "leaving the notes always commits";

    // A change still in a field is saved with the vault.
    window->setModified(false);
    // The focus stays in the field, so this edit has not been committed when the save starts.
    extraField()->setFocus(Qt::TabFocusReason);
    typeAtEnd(extraField(), "yz");
    // Saving asks for the file and a new password; both are scripted, pointing at the same file.
    prompter.saveAs(vaults.file("scherm.zvk")).newPassword(password);
    saveAction()->trigger();
    // The pending "yz" reached the item before the vault was written.
    EXPECT_EQ(item("Bank", "Login").Extra, "xyz");
    EXPECT_EQ(window->windowTitle(), "Rudavadu [scherm.zvk]");
}

// A copied password is removed from the clipboard 30 seconds after the last copy, only if it is
// still there, with the countdown shown in the status bar.
TEST_F(VaultScreen, APasswordLeavesTheClipboardAfterThirtySecondsUnlessReplaced) {
    pick("Bank", "Login");
    prompter.messages.clear();
    copyPasswordButton()->click();
    EXPECT_EQ(clipboard.content, "b4nk");
    // The fake clipboard records the secret flag passed with the text.
    EXPECT_TRUE(clipboard.secret) << "marked for clipboard managers";
    EXPECT_TRUE(clipboardTimer()->isActive());

    // The notice stands in the status bar with the seconds left; it never takes the focus from anything.
    EXPECT_EQ(clipboardNotice()->text(), "Password on clipboard, removed in 30 s");
    // After 12 seconds, 30 - 12 = 18 seconds are left; showClipboardState recomputes this from the
    // clock.
    clock.fixedNow = clock.fixedNow.addSecs(12);
    editor()->showClipboardState();
    EXPECT_EQ(clipboardNotice()->text(), "Password on clipboard, removed in 18 s");

    // 20 seconds after the first copy the password is copied again, so the 30 seconds start over.
    clock.fixedNow = clock.fixedNow.addSecs(8);
    copyPasswordButton()->click(); // the second copy starts the 30 seconds again
    clock.fixedNow = clock.fixedNow.addSecs(10);
    // 10 seconds after the second copy nothing is removed and 30 - 10 = 20 seconds are left.
    editor()->clipboardTimerFired();
    EXPECT_EQ(clipboard.content, "b4nk");
    EXPECT_EQ(clipboardNotice()->text(), "Password on clipboard, removed in 20 s");
    // 30 seconds after the second copy the password is removed and the notice says so.
    clock.fixedNow = clock.fixedNow.addSecs(20);
    editor()->clipboardTimerFired();
    EXPECT_EQ(clipboard.content, "");
    EXPECT_EQ(clipboardNotice()->text(), QString::fromStdString(uk(Text::ClipboardCleared)));
    EXPECT_TRUE(prompter.messages.empty()) << "no message box";

    // Other content is left alone, and a field copy cancels the removal.
    copyPasswordButton()->click();
    // Another program's text replaces the password, and the timer must leave it in place.
    clipboard.setText("van een ander programma", false);
    clock.fixedNow = clock.fixedNow.addSecs(30);
    editor()->clipboardTimerFired();
    EXPECT_EQ(clipboard.content, "van een ander programma");
    // A password copy followed by a URL copy stops the timer and drops the secret mark and the
    // notice.
    copyPasswordButton()->click();
    copyUrlButton()->click();
    EXPECT_FALSE(clipboardTimer()->isActive());
    EXPECT_FALSE(clipboard.secret);
    EXPECT_TRUE(clipboardNotice()->text().isEmpty());
    clock.fixedNow = clock.fixedNow.addSecs(30);
    editor()->clipboardTimerFired();
    // The URL is not removed when the 30 seconds pass.
    EXPECT_EQ(clipboard.content, "https://bank.example");
    EXPECT_TRUE(prompter.messages.empty());

    // Below message level 2 the removal is silent.
    window->app().settings.messageLevel = 1;
    copyPasswordButton()->click();
    clock.fixedNow = clock.fixedNow.addSecs(30);
    editor()->clipboardTimerFired();
    EXPECT_EQ(clipboard.content, "");
    EXPECT_TRUE(clipboardNotice()->text().isEmpty());
}

// A password shown in the clear leaves the field only through the copy command: copying and cutting by key or by
// the context menu put it on the clipboard marked, to be removed after 30 seconds.
TEST_F(VaultScreen, EveryWayOutOfThePasswordFieldIsTheCopyCommand) {
    pick("Bank", "Login");
    // Shows the password in clear text, so the field allows selecting and copying it.
    showPasswordButton()->click();
    ASSERT_EQ(passwordField()->echoMode(), QLineEdit::Normal);
    // One way of taking the text out of the field, with the text the field keeps after it.
    struct Way {
        const char *what;
        std::function<void()> take;
        QString left; // what the field keeps
    };
    const Way ways[] = {
        {"Ctrl+C", [&] { QTest::keySequence(passwordField(), QKeySequence::Copy); }, "b4nk"},
        {"Ctrl+X", [&] { QTest::keyClick(passwordField(), Qt::Key_X, Qt::ControlModifier); }, ""},
        {"Shift+Del", [&] { QTest::keyClick(passwordField(), Qt::Key_Delete, Qt::ShiftModifier); }, ""},
        {"context menu",
         [&] {
             // Emitting the signal opens the field's context menu, whose copy action is then
             // triggered before the menu is hidden.
             emit passwordField()->customContextMenuRequested(QPoint(2, 2));
             copyAction()->trigger();
             fieldContextMenu()->hide();
         },
         "b4nk"},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.what);
        // Other clipboard text first, so each way must replace it.
        clipboard.setText("iets anders", false);
        passwordField()->setText("b4nk");
        passwordField()->setFocus(Qt::OtherFocusReason);
        passwordField()->selectAll();
        w.take();
        EXPECT_EQ(clipboard.content, "b4nk");
        EXPECT_TRUE(clipboard.secret);
        EXPECT_TRUE(clipboardTimer()->isActive());
        EXPECT_EQ(passwordField()->text(), w.left);
        // Stops the timer so the next way's isActive check cannot pass on a timer left running.
        clipboardTimer()->stop();
    }
}

// Ending the program removes a password that still waits on the clipboard, and leaves anything else alone.
TEST_F(VaultScreen, APasswordWaitingOnTheClipboardLeavesWithTheProgram) {
    pick("Bank", "Login");
    copyPasswordButton()->click();
    clipboard.setText("van een ander programma", false);
    window->close();
    // The other program's text survives the close.
    EXPECT_EQ(clipboard.content, "van een ander programma");

    // The window is shown again to repeat the copy with the password left on the clipboard.
    window->show();
    pick("Bank", "Login");
    copyPasswordButton()->click();
    ASSERT_EQ(clipboard.content, "b4nk");
    window->close();
    EXPECT_EQ(clipboard.content, "");
}

// The date turns red and bold once past, magenta and bold from today up to 29 days ahead, and a
// message is shown only the first time an item is selected.
TEST_F(VaultScreen, ExpiryDatesAreColouredAndReportedOncePerLoadedVault) {
    struct Case {
        const char *group, *item;
        int hue; // of the bold date: 0 red, 300 magenta; -1 for the palette's own colour and regular
        std::optional<Text> message;
    };
    // From the SetUp dates: 29 days ahead and today give magenta with the almost expired message,
    // 30 days ahead is plain, yesterday is red with the expired message, and no date is plain.
    for (const Case g :
         {Case{"Bank", "Login", 300, Text::DateAlmostExpired}, Case{"Bank", "Sparen", -1, std::nullopt},
          Case{"Mail", "Login", 0, Text::DateExpired}, Case{"Mail", "archief", 300, Text::DateAlmostExpired},
          Case{"Werk", "Intranet", -1, std::nullopt}}) {
        SCOPED_TRACE(std::string(g.group) + "/" + g.item);
        prompter.messages.clear();
        pick(g.group, g.item);
        EXPECT_EQ(dateHue(), g.hue);
        // The date is bold exactly when it is coloured.
        EXPECT_EQ(expiryDateLabel()->font().bold(), g.hue >= 0);
        EXPECT_EQ(prompter.messages, g.message ? std::vector<std::string>{uk(*g.message)} : std::vector<std::string>{});
    }
    prompter.messages.clear();
    pick("Mail", "Login");
    // Selecting the same item again shows the colour but no second message.
    EXPECT_TRUE(prompter.messages.empty()) << "the second time without a message";
    EXPECT_EQ(dateHue(), 0);
    // The label shows the item's date formatted by dateText.
    EXPECT_EQ(expiryDateLabel()->text(), QString::fromStdString(dateText(item("Mail", "Login").expiryDate)));
}

// The calendar starts at today and its choice sets the date; deleting a date asks first, except
// when there is none.
TEST_F(VaultScreen, DateChooserAndDeleteDate) {
    pick("Werk", "Intranet");
    // A zero date shows as the day expiryDate counts from.
    EXPECT_EQ(expiryDateLabel()->text(), "30-12-1899");
    deleteDateButton()->click(); // no date: nothing is asked (an unscripted question fails the test)
    EXPECT_FALSE(modified());

    // Scripts the calendar's answer, 15 days after the fixed today.
    prompter.date("2024-03-20");
    chooseDateButton()->click();
    EXPECT_EQ(prompter.questions.back().text, "2024-03-05") << "the calendar opens at today";
    EXPECT_EQ(expiryDateLabel()->text(), "20-03-2024");
    // 15 days ahead lies within the 29-day window, so the almost expired message appears at once.
    EXPECT_EQ(prompter.messages, std::vector<std::string>{uk(Text::DateAlmostExpired)});
    EXPECT_TRUE(modified());

    prompter.yes();
    deleteDateButton()->click();
    EXPECT_EQ(prompter.questions.back().text, "Weet u zeker dat u de datum wilt weghalen?");
    // A removed date becomes 0 and the label takes the palette colour again.
    EXPECT_EQ(item("Werk", "Intranet").expiryDate, 0);
    EXPECT_EQ(dateHue(), -1);
}

// Moving an item asks first and refuses its own group and a group that already has an item of that
// name.
TEST_F(VaultScreen, DroppingAnItemOnAnotherGroupMovesIt) {
    pick("Bank", "Login");
    prompter.messages.clear();
    // A move to the item's own group is refused with a message and no question.
    view()->moveSelectedItemTo("Bank");
    prompter.yes();
    // Mail already holds a Login, so after the Yes the move stops with a message naming the item
    // and the group.
    view()->moveSelectedItemTo("Mail");
    EXPECT_EQ(prompter.messages,
              (std::vector<std::string>{uk(Text::MoveToSameGroup),
                                        uk(Text::TheItem) + "Login" + uk(Text::AlreadyInGroup) + "Mail."}));
    EXPECT_EQ(prompter.questions.back().text, uk(Text::ItemQuestion) + "Login" + uk(Text::FromGroup) + "Bank" +
                                                  uk(Text::MoveToGroupQuestionEnd) + "Mail?");

    prompter.yes();
    view()->moveSelectedItemTo("Werk");
    // The move to Werk keeps the item's data.
    EXPECT_EQ(item("Werk", "Login").URL, "https://bank.example");
    EXPECT_EQ(texts(itemList()), QStringList{"Sparen"}) << "the source group stays selected";
    // After the move nothing is selected in the item list, so the panel is disabled.
    EXPECT_FALSE(editor()->isEnabled());
    EXPECT_TRUE(modified());
}

// Search matches across all groups, ignoring case and including URLs, and Return takes the user to
// the hit's group and item.
TEST_F(VaultScreen, SearchFindsItemsAcrossGroupsAndChoosingAHitSelectsIt) {
    // Typing into the search field switches the item area to the hit list; LOGIN matches both
    // Login items.
    QTest::keyClicks(searchField(), "LOGIN");
    EXPECT_EQ(itemStack()->currentWidget(), searchHitList());
    EXPECT_EQ(searchHitList()->model()->rowCount(), 2);
    searchField()->clear();
    // Matches the URL of Werk/Intranet only.
    QTest::keyClicks(searchField(), "intra.werk");
    ASSERT_EQ(searchHitList()->model()->rowCount(), 1);
    QTest::keyClick(searchField(), Qt::Key_Return);
    EXPECT_EQ(currentText(groupList()), "Werk");
    EXPECT_EQ(currentText(itemList()), "Intranet");
    EXPECT_EQ(urlField()->text(), "https://intra.werk.example");
    // Choosing a hit brings the item list back.
    EXPECT_EQ(itemStack()->currentWidget(), itemList());
    EXPECT_FALSE(modified()) << "searching never changes the vault";
}

// The panel height decides whether the expiry controls and notes sit on the first or second tab,
// and whether the second tab is shown.
TEST_F(VaultScreen, ExpiryControlsAndNotesMoveWithThePanelHeight) {
    using P = ItemEditor::Layout;
    struct Case {
        int H;
        P placement;
        bool secondTab;
    };
    // Below 458 pixels all go on the second tab, from 458 to 619 only the date moves to the first,
    // and from 620 all go on the first tab, hiding the second.
    for (const Case g : {Case{457, P::AllOnSecondPage, true}, Case{458, P::DateOnFirstPage, true},
                         Case{619, P::DateOnFirstPage, true}, Case{620, P::AllOnFirstPage, false}}) {
        editor()->relayout(g.H);
        EXPECT_EQ(editor()->placement(), g.placement) << g.H;
        EXPECT_EQ(pages()->isTabVisible(1), g.secondTab) << g.H;
        const bool notesOnFirstPage = firstPage()->isAncestorOf(notesEdit());
        EXPECT_EQ(notesOnFirstPage, g.placement == P::AllOnFirstPage) << g.H;
        EXPECT_EQ(firstPage()->isAncestorOf(expiryDateLabel()), g.placement != P::AllOnSecondPage);
    }
}

// A line break pasted into a one-line field or typed into a name dialog never reaches the vault: trailing ones are
// dropped, one inside is refused and the user told. Saved and opened again, every value is whole.
TEST_F(VaultScreen, LineBreaksInFieldsAndNamesNeverReachTheVault) {
    pick("Bank", "Login");
    prompter.messages.clear(); // the expiry message
    visit(passwordField(), [&] {
        passwordField()->clear();
        // The trailing CR LF is dropped silently, and the password is committed without it.
        passwordField()->insert("Nieuw-Geheim-7\r\n");
    });
    EXPECT_EQ(item("Bank", "Login").password, "Nieuw-Geheim-7");
    EXPECT_EQ(passwordField()->text(), "Nieuw-Geheim-7");
    EXPECT_TRUE(prompter.messages.empty());

    // insert puts the break and "b" where the cursor is; the break inside the text is refused and
    // the field keeps its old value.
    visit(urlField(), [&] { urlField()->insert("\nb"); });
    EXPECT_EQ(prompter.messages, std::vector<std::string>{lineBreakInFieldText(C_UK)});
    EXPECT_EQ(urlField()->text(), "https://bank.example") << "the field keeps its previous value";
    EXPECT_EQ(item("Bank", "Login").URL, "https://bank.example");

    prompter.messages.clear();
    // "Reizen" with a trailing break is accepted as Reizen; the next name with a break inside is
    // refused.
    prompter.text("Reizen\n");
    addGroupAction()->trigger();
    prompter.text("Rei\nzen");
    addGroupAction()->trigger();
    pick("Bank", "Login");
    // The same rules hold for item names: the trailing CR LF is dropped, and the CR inside the
    // next name is refused.
    prompter.text("Inlog\r\n");
    renameItemAction()->trigger();
    prompter.text("In\rlog");
    renameItemAction()->trigger();
    // Only the two refused names produced a message.
    EXPECT_EQ(prompter.messages, (std::vector<std::string>{lineBreakInNameText(C_UK), lineBreakInNameText(C_UK)}));
    // The accepted group is appended at the end of the list.
    EXPECT_EQ(texts(groupList()), (QStringList{"Bank", "Mail", "Werk", "Reizen"}));

    const std::string path = vaults.file("scherm.zvk");
    prompter.saveAs(path).newPassword(password);
    saveAction()->trigger();
    prompter.open(path).secret(password);
    openAction()->trigger();
    ASSERT_EQ(window->windowTitle(), "Rudavadu [scherm.zvk]");
    // After reopening, the renamed item still holds the password entered earlier.
    EXPECT_EQ(item("Bank", "Inlog").password, "Nieuw-Geheim-7");
    // After reopening, the groups show Reizen before Werk.
    EXPECT_EQ(texts(groupList()), (QStringList{"Bank", "Mail", "Reizen", "Werk"}));
}

// The detail panel follows the item selection: clearing it, by a click below the last item or a Ctrl+click on the
// selected one, clears and disables the panel, after the edit in the field was committed.
TEST_F(VaultScreen, ClearingTheItemSelectionClearsAndDisablesThePanel) {
    // Clicks near the bottom of the item list's viewport, below its items.
    const auto belowTheLast = [&] {
        QWidget *viewport = itemList()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() / 2, viewport->height() - 4));
    };
    // A Ctrl+click on the current row deselects it.
    const auto ctrlClickOnTheSelected = [&] {
        const QRect r = itemList()->visualRect(itemList()->currentIndex());
        QTest::mouseClick(itemList()->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
    };
    for (const auto &clear : {std::function<void()>(belowTheLast), std::function<void()>(ctrlClickOnTheSelected)}) {
        pick("Bank", "Login");
        extraField()->setFocus(Qt::TabFocusReason);
        typeAtEnd(extraField(), "!");
        // The field text, typed but not yet committed, read before the selection is cleared.
        const std::string extra = extraField()->text().toStdString();
        clear();
        EXPECT_TRUE(itemList()->selectionModel()->selectedRows().isEmpty());
        // The edit reached the item before the panel was emptied.
        EXPECT_EQ(item("Bank", "Login").Extra, extra);
        EXPECT_FALSE(editor()->isEnabled());
        EXPECT_TRUE(urlField()->text().isEmpty());
        EXPECT_TRUE(extraField()->text().isEmpty());
        EXPECT_FALSE(deleteItemToolAction()->isEnabled());
        EXPECT_FALSE(renameItemToolAction()->isEnabled());
    }
}

// Every command that refills the lists or changes the selection commits the field being edited first; none throws
// the edit away.
TEST_F(VaultScreen, CommandsCommitTheFieldBeingEditedFirst) {
    struct Command {
        const char *what;
        std::function<void()> run;
        // Where the edited item is found after the command, so the next command starts from there.
        std::string group, item; // where the edited item is afterwards
    };
    const Command commands[] = {
        {"rename group (tool button)",
         [&] {
             prompter.text("Bank2");
             renameGroupToolAction()->trigger();
         },
         "Bank2", "Login"},
        {"rename group (menu)",
         [&] {
             prompter.text("Bank");
             renameGroupAction()->trigger();
         },
         "Bank", "Login"},
        {"delete group, answered No",
         [&] {
             // Deletes answered No still go through the commit, though nothing is removed.
             prompter.no();
             deleteGroupToolAction()->trigger();
         },
         "Bank", "Login"},
        {"add group",
         [&] {
             prompter.text("Nieuw");
             addGroupAction()->trigger();
         },
         "Bank", "Login"},
        {"add item",
         [&] {
             prompter.text("Nieuw");
             addItemToolAction()->trigger();
         },
         "Bank", "Login"},
        {"delete item, answered No",
         [&] {
             prompter.no();
             deleteItemToolAction()->trigger();
         },
         "Bank", "Login"},
        {"rename item",
         [&] {
             prompter.text("Inlog");
             renameItemToolAction()->trigger();
         },
         "Bank", "Inlog"},
        {"sort groups", [&] { sortGroupsToolAction()->trigger(); }, "Bank", "Inlog"},
        {"sort items", [&] { sortItemsAction()->trigger(); }, "Bank", "Inlog"},
        {"move",
         [&] {
             prompter.yes();
             view()->moveSelectedItemTo("Werk");
         },
         "Werk", "Inlog"},
        {"search hit",
         [&] {
             searchField()->setText("intra.werk");
             QTest::keyClick(searchField(), Qt::Key_Return);
         },
         "Werk", "Inlog"},
        {"language", [&] { dutchToolAction()->trigger(); }, "Werk", "Inlog"},
    };
    // Position of the edited item, updated after each command as renames and moves change it.
    std::string group = "Bank", name = "Login";
    for (const Command &c : commands) {
        SCOPED_TRACE(c.what);
        pick(QString::fromStdString(group), QString::fromStdString(name));
        extraField()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(extraField()->hasFocus());
        // Each round appends one "!" to Extra, so the text grows by one character per command.
        typeAtEnd(extraField(), "!");
        const std::string extra = extraField()->text().toStdString();
        c.run();
        group = c.group, name = c.item;
        // The text typed before the command is what the item holds afterwards.
        EXPECT_EQ(item(group, name).Extra, extra);
    }
}

// "Save first?" answered Yes: when the vault is then not saved (dialog or password cancelled, the write failed),
// closing, New and Open stop, and the window keeps the vault as it was.
TEST_F(VaultScreen, YesToSaveFirstThenNoSaveKeepsTheWindowAndTheVault) {
    const std::string nowhere = vaults.path() + "/bestaat-niet/scherm.zvk";
    // Three ways a save fails: the file dialog cancelled, an empty new password, and a path in a
    // folder that does not exist.
    const std::function<void()> failures[] = {
        [&] { prompter.yes().saveAs(std::nullopt); },
        [&] { prompter.yes().saveAs(vaults.file("kopie.zvk")).newPassword(""); },
        [&] { prompter.yes().saveAs(nowhere).newPassword(password); },
    };
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"close", [&] { EXPECT_FALSE(window->close()); }},
        {"New", [&] { newAction()->trigger(); }},
        {"Open", [&] { openToolAction()->trigger(); }},
    };
    // Leaves an unsaved change, so every command asks about saving first.
    pick("Bank", "Login");
    visit(extraField(), [&] { typeAtEnd(extraField(), "yz"); });
    ASSERT_TRUE(modified());
    for (const auto &[what, command] : commands) {
        for (size_t f = 0; f < std::size(failures); ++f) {
            SCOPED_TRACE(testing::Message() << what << ", failure " << f);
            prompter.messages.clear();
            failures[f]();
            command();
            EXPECT_TRUE(window->isVisible());
            // The star remains, so the vault is still marked unsaved.
            EXPECT_EQ(window->windowTitle(), "Rudavadu [scherm.zvk*]");
            EXPECT_EQ(item("Bank", "Login").Extra, "xyz");
            // Only the cancelled file dialog, failure 0, passes without a message.
            EXPECT_EQ(prompter.messages.size(), f == 0 ? 0u : 1u) << "the user sees why, unless they cancelled";
        }
    }
    // The attempt with an empty password never created its file.
    EXPECT_FALSE(fileExists(vaults.file("kopie.zvk")));
}

// Every caption of the main window against the text table, in both languages and after switching back.
TEST_F(VaultScreen, CaptionsFollowTheLanguageBothWays) {
    const auto check = [&](int T) {
        SCOPED_TRACE(T);
        // The lambda is named text, so the table function is called as rv::text.
        const auto text = [T](Text id) { return QString::fromUtf8(rv::text(T, id).data()); };
        // Tooltips and accessible names are the captions without their '&' accelerator marks.
        const auto hint = [&](Text id) { return text(id).remove('&'); };
        for (auto [a, N] :
             std::initializer_list<std::pair<QAction *, Text>>{{newAction(), Text::NewFile},
                                                               {openAction(), Text::OpenFile},
                                                               {openOldVersionAction(), Text::OpenOldVersion},
                                                               {saveAction(), Text::SaveFile},
                                                               {exitAction(), Text::Exit},
                                                               {addGroupAction(), Text::AddGroup},
                                                               {deleteGroupAction(), Text::DeleteGroup},
                                                               {renameGroupAction(), Text::RenameGroup},
                                                               {sortGroupsAction(), Text::SortGroups},
                                                               {addItemAction(), Text::AddItem},
                                                               {deleteItemAction(), Text::DeleteItem},
                                                               {renameItemAction(), Text::RenameItem},
                                                               {sortItemsAction(), Text::SortItems},
                                                               {dutchAction(), Text::Dutch},
                                                               {englishAction(), Text::English},
                                                               {copyAction(), Text::CopyShortcut},
                                                               {pasteAction(), Text::PasteShortcut},
                                                               {selectAllAction(), Text::SelectAllShortcut},
                                                               {loginAction(), Text::Login}})
            EXPECT_EQ(a->text(), text(N)) << a->objectName().toStdString();
        for (auto [m, N] : std::initializer_list<std::pair<QMenu *, Text>>{{fileMenu(), Text::FileMenu},
                                                                           {groupsMenu(), Text::GroupsMenu},
                                                                           {itemsMenu(), Text::ItemsMenu},
                                                                           {settingsMenu(), Text::OptionsMenu}})
            EXPECT_EQ(m->title(), text(N));
        for (auto [a, N] :
             std::initializer_list<std::pair<QAction *, Text>>{{newToolAction(), Text::NewFile},
                                                               {openToolAction(), Text::OpenFile},
                                                               {saveToolAction(), Text::SaveFile},
                                                               {addGroupToolAction(), Text::AddGroupHint},
                                                               {deleteGroupToolAction(), Text::DeleteGroupHint},
                                                               {renameGroupToolAction(), Text::RenameGroupHint},
                                                               {sortGroupsToolAction(), Text::SortGroupsHint},
                                                               {addItemToolAction(), Text::AddItemHint},
                                                               {deleteItemToolAction(), Text::DeleteItemHint},
                                                               {renameItemToolAction(), Text::RenameItemHint},
                                                               {sortItemsToolAction(), Text::SortItemsHint},
                                                               {dutchToolAction(), Text::Dutch},
                                                               {englishToolAction(), Text::English},
                                                               {exitToolAction(), Text::Exit}}) {
            // Each tool action's tooltip, and the accessible name of its toolbar button, equal the
            // caption without marks.
            EXPECT_EQ(a->toolTip(), hint(N)) << a->objectName().toStdString();
            EXPECT_EQ(child<QToolBar>("mainToolBar")->widgetForAction(a)->accessibleName(), hint(N))
                << a->objectName().toStdString();
        }
        // The names a screen reader announces and finds the controls by.
        const QString search = text(Text::SearchAllGroups);
        for (auto [w, name] : std::initializer_list<std::pair<QWidget *, QString>>{
                 {groupList(), hint(Text::GroupsMenu)},
                 {itemList(), hint(Text::ItemsMenu)},
                 {searchField(), search},
                 {searchHitList(), text(Text::SearchHits)},
                 {urlField(), text(Text::Url)},
                 {userNameField(), text(Text::UserName)},
                 {passwordField(), text(Text::Password)},
                 {child<QLineEdit>("excludedCharactersField"), text(Text::ExcludedCharacters)},
                 {extraField(), "Extra"},
                 {child<QPlainTextEdit>("loginSequenceEdit"), "Login sequence"},
                 {notesEdit(), text(Text::Notes)},
                 {copyUrlButton(), text(Text::Url) + ": " + text(Text::CopyUrlHint)},
                 {child<QToolButton>("copyUserNameButton"), text(Text::UserName) + ": " + text(Text::CopyUserNameHint)},
                 {copyPasswordButton(), text(Text::Password) + ": " + text(Text::CopyPasswordHint)},
                 {child<QToolButton>("copyExtraButton"), "Extra: " + text(Text::CopyUrlHint)},
                 {showPasswordButton(), text(Text::Password) + ": " + text(Text::ShowPasswordHint)},
                 {deleteDateButton(), text(Text::DeleteExpiryDateHint)}})
            EXPECT_EQ(w->accessibleName(), name) << w->objectName().toStdString();
        for (auto [l, N] : std::initializer_list<std::pair<QLabel *, Text>>{
                 {child<QLabel>("urlLabel"), Text::Url},
                 {child<QLabel>("userNameLabel"), Text::UserName},
                 {child<QLabel>("passwordLabel"), Text::Password},
                 {child<QLabel>("excludedCharactersLabel"), Text::ExcludedCharacters},
                 {child<QLabel>("notesLabel"), Text::Notes},
                 {child<QLabel>("expiryCaption"), Text::ExpiryDate}})
            EXPECT_EQ(l->text(), text(N));
        for (auto [b, N] : std::initializer_list<std::pair<QToolButton *, Text>>{
                 {child<QToolButton>("copyUrlButton"), Text::CopyUrlHint},
                 {child<QToolButton>("copyUserNameButton"), Text::CopyUserNameHint},
                 {child<QToolButton>("copyPasswordButton"), Text::CopyPasswordHint},
                 {child<QToolButton>("copyExtraButton"), Text::CopyUrlHint},
                 {child<QToolButton>("showPasswordButton"), Text::ShowPasswordHint},
                 {child<QToolButton>("chooseDateButton"), Text::ChooseExpiryDateHint},
                 {child<QToolButton>("deleteDateButton"), Text::DeleteExpiryDateHint}})
            EXPECT_EQ(b->toolTip(), text(N)) << b->objectName().toStdString();
        EXPECT_EQ(child<QToolButton>("chooseDateButton")->text(), text(Text::ChooseDate));
        EXPECT_EQ(child<QTabWidget>("pages")->tabText(0), text(Text::StandardPage));
        EXPECT_EQ(child<QTabWidget>("pages")->tabText(1), text(Text::OtherPage));
        EXPECT_EQ(groupsBox()->title(), text(Text::GroupListCaption));
        EXPECT_EQ(itemsBox()->title(), text(Text::ItemListCaption));
        EXPECT_EQ(child<QLabel>("extraLabel")->text(), "Extra");
        // Only the action of the language in force is checked.
        EXPECT_EQ(dutchAction()->isChecked(), T == C_NL);
        EXPECT_EQ(englishAction()->isChecked(), T == C_UK);
        EXPECT_EQ(bruteForceStatus()->text(), "Brute Force Protection = " + text(Text::Off));
    };
    // The window starts in English, switches to Dutch, and the switch back must restore every
    // English caption.
    check(C_UK);
    dutchToolAction()->trigger();
    check(C_NL);
    // The Dutch copy caption holds a letter outside ASCII, written here as its UTF-8 bytes, to
    // check the conversion from the table.
    EXPECT_EQ(copyAction()->text(), QString::fromUtf8("Kopi\xc3\xabren (CTRL+C)"));
    EXPECT_EQ(exitToolAction()->toolTip(), "Afsluiten");
    englishToolAction()->trigger();
    check(C_UK);
    EXPECT_EQ(exitToolAction()->toolTip(), "Exit");
}

} // namespace
} // namespace rv

namespace rv {
namespace {

// The desktop clipboard adapter marks a secret for clipboard managers, and only a secret.
TEST(QtClipboardAdapter, MarksSecretsForClipboardManagers) {
    QtClipboard clipboard;
    // MIME format that tells clipboard managers such as KDE's not to keep the entry.
    const QString hint = QStringLiteral("x-kde-passwordManagerHint");
    clipboard.setText("geheim", true);
    EXPECT_EQ(clipboard.text(), "geheim");
    // A secret carries the hint with the value "secret".
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(hint), QByteArray("secret"));
    clipboard.setText("https://example.org", false);
    EXPECT_EQ(clipboard.text(), "https://example.org");
    // Plain text replaces the data without the hint.
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(hint));
}

} // namespace
} // namespace rv
