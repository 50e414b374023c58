#include "gui/MainWindowFixture.h"

#include "app/Messages.h"
#include "app/TextTable.h"
#include "gui/vault/ItemEditor.h"
#include "platform/qt/QtClipboard.h"
#include "vault/RecordText.h"

#include <QAction>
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
#include <QToolButton>

#include <functional>

namespace rv {
namespace {

using namespace test;

std::string uk(Text id) {
    return std::string(text(C_UK, id));
}

class VaultScreen : public MainWindowFixture {
protected:
    // Starts the window in English with a vault of three groups opened from disk.
    void SetUp() override {
        writeFile(cfg(), "[LANGUAGE]\nTaal=UK\n");
        start();
        Vault k;
        k.filePath = vaults.file("scherm.zvk");
        k.masterPassword = Secret(password);
        k.groups = {{"Bank"}, {"Mail"}, {"Werk"}};
        const double today = QDate(1899, 12, 30).daysTo(clock.fixedNow.date());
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
        ASSERT_TRUE(writeVaultFile(k, deriveKeys(password), 0, 0));
        prompter.open(k.filePath).secret(password);
        window->openAction->trigger();
        ASSERT_EQ(window->windowTitle(), "Rudavadu [scherm.zvk]");
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        prompter.questions.clear();
    }

    void pick(const QString &group, const QString &item = {}) {
        const auto g = window->groupList->findItems(group, Qt::MatchExactly);
        ASSERT_EQ(g.size(), 1);
        window->groupList->setCurrentItem(g.front());
        if (item.isEmpty()) return;
        const auto i = window->itemList->findItems(item, Qt::MatchExactly);
        ASSERT_EQ(i.size(), 1);
        window->itemList->setCurrentItem(i.front());
    }

    // Types at the end of a field (entering a field by Tab selects its whole text).
    static void typeAtEnd(QWidget *field, const char *text) {
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, text);
    }

    Item &item(const std::string &g, const std::string &i) {
        for (auto &it : window->vault().items)
            if (it.groupName == g && it.itemName == i) return it;
        throw std::runtime_error("no item " + g + "/" + i);
    }

    bool modified() const { return window->windowTitle().endsWith("*]"); }

    // Moves the focus into a field and out again to the item list, as a click would.
    void visit(QWidget *field, const std::function<void()> &typeText = {}) {
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->hasFocus());
        if (typeText) typeText();
        window->itemList->setFocus(Qt::MouseFocusReason);
    }
};

TEST_F(VaultScreen, WithNothingSelectedOnlyAddGroupAndSortingAreEnabled) {
    window->newAction->trigger();
    emit window->groupsMenu->aboutToShow();
    emit window->itemsMenu->aboutToShow();
    for (QAction *a :
         {window->deleteGroupToolAction, window->renameGroupToolAction, window->renameGroupAction,
          window->deleteGroupAction, window->addItemToolAction, window->addItemAction, window->deleteItemToolAction,
          window->deleteItemAction, window->renameItemToolAction, window->renameItemAction})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (QAction *a : {window->addGroupToolAction, window->addGroupAction, window->sortGroupsToolAction,
                       window->sortGroupsAction, window->sortItemsToolAction, window->sortItemsAction})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(window->itemEditor->isEnabled());

    pick("Netwerk");
    EXPECT_TRUE(window->addItemToolAction->isEnabled());
    EXPECT_FALSE(window->deleteItemToolAction->isEnabled());
    pick("Netwerk", "Windows");
    EXPECT_TRUE(window->deleteItemToolAction->isEnabled());
    EXPECT_TRUE(window->itemEditor->isEnabled());
}

