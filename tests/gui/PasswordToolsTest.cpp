/*
 * Exercises the item editor's password tools inside the main window. These are the generator with
 * the item's excluded characters, the strength label, the exclusion dialog, and the breach button
 * and user-name check against the scripted HTTP fake. The tests also cover the on-screen keyboard
 * opened by stealth mode or a double click, and right clicks on the status bar. SetUp builds a
 * vault of one group and one item through the prompter's names, then clears messages and the
 * modified flag so each test sees only its own effects. Each modal dialog is answered by a
 * ModalAnswer created before the action that opens it.
 */
#include "gui/MainWindowFixture.h"

#include "ModalAnswer.h"
#include "app/TextTable.h"
#include "gui/dialogs/InputDialog.h"
#include "gui/passwords/ExcludedCharactersDialog.h"
#include "gui/passwords/OnScreenKeyboard.h"
#include "passwords/PasswordGenerator.h"
#include "passwords/PasswordStrength.h"
#include "vault/VaultEditing.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>

namespace rv {
namespace {

using namespace test;

// Returns the UK wording of a text id; SetUp's config selects UK, so messages and tooltips can be
// compared with it.
std::string uk(Text id) {
    return std::string(text(C_UK, id));
}

// The item editor's password tools on a vault of one item, in English, with an API key for the breach service.
class PasswordTools : public MainWindowFixture {
protected:
    void SetUp() override {
        writeFile(cfg(), "[LANGUAGE]\nTaal=UK\n");
        start();
        window->app().settings.pwnedApiKey = Secret("test-key");
        window->app().settings.checkPwned = true;
        // Each prompter.text call supplies the name asked for by the next add action, and
        // selectName then checks that it arrived.
        prompter.text("Proef");
        addGroupAction()->trigger();
        ASSERT_TRUE(selectName(groupList(), "Proef"));
        prompter.text("Toets");
        addItemAction()->trigger();
        ASSERT_TRUE(selectName(itemList(), "Toets"));
        // The user name is an e-mail address so the breach check has something to ask about;
        // showItem runs again because the fields were set directly on the item.
        item().userName = "an@mail.example";
        item().password = "oud";
        editor()->showItem(&item());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The message list is emptied and the window unmodified, so the "*]" title marker and
        // messages later reflect only the test.
        prompter.messages.clear();
        window->setModified(false);
    }

    Item &item() { return *findItem(window->app().vault, "Proef", "Toets"); }
    QToolButton *pwnedButton() const { return child<QToolButton>("pwnedButton"); }
    QLineEdit *excludedCharactersField() const { return child<QLineEdit>("excludedCharactersField"); }
    QLabel *strengthLabel() const { return child<QLabel>("passwordStrengthLabel"); }

