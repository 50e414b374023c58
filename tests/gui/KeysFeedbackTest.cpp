/*
 * GUI tests of the main window's keyboard handling and feedback: search and list keys, Tab order,
 * the date-layout note, the clipboard countdown and access keys, then window and dialog placement
 * kept across starts. KeysFeedback writes an English setting and a three-group vault, opens it
 * through the open action with queued prompter answers, and clears the recorded questions, so each
 * test sees only its own. WindowPlace starts the window inside each test, so the configuration
 * file can be written or read between start() and closing(). Keys go to whatever widget holds
 * focus, so tests set focus before pressing.
 */
#include "gui/MainWindowFixture.h"

#include "ModalAnswer.h"
#include "app/LoginCommand.h"
#include "app/TextTable.h"
#include "gui/dialogs/MessageBoxes.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>

#include <map>

namespace rv {
namespace {

using namespace test;

// Looks up the English wording of a text id in the application's table, so expectations follow
// that table rather than a copied literal.
std::string uk(Text id) {
    return std::string(text(C_UK, id));
}

// The window in English with a vault of three groups, opened from disk.
class KeysFeedback : public MainWindowFixture {
protected:
    // Writes the English language setting before start(), so the window comes up in English, then
    // builds a vault on disk and opens it as a user would; each step asserts, so no test runs
    // against a half-opened window.
    void SetUp() override {
        writeFile(cfg(), "[LANGUAGE]\nTaal=UK\n");
        start();
        Vault k;
        k.filePath = vaults.file("toetsen.zvk");
        k.masterPassword = Secret(password);
        k.groups = {{"Bank"}, {"Mail"}, {"Werk"}};
        k.items = {
            {.groupName = "Bank",
             .itemName = "Login",
             .URL = "https://bank.example",
             .userName = "an",
             .password = "b4nk"},
            {.groupName = "Bank", .itemName = "Sparen"},
            {.groupName = "Mail", .itemName = "Post", .URL = "imap://mail.example"},
            {.groupName = "Werk", .itemName = "Intranet"},
        };
        // The file is written with keys derived from the fixture password, the same password
        // queued below as the answer to the open command's question.
        ASSERT_TRUE(writeVaultFile(k, deriveKeys(password), 0, 0));
        // Queues the file path and the master password as the answers the open action will get
        // from the prompter.
        prompter.open(k.filePath).secret(password);
        openAction()->trigger();
        // Key clicks need an active window to reach the focus widget; the wait asserts the window
        // really became active.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Drops the questions asked while opening, so tests that inspect prompter.questions see
        // only their own.
        prompter.questions.clear();
    }

    // Chooses a group and, when an item name is given, an item in it; an empty item name leaves
    // just the group chosen.
    void pick(const QString &group, const QString &item = {}) {
        ASSERT_TRUE(selectName(groupList(), group));
        if (!item.isEmpty()) {
            ASSERT_TRUE(selectName(itemList(), item));
        }
    }

    // Returns a reference into the application's live vault, so a test sees what the editor has
    // committed; an unknown group and item pair throws, since there is nothing to refer to.
    Item &item(const std::string &g, const std::string &i) {
        for (auto &it : window->app().vault.items)
            if (it.groupName == g && it.itemName == i) return it;
        throw std::runtime_error("no item " + g + "/" + i);
    }

    // Object name of the focused widget, or "(none)", so a failed comparison shows where focus
    // went.
    static QString focusName() {
        QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QStringLiteral("(none)");
    }

    // Presses and releases one key on whatever widget has focus at that moment; callers set focus
    // first.
    static void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), modifiers);
    }
};