TEST_F(VaultScreen, NamesTakenInAnyLetterCaseAreRefused) {
    prompter.text("bank");
    window->addGroupAction->trigger();
    pick("Bank");
    prompter.text("BANK");
    window->renameGroupToolAction->trigger();
    prompter.text("login");
    window->addItemToolAction->trigger();
    pick("Bank", "Sparen");
    prompter.text("LOGIN");
    window->renameItemToolAction->trigger();
    EXPECT_EQ(prompter.messages, (std::vector<std::string>{uk(Text::GroupExists), uk(Text::GroupExists),
                                                           uk(Text::ItemExists), uk(Text::ItemExists)}));
    EXPECT_EQ(prompter.questions[0].caption, uk(Text::NewGroupCaption));
    EXPECT_EQ(prompter.questions[2].text, uk(Text::NewItemPrompt) + "Bank: ");
    EXPECT_EQ(window->vault().groups.size(), 3u);
    EXPECT_EQ(window->vault().items.size(), 5u);
    EXPECT_FALSE(modified());

    prompter.text("Zakelijk");
    window->addGroupAction->trigger();
    EXPECT_EQ(texts(window->groupList), (QStringList{"Bank", "Mail", "Werk", "Zakelijk"}));
    EXPECT_TRUE(modified());
}

TEST_F(VaultScreen, RenamingAnItemInASortedListPutsItInPlaceAndLeavesOtherGroupsAlone) {
    window->sortItemsAction->trigger();
    EXPECT_TRUE(window->settings().itemsSorted);
    pick("Mail");
    EXPECT_EQ(texts(window->itemList), (QStringList{"archief", "Login"})) << "sorted ignoring case";
    pick("Bank", "Login");
    prompter.text("Zzz");
    window->renameItemAction->trigger();
    EXPECT_EQ(texts(window->itemList), (QStringList{"Sparen", "Zzz"}));
    EXPECT_EQ(window->itemList->currentItem()->text(), "Zzz");
    EXPECT_TRUE(modified());
    EXPECT_EQ(item("Mail", "Login").URL, "imap://mail.example");
    EXPECT_EQ(item("Bank", "Zzz").URL, "https://bank.example");

    window->sortItemsAction->trigger();
    EXPECT_EQ(texts(window->itemList), (QStringList{"Zzz", "Sparen"})) << "unsorted is the order of the array";
}

TEST_F(VaultScreen, DeletingAskAndKeepsTheOtherItemsWhole) {
    pick("Bank", "Login");
    prompter.no();
    window->deleteItemToolAction->trigger();
    EXPECT_EQ(prompter.questions.back().text,
              uk(Text::ItemQuestion) + "Login" + uk(Text::FromGroup) + "Bank" + uk(Text::DeleteQuestionEnd));
    EXPECT_EQ(window->vault().items.size(), 5u);

    const Item mail = item("Mail", "Login");
    prompter.yes();
    window->deleteGroupToolAction->trigger();
    EXPECT_EQ(prompter.questions.back().text,
              uk(Text::DeleteGroupQuestion) + "Bank" + uk(Text::DeleteGroupQuestionEnd));
    EXPECT_EQ(texts(window->groupList), (QStringList{"Mail", "Werk"}));
    EXPECT_EQ(item("Mail", "Login"), mail);
    EXPECT_TRUE(modified());
}

TEST_F(VaultScreen, FieldsCommitOnlyWhenChangedButTheNotesAlways) {
    pick("Bank", "Login");
    visit(window->urlField);
    visit(window->urlField, [&] {
        typeAtEnd(window->urlField, "/x");
        QTest::keyClick(window->urlField, Qt::Key_Backspace);
        QTest::keyClick(window->urlField, Qt::Key_Backspace);
    });
    EXPECT_FALSE(modified()) << "typing the old text back is no change";

    visit(window->userNameField, [&] { typeAtEnd(window->userNameField, "na"); });
    EXPECT_TRUE(modified());
    EXPECT_EQ(item("Bank", "Login").userName, "anna");
    EXPECT_EQ(item("Bank", "Login").notes, (std::vector<std::string>{"regel 1", "regel 2"}));

    window->setModified(false);
    visit(window->notesEdit);
    EXPECT_TRUE(modified()) << "leaving the notes always commits";

    // A change still in a field is saved with the vault.
    window->setModified(false);
    window->extraField->setFocus(Qt::TabFocusReason);
    typeAtEnd(window->extraField, "yz");
    prompter.saveAs(vaults.file("scherm.zvk")).newPassword(password);
    window->saveAction->trigger();
    EXPECT_EQ(item("Bank", "Login").Extra, "xyz");
    EXPECT_EQ(window->windowTitle(), "Rudavadu [scherm.zvk]");
}