    // A successful Result carrying the given status and body, queued in http.answers for a coming
    // request.
    static Result<HttpResponse> answer(int status, std::string body = {}) { return HttpResponse{status, body}; }
};

TEST_F(PasswordTools, GeneratedPasswordKeepsToTheItemsExclusionAndIsRatedAtOnce) {
    item().excludedCharacters = "{}AB";
    editor()->showItem(&item());
    // Generation is random, so fifty rounds are tried. Each must be 8 to 20 characters long and
    // contain none of the item's excluded characters. It must also lack '~', though '~' is not in
    // the item's list.
    for (int i = 0; i < 50; ++i) {
        child<QToolButton>("generatePasswordButton")->click();
        const std::string made = passwordField()->text().toStdString();
        ASSERT_GE(made.size(), 8u);
        ASSERT_LE(made.size(), 20u);
        ASSERT_EQ(made.find_first_of("{}AB~"), std::string::npos) << made;
        ASSERT_EQ(item().password, made); // stored in the item at once
    }
    EXPECT_TRUE(window->windowTitle().endsWith("*]"));
    const int score = passwordStrength(passwordField()->text().toStdString());
    // The label shows the score times five as a percentage, and its background takes the score's
    // colour.
    EXPECT_EQ(strengthLabel()->text(), QString::number(score * 5) + "%");
    EXPECT_EQ(strengthLabel()->palette().color(QPalette::Window), QColor(QRgb(strengthColour(score))));
}

TEST_F(PasswordTools, StrengthLabelFollowsTyping) {
    // An empty password rates 0% on dark red, "Abcdefgh1" scores 11 and shows 55%, and adding "!"
    // scores 17 and shows 85%.
    passwordField()->setText("");
    EXPECT_EQ(strengthLabel()->text(), "0%");
    EXPECT_EQ(strengthLabel()->palette().color(QPalette::Window), QColor(0x80, 0, 0));
    passwordField()->setText("Abcdefgh1");
    EXPECT_EQ(strengthLabel()->text(), "55%");
    passwordField()->setText("Abcdefgh1!");
    EXPECT_EQ(strengthLabel()->text(), "85%");
}

TEST_F(PasswordTools, NoPasswordIsMadeWhenEveryCharacterIsExcluded) {
    // All 93 characters from '!' through '}' are excluded, so no password is made. Exactly one
    // message follows, and both the field and the item keep "oud".
    std::string all;
    for (char c = '!'; c <= '}'; ++c)
        all += c;
    item().excludedCharacters = all;
    editor()->showItem(&item());
    child<QToolButton>("generatePasswordButton")->click();
    EXPECT_EQ(prompter.messages, std::vector<std::string>{uk(Text::PasswordNotMade)});
    EXPECT_EQ(passwordField()->text(), "oud");
    EXPECT_EQ(item().password, "oud");
}

TEST_F(PasswordTools, ExclusionDialogChangesTheItemOnlyOnOk) {
    item().excludedCharacters = "~";
    editor()->showItem(&item());
    auto *button = child<QToolButton>("excludedCharactersButton");
    // With only '~' excluded the dialog lists 31 allowed and 1 excluded; the first two allowed
    // entries are moved, giving 3 excluded, then OK or Cancel is pressed.
    const auto moveAll = [](ExcludedCharactersDialog *d, bool ok) {
        auto *allowed = d->findChild<QListWidget *>("allowedList");
        auto *excluded = d->findChild<QListWidget *>("excludedList");
        EXPECT_EQ(allowed->count(), 31);
        EXPECT_EQ(excluded->count(), 1);
        allowed->item(0)->setSelected(true); // "`"
        allowed->item(1)->setSelected(true); // "!"
        d->findChild<QPushButton *>("moveRightButton")->click();
        EXPECT_EQ(excluded->count(), 3);
        d->findChild<QPushButton *>(ok ? "okButton" : "cancelButton")->click();
    };
    {
        // Each ModalAnswer is scoped to a single opening of the dialog.
        ModalAnswer<ExcludedCharactersDialog> cancel([&](ExcludedCharactersDialog *d) { moveAll(d, false); });
        button->click();
        ASSERT_TRUE(cancel.answered());
    }
    // Cancel leaves both the item's list and the modified flag untouched.
    EXPECT_EQ(item().excludedCharacters, "~");
    EXPECT_FALSE(window->windowTitle().endsWith("*]"));
    {
        ModalAnswer<ExcludedCharactersDialog> ok([&](ExcludedCharactersDialog *d) { moveAll(d, true); });
        button->click();
        ASSERT_TRUE(ok.answered());
    }
    // Moved from the last selected to the first.
    EXPECT_EQ(item().excludedCharacters, "~!`");
    EXPECT_EQ(excludedCharactersField()->text(), "~!`");
    EXPECT_TRUE(window->windowTitle().endsWith("*]"));
}

TEST_F(PasswordTools, BreachButtonGoesThroughItsThreeStates) {
    // A breach body carrying script and bold markup, used to see that the report shows it escaped.
    const std::string hostile = R"([{"Title":"Evil","Description":"<script>alert(1)</script><b>bold</b>"}])";
    http.answers.push_back(answer(200, hostile));
    EXPECT_EQ(pwnedButton()->toolTip().toStdString(), uk(Text::PwnedUntestedHint));
    pwnedButton()->click();
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].url,
              "https://haveibeenpwned.com/api/v3/breachedaccount/an@mail.example?truncateResponse=false");
    // A 200 answer stores "1:" plus the raw body in Tag, the found state. The later checks show
    // that "0" marks checked and clean and "2" marks untested.
    EXPECT_EQ(item().Tag, "1:" + hostile);
    EXPECT_EQ(pwnedButton()->toolTip().toStdString(), uk(Text::PwnedFoundHint));

