#include "gui/LoginUiFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace rv {
namespace {

using namespace test;

// The editor, opened with "Wz" from the item editor: each test composes in the modal window and closes it.
class SequenceEditor : public LoginUiFixture {
protected:
    void SetUp() override {
        LoginUiFixture::SetUp();
        urlField()->setText("https://bank.example");
        userNameField()->setText("");
        passwordField()->setText("");
    }

    // Opens the editor for the chosen item and runs the test's part in it; false when it never came.
    bool inEditor(const std::function<void(LoginSequenceDialog *)> &part) {
        window->setModified(false);
        ModalAnswer<LoginSequenceDialog> answer([&](LoginSequenceDialog *d) {
            part(d);
            if (d->isVisible()) d->reject();
        });
        child<QToolButton>("sequenceWizardButton")->click();
        return answer.answered();
    }

    static QListWidget *list(QWidget *d) { return in<QListWidget>(d, "commandList"); }
    static QString text(QWidget *d) { return in<QLineEdit>(d, "sequenceText")->text(); }
    static QToolButton *tool(QWidget *d, const char *name) { return in<QToolButton>(d, name); }
    static void choose(QWidget *d, const char *combo, const char *choice) {
        auto *c = in<QComboBox>(d, combo);
        c->setCurrentIndex(c->findText(QString::fromLatin1(choice)));
        ASSERT_EQ(c->currentText(), QString::fromLatin1(choice));
    }
};

TEST_F(SequenceEditor, ComposesFieldsKeysAndPausesWithTheChoiceRules) {
    ASSERT_TRUE(inEditor([&](LoginSequenceDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Make logon sequence");
        EXPECT_EQ(lines(list(d)), QStringList{"<URL>"});
        EXPECT_EQ(text(d), "<URL>");

        // A field excludes the keys and the pause; it returns to "(none)" once added.
        choose(d, "pauseChoice", "1 s");
        EXPECT_FALSE(in<QGroupBox>(d, "keysBox")->isEnabled());
        choose(d, "fieldChoice", "Username");
        EXPECT_EQ(in<QComboBox>(d, "pauseChoice")->currentIndex(), 0);
        EXPECT_FALSE(in<QGroupBox>(d, "keysBox")->isEnabled());
        EXPECT_FALSE(tool(d, "controlToggle")->isEnabled());
        button(d, "addButton")->click();
        EXPECT_EQ(text(d), "<URL><Username>");
        EXPECT_EQ(in<QComboBox>(d, "fieldChoice")->currentIndex(), 0);
        EXPECT_TRUE(in<QGroupBox>(d, "keysBox")->isEnabled());

        // One key down at a time, its caption in capitals; modifiers likewise.
        tool(d, "controlToggle")->click();
        tool(d, "shiftToggle")->click();
        tool(d, "keyEsc")->click();
        tool(d, "keyTab")->click();
        EXPECT_FALSE(tool(d, "keyEsc")->isChecked());
        EXPECT_EQ(tool(d, "keyEsc")->text(), "Esc");
        EXPECT_EQ(tool(d, "keyTab")->text(), "TAB");
        EXPECT_EQ(tool(d, "controlToggle")->text(), "CTRL");
        in<QSpinBox>(d, "countBox")->setValue(3);
        button(d, "addButton")->click();
        EXPECT_EQ(lines(list(d)).last(), "[CTRL+SHIFT+TAB 3]");
        // Every key control is reset after a key addition.
        EXPECT_FALSE(tool(d, "keyTab")->isChecked());
        EXPECT_EQ(tool(d, "keyTab")->text(), "Tab");
        EXPECT_FALSE(tool(d, "controlToggle")->isChecked());
        EXPECT_EQ(tool(d, "controlToggle")->text(), "Ctrl");
        EXPECT_EQ(in<QSpinBox>(d, "countBox")->value(), 1);

        tool(d, "controlToggle")->click();
        button(d, "addButton")->click();
        EXPECT_EQ(lines(list(d)).last(), "[CTRL+]");
        button(d, "addButton")->click(); // nothing chosen: nothing added
        choose(d, "pauseChoice", "0.5 s");
        selectLine(list(d), 0);
        button(d, "addBeforeButton")->click(); // nothing before the first command
        EXPECT_EQ(in<QComboBox>(d, "pauseChoice")->currentIndex(), 0);
        choose(d, "pauseChoice", "0.5 s");
        selectLine(list(d), 0);
        button(d, "addAfterButton")->click();
        EXPECT_EQ(text(d), "<URL>{0.5 s}<Username>[CTRL+SHIFT+TAB 3][CTRL+]");
        button(d, "okButton")->click();
    }));
    EXPECT_EQ(item().loginSequence, "<URL>{0.5 s}<Username>[CTRL+SHIFT+TAB 3][CTRL+]");
    EXPECT_EQ(child<QPlainTextEdit>("loginSequenceEdit")->toPlainText(),
              "<URL>{0.5 s}<Username>[CTRL+SHIFT+TAB 3][CTRL+]");
    EXPECT_TRUE(modified());
    EXPECT_EQ(item().URL, "https://bank.example") << "the other fields are committed with it";
}

TEST_F(SequenceEditor, OkStoresWhatTheSequenceHoldsAndCancelNothing) {
    item().loginSequence = "<URL><Username>[TAB]<Password>[ENTER]";
    editor()->showItem(&item());

    // Edits not confirmed are gone at the next opening.
    ASSERT_TRUE(inEditor([&](LoginSequenceDialog *d) {
        EXPECT_EQ(lines(list(d)), (QStringList{"<URL>", "<Username>", "[TAB]", "<Password>", "[ENTER]"}));
        selectLine(list(d), 2);
        button(d, "deleteButton")->click();
        button(d, "undoButton")->click();
        EXPECT_EQ(text(d), "<URL><Username><Password>");
        button(d, "cancelButton")->click();
    }));
    EXPECT_EQ(item().loginSequence, "<URL><Username>[TAB]<Password>[ENTER]");
    EXPECT_FALSE(modified());

    // Reduced to "<URL>" alone: OK stores nothing, the item keeps its sequence.
    ASSERT_TRUE(inEditor([&](LoginSequenceDialog *d) {
        EXPECT_EQ(list(d)->count(), 5);
        for (int i = 0; i < 4; ++i)
            button(d, "undoButton")->click();
        EXPECT_EQ(text(d), "<URL>");
        button(d, "undoButton")->click();
        EXPECT_EQ(text(d), "<URL>");
        button(d, "okButton")->click();
    }));
    EXPECT_EQ(item().loginSequence, "<URL><Username>[TAB]<Password>[ENTER]");
    EXPECT_FALSE(modified());

    // Emptied: only "<URL>" can be added; OK clears the sequence, so the item logs in the standard way.
    ASSERT_TRUE(inEditor([&](LoginSequenceDialog *d) {
        button(d, "emptyButton")->click();
        EXPECT_EQ(lines(list(d)), QStringList{"<empty>"});
        choose(d, "pauseChoice", "2 s");
        button(d, "addButton")->click();
        EXPECT_EQ(text(d), "<empty>");
        button(d, "okButton")->click();
    }));
    EXPECT_EQ(item().loginSequence, "");
    EXPECT_TRUE(modified());

    // The field and pause choices stay between openings.
    ASSERT_TRUE(inEditor([&](LoginSequenceDialog *d) {
        EXPECT_EQ(in<QComboBox>(d, "pauseChoice")->currentText(), "2 s");
        EXPECT_EQ(lines(list(d)), QStringList{"<URL>"});
    }));
}

TEST_F(SequenceEditor, CaptionsInDutch) {
    child<QAction>("dutchAction")->trigger();
    ASSERT_TRUE(inEditor([&](LoginSequenceDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Login sequence maken");
        EXPECT_EQ(button(d, "addButton")->text(), "Voeg toe");
        EXPECT_EQ(button(d, "addAfterButton")->text(), "Voeg toe na -->");
        EXPECT_EQ(button(d, "cancelButton")->text(), "Annuleren");
        EXPECT_EQ(in<QGroupBox>(d, "commandsBox")->title(), "Opdrachten");
    }));
    EXPECT_EQ(child<QToolButton>("sequenceWizardButton")->toolTip(), "Start wizard voor Login sequence");
}

} // namespace
} // namespace rv