TEST_F(KeysFeedback, CtrlFSearchesEscapeLeavesDownAndEnterChooseAHit) {
    // The item list gets focus and a chosen item beforehand, so the test can check that Escape
    // gives both back.
    pick("Werk", "Intranet");
    itemList()->setFocus(Qt::OtherFocusReason);
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(focusName(), "searchField");

    QTest::keyClicks(searchField(), "post");
    // Typing swaps the item stack from the item list to the hit list.
    EXPECT_EQ(itemStack()->currentWidget(), searchHitList());
    key(Qt::Key_Escape);
    EXPECT_TRUE(searchField()->text().isEmpty());
    EXPECT_EQ(itemStack()->currentWidget(), itemList());
    EXPECT_EQ(focusName(), "itemList");
    EXPECT_EQ(view()->selectedItem(), "Intranet") << "leaving the search keeps the choice";

    key(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(searchField(), "post");
    // Down leaves the search field for the hit list; Return there selects the hit's group and
    // item, puts focus back in the item list and clears the field.
    key(Qt::Key_Down);
    EXPECT_EQ(focusName(), "searchHitList");
    key(Qt::Key_Return);
    EXPECT_EQ(view()->selectedGroup(), "Mail");
    EXPECT_EQ(view()->selectedItem(), "Post");
    EXPECT_EQ(focusName(), "itemList");
    EXPECT_TRUE(searchField()->text().isEmpty());
}

// Insert, F2 and Delete in either list run the menu commands, with their questions; what was added or renamed is
// the chosen entry, with the cursor in it (a group) or in its first field (an item).
TEST_F(KeysFeedback, ListKeysAddRenameAndDeleteAndKeepTheEntryChosen) {
    pick("Bank");
    groupList()->setFocus(Qt::OtherFocusReason);
    // Each prompter.text queues the name the next add or rename command will ask for.
    prompter.text("Auto");
    key(Qt::Key_Insert);
    EXPECT_EQ(view()->selectedGroup(), "Auto");
    EXPECT_EQ(focusName(), "groupList");

    prompter.text("Vervoer");
    key(Qt::Key_F2);
    EXPECT_EQ(view()->selectedGroup(), "Vervoer");
    // Unsorted, the new group is appended and a rename keeps its row, so Vervoer stands last.
    EXPECT_EQ(texts(groupList()), QStringList({"Bank", "Mail", "Werk", "Vervoer"}));

    prompter.text("Fiets");
    itemList()->setFocus(Qt::OtherFocusReason);
    key(Qt::Key_Insert);
    EXPECT_EQ(view()->selectedItem(), "Fiets");
    EXPECT_EQ(focusName(), "urlField") << "the new item's first field waits for its contents";
    QTest::keyClicks(urlField(), "https://fiets.example");

    // Moving focus out of the editor commits the typed URL to the vault item, the last one since
    // it was just added.
    itemList()->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(window->app().vault.items.back().URL, "https://fiets.example");
    prompter.text("Bakfiets");
    key(Qt::Key_F2);
    EXPECT_EQ(view()->selectedItem(), "Bakfiets");

    // Vervoer holds only Bakfiets, so after Yes the item list is empty; the last question asked
    // must carry the confirmation caption.
    prompter.yes();
    key(Qt::Key_Delete);
    EXPECT_EQ(prompter.questions.back().caption, uk(Text::ConfirmationCaption));
    EXPECT_TRUE(texts(itemList()).isEmpty());

    groupList()->setFocus(Qt::OtherFocusReason);
    // Delete on a group asks first: No leaves it, Yes removes it.
    prompter.no();
    key(Qt::Key_Delete);
    EXPECT_TRUE(texts(groupList()).contains("Vervoer")) << "No keeps the group";
    prompter.yes();
    key(Qt::Key_Delete);
    EXPECT_FALSE(texts(groupList()).contains("Vervoer"));
}

TEST_F(KeysFeedback, InSortedListsAnAddedOrRenamedGroupStaysChosenAtItsNewPlace) {
    // With sorting on, an added or renamed group changes row and must still be the chosen one:
    // Auto lands first, and Werk renamed to Aardbei moves from last to first, keeping its Intranet
    // item.
    sortGroupsAction()->trigger();
    pick("Werk", "Intranet");
    prompter.text("Auto");
    addGroupAction()->trigger();
    EXPECT_EQ(texts(groupList()), QStringList({"Auto", "Bank", "Mail", "Werk"}));
    EXPECT_EQ(currentText(groupList()), "Auto");
    EXPECT_EQ(view()->selectedGroup(), "Auto");
    EXPECT_TRUE(texts(itemList()).isEmpty()) << "the item list is the new group's";

    pick("Werk");
    prompter.text("Aardbei");
    renameGroupAction()->trigger();
    EXPECT_EQ(texts(groupList()), QStringList({"Aardbei", "Auto", "Bank", "Mail"}));
    EXPECT_EQ(view()->selectedGroup(), "Aardbei");
    EXPECT_EQ(texts(itemList()), QStringList({"Intranet"}));
}

TEST_F(KeysFeedback, EnterOnAnItemLogsInAsADoubleClickDoes) {
    std::vector<LoginTrigger> logins;
    // Replaces the login command with a recorder, so the test sees each trigger without any login
    // running.
    view()->setLogin([&](LoginTrigger t) { logins.push_back(t); });
    pick("Bank");
    groupList()->setFocus(Qt::OtherFocusReason);
    // Return on the group list, and on an item list with no chosen item, must record nothing.
    key(Qt::Key_Return);
    EXPECT_TRUE(logins.empty()) << "Enter on a group logs in nowhere";
    itemList()->setFocus(Qt::OtherFocusReason);
    key(Qt::Key_Return);
    EXPECT_TRUE(logins.empty()) << "no item chosen";
    pick("Bank", "Login");
    itemList()->setFocus(Qt::OtherFocusReason);
    // The main Return key and the keypad Enter each count as a double click.
    key(Qt::Key_Return);
    key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(logins, std::vector<LoginTrigger>({LoginTrigger::DoubleClick, LoginTrigger::DoubleClick}));
}

// Tab visits every control of the detail panel in reading order, the buttons after their field; an expiry date is
// then chosen with the keyboard alone.
TEST_F(KeysFeedback, TabRunsThroughTheDetailPanelInReadingOrder) {
    // At this size the editor must place the date on the first page, otherwise the date buttons
    // would not be in the Tab chain; the wait lets the layout settle after the resize.
    window->resize(900, 640);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor()->placement() == ItemEditor::Layout::DateOnFirstPage; }, 2000));
    pick("Bank", "Login");
    urlField()->setFocus(Qt::TabFocusReason);
    QStringList chain{focusName()};
    // Up to 18 presses: 17 walk from the URL field to the last expected control, one more shows
    // where focus goes next; the loop stops early once focus leaves the editor.
    for (int i = 0; i < 18 && QApplication::focusWidget() && editor()->isAncestorOf(QApplication::focusWidget()); ++i) {
        key(Qt::Key_Tab);
        chain << focusName();
    }
    const QStringList expected{"urlField",
                               "copyUrlButton",
                               "userNameField",
                               "copyUserNameButton",
                               "pwnedButton",
                               "passwordField",
                               "copyPasswordButton",
                               "showPasswordButton",
                               "generatePasswordButton",
                               "excludedCharactersField",
                               "excludedCharactersButton",
                               "extraField",
                               "copyExtraButton",
                               "loginSequenceEdit",
                               "sequenceWizardButton",
                               "loginButton",
                               "deleteDateButton",
                               "chooseDateButton"};
    // The first 18 names must match exactly; an extra entry is judged by the next check.
    EXPECT_EQ(chain.mid(0, expected.size()), expected);
    // Fails only when focus is still inside the editor after the last expected control and went
    // anywhere but the page tab bar.
    EXPECT_FALSE(editor()->isAncestorOf(QApplication::focusWidget()) && chain.size() > expected.size() &&
                 chain[expected.size()] != "qt_tabwidget_tabbar")
        << "after the date the Tab leaves the panel: " << chain.join(',').toStdString();

    // Shift+Tab goes back, and Space on "Choose date" opens the chooser.
    chooseDateButton()->setFocus(Qt::TabFocusReason);
    // Shift+Tab from Choose date must return to the delete button; Tab then goes forward again, so
    // Space lands on Choose date.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), "deleteDateButton");
    key(Qt::Key_Tab);
    // Queues the date the chooser will return.
    prompter.date("2031-01-15");
    key(Qt::Key_Space);
    // The label shows day-month-year, while the item stores a day count, computed in the
    // expectation with QDate::daysTo from a fixed origin.
    EXPECT_EQ(expiryDateLabel()->text(), "15-01-2031");
    EXPECT_EQ(item("Bank", "Login").expiryDate, QDate(1899, 12, 30).daysTo(QDate(2031, 1, 15)));
}