    // Found: the click shows the report, with the description's markup reduced.
    QString shown;
    {
        ModalAnswer<QDialog> report([&](QDialog *d) {
            shown = d->findChild<QTextBrowser *>("pwnedReportView")->toHtml();
            d->accept();
        });
        pwnedButton()->click();
        ASSERT_TRUE(report.answered());
    }
    EXPECT_TRUE(shown.contains("Evil"));
    EXPECT_TRUE(shown.contains("&lt;script&gt;"));
    EXPECT_FALSE(shown.contains("<script>"));
    // Showing the report uses the stored body; no second request is sent.
    EXPECT_EQ(http.requests.size(), 1u);

    // A right click resets; the next click asks again.
    QTest::mouseClick(pwnedButton(), Qt::RightButton);
    EXPECT_EQ(item().Tag, "2");
    EXPECT_EQ(pwnedButton()->toolTip().toStdString(), uk(Text::PwnedUntestedHint));
    // The CA bundle is read from the settings at each request: empty for the first, the path
    // chosen meanwhile for the second.
    EXPECT_EQ(http.requests[0].caBundle, "");
    window->app().settings.caBundle = "/etc/own-ca.pem"; // chosen in the settings while the program runs
    // A 404 answer counts as clean: Tag becomes "0" and the tooltip the OK hint.
    http.answers.push_back(answer(404));
    pwnedButton()->click();
    ASSERT_EQ(http.requests.size(), 2u);
    EXPECT_EQ(http.requests[1].caBundle, "/etc/own-ca.pem");
    EXPECT_EQ(item().Tag, "0");
    EXPECT_EQ(pwnedButton()->toolTip().toStdString(), uk(Text::PwnedOkHint));
    pwnedButton()->click(); // "OK" at the highest message level, no request
    EXPECT_EQ(prompter.messages, std::vector<std::string>{uk(Text::Ok)});
    EXPECT_EQ(http.requests.size(), 2u);

    // Another item shown and this one again: the state comes from the tag.
    editor()->showItem(nullptr);
    editor()->showItem(&item());
    EXPECT_EQ(pwnedButton()->toolTip().toStdString(), uk(Text::PwnedOkHint));
}

TEST_F(PasswordTools, BreachCheckWithoutAnAnswerStaysUntestedAndSaysWhy) {
    // Each case arranges one cause for getting no answer, the message expected for it and how many
    // requests should be sent.
    struct Case {
        std::function<void()> arrange;
        Text told;
        size_t requests;
    };
    const std::vector<Case> cases{
        {[&] { http.answers.push_back(answer(429)); }, Text::BreachRateLimited, 1},
        {[&] { http.answers.push_back(answer(401)); }, Text::BreachUnauthorized, 1},
        {[&] { http.answers.push_back(fail(ErrorCode::NoConnection, "refused")); }, Text::BreachNoConnection, 1},
        {[&] { window->app().settings.pwnedApiKey.clear(); }, Text::BreachNoApiKey, 0},
        {[&] { userNameField()->setText("an"); }, Text::BreachInvalidAddress, 0},
    };
    for (const Case &c : cases) {
        http.requests.clear();
        prompter.messages.clear();
        // Tag is set to checked, and the right click resets it to untested before the click that
        // tries again; afterwards it must still be untested.
        item().Tag = "0";
        c.arrange();
        QTest::mouseClick(pwnedButton(), Qt::RightButton);
        pwnedButton()->click();
        EXPECT_EQ(http.requests.size(), c.requests);
        EXPECT_EQ(item().Tag, "2");
        ASSERT_EQ(prompter.messages.size(), 1u);
        const std::string told = prompter.messages[0];
        const std::string pattern = uk(c.told);
        // Only the first 12 characters are compared, so the message need only begin like the
        // pattern text.
        EXPECT_EQ(told.substr(0, 12), pattern.substr(0, 12)) << told;
    }
}