TEST_F(VaultScreen, APasswordLeavesTheClipboardAfterThirtySecondsUnlessReplaced) {
    pick("Bank", "Login");
    prompter.messages.clear();
    window->itemEditor->copyPasswordButton->click();
    EXPECT_EQ(clipboard.content, "b4nk");
    EXPECT_TRUE(clipboard.secret) << "marked for clipboard managers";
    EXPECT_TRUE(window->clipboardTimer->isActive());

    // The notice stands in the status bar with the seconds left; it never takes the focus from anything.
    EXPECT_EQ(window->clipboardNotice->text(), "Password on clipboard, removed in 30 s");
    clock.fixedNow = clock.fixedNow.addSecs(12);
    window->showClipboardState();
    EXPECT_EQ(window->clipboardNotice->text(), "Password on clipboard, removed in 18 s");

    clock.fixedNow = clock.fixedNow.addSecs(8);
    window->itemEditor->copyPasswordButton->click(); // the second copy starts the 30 seconds again
    clock.fixedNow = clock.fixedNow.addSecs(10);
    window->clipboardTimerFired();
    EXPECT_EQ(clipboard.content, "b4nk");
    EXPECT_EQ(window->clipboardNotice->text(), "Password on clipboard, removed in 20 s");
    clock.fixedNow = clock.fixedNow.addSecs(20);
    window->clipboardTimerFired();
    EXPECT_EQ(clipboard.content, "");
    EXPECT_EQ(window->clipboardNotice->text(), QString::fromStdString(uk(Text::ClipboardCleared)));
    EXPECT_TRUE(prompter.messages.empty()) << "no message box";

    // Other content is left alone, and a field copy cancels the removal.
    window->itemEditor->copyPasswordButton->click();
    clipboard.setText("van een ander programma", false);
    clock.fixedNow = clock.fixedNow.addSecs(30);
    window->clipboardTimerFired();
    EXPECT_EQ(clipboard.content, "van een ander programma");
    window->itemEditor->copyPasswordButton->click();
    window->itemEditor->copyUrlButton->click();
    EXPECT_FALSE(window->clipboardTimer->isActive());
    EXPECT_FALSE(clipboard.secret);
    EXPECT_TRUE(window->clipboardNotice->text().isEmpty());
    clock.fixedNow = clock.fixedNow.addSecs(30);
    window->clipboardTimerFired();
    EXPECT_EQ(clipboard.content, "https://bank.example");
    EXPECT_TRUE(prompter.messages.empty());

    // Below message level 2 the removal is silent.
    window->settings().messageLevel = 1;
    window->itemEditor->copyPasswordButton->click();
    clock.fixedNow = clock.fixedNow.addSecs(30);
    window->clipboardTimerFired();
    EXPECT_EQ(clipboard.content, "");
    EXPECT_TRUE(window->clipboardNotice->text().isEmpty());
}

// A password shown in the clear leaves the field only through the copy command: copying and cutting by key or by
// the context menu put it on the clipboard marked, to be removed after 30 seconds.
TEST_F(VaultScreen, EveryWayOutOfThePasswordFieldIsTheCopyCommand) {
    pick("Bank", "Login");
    window->itemEditor->showPasswordButton->click();
    ASSERT_EQ(window->passwordField->echoMode(), QLineEdit::Normal);
    struct Way {
        const char *what;
        std::function<void()> take;
        QString left; // what the field keeps
    };
    const Way ways[] = {
        {"Ctrl+C", [&] { QTest::keySequence(window->passwordField, QKeySequence::Copy); }, "b4nk"},
        {"Ctrl+X", [&] { QTest::keyClick(window->passwordField, Qt::Key_X, Qt::ControlModifier); }, ""},
        {"Shift+Del", [&] { QTest::keyClick(window->passwordField, Qt::Key_Delete, Qt::ShiftModifier); }, ""},
        {"context menu",
         [&] {
             emit window->passwordField->customContextMenuRequested(QPoint(2, 2));
             window->copyAction->trigger();
             window->fieldContextMenu->hide();
         },
         "b4nk"},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.what);
        clipboard.setText("iets anders", false);
        window->passwordField->setText("b4nk");
        window->passwordField->setFocus(Qt::OtherFocusReason);
        window->passwordField->selectAll();
        w.take();
        EXPECT_EQ(clipboard.content, "b4nk");
        EXPECT_TRUE(clipboard.secret);
        EXPECT_TRUE(window->clipboardTimer->isActive());
        EXPECT_EQ(window->passwordField->text(), w.left);
        window->clipboardTimer->stop();
    }
}