TEST_F(KeysFeedback, BelowTheDateHeightTheFirstPageSaysWhereTheDateWent) {
    // Looked up once; the note belongs to the first page and is shown or hidden as the layout
    // changes.
    QLabel *note = child<QLabel>("expiryElsewhereNote");
    // Runs the same checks in English and Dutch, switching language through the menu actions.
    for (const bool dutch : {false, true}) {
        (dutch ? dutchAction() : englishAction())->trigger();
        const int language = dutch ? C_NL : C_UK;
        // At the window's minimum height the editor must move everything, date included, to the
        // second page, and the note then says where it went.
        window->resize(900, window->minimumHeight());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return editor()->placement() == ItemEditor::Layout::AllOnSecondPage; }, 2000));
        EXPECT_TRUE(note->isVisibleTo(firstPage()));
        EXPECT_TRUE(note->text().contains(QString::fromStdString(std::string(text(language, Text::OtherPage)))))
            << note->text().toStdString();
        // The whole note is the formatted ExpiryOnOtherPage message with the other page's name
        // filled in.
        EXPECT_EQ(note->text().toStdString(),
                  formatText(language, Text::ExpiryOnOtherPage, {text(language, Text::OtherPage)}));
        // Back at the taller size the layout leaves the all-on-second-page state and the note
        // hides again.
        window->resize(900, 640);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return editor()->placement() != ItemEditor::Layout::AllOnSecondPage; }, 2000));
        EXPECT_FALSE(note->isVisibleTo(firstPage()));
    }
}

