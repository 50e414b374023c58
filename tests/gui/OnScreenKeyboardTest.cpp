/*
 * Tests the on-screen keyboard on the offscreen platform by clicking its child buttons, found by
 * object name or by caption. They check the text it holds, the text its field shows and whether
 * its key timer runs. Each test sets fields of settings before calling open, so the keyboard built
 * there sees them. A later open replaces the earlier keyboard.
 */
#include "gui/passwords/OnScreenKeyboard.h"
#include "app/Settings.h"

#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace rv {
namespace {

using test::ModalAnswer;

// The keyboard shown on the offscreen platform, clicked as a user would.
class Keyboard : public ::testing::Test {
protected:
    Settings settings;
    std::unique_ptr<OnScreenKeyboard> keyboard;

    void open(const QString &text, bool masked) {
        keyboard =
            std::make_unique<OnScreenKeyboard>(settings, QStringLiteral("Keyboard: Enter Password"), text, masked);
        keyboard->show();
        // An ASSERT here returns only from open, not from the test, so a failed exposure still
        // lets the test body run on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(keyboard.get()));
    }

    // The key with this caption (first found in row order for characters).
    QToolButton *key(const QString &caption) const {
        for (auto *k : keyboard->findChildren<QToolButton *>())
            if (k->text().compare(caption, Qt::CaseInsensitive) == 0 && k->property("tag").isValid()) return k;
        ADD_FAILURE() << "no key " << caption.toStdString();
        return nullptr;
    }
    QToolButton *named(const char *name) const { return keyboard->findChild<QToolButton *>(name); }
    QString shown() const { return keyboard->findChild<QPlainTextEdit *>("keyboardText")->toPlainText(); }
    void click(QAbstractButton *b) const { QTest::mouseClick(b, Qt::LeftButton); }
    // One click per character; because key() ignores case, the case in the result comes from the
    // Shift and Caps state, not from the captions given.
    void type(const QString &captions) const {
        for (const QChar c : captions)
            click(key(QString(c)));
    }
    // While this timer runs, the last pressed key is still being shown.
    bool animating() const { return keyboard->findChild<QTimer *>("keyTimer")->isActive(); }
};

// Shift then a gives "A". Pressing b ends the shown A and releases Shift, giving "b". Shift then 1
// gives "1". With Caps on, C and D come out upper case, and so does E after the timer has ended.
TEST_F(Keyboard, ShiftHoldsForOneKeyAndCapsForAll) {
    open({}, false);
    click(named("shiftLeftKey"));
    EXPECT_TRUE(named("shiftRightKey")->isChecked());
    type("a");
    type("b"); // the press ends the shown key first, and with it Shift
    EXPECT_FALSE(named("shiftLeftKey")->isChecked());
    click(named("shiftRightKey"));
    type("1"); // the number row keeps its digits
    click(named("capsKey"));
    type("CD");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !animating(); }, 5000));
    type("E"); // Caps is not released by the timer
    EXPECT_EQ(keyboard->text(), "Ab1CDE");
    EXPECT_EQ(shown(), "Ab1CDE");
}

TEST_F(Keyboard, ShiftIsReleasedWhenTheKeyHasBeenShown) {
    // A 500 ms show time lets the timer end within the wait, and its end alone releases Shift, so
    // the next q stays lower case.
    settings.keyboardTime = 500;
    open({}, false);
    click(named("shiftLeftKey"));
    type("Q");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !animating(); }, 5000));
    EXPECT_FALSE(named("shiftLeftKey")->isChecked());
    type("q");
    EXPECT_EQ(keyboard->text(), "Qq");
}

// The expected text is ".com" from F1, whatever the shifted F10 adds, a newline, a space and "&".
// The three backspaces remove exactly those last three characters.
TEST_F(Keyboard, FunctionKeysEnterAndBackspace) {
    open({}, false);
    click(named("backspaceKey")); // at the start: nothing
    EXPECT_EQ(keyboard->text(), "");
    click(key("F1"));
    EXPECT_EQ(key("F1")->toolTip(), ".com");
    click(named("shiftLeftKey"));
    EXPECT_EQ(key("F7")->toolTip(), ".com");
    click(key("F10")); // user-name shortcut 4
    click(named("enterKey"));
    click(named("spaceKey"));
    click(named("key207")); // the ampersand
    EXPECT_EQ(keyboard->text(), ".com@gmail.com\n &");
    click(named("backspaceKey"));
    click(named("backspaceKey"));
    click(named("backspaceKey"));
    EXPECT_EQ(keyboard->text(), ".com@gmail.com");
    EXPECT_EQ(key("F1")->text(), "F1"); // Shift went with the key after it
}

TEST_F(Keyboard, MaskingShowsTheLastCharacterOnlyWhileItIsShown) {
    // With keyboardLastVisible set, the newest character is readable only while the timer runs;
    // the eye button then reveals the whole text, initial text included.
    settings.keyboardLastVisible = true;
    open(QStringLiteral("geheim"), true);
    EXPECT_EQ(shown(), "******");
    EXPECT_TRUE(named("eyeButton")->isVisible());
    type("x");
    EXPECT_EQ(shown(), "******x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !animating(); }, 5000));
    EXPECT_EQ(shown(), "*******");
    click(named("eyeButton"));
    EXPECT_EQ(shown(), "geheimx");

    settings.keyboardLastVisible = false;
    open({}, true);
    type("y");
    EXPECT_EQ(shown(), "*");
    open({}, false);
    EXPECT_FALSE(named("eyeButton")->isVisible());
}

TEST_F(Keyboard, CancelKeepsTheTextOkAndCloseTakeIt) {
    // Cancel leaves the caller's text as it was; OK and closing the window both count as confirmed
    // and hand back the text with the typed z.
    for (const char *how : {"cancelButton", "okButton", "close"}) {
        QString text = QStringLiteral("oud");
        ModalAnswer<OnScreenKeyboard> answer([&](OnScreenKeyboard *k) {
            for (auto *b : k->findChildren<QToolButton *>())
                if (b->text() == "z") QTest::mouseClick(b, Qt::LeftButton);
            if (std::string(how) == "close")
                k->close();
            else
                k->findChild<QPushButton *>(how)->click();
        });
        const bool confirmed = showKeyboard(nullptr, settings, QStringLiteral("K"), text, false);
        ASSERT_TRUE(answer.answered());
        EXPECT_EQ(confirmed, std::string(how) != "cancelButton") << how;
        EXPECT_EQ(text, confirmed ? "oudz" : "oud") << how;
    }
}

// Clicking the button captioned 50 stores 5 in the settings and sets 50-pixel keys; the expected
// field width of 800 is 16 such key widths.
TEST_F(Keyboard, SizeLaysOutTheKeysAndIsKept) {
    open({}, false);
    for (auto *b : keyboard->findChildren<QAbstractButton *>())
        if (b->text() == "50") click(b);
    EXPECT_EQ(settings.keyboardSize, 5);
    EXPECT_EQ(keyboard->keySize(), 50);
    EXPECT_EQ(keyboard->findChild<QPlainTextEdit *>("keyboardText")->width(), 800);
    EXPECT_EQ(key("q")->size(), QSize(50, 50));
}

} // namespace
} // namespace rv