// Ending the program removes a password that still waits on the clipboard, and leaves anything else alone.
TEST_F(VaultScreen, APasswordWaitingOnTheClipboardLeavesWithTheProgram) {
    pick("Bank", "Login");
    window->itemEditor->copyPasswordButton->click();
    clipboard.setText("van een ander programma", false);
    window->close();
    EXPECT_EQ(clipboard.content, "van een ander programma");

    window->show();
    pick("Bank", "Login");
    window->itemEditor->copyPasswordButton->click();
    ASSERT_EQ(clipboard.content, "b4nk");
    window->close();
    EXPECT_EQ(clipboard.content, "");
}

TEST_F(VaultScreen, ExpiryDatesAreColouredAndReportedOncePerLoadedVault) {
    struct Case {
        const char *group, *item;
        const char *colour; // in the label's style sheet, or "" for black and regular
        std::optional<Text> message;
    };
    for (const Case g :
         {Case{"Bank", "Login", "#ff00ff", Text::DateAlmostExpired}, Case{"Bank", "Sparen", "", std::nullopt},
          Case{"Mail", "Login", "#ff0000", Text::DateExpired},
          Case{"Mail", "archief", "#ff00ff", Text::DateAlmostExpired}, Case{"Werk", "Intranet", "", std::nullopt}}) {
        SCOPED_TRACE(std::string(g.group) + "/" + g.item);
        prompter.messages.clear();
        pick(g.group, g.item);
        const QString css = window->expiryDateLabel->styleSheet();
        if (*g.colour == 0) {
            EXPECT_TRUE(css.isEmpty()) << css.toStdString();
        } else {
            EXPECT_TRUE(css.contains(g.colour) && css.contains("bold")) << css.toStdString();
        }
        EXPECT_EQ(prompter.messages, g.message ? std::vector<std::string>{uk(*g.message)} : std::vector<std::string>{});
    }
    prompter.messages.clear();
    pick("Mail", "Login");
    EXPECT_TRUE(prompter.messages.empty()) << "the second time without a message";
    EXPECT_TRUE(window->expiryDateLabel->styleSheet().contains("#ff0000"));
    EXPECT_EQ(window->expiryDateLabel->text(), QString::fromStdString(dateText(item("Mail", "Login").expiryDate)));
}

TEST_F(VaultScreen, DateChooserAndDeleteDate) {
    pick("Werk", "Intranet");
    EXPECT_EQ(window->expiryDateLabel->text(), "30-12-1899");
    window->itemEditor->deleteDateButton->click(); // no date: nothing is asked (an unscripted question fails the test)
    EXPECT_FALSE(modified());

    prompter.date("2024-03-20");
    window->itemEditor->chooseDateButton->click();
    EXPECT_EQ(prompter.questions.back().text, "2024-03-05") << "the calendar opens at today";
    EXPECT_EQ(window->expiryDateLabel->text(), "20-03-2024");
    EXPECT_EQ(prompter.messages, std::vector<std::string>{uk(Text::DateAlmostExpired)});
    EXPECT_TRUE(modified());

    prompter.yes();
    window->itemEditor->deleteDateButton->click();
    EXPECT_EQ(prompter.questions.back().text, "Weet u zeker dat u de datum wilt weghalen?");
    EXPECT_EQ(item("Werk", "Intranet").expiryDate, 0);
    EXPECT_TRUE(window->expiryDateLabel->styleSheet().isEmpty());
}

TEST_F(VaultScreen, DroppingAnItemOnAnotherGroupMovesIt) {
    pick("Bank", "Login");
    prompter.messages.clear();
    window->itemDroppedOnGroup("Bank");
    prompter.yes();
    window->itemDroppedOnGroup("Mail");
    EXPECT_EQ(prompter.messages,
              (std::vector<std::string>{uk(Text::MoveToSameGroup),
                                        uk(Text::TheItem) + "Login" + uk(Text::AlreadyInGroup) + "Mail."}));
    EXPECT_EQ(prompter.questions.back().text, uk(Text::ItemQuestion) + "Login" + uk(Text::FromGroup) + "Bank" +
                                                  uk(Text::MoveToGroupQuestionEnd) + "Mail?");

    prompter.yes();
    window->itemDroppedOnGroup("Werk");
    EXPECT_EQ(item("Werk", "Login").URL, "https://bank.example");
    EXPECT_EQ(texts(window->itemList), QStringList{"Sparen"}) << "the source group stays selected";
    EXPECT_FALSE(window->itemEditor->isEnabled());
    EXPECT_TRUE(modified());
}