TEST_F(KeysFeedback, ACopiedPasswordCountsDownInTheStatusBarAndNoTimerRunsOtherwise) {
    // Timer that refreshes the status notice; it must run only while a copied password waits for
    // removal.
    auto *countdown = child<QTimer>("clipboardCountdown");
    pick("Bank", "Login");
    EXPECT_FALSE(countdown->isActive());
    window->app().settings.messageLevel = 0; // a state, not a message: shown at every level
    // The notice starts at 30 s; moving the fixture's fixed clock 4 s on must bring it to 26 s at
    // a countdown tick within 3 s of real time.
    copyPasswordButton()->click();
    EXPECT_TRUE(countdown->isActive());
    EXPECT_EQ(clipboardNotice()->text(), "Password on clipboard, removed in 30 s");
    clock.fixedNow = clock.fixedNow.addSecs(4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clipboardNotice()->text().endsWith("in 26 s"); }, 3000))
        << clipboardNotice()->text().toStdString();

    copyUrlButton()->click(); // other content: the removal is cancelled
    EXPECT_FALSE(countdown->isActive());
    EXPECT_FALSE(clipboardTimer()->isActive());
    EXPECT_TRUE(clipboardNotice()->text().isEmpty());

    copyPasswordButton()->click();
    // Rather than wait, the clock moves past the 30 s and the removal handler is called directly;
    // it must stop the countdown and clear the notice.
    clock.fixedNow = clock.fixedNow.addSecs(30);
    editor()->clipboardTimerFired();
    EXPECT_FALSE(countdown->isActive());
    EXPECT_TRUE(clipboardNotice()->text().isEmpty());
}