TEST_F(PasswordTools, LeavingAChangedUserNameChecksItWhenSwitchedOn) {
    // The field gets focus, is edited, then loses focus to the item list, as when a user leaves
    // it.
    const auto leaveWith = [&](const QString &name) {
        userNameField()->setFocus(Qt::TabFocusReason);
        userNameField()->setText(name);
        itemList()->setFocus(Qt::MouseFocusReason);
    };
    // The first change to an address is checked once; the 404 leaves Tag "0".
    http.answers.push_back(answer(404));
    leaveWith("bo@mail.example");
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(item().userName, "bo@mail.example");
    EXPECT_EQ(item().Tag, "0");

    leaveWith("bo@mail.example"); // unchanged: no check
    leaveWith("bo");              // no e-mail address: nothing asked, nothing told
    // With checking switched off the new name is still stored but not checked, so the count stays
    // at one and no message was shown.
    window->app().settings.checkPwned = false;
    leaveWith("cy@mail.example");
    EXPECT_EQ(http.requests.size(), 1u);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(item().userName, "cy@mail.example");
}

TEST_F(PasswordTools, StrictStealthOpensTheMaskedKeyboardOnEnteringThePassword) {
    // Stealth mode 2 is the one the status bar shows as Strict.
    window->app().settings.stealthMode = 2;
    QString shown, caption;
    {
        ModalAnswer<OnScreenKeyboard> cancel([&](OnScreenKeyboard *k) {
            shown = k->findChild<QPlainTextEdit *>("keyboardText")->toPlainText();
            caption = k->windowTitle();
            k->findChild<QPushButton *>("cancelButton")->click();
        });
        // The control before the password field in the Tab order: the user name's breach button.
        window->findChild<QWidget *>("pwnedButton")->setFocus(Qt::TabFocusReason);
        // Tabbing into the password field opens the keyboard masked, so the three characters of
        // "oud" show as three asterisks.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return cancel.answered(); }, 5000));
    }
    EXPECT_EQ(shown, "***");
    EXPECT_EQ(caption.toStdString(), uk(Text::KeyboardEnterPassword));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 5000));
    // After Cancel the field and the item keep "oud", and the field's text is selected.
    EXPECT_EQ(passwordField()->text(), "oud");
    EXPECT_EQ(passwordField()->selectedText(), "oud");
    EXPECT_EQ(item().password, "oud");
}

TEST_F(PasswordTools, DoubleClickOpensTheKeyboardAndOkFillsTheField) {
    // With stealth off, the double click opens the keyboard showing the user name unmasked.
    window->app().settings.stealthMode = 0;
    ModalAnswer<OnScreenKeyboard> ok([&](OnScreenKeyboard *k) {
        EXPECT_EQ(k->findChild<QPlainTextEdit *>("keyboardText")->toPlainText(), "an@mail.example");
        for (auto *b : k->findChildren<QToolButton *>())
            if (b->text() == "x") QTest::mouseClick(b, Qt::LeftButton);
        k->findChild<QPushButton *>("okButton")->click();
    });
    userNameField()->setFocus(Qt::MouseFocusReason);
    // Leaving the changed user name starts a breach check, since checkPwned is on from SetUp, so a
    // 404 answer is queued for it.
    http.answers.push_back(answer(404));
    QTest::mouseDClick(userNameField(), Qt::LeftButton);
    ASSERT_TRUE(ok.answered());
    EXPECT_EQ(userNameField()->text(), "an@mail.examplex");
    // Focus comes back to the window and then leaves the field, which stores the new name in the
    // item.
    window->activateWindow(); // back from the keyboard
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    itemList()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(item().userName, "an@mail.examplex");
}