TEST_F(VaultScreen, SearchFindsItemsAcrossGroupsAndChoosingAHitSelectsIt) {
    QTest::keyClicks(window->searchField, "LOGIN");
    EXPECT_EQ(window->itemStack->currentWidget(), window->searchHitList);
    EXPECT_EQ(window->searchHitList->model()->rowCount(), 2);
    window->searchField->clear();
    QTest::keyClicks(window->searchField, "intra.werk");
    ASSERT_EQ(window->searchHitList->model()->rowCount(), 1);
    QTest::keyClick(window->searchField, Qt::Key_Return);
    EXPECT_EQ(window->groupList->currentItem()->text(), "Werk");
    EXPECT_EQ(window->itemList->currentItem()->text(), "Intranet");
    EXPECT_EQ(window->urlField->text(), "https://intra.werk.example");
    EXPECT_EQ(window->itemStack->currentWidget(), window->itemList);
    EXPECT_FALSE(modified()) << "searching never changes the vault";
}

TEST_F(VaultScreen, ExpiryControlsAndNotesMoveWithThePanelHeight) {
    using P = ItemEditor::Layout;
    struct Case {
        int H;
        P placement;
        bool secondTab;
    };
    for (const Case g : {Case{457, P::AllOnSecondPage, true}, Case{458, P::DateOnFirstPage, true},
                         Case{619, P::DateOnFirstPage, true}, Case{620, P::AllOnFirstPage, false}}) {
        window->itemEditor->relayout(g.H);
        EXPECT_EQ(window->itemEditor->placement(), g.placement) << g.H;
        EXPECT_EQ(window->itemEditor->pages->isTabVisible(1), g.secondTab) << g.H;
        const bool notesOnFirstPage = window->itemEditor->firstPage->isAncestorOf(window->notesEdit);
        EXPECT_EQ(notesOnFirstPage, g.placement == P::AllOnFirstPage) << g.H;
        EXPECT_EQ(window->itemEditor->firstPage->isAncestorOf(window->expiryDateLabel),
                  g.placement != P::AllOnSecondPage);
    }
}

// A line break pasted into a one-line field or typed into a name dialog never reaches the vault: trailing ones are
// dropped, one inside is refused and the user told. Saved and opened again, every value is whole.
TEST_F(VaultScreen, LineBreaksInFieldsAndNamesNeverReachTheVault) {
    pick("Bank", "Login");
    prompter.messages.clear(); // the expiry message
    visit(window->passwordField, [&] {
        window->passwordField->clear();
        window->passwordField->insert("Nieuw-Geheim-7\r\n");
    });
    EXPECT_EQ(item("Bank", "Login").password, "Nieuw-Geheim-7");
    EXPECT_EQ(window->passwordField->text(), "Nieuw-Geheim-7");
    EXPECT_TRUE(prompter.messages.empty());

    visit(window->urlField, [&] { window->urlField->insert("\nb"); });
    EXPECT_EQ(prompter.messages, std::vector<std::string>{lineBreakInFieldText(C_UK)});
    EXPECT_EQ(window->urlField->text(), "https://bank.example") << "the field keeps its previous value";
    EXPECT_EQ(item("Bank", "Login").URL, "https://bank.example");

    prompter.messages.clear();
    prompter.text("Reizen\n");
    window->addGroupAction->trigger();
    prompter.text("Rei\nzen");
    window->addGroupAction->trigger();
    pick("Bank", "Login");
    prompter.text("Inlog\r\n");
    window->renameItemAction->trigger();
    prompter.text("In\rlog");
    window->renameItemAction->trigger();
    EXPECT_EQ(prompter.messages, (std::vector<std::string>{lineBreakInNameText(C_UK), lineBreakInNameText(C_UK)}));
    EXPECT_EQ(texts(window->groupList), (QStringList{"Bank", "Mail", "Werk", "Reizen"}));

    const std::string path = vaults.file("scherm.zvk");
    prompter.saveAs(path).newPassword(password);
    window->saveAction->trigger();
    prompter.open(path).secret(password);
    window->openAction->trigger();
    ASSERT_EQ(window->windowTitle(), "Rudavadu [scherm.zvk]");
    EXPECT_EQ(item("Bank", "Inlog").password, "Nieuw-Geheim-7");
    EXPECT_EQ(texts(window->groupList), (QStringList{"Bank", "Mail", "Reizen", "Werk"}));
}

