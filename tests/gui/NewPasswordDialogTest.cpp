/*
 * Tests NewPasswordDialog, opening it either with open() and a wait for activation or through the
 * blocking ask(), and answering it with ModalAnswer. Its fields, buttons, checkbox and eye button
 * are found by object name. The tests check the checks OK makes and their notices, that ask
 * returns a password only after OK and empties both fields, and the strong-encryption box with its
 * confirmation question. They also cover the press-and-hold eye, the texts in each language, and
 * the on-screen keyboard hooks under strict stealth and on double-click. Each fake keyboard hook
 * records a Call and writes text back into the field.
 */
#include "gui/dialogs/NewPasswordDialog.h"

#include "ModalAnswer.h"
#include "app/TextTable.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

using rv::test::ModalAnswer;

namespace {

// Looks the expected text up in the text table, so the tests follow the table rather than a copy
// of its wording.
QString qText(int language, rv::Text id) {
    return QString::fromUtf8(rv::text(language, id).data());
}

// One call of the fake on-screen keyboard.
struct Call {
    // The caption the keyboard was opened with.
    QString caption;
    // The text the field held when the keyboard was called.
    QString text;
    // Whether the keyboard was asked to hide the typed characters.
    bool isMasked;
};

} // namespace

class NewPasswordDialogTest : public QObject {
    Q_OBJECT
    QWidget m_window;

    // These finders go by object name and return null when the dialog has no such child.
    static QLineEdit *field(QDialog *dlg, const char *name) { return dlg->findChild<QLineEdit *>(name); }
    static QPushButton *button(QDialog *dlg, const char *name) { return dlg->findChild<QPushButton *>(name); }
    static QCheckBox *sealedBox(QDialog *dlg) { return dlg->findChild<QCheckBox *>("sealedFormatBox"); }
    static QToolButton *eyeButton(QDialog *dlg) { return dlg->findChild<QToolButton *>("eyeButton"); }

    // Opens dlg without blocking, as exec would open it, and activates it as a window manager would.
    static bool open(QDialog *dlg) {
        dlg->open();
        dlg->activateWindow();
        // qWaitForWindowActive gives false on a timeout, which the callers check with QVERIFY.
        return QTest::qWaitForWindowActive(dlg);
    }

private slots:
    void initTestCase() {
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void okHoldsTheDialogOpenUntilBothEntriesAreEqualAndLongEnough_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("notice"); // empty: accepted
        const QString tooShort = qText(rv::C_NL, rv::Text::PasswordTooShort);
        const QString differ = qText(rv::C_NL, rv::Text::PasswordsDiffer);
        // The minimum length is four characters: three characters typed twice are refused.
        QTest::newRow("3 characters twice") << "abc"
                                            << "abc" << tooShort;
        QTest::newRow("case differs in one letter") << "abcD"
                                                    << "abcd" << differ;
        // Equality is checked before length, so this pair gets the "differ" notice rather than
        // "too short".
        QTest::newRow("short and different: equality first") << "ab"
                                                             << "cd" << differ;
        QTest::newRow("second empty") << "abcdef"
                                      << "" << differ;
        QTest::newRow("both empty") << ""
                                    << "" << tooShort;
        QTest::newRow("4 characters") << "abcd"
                                      << "abcd" << QString();
        // Characters count, not UTF-16 units or UTF-8 bytes.
        QTest::newRow("2 characters in 4 UTF-16 units") << "\U0001F600\U0001F600"
                                                        << "\U0001F600\U0001F600" << tooShort;
        // Four accented letters take eight UTF-8 bytes but count as four characters, which is just
        // enough.
        QTest::newRow("4 characters in 8 UTF-8 bytes") << "\u00e4\u00eb\u00ef\u00f6"
                                                       << "\u00e4\u00eb\u00ef\u00f6" << QString();
    }

