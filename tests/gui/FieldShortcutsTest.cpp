/*
 * Drives the login window's URL and user-name fields with real key events. It checks that
 * Ctrl-letter shortcuts append the texts configured in the settings, and that those keys do not
 * reach the window's New or Save. It also checks that select-all, copy and paste each act once.
 * The fixture gives every slot of both fields a distinct marker, so each expected text shows which
 * slot a key picked. The press helper starts every case from "abc" with the caret at the start.
 */
#include "gui/LoginUiFixture.h"

#include <QTimer>

namespace rv {
namespace {

using namespace test;

// The shortcut keys of the URL and user-name fields, pressed on the real fields.
class FieldShortcuts : public LoginUiFixture {
protected:
    // The settings change comes before the modified flag is cleared, so the final modified() check
    // in the first test sees only the field edit.
    void SetUp() override {
        LoginUiFixture::SetUp();
        auto &s = window->app().settings;
        // Six distinct markers per field: "<u3>" in a result means the key picked the URL field's
        // third slot.
        s.urlKeys = {"<u1>", "<u2>", "<u3>", "<u4>", "<u5>", "<u6>"};
        s.userKeys = {"<k1>", "<k2>", "<k3>", "<k4>", "<k5>", "<k6>"};
        window->setModified(false);
    }

    // The field holding text with the caret at its start; then one key click.
    static void press(QLineEdit *field, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text = "abc") {
        // The caret goes to 0, so an appended text proves the shortcut moved the caret to the end.
        // A plain letter inserts at 0, which gives "dabc".
        field->setFocus(Qt::TabFocusReason);
        field->setText(text);
        field->setCursorPosition(0);
        QTest::keyClick(field, key, modifiers);
    }
};

TEST_F(FieldShortcuts, CtrlLettersAppendTheirTextsOnceWithTheCaretAtTheEnd) {
    const auto C = Qt::ControlModifier, S = Qt::ShiftModifier, A = Qt::AltModifier;
    // Extra Shift or Alt still picks a slot, for example Ctrl+Alt+D gives "<u1>". Keys mapped in
    // only one field, like Ctrl+N in the user field or Ctrl+G in the URL field, leave "abc"
    // unchanged.
    const struct {
        bool url;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *after;
    } cases[] = {
        {true, Qt::Key_D, C, "abc<u1>"},      {true, Qt::Key_E, C, "abc<u2>"},
        {true, Qt::Key_H, C, "abc<u3>"},      {true, Qt::Key_N, C, "abc<u4>"},
        {true, Qt::Key_S, C, "abc<u5>"},      {true, Qt::Key_W, C, "abc<u6>"},
        {true, Qt::Key_D, C | S, "abc<u1>"},  {true, Qt::Key_D, C | A, "abc<u1>"},
        {true, Qt::Key_G, C, "abc"},          {true, Qt::Key_K, C | S, "abc"},
        {true, Qt::Key_D, {}, "dabc"},        {false, Qt::Key_D, C, "abc<k1>"},
        {false, Qt::Key_E, C, "abc<k2>"},     {false, Qt::Key_N, C, "abc<k3>"},
        {false, Qt::Key_G, C | S, "abc<k4>"}, {false, Qt::Key_H, C | S, "abc<k5>"},
        {false, Qt::Key_K, C | S, "abc<k6>"}, {false, Qt::Key_D, C | S, "abc<k1>"},
        {false, Qt::Key_G, C, "abc"},         {false, Qt::Key_H, C, "abc"},
        {false, Qt::Key_W, C, "abc"},
    };
    for (const auto &c : cases) {
        QLineEdit *field = c.url ? urlField() : userNameField();
        press(field, c.key, c.modifiers);
        const QString what = QString("%1 %2+%3").arg(c.url ? "url" : "user").arg(int(c.modifiers)).arg(QChar(c.key));
        EXPECT_EQ(field->text(), c.after) << what.toStdString();
        // The caret and selection are checked only where a shortcut changed the text. Unchanged
        // cases and the plain "dabc" case keep their own caret.
        if (QString(c.after) != "abc" && c.modifiers) {
            EXPECT_EQ(field->cursorPosition(), field->text().size()) << what.toStdString();
            EXPECT_FALSE(field->hasSelectedText()) << what.toStdString();
        }
    }
    EXPECT_TRUE(prompter.questions.empty()) << "Ctrl+N and Ctrl+S are the fields', not New and Save";
    EXPECT_TRUE(window->windowTitle().startsWith("Rudavadu [login.zvk")) << "no new vault";

    // An edit like any other: stored when the field is left.
    press(userNameField(), Qt::Key_D, Qt::ControlModifier, "an");
    // Moving focus away from the field ends the edit, and only then is the text stored in the item
    // and the window marked modified.
    itemList()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(item().userName, "an<k1>");
    EXPECT_TRUE(modified());
}

TEST_F(FieldShortcuts, TheUrlFieldActsOnReleaseWithTheModifiersHeldThen) {
    urlField()->setFocus(Qt::TabFocusReason);
    urlField()->setText("x");
    // The press alone changes nothing; the URL field waits for the release.
    QTest::keyPress(urlField(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(urlField()->text(), "x");
    QTest::keyRelease(urlField(), Qt::Key_D, Qt::NoModifier); // Control let go first
    EXPECT_EQ(urlField()->text(), "x");
    QTest::keyPress(urlField(), Qt::Key_D, Qt::ControlModifier);
    QTest::keyRelease(urlField(), Qt::Key_D, Qt::ControlModifier);
    // Released with Control still held, the press now inserts the first URL text.
    EXPECT_EQ(urlField()->text(), "x<u1>");

    // The texts are read at the key press; an empty one only moves the caret.
    window->app().settings.urlKeys[0] = "";
    press(urlField(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(urlField()->text(), "abc");
    // The caret ends after "abc" at position 3 even though nothing was appended.
    EXPECT_EQ(urlField()->cursorPosition(), 3);
}

TEST_F(FieldShortcuts, SelectAllCopyAndOnePaste) {
    for (QLineEdit *field : {urlField(), userNameField()}) {
        press(field, Qt::Key_A, Qt::ControlModifier, "alles");
        EXPECT_EQ(field->selectedText(), "alles");

        // Ctrl+C copies the selection and cancels a pending removal of a copied password.
        child<QToolButton>("copyPasswordButton")->click();
        // The timer must be running first, or the three checks below would pass without Ctrl+C
        // doing anything.
        ASSERT_TRUE(clipboardTimer()->isActive());
        // On "alles", start 1 and length 3 select "lle".
        field->setSelection(1, 3);
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard.content, "lle");
        EXPECT_FALSE(clipboard.secret);
        EXPECT_FALSE(clipboardTimer()->isActive());
        EXPECT_FALSE(window->app().clipboardTimer.passwordOnClipboard());

        // With nothing selected the clipboard gets an empty text.
        field->deselect();
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard.content, "");
    }

    // Ctrl+V in the user name replaces the selection once.
    clipboard.setText("plak", false);
    userNameField()->setText("een twee");
    // On "een twee", start 4 and length 4 select "twee", so the paste gives "een plak" only if it
    // replaces the selection exactly once.
    userNameField()->setSelection(4, 4);
    QTest::keyClick(userNameField(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(userNameField()->text(), "een plak");
    // The first paste left the caret at the end with nothing selected, so Ctrl+Shift+V appends one
    // more "plak".
    QTest::keyClick(userNameField(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(userNameField()->text(), "een plakplak");
}

} // namespace
} // namespace rv