TEST_F(PasswordTools, RightClicksOnTheStatusBarStepTheStealthModeAndSwitchProtection) {
    QLabel *stealth = stealthStatus();
    std::vector<std::string> seen;
    // Starting from mode 0, three right clicks step On, Strict, Off and end back at 0.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(stealth, Qt::RightButton);
        seen.push_back(stealth->text().toStdString());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"StealthMode = On", "StealthMode = Strict", "StealthMode = Off"}));
    EXPECT_EQ(window->app().settings.stealthMode, 0);
    QTest::mouseClick(stealth, Qt::LeftButton); // only the right button acts
    EXPECT_EQ(window->app().settings.stealthMode, 0);
    EXPECT_EQ(stealth->toolTip().toStdString(), uk(Text::ProtectionStrictHint));

    // As the menu item: on only while the setting allows it, off again at the next click.
    window->app().settings.bruteForceProtection = true;
    window->app().session.bruteForceSwitch = false;
    bruteForceAction()->setChecked(false);
    const QString off = bruteForceStatus()->text();
    // Each right click toggles the session switch. The first also checks the action and changes
    // the label text, and the second brings the label back.
    QTest::mouseClick(bruteForceStatus(), Qt::RightButton);
    EXPECT_TRUE(window->app().session.bruteForceSwitch);
    EXPECT_TRUE(bruteForceAction()->isChecked());
    EXPECT_NE(bruteForceStatus()->text(), off);
    QTest::mouseClick(bruteForceStatus(), Qt::RightButton);
    EXPECT_FALSE(window->app().session.bruteForceSwitch);
    EXPECT_EQ(bruteForceStatus()->text(), off);
}

// The window's own dialogs (no scripted answers): in strict stealth mode the master-password prompt opens the masked
// keyboard at once, and its text becomes the answer.
class OwnDialogs : public MainWindowFixture {};

TEST_F(OwnDialogs, StrictStealthMasterPasswordPromptOpensTheKeyboard) {
    // The window is built here with its own ports instead of start(), so no scripted prompter
    // answers its dialogs. Its start is awaited for up to 10 seconds.
    window =
        std::make_unique<MainWindow>(AppPorts{store, clock, clipboard, config.path(), {"rudavadu"}, nullptr, &http});
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isStarted(); }, 10000));
    window->app().settings.stealthMode = 2;
    std::unique_ptr<ModalAnswer<InputDialog>> confirm;
    QString shown;
    ModalAnswer<OnScreenKeyboard> keyboard([&](OnScreenKeyboard *k) {
        // Captions match exactly, so every tool button whose text is p, and then every one whose
        // text is w, is clicked.
        for (const char *caption : {"p", "w"})
            for (auto *b : k->findChildren<QToolButton *>())
                if (b->text() == caption) QTest::mouseClick(b, Qt::LeftButton);
        shown = k->findChild<QPlainTextEdit *>("keyboardText")->toPlainText();
        k->findChild<QPushButton *>("okButton")->click();
        // The confirmation's ModalAnswer is made inside the keyboard's callback, so it is waiting
        // for the InputDialog that follows once the keyboard closes.
        confirm = std::make_unique<ModalAnswer<InputDialog>>(
            [](InputDialog *d) { d->findChild<QPushButton *>("okButton")->click(); });
    });
    // In strict stealth mode askSecret opens the masked keyboard at once, and the keyboard's text
    // becomes the returned secret.
    const Secret answer = window->app().prompter().askSecret("Rudavadu", "Wachtwoord");
    ASSERT_TRUE(keyboard.answered());
    ASSERT_TRUE(confirm && confirm->answered());
    EXPECT_EQ(answer.reveal(), "pw");
    EXPECT_EQ(shown, "*w"); // the last character readable while its key is shown
    window->app().settings.stealthMode = 0;
    closing();
}

} // namespace
} // namespace rv