    void okHoldsTheDialogOpenUntilBothEntriesAreEqualAndLongEnough() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, notice);
        rv::NewPasswordDialog dlg(&m_window, rv::C_NL);
        QVERIFY(open(&dlg));
        field(&dlg, "passwordField1")->setText(first);
        field(&dlg, "passwordField2")->setText(second);
        QString shown;
        // The answer confirms the notice with Ok; when no notice is expected, it must never run.
        ModalAnswer<QMessageBox> answer([&](QMessageBox *box) {
            shown = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        // The dialog was opened with open(), so the click returns; a notice box runs its own modal
        // loop, which the answer ends.
        QTest::mouseClick(button(&dlg, "okButton"), Qt::LeftButton);
        if (notice.isEmpty()) {
            QVERIFY(!answer.answered());
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            return;
        }
        QVERIFY(answer.answered());
        QCOMPARE(shown, notice);
        QVERIFY(dlg.isVisible());
        // After a notice both fields are emptied and the focus goes back to the first field, ready
        // for a new entry.
        QVERIFY(field(&dlg, "passwordField1")->text().isEmpty());
        QVERIFY(field(&dlg, "passwordField2")->text().isEmpty());
        QVERIFY(dlg.focusWidget() == field(&dlg, "passwordField1"));
    }

    void askReturnsThePasswordOnlyAfterOK_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("OK") << "ok"
                            << "Geheim-12";
        QTest::newRow("Enter in the second field") << "enter"
                                                   << "Geheim-12";
        QTest::newRow("Cancel") << "cancel"
                                << "";
        QTest::newRow("Escape") << "escape"
                                << "";
        QTest::newRow("close box") << "close"
                                   << "";
    }

    void askReturnsThePasswordOnlyAfterOK() {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        rv::NewPasswordDialog dlg(&m_window, rv::C_NL);
        bool focusOnFirst = false;
        ModalAnswer<rv::NewPasswordDialog> answer([&](rv::NewPasswordDialog *d) {
            // Focus on the first field is checked before typing, as the dialog stands on opening.
            focusOnFirst = d->focusWidget() == field(d, "passwordField1");
            QTest::keyClicks(field(d, "passwordField1"), "Geheim-12");
            QTest::keyClicks(field(d, "passwordField2"), "Geheim-12");
            if (how == "ok")
                QTest::mouseClick(button(d, "okButton"), Qt::LeftButton);
            else if (how == "enter")
                QTest::keyClick(field(d, "passwordField2"), Qt::Key_Return);
            else if (how == "cancel")
                QTest::mouseClick(button(d, "cancelButton"), Qt::LeftButton);
            else if (how == "escape")
                QTest::keyClick(field(d, "passwordField2"), Qt::Key_Escape);
            else
                d->close();
        });
        // ask blocks in the dialog's own loop while the answer fills both fields and ends the
        // dialog in the chosen way.
        const rv::Secret out = dlg.ask().password;
        QVERIFY(answer.answered());
        QVERIFY(focusOnFirst);
        // Every way out except OK or Enter gives an empty secret.
        QCOMPARE(QString::fromStdString(out.reveal()), expected);
        // No password stays in the dialog.
        QVERIFY(field(&dlg, "passwordField1")->text().isEmpty());
        QVERIFY(field(&dlg, "passwordField2")->text().isEmpty());
    }

    // The box starts as proposed; unticking it for a sealed vault asks first and "No" ticks it again; OK gives the box.
    void strongEncryptionBoxStartsAsProposedAndAsksBeforeWeakening_data() {
        QTest::addColumn<bool>("proposed");
        QTest::addColumn<QString>("answer"); // to the confirmation: "yes", "no", or "" when none may come
        QTest::addColumn<bool>("sealed");    // the format ask gives back
        QTest::newRow("sealed vault, untick, Yes") << true << "yes" << false;
        QTest::newRow("sealed vault, untick, No") << true << "no" << true;
        QTest::newRow("compatible vault, tick") << false << "" << true;
    }

    void strongEncryptionBoxStartsAsProposedAndAsksBeforeWeakening() {
        QFETCH(bool, proposed);
        QFETCH(QString, answer);
        QFETCH(bool, sealed);
        rv::NewPasswordDialog dlg(&m_window, rv::C_UK);
        bool startedAsProposed = false;
        QString question;
        // The confirmation answer is held by pointer, so it outlives the fill answer and can be
        // checked after ask returns.
        std::unique_ptr<ModalAnswer<QMessageBox>> confirmation;
        ModalAnswer<rv::NewPasswordDialog> fill([&](rv::NewPasswordDialog *d) {
            startedAsProposed = sealedBox(d)->isChecked() == proposed;
            QTest::keyClicks(field(d, "passwordField1"), "Geheim-12");
            QTest::keyClicks(field(d, "passwordField2"), "Geheim-12");
            // This answer is armed only after the fields are filled, just before the box is
            // clicked, so it catches the confirmation question.
            confirmation = std::make_unique<ModalAnswer<QMessageBox>>([&, d](QMessageBox *box) {
                question = box->text();
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == (answer == "yes" ? "Yes" : "No")) b->click();
                // OK is clicked on a zero-delay timer, after the message box's loop has ended, so
                // the password dialog finishes from its own loop.
                QTimer::singleShot(0, d, [d] { QTest::mouseClick(button(d, "okButton"), Qt::LeftButton); });
            });
            // Unticking a proposed sealed box raises the confirmation; ticking the box of a
            // compatible vault does not, so OK is clicked straight away.
            sealedBox(d)->click();
            if (answer.isEmpty()) QTest::mouseClick(button(d, "okButton"), Qt::LeftButton);
        });
        // ask(proposed) sets the box's starting state, and its result gives the state of the box
        // at OK.
        const rv::NewPassword out = dlg.ask(proposed);
        QVERIFY(fill.answered());
        QVERIFY(startedAsProposed);
        // The confirmation must come only when the box was unticked.
        QCOMPARE(confirmation->answered(), !answer.isEmpty());
        if (!answer.isEmpty()) QCOMPARE(question, qText(rv::C_UK, rv::Text::CompatibleFormatQuestion));
        QCOMPARE(QString::fromStdString(out.password.reveal()), QStringLiteral("Geheim-12"));
        QCOMPARE(out.sealed, sealed);
    }

    void eachOpeningStartsEmpty() {
        rv::NewPasswordDialog dlg(&m_window, rv::C_NL);
        QVERIFY(open(&dlg));
        // Half-typed text and the focus moved to Cancel must not survive hiding and reopening the
        // dialog.
        QTest::keyClicks(field(&dlg, "passwordField1"), "half");
        QTest::keyClicks(field(&dlg, "passwordField2"), "getypt");
        button(&dlg, "cancelButton")->setFocus();
        dlg.hide();
        QVERIFY(open(&dlg));
        QVERIFY(field(&dlg, "passwordField1")->text().isEmpty());
        QVERIFY(field(&dlg, "passwordField2")->text().isEmpty());
        QVERIFY(dlg.focusWidget() == field(&dlg, "passwordField1"));
    }

    void eyeShowsTheFirstFieldOnlyWhileHeldDown() {
        rv::NewPasswordDialog dlg(&m_window, rv::C_NL);
        QVERIFY(open(&dlg));
        QLineEdit *edt1 = field(&dlg, "passwordField1");
        QToolButton *eye = eyeButton(&dlg);
        QVERIFY(eye);
        QCOMPARE(eye->focusPolicy(), Qt::NoFocus);
        QCOMPARE(eye->toolTip(), QStringLiteral("Toon wachtwoord"));
        // The eye stays hidden while the first field is empty.
        QVERIFY(!eye->isVisible());
        QTest::keyClicks(edt1, "x");
        QVERIFY(eye->isVisible());
        // The eye lies over the right end of the field.
        QTRY_VERIFY(edt1->rect().contains(eye->geometry()));
        QVERIFY(eye->geometry().right() > edt1->width() * 3 / 4);
        QTest::keyClicks(edt1, "yz");
        // Tab moves the focus to the second field first, so the release below can be seen to give
        // the focus back to the first field.
        QTest::keyClick(edt1, Qt::Key_Tab);
        QVERIFY(field(&dlg, "passwordField2")->hasFocus());

        // Pressing the eye shows the first field's text in clear, and releasing it masks the text
        // again.
        QTest::mousePress(eye, Qt::LeftButton);
        QCOMPARE(edt1->echoMode(), QLineEdit::Normal);
        QTest::mouseRelease(eye, Qt::LeftButton);
        QCOMPARE(edt1->echoMode(), QLineEdit::Password);
        QVERIFY(edt1->hasFocus());
        QCOMPARE(edt1->text(), QStringLiteral("xyz"));

        // Emptying the first field hides the eye, and text typed in the second field does not
        // bring it back.
        edt1->selectAll();
        QTest::keyClick(edt1, Qt::Key_Backspace);
        QVERIFY(!eye->isVisible());
        QTest::keyClicks(field(&dlg, "passwordField2"), "abc");
        QVERIFY(!eye->isVisible());
    }

    void captionsFollowTheLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("texts"); // caption, labels, OK, Cancel
        QTest::newRow("Dutch") << rv::C_NL
                               << QStringList{"Wachtwoord invoeren",
                                              "Voer wachtwoord in",
                                              "Voer wachtwoord nogmaals in",
                                              "OK",
                                              "Annuleren",
                                              "Sterke versleuteling (niet leesbaar voor oudere versies)"};
        QTest::newRow("English") << rv::C_UK
                                 << QStringList{"Input password",
                                                "Input password",
                                                "Input password again",
                                                "OK",
                                                "Cancel",
                                                "Strong encryption (not readable by older versions)"};
    }

    void captionsFollowTheLanguage() {
        QFETCH(int, language);
        QFETCH(QStringList, texts);
        // The dialog is built in the other language, so retranslate must change every text checked
        // here.
        rv::NewPasswordDialog dlg(&m_window, language == rv::C_NL ? rv::C_UK : rv::C_NL);
        dlg.retranslate(language);
        QCOMPARE(dlg.windowTitle(), texts[0]);
        QLabel *label1 = nullptr, *label2 = nullptr;
        // The labels are found through their buddy fields, not by object name.
        for (QLabel *l : dlg.findChildren<QLabel *>()) {
            if (l->buddy() == field(&dlg, "passwordField1")) label1 = l;
            if (l->buddy() == field(&dlg, "passwordField2")) label2 = l;
        }
        QVERIFY(label1 && label2);
        QCOMPARE(label1->text(), texts[1]);
        QCOMPARE(label2->text(), texts[2]);
        QCOMPARE(button(&dlg, "okButton")->text(), texts[3]);
        QCOMPARE(button(&dlg, "cancelButton")->text(), texts[4]);
        QCOMPARE(sealedBox(&dlg)->text(), texts[5]);
        // OK is the default button, so Enter in a field presses it.
        QVERIFY(button(&dlg, "okButton")->isDefault());
        QCOMPARE(field(&dlg, "passwordField1")->echoMode(), QLineEdit::Password);
        QCOMPARE(field(&dlg, "passwordField2")->echoMode(), QLineEdit::Password);
    }

    void strictStealthOpensTheKeyboardOnEnteringAField() {
        std::vector<Call> calls;
        rv::InputHooks hooks;
        hooks.stealthMode = [] { return 2; };
        // The fake keyboard records each call and writes "toets" followed by the call count back,
        // so each field's text shows which call filled it.
        hooks.Keyboard = [&](const QString &caption, QString &text, bool isMasked) {
            calls.push_back({caption, text, isMasked});
            text = QStringLiteral("toets%1").arg(calls.size());
            return true;
        };
        rv::NewPasswordDialog dlg(&m_window, rv::C_UK, hooks);
        QLineEdit *edt1 = field(&dlg, "passwordField1");
        QLineEdit *edt2 = field(&dlg, "passwordField2");
        QVERIFY(open(&dlg));
        // Opening focuses the first field, which counts as entering it: one call, with empty text
        // and masked.
        QTRY_COMPARE(calls.size(), size_t(1));
        QCOMPARE(calls[0].caption, QStringLiteral("Keyboard: Input password"));
        QCOMPARE(calls[0].text, QString());
        QVERIFY(calls[0].isMasked);
        QCOMPARE(edt1->text(), QStringLiteral("toets1"));
        // The text the keyboard returns is selected as a whole.
        QCOMPARE(edt1->selectedText(), QStringLiteral("toets1"));

        // Entering a field empties it first.
        edt2->setText(QStringLiteral("oud"));
        // Tab to the second field opens the keyboard with empty text although "oud" was there, and
        // "toets2" replaces it.
        QTest::keyClick(edt1, Qt::Key_Tab);
        QTRY_COMPARE(calls.size(), size_t(2));
        QCOMPARE(calls[1].caption, QStringLiteral("Keyboard: Input password again"));
        QCOMPARE(calls[1].text, QString());
        QCOMPARE(edt2->text(), QStringLiteral("toets2"));

        // The focus the eye gives back is no entering.
        QTest::mousePress(eyeButton(&dlg), Qt::LeftButton);
        QTest::mouseRelease(eyeButton(&dlg), Qt::LeftButton);
        QVERIFY(edt1->hasFocus());
        QCoreApplication::processEvents(); // the event loop turns before a person clicks again
        // The click after the keyboard selects the whole text again, and ends the eye's exemption.
        QTest::mouseClick(edt1, Qt::LeftButton);
        QTRY_COMPARE(edt1->selectedText(), QStringLiteral("toets1"));
        // With the eye's exemption over, Tab and Shift+Tab each open the keyboard again, captioned
        // for the field entered.
        QTest::keyClick(edt1, Qt::Key_Tab);
        QTRY_COMPARE(calls.size(), size_t(3));
        QCOMPARE(calls[2].caption, QStringLiteral("Keyboard: Input password again"));
        QTest::keyClick(edt2, Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_COMPARE(calls.size(), size_t(4));
        QCOMPARE(calls[3].caption, QStringLiteral("Keyboard: Input password"));
    }

    // The keyboard is a window of its own: the dialog becoming active again after it must not reopen it.
    void strictStealthKeyboardWindowDoesNotReopenItself() {
        std::vector<Call> calls;
        QWidget *back = nullptr;
        rv::InputHooks hooks;
        hooks.stealthMode = [] { return 2; };
        hooks.Keyboard = [&](const QString &caption, QString &text, bool isMasked) {
            calls.push_back({caption, text, isMasked});
            // The keyboard is a real modal dialog over the password dialog and is rejected at
            // once. Afterwards the password dialog is made active again.
            QDialog keyboard(back);
            ModalAnswer<QDialog> closing([](QDialog *d) { d->reject(); });
            // A rejected keyboard returns false, so the field stays empty.
            const bool confirmed = keyboard.exec() == QDialog::Accepted;
            back->activateWindow(); // as the window manager does
            return confirmed;
        };
        rv::NewPasswordDialog dlg(&m_window, rv::C_NL, hooks);
        back = &dlg;
        QVERIFY(open(&dlg));
        QTRY_COMPARE(calls.size(), size_t(1));
        QCOMPARE(calls[0].caption, QStringLiteral("Toetsenbord: Voer wachtwoord in"));
        // The dialog becoming active again makes no second call: the count stays at one until Tab
        // enters the next field.
        QTRY_VERIFY(dlg.isActiveWindow());
        QLineEdit *edt1 = field(&dlg, "passwordField1");
        QVERIFY(edt1->hasFocus());
        QVERIFY(edt1->text().isEmpty());
        QTest::keyClick(edt1, Qt::Key_Tab);
        QTRY_COMPARE(calls.size(), size_t(2));
        QCOMPARE(calls[1].caption, QStringLiteral("Toetsenbord: Voer wachtwoord nogmaals in"));
        // Rejecting the dialog ends the test with it closed.
        dlg.reject();
    }

    void doubleClickOpensTheKeyboardWithTheFieldsText() {
        std::vector<Call> calls;
        rv::InputHooks hooks;
        // Only the keyboard hook is set here, and the double-click alone opens the keyboard.
        hooks.Keyboard = [&](const QString &caption, QString &text, bool isMasked) {
            calls.push_back({caption, text, isMasked});
            text += QStringLiteral("-erbij");
            return true;
        };
        rv::NewPasswordDialog dlg(&m_window, rv::C_NL, hooks);
        QVERIFY(open(&dlg));
        QLineEdit *edt2 = field(&dlg, "passwordField2");
        edt2->setText(QStringLiteral("begin"));
        // The cursor is put at the start first, so the check afterwards shows that it moved.
        edt2->setCursorPosition(0);
        QTest::mouseDClick(edt2, Qt::LeftButton);
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(calls[0].caption, QStringLiteral("Toetsenbord: Voer wachtwoord nogmaals in"));
        // The keyboard gets the field's current text rather than an emptied field, and whatever it
        // returns replaces that text.
        QCOMPARE(calls[0].text, QStringLiteral("begin"));
        QVERIFY(calls[0].isMasked);
        QCOMPARE(edt2->text(), QStringLiteral("begin-erbij"));
        // The cursor ends after the new text with nothing selected, so the double-click's
        // selection does not remain.
        QCOMPARE(edt2->cursorPosition(), int(edt2->text().size()));
        QVERIFY(!edt2->hasSelectedText());
    }
};

QTEST_MAIN(NewPasswordDialogTest)
#include "NewPasswordDialogTest.moc"