// The detail panel follows the item selection: clearing it, by a click below the last item or a Ctrl+click on the
// selected one, clears and disables the panel, after the edit in the field was committed.
TEST_F(VaultScreen, ClearingTheItemSelectionClearsAndDisablesThePanel) {
    const auto belowTheLast = [&] {
        QWidget *viewport = window->itemList->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() / 2, viewport->height() - 4));
    };
    const auto ctrlClickOnTheSelected = [&] {
        const QRect r = window->itemList->visualItemRect(window->itemList->currentItem());
        QTest::mouseClick(window->itemList->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
    };
    for (const auto &clear : {std::function<void()>(belowTheLast), std::function<void()>(ctrlClickOnTheSelected)}) {
        pick("Bank", "Login");
        window->extraField->setFocus(Qt::TabFocusReason);
        typeAtEnd(window->extraField, "!");
        const std::string extra = window->extraField->text().toStdString();
        clear();
        EXPECT_TRUE(window->itemList->selectedItems().isEmpty());
        EXPECT_EQ(item("Bank", "Login").Extra, extra);
        EXPECT_FALSE(window->itemEditor->isEnabled());
        EXPECT_TRUE(window->urlField->text().isEmpty());
        EXPECT_TRUE(window->extraField->text().isEmpty());
        EXPECT_FALSE(window->deleteItemToolAction->isEnabled());
        EXPECT_FALSE(window->renameItemToolAction->isEnabled());
    }
}

// Every command that refills the lists or changes the selection commits the field being edited first; none throws
// the edit away.
TEST_F(VaultScreen, CommandsCommitTheFieldBeingEditedFirst) {
    struct Command {
        const char *what;
        std::function<void()> run;
        std::string group, item; // where the edited item is afterwards
    };
    const Command commands[] = {
        {"rename group (tool button)",
         [&] {
             prompter.text("Bank2");
             window->renameGroupToolAction->trigger();
         },
         "Bank2", "Login"},
        {"rename group (menu)",
         [&] {
             prompter.text("Bank");
             window->renameGroupAction->trigger();
         },
         "Bank", "Login"},
        {"delete group, answered No",
         [&] {
             prompter.no();
             window->deleteGroupToolAction->trigger();
         },
         "Bank", "Login"},
        {"add group",
         [&] {
             prompter.text("Nieuw");
             window->addGroupAction->trigger();
         },
         "Bank", "Login"},
        {"add item",
         [&] {
             prompter.text("Nieuw");
             window->addItemToolAction->trigger();
         },
         "Bank", "Login"},
        {"delete item, answered No",
         [&] {
             prompter.no();
             window->deleteItemToolAction->trigger();
         },
         "Bank", "Login"},
        {"rename item",
         [&] {
             prompter.text("Inlog");
             window->renameItemToolAction->trigger();
         },
         "Bank", "Inlog"},
        {"sort groups", [&] { window->sortGroupsToolAction->trigger(); }, "Bank", "Inlog"},
        {"sort items", [&] { window->sortItemsAction->trigger(); }, "Bank", "Inlog"},
        {"move",
         [&] {
             prompter.yes();
             window->itemDroppedOnGroup("Werk");
         },
         "Werk", "Inlog"},
        {"search hit",
         [&] {
             window->searchField->setText("intra.werk");
             QTest::keyClick(window->searchField, Qt::Key_Return);
         },
         "Werk", "Inlog"},
        {"language", [&] { window->dutchToolAction->trigger(); }, "Werk", "Inlog"},
    };
    std::string group = "Bank", name = "Login";
    for (const Command &c : commands) {
        SCOPED_TRACE(c.what);
        pick(QString::fromStdString(group), QString::fromStdString(name));
        window->extraField->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(window->extraField->hasFocus());
        typeAtEnd(window->extraField, "!");
        const std::string extra = window->extraField->text().toStdString();
        c.run();
        group = c.group, name = c.item;
        EXPECT_EQ(item(group, name).Extra, extra);
    }
}