// The mnemonics of every menu title, list caption, label and button of the window: none twice, in either language;
// nor twice within one menu.
TEST_F(KeysFeedback, AccessKeysAreUniqueInTheWindowAndInEachMenu) {
    // Gives the access key in portable form, empty when the text has none.
    const auto mnemonic = [](const QString &t) {
        return QKeySequence::mnemonic(t).toString(QKeySequence::PortableText).toStdString();
    };
    for (QAction *language : {dutchAction(), englishAction()}) {
        language->trigger();
        // Maps each access key to the controls using it, built afresh for each language.
        std::map<std::string, std::vector<std::string>> owners;
        const auto add = [&](const QString &t, const QString &who) {
            if (const std::string m = mnemonic(t); !m.empty())
                owners[m].push_back(who.toStdString() + " " + t.toStdString());
        };
        // Menu bar actions are the menu titles; labels, buttons, group boxes and page tabs follow,
        // found anywhere under the window.
        for (QAction *a : window->menuBar()->actions())
            add(a->text(), QStringLiteral("menu"));
        for (QLabel *l : window->findChildren<QLabel *>())
            add(l->text(), l->objectName());
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            add(b->text(), b->objectName());
        for (QGroupBox *g : window->findChildren<QGroupBox *>())
            add(g->title(), g->objectName());
        for (int i = 0; i < pages()->count(); ++i)
            add(pages()->tabText(i), QStringLiteral("tab"));
        // Any access key with more than one owner fails, listing them all.
        for (const auto &[key, who] : owners)
            EXPECT_EQ(who.size(), 1u) << key << " is taken by " << ::testing::PrintToString(who);

        // Menu items stay out of the window-wide map and are checked only against the other items
        // of their own menu.
        for (QMenu *menu : window->findChildren<QMenu *>()) {
            std::map<std::string, int> inMenu;
            for (QAction *a : menu->actions())
                if (const std::string m = mnemonic(a->text()); !m.empty()) {
                    // A key's count reaches 2 at its second use in the same menu, which fails.
                    EXPECT_EQ(++inMenu[m], 1) << m << " twice in " << menu->objectName().toStdString();
                }
        }
    }
}

// The place, the size, the maximised state and both splitters come back at the next start.
class WindowPlace : public MainWindowFixture {
protected:
    // Finds a splitter by object name under the window.
    QSplitter *splitter(const char *name) const { return child<QSplitter>(name); }
    // Usable area of the primary screen, the reference for centring.
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(WindowPlace, SizePositionAndSplittersAreKeptBetweenStarts) {
    start();
    window->setGeometry(40, 30, 900, 560);
    splitter("vaultSplitter")->setSizes({520, 380});
    splitter("listSplitter")->setSizes({180, 340});
    // Read back after setting, since the window and splitters may adjust what was asked; these
    // values are what the next start must restore.
    const QList<int> vault = splitter("vaultSplitter")->sizes(), lists = splitter("listSplitter")->sizes();
    const QPoint place = window->pos();
    const QSize size = window->size();
    // Closing writes the settings; the file must then contain a WINDOW section.
    closing();
    const std::string written = readFile(cfg());
    EXPECT_NE(written.find("[WINDOW]"), std::string::npos) << written;

    start();
    EXPECT_EQ(window->pos(), place);
    EXPECT_EQ(window->size(), size);
    EXPECT_EQ(splitter("vaultSplitter")->sizes(), vault);
    EXPECT_EQ(splitter("listSplitter")->sizes(), lists);
    EXPECT_FALSE(window->isMaximized());

    // A maximised close must be written as Maximized=-1, and the next start must come up
    // maximised.
    window->showMaximized();
    closing();
    EXPECT_NE(readFile(cfg()).find("Maximized=-1"), std::string::npos);
    start();
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    // Leaving the maximised state must give back the place and size saved before maximising.
    window->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->pos() == place && window->size() == size; }, 2000))
        << "the normal place is kept under the maximised window";
}

TEST_F(WindowPlace, ABrokenOrOffScreenPlaceGivesTheDefaultSizeCentred) {
    // Each case is a place that must be rejected: beyond every screen, a title bar out of reach,
    // unparsable, below the minimum, overflowing or negative.
    const std::pair<const char *, const char *> cases[] = {
        {"off screen", "Left=30000\nTop=30000\nWidth=900\nHeight=600\n"},
        {"left of every screen", "Left=-5000\nTop=10\nWidth=900\nHeight=600\n"},
        {"title bar above the screen", "Left=0\nTop=-590\nWidth=900\nHeight=600\n"},
        {"not a number", "Left=abc\nTop=10\nWidth=9x\nHeight=600\n"},
        {"smaller than the window can be", "Left=0\nTop=0\nWidth=20\nHeight=20\n"},
        {"beyond every screen size", "Left=0\nTop=0\nWidth=99999999999\nHeight=600\n"},
        {"negative", "Left=0\nTop=0\nWidth=-900\nHeight=600\n"},
    };
    for (const auto &[name, values] : cases) {
        SCOPED_TRACE(name);
        // The splitter values are broken in every case too, so the list splitter must fall back to
        // a first pane wider than zero.
        writeFile(cfg(), std::string("[WINDOW]\n") + values + "Split=abc\nListSplit=-3,9\n");
        start();
        // Every rejected place gives the 960 by 640 default.
        EXPECT_EQ(window->size(), QSize(960, 640));
        // Centred as far as the window frame, unknown before the window shows, allows.
        EXPECT_LE((window->frameGeometry().center() - available().center()).manhattanLength(), 8);
        EXPECT_GT(splitter("listSplitter")->sizes().value(0), 0);
        // Closes at the end of each case, so the next start reads the next case's file.
        closing();
    }
}