// "Save first?" answered Yes: when the vault is then not saved (dialog or password cancelled, the write failed),
// closing, New and Open stop, and the window keeps the vault as it was.
TEST_F(VaultScreen, YesToSaveFirstThenNoSaveKeepsTheWindowAndTheVault) {
    const std::string nowhere = vaults.path() + "/bestaat-niet/scherm.zvk";
    const std::function<void()> failures[] = {
        [&] { prompter.yes().saveAs(std::nullopt); },
        [&] { prompter.yes().saveAs(vaults.file("kopie.zvk")).newPassword(""); },
        [&] { prompter.yes().saveAs(nowhere).newPassword(password); },
    };
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"close", [&] { EXPECT_FALSE(window->close()); }},
        {"New", [&] { window->newAction->trigger(); }},
        {"Open", [&] { window->openToolAction->trigger(); }},
    };
    pick("Bank", "Login");
    visit(window->extraField, [&] { typeAtEnd(window->extraField, "yz"); });
    ASSERT_TRUE(modified());
    for (const auto &[what, command] : commands) {
        for (size_t f = 0; f < std::size(failures); ++f) {
            SCOPED_TRACE(testing::Message() << what << ", failure " << f);
            prompter.messages.clear();
            failures[f]();
            command();
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(window->windowTitle(), "Rudavadu [scherm.zvk*]");
            EXPECT_EQ(item("Bank", "Login").Extra, "xyz");
            EXPECT_EQ(prompter.messages.size(), f == 0 ? 0u : 1u) << "the user sees why, unless they cancelled";
        }
    }
    EXPECT_FALSE(fileExists(vaults.file("kopie.zvk")));
}