// Every dialog has a title and a close box but no minimise or maximise button, opens centred on the window, and a
// message box is wide enough for its title.
TEST_F(WindowPlace, MessageBoxesShowTheirWholeTitleCentredOnTheWindow) {
    start();
    window->setGeometry(60, 50, 900, 560);
    const QString caption = QStringLiteral("A caption far longer than the question below it, to be read whole");
    QRect box, frame;
    Qt::WindowFlags flags;
    int needed = 0;
    // Handles the box once shown: records its frame and flags, measures the caption in a bold copy
    // of the box's font, then rejects, so askConfirmation must return false.
    ModalAnswer<QMessageBox> answer([&](QMessageBox *b) {
        box = b->frameGeometry();
        flags = b->windowFlags();
        QFont bold = b->font();
        bold.setBold(true);
        needed = QFontMetrics(bold).horizontalAdvance(caption);
        b->reject();
    });
    // The window frame is read before the modal box opens, for the centring check.
    frame = window->frameGeometry();
    EXPECT_FALSE(askConfirmation(window.get(), C_UK, caption, QStringLiteral("Sure?")));
    ASSERT_TRUE(answer.answered());
    // The title bar also holds the close box and the window icon: the title alone is not enough.
    EXPECT_GE(box.width(), needed + 100);
    EXPECT_LE((box.center() - frame.center()).manhattanLength(), 8) << "centred, give or take the frame";
    // Only the buttons named: without the customised frame the window manager adds its own.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);

    {
        // The settings window is made at its first opening; it opens centred too.
        QRect settings;
        ModalAnswer<QDialog> cancel([&](QDialog *d) {
            settings = d->frameGeometry();
            d->reject();
        });
        // Opens the settings dialog modally; the handler above records its frame and cancels it.
        child<QAction>("settingsAction")->trigger();
        ASSERT_TRUE(cancel.answered());
        // Centred on the window, unless that would put it over the screen's edge.
        const QRect screen = available(), owner = window->frameGeometry();
        // Each axis is checked only where the dialog keeps clear of the screen's edges, since an
        // axis pushed back onto the screen cannot be centred.
        if (settings.left() > screen.left() && settings.right() < screen.right()) {
            EXPECT_NEAR(settings.center().x(), owner.center().x(), 8);
        }
        if (settings.top() > screen.top() && settings.bottom() < screen.bottom()) {
            EXPECT_NEAR(settings.center().y(), owner.center().y(), 8);
        }
        // Either the whole dialog lies on the screen or it is larger than the screen in some
        // direction.
        EXPECT_TRUE(screen.contains(settings) || settings.width() > screen.width() ||
                    settings.height() > screen.height())
            << "the whole window on the screen: " << settings.x() << "," << settings.y() << " " << settings.width()
            << "x" << settings.height();
    }
    // At least two dialogs are children of the window by now; each must have the customised frame
    // without minimise or maximise buttons.
    const auto dialogs = window->findChildren<QDialog *>();
    EXPECT_GE(dialogs.size(), 2);
    for (QDialog *dialog : dialogs) {
        const Qt::WindowFlags f = dialog->windowFlags();
        EXPECT_TRUE((f & Qt::CustomizeWindowHint) && !(f & Qt::WindowMinMaxButtonsHint))
            << dialog->metaObject()->className();
    }
}

} // namespace
} // namespace rv