// Every caption of the main window against the text table, in both languages and after switching back.
TEST_F(VaultScreen, CaptionsFollowTheLanguageBothWays) {
    const auto check = [&](int T) {
        SCOPED_TRACE(T);
        const auto text = [T](Text id) { return QString::fromUtf8(rv::text(T, id).data()); };
        const auto hint = [&](Text id) { return text(id).remove('&'); };
        for (auto [a, N] :
             std::initializer_list<std::pair<QAction *, Text>>{{window->newAction, Text::NewFile},
                                                               {window->openAction, Text::OpenFile},
                                                               {window->openOldVersionAction, Text::OpenOldVersion},
                                                               {window->saveAction, Text::SaveFile},
                                                               {window->exitAction, Text::Exit},
                                                               {window->addGroupAction, Text::AddGroup},
                                                               {window->deleteGroupAction, Text::DeleteGroup},
                                                               {window->renameGroupAction, Text::RenameGroup},
                                                               {window->sortGroupsAction, Text::SortGroups},
                                                               {window->addItemAction, Text::AddItem},
                                                               {window->deleteItemAction, Text::DeleteItem},
                                                               {window->renameItemAction, Text::RenameItem},
                                                               {window->sortItemsAction, Text::SortItems},
                                                               {window->dutchAction, Text::Dutch},
                                                               {window->englishAction, Text::English},
                                                               {window->copyAction, Text::CopyShortcut},
                                                               {window->pasteAction, Text::PasteShortcut},
                                                               {window->selectAllAction, Text::SelectAllShortcut},
                                                               {window->loginAction, Text::Login}})
            EXPECT_EQ(a->text(), text(N)) << a->objectName().toStdString();
        for (auto [m, N] : std::initializer_list<std::pair<QMenu *, Text>>{{window->fileMenu, Text::FileMenu},
                                                                           {window->groupsMenu, Text::GroupsMenu},
                                                                           {window->itemsMenu, Text::ItemsMenu},
                                                                           {window->settingsMenu, Text::OptionsMenu}})
            EXPECT_EQ(m->title(), text(N));
        for (auto [a, N] :
             std::initializer_list<std::pair<QAction *, Text>>{{window->newToolAction, Text::NewFile},
                                                               {window->openToolAction, Text::OpenFile},
                                                               {window->saveToolAction, Text::SaveFile},
                                                               {window->addGroupToolAction, Text::AddGroupHint},
                                                               {window->deleteGroupToolAction, Text::DeleteGroupHint},
                                                               {window->renameGroupToolAction, Text::RenameGroupHint},
                                                               {window->sortGroupsToolAction, Text::SortGroupsHint},
                                                               {window->addItemToolAction, Text::AddItemHint},
                                                               {window->deleteItemToolAction, Text::DeleteItemHint},
                                                               {window->renameItemToolAction, Text::RenameItemHint},
                                                               {window->sortItemsToolAction, Text::SortItemsHint},
                                                               {window->dutchToolAction, Text::Dutch},
                                                               {window->englishToolAction, Text::English},
                                                               {window->exitToolAction, Text::Exit}})
            EXPECT_EQ(a->toolTip(), hint(N)) << a->objectName().toStdString();
        auto *p = window->itemEditor;
        for (auto [l, N] :
             std::initializer_list<std::pair<QLabel *, Text>>{{p->urlLabel, Text::Url},
                                                              {p->userNameLabel, Text::UserName},
                                                              {p->passwordLabel, Text::Password},
                                                              {p->excludedCharactersLabel, Text::ExcludedCharacters},
                                                              {p->notesLabel, Text::Notes},
                                                              {p->expiryCaption, Text::ExpiryDate}})
            EXPECT_EQ(l->text(), text(N));
        for (auto [b, N] :
             std::initializer_list<std::pair<QToolButton *, Text>>{{p->copyUrlButton, Text::CopyUrlHint},
                                                                   {p->copyUserNameButton, Text::CopyUserNameHint},
                                                                   {p->copyPasswordButton, Text::CopyPasswordHint},
                                                                   {p->copyExtraButton, Text::CopyUrlHint},
                                                                   {p->showPasswordButton, Text::ShowPasswordHint},
                                                                   {p->chooseDateButton, Text::ChooseExpiryDateHint},
                                                                   {p->deleteDateButton, Text::DeleteExpiryDateHint}})
            EXPECT_EQ(b->toolTip(), text(N)) << b->objectName().toStdString();
        EXPECT_EQ(p->chooseDateButton->text(), text(Text::ChooseDate));
        EXPECT_EQ(p->pages->tabText(0), text(Text::StandardPage));
        EXPECT_EQ(p->pages->tabText(1), text(Text::OtherPage));
        EXPECT_EQ(window->groupsBox->title(), text(Text::GroupsMenu));
        EXPECT_EQ(window->itemsBox->title(), text(Text::ItemsMenu));
        EXPECT_EQ(p->extraLabel->text(), "Extra");
        EXPECT_EQ(window->dutchAction->isChecked(), T == C_NL);
        EXPECT_EQ(window->englishAction->isChecked(), T == C_UK);
        EXPECT_EQ(window->bruteForceStatus->text(), "Brute Force Protection = " + text(Text::Off));
    };
    check(C_UK);
    window->dutchToolAction->trigger();
    check(C_NL);
    EXPECT_EQ(window->copyAction->text(), QString::fromUtf8("Kopi\xc3\xabren (CTRL+C)"));
    EXPECT_EQ(window->exitToolAction->toolTip(), "Afsluiten");
    window->englishToolAction->trigger();
    check(C_UK);
    EXPECT_EQ(window->exitToolAction->toolTip(), "Exit");
}

} // namespace
} // namespace rv

namespace rv {
namespace {

// The desktop clipboard adapter marks a secret for clipboard managers, and only a secret.
TEST(QtClipboardAdapter, MarksSecretsForClipboardManagers) {
    QtClipboard clipboard;
    const QString hint = QStringLiteral("x-kde-passwordManagerHint");
    clipboard.setText("geheim", true);
    EXPECT_EQ(clipboard.text(), "geheim");
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(hint), QByteArray("secret"));
    clipboard.setText("https://example.org", false);
    EXPECT_EQ(clipboard.text(), "https://example.org");
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(hint));
}

} // namespace
} // namespace rv
