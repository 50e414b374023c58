/*
 * Tests the modal dialog of rv::askInput through QtTest. A ModalAnswer callback runs while the
 * dialog is up, records what it shows in a Seen, then ends it by OK, Enter, Cancel, Escape or the
 * close box. The tests check the return value and text for each ending, the debug hooks around
 * closing, and reuse of one dialog across calls. They also check the mask and the eye button, and
 * the on-screen keyboard hook. Widgets are found by object name, so renaming one in the dialog
 * makes these lookups return nullptr.
 */
#include "gui/dialogs/InputDialog.h"

#include "ModalAnswer.h"
#include "app/TextTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using rv::test::ModalAnswer;

namespace {

QLineEdit *edtInput(QDialog *d) {
    return d->findChild<QLineEdit *>("inputField");
}
QPushButton *button(QDialog *d, const char *name) {
    return d->findChild<QPushButton *>(name);
}
QToolButton *eyeButton(QDialog *d) {
    return d->findChild<QToolButton *>("eyeButton");
}

// What the dialog showed when it was answered.
struct Seen {
    // Snapshot taken inside the callback, before the ending action changes the field or the dialog
    // closes.
    QString caption, msg, text, ok, cancel;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    bool focusOnField = false;
    bool eyeVisible = false;
    // Kept after askInput returns: endings reads its field afterwards, and the reuse test compares
    // two calls' pointers.
    rv::InputDialog *dialog = nullptr;
};

// Calls askInput; the answer sees the dialog, then ends it: "ok" after typing typeText, "cancel", "escape" or "close".
bool question(QWidget *parent, bool masked, QString &S, const QString &how, const QString &typeText = {},
              Seen *seen = nullptr, int language = rv::C_NL, const rv::InputHooks &hooks = {}) {
    // Stays false if the dialog never appeared; question then returns false and prints a warning
    // instead of hanging.
    bool answeredIt = false;
    ModalAnswer<rv::InputDialog> answer([&](rv::InputDialog *d) {
        if (seen) {
            *seen = {d->windowTitle(),
                     d->findChild<QLabel *>("messageLabel")->text(),
                     edtInput(d)->text(),
                     button(d, "okButton")->text(),
                     button(d, "cancelButton")->text(),
                     edtInput(d)->echoMode(),
                     d->focusWidget() == edtInput(d),
                     eyeButton(d)->isVisibleTo(d),
                     d};
        }
        if (how == "ok") {
            // The start text is cleared first, so typeText fully replaces it. An empty typeText
            // therefore answers OK with "".
            edtInput(d)->setText(QString());
            QTest::keyClicks(edtInput(d), typeText);
            QTest::mouseClick(button(d, "okButton"), Qt::LeftButton);
        } else if (how == "enter") {
            QTest::keyClick(edtInput(d), Qt::Key_Return);
        } else if (how == "cancel") {
            QTest::mouseClick(button(d, "cancelButton"), Qt::LeftButton);
        } else if (how == "escape") {
            QTest::keyClick(edtInput(d), Qt::Key_Escape);
        } else {
            // Any other value, including "close", ends the dialog through close(), as the title
            // bar's close box does.
            d->close();
        }
        answeredIt = true;
    });
    const bool out = rv::askInput(parent, language, QStringLiteral("Groep hernoemen"),
                                  QStringLiteral("Geef nieuwe naam:"), masked, S, hooks);
    if (!answeredIt) qWarning("the input dialog never came");
    // A result counts as true only when the callback ran and askInput itself reported OK.
    return answeredIt && out;
}

} // namespace

class InputDialogTest : public QObject {
    Q_OBJECT
    QWidget m_window;

private slots:
    // The parent must be shown and exposed before any dialog opens on top of it.
    void initTestCase() {
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void showsTheQuestionAndTheStartText() {
        QString S = QStringLiteral("Bank");
        Seen seen;
        // With C_UK the button captions come out in English while the caller's Dutch title and
        // message pass through unchanged.
        QVERIFY(question(&m_window, false, S, "enter", {}, &seen, rv::C_UK));
        QCOMPARE(S, QStringLiteral("Bank"));
        QCOMPARE(seen.caption, QStringLiteral("Groep hernoemen"));
        QCOMPARE(seen.msg, QStringLiteral("Geef nieuwe naam:"));
        QCOMPARE(seen.text, QStringLiteral("Bank"));
        QCOMPARE(seen.ok, QStringLiteral("OK"));
        QCOMPARE(seen.cancel, QStringLiteral("Cancel"));
        QVERIFY(seen.focusOnField);
        QCOMPARE(seen.dialog->parentWidget(), &m_window);
    }

    // Every non-OK row expects false and an empty S, not the start "Bank". Typing the cancel
    // marker and pressing OK counts as a cancel too.
    void endings_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("S");
        QTest::newRow("OK") << "ok"
                            << "Werk" << true << "Werk";
        QTest::newRow("OK on an empty field") << "ok"
                                              << "" << true << "";
        QTest::newRow("OK on the cancel marker") << "ok"
                                                 << "#CANCEL#" << false << "";
        QTest::newRow("Cancel") << "cancel"
                                << "" << false << "";
        QTest::newRow("Escape") << "escape"
                                << "" << false << "";
        QTest::newRow("close box") << "close"
                                   << "" << false << "";
    }

    void endings() {
        QFETCH(QString, how);
        QFETCH(QString, typeText);
        QFETCH(bool, expected);
        QFETCH(QString, S);
        QString askLine = QStringLiteral("Bank");
        Seen seen;
        QCOMPARE(question(&m_window, false, askLine, how, typeText, &seen), expected);
        QCOMPARE(askLine, S);
        // The field keeps nothing once the dialog is closed.
        QVERIFY(edtInput(seen.dialog)->text().isEmpty());
    }

    // OK and every kind of cancel write their debug entries while the dialog is still open and once it is closed.
    void okAndCancelWriteDebugEntriesAroundTheClosing_data() {
        // Origins expected per ending: Enter is reported as the OK button, while Escape and the
        // close box are reported as Cancel.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("origin");
        QTest::newRow("OK") << "ok"
                            << "btnOkClick";
        QTest::newRow("Enter") << "enter"
                               << "btnOkClick";
        QTest::newRow("Cancel") << "cancel"
                                << "btnCancelClick";
        QTest::newRow("Escape") << "escape"
                                << "btnCancelClick";
        QTest::newRow("close box") << "close"
                                   << "btnCancelClick";
    }

    void okAndCancelWriteDebugEntriesAroundTheClosing() {
        QFETCH(QString, how);
        QFETCH(QString, origin);
        QStringList entries;
        rv::InputHooks hooks;
        hooks.debugEntry = [&](const char *entryOrigin, const char *msg) {
            // The active modal widget tells whether the dialog was still up when the hook ran.
            const bool open = QApplication::activeModalWidget() != nullptr;
            entries << QString::fromLatin1(entryOrigin) + ": " + msg + (open ? " (open)" : " (closed)");
        };
        QString S = QStringLiteral("Bank");
        question(&m_window, false, S, how, "Werk", nullptr, rv::C_NL, hooks);
        // Exactly two entries and in this order; an extra or missing one fails the test.
        QCOMPARE(entries, (QStringList{origin + ": before Close (open)", origin + ": after Close (closed)"}));
    }

    // One dialog serves both calls; the second call's cancel must not return the first call's text.
    void secondCallClosedGivesNothingOfTheFirst() {
        QString S;
        Seen first, second;
        QVERIFY(question(&m_window, true, S, "ok", "Geheim-1", &first));
        QCOMPARE(S, QStringLiteral("Geheim-1"));
        QString S2 = QStringLiteral("start");
        // The second call is closed. S2 comes back empty, and its field showed "start" rather than
        // the first call's "Geheim-1".
        QVERIFY(!question(&m_window, true, S2, "close", {}, &second));
        QVERIFY(S2.isEmpty());
        QCOMPARE(second.dialog, first.dialog);
        QCOMPARE(second.text, QStringLiteral("start"));
    }

    // Three calls on one dialog: masked with text shows the eye, plain hides it, and masked but
    // empty hides it too.
    void maskAndEyeFollowEachCall() {
        QString S = QStringLiteral("geheim");
        Seen seen;
        QVERIFY(question(&m_window, true, S, "enter", {}, &seen));
        QCOMPARE(seen.echo, QLineEdit::Password);
        QVERIFY(seen.eyeVisible);

        S = QStringLiteral("zichtbaar");
        QVERIFY(question(&m_window, false, S, "enter", {}, &seen));
        QCOMPARE(seen.echo, QLineEdit::Normal);
        QVERIFY(!seen.eyeVisible);

        S.clear();
        QVERIFY(question(&m_window, true, S, "enter", {}, &seen));
        QCOMPARE(seen.echo, QLineEdit::Password);
        QVERIFY(!seen.eyeVisible);
    }

    void eyeVisibleWhileMaskedFieldHasText() {
        bool tested = false;
        ModalAnswer<rv::InputDialog> answer([&](rv::InputDialog *d) {
            QLineEdit *edt = edtInput(d);
            QToolButton *eye = eyeButton(d);
            // The eye starts hidden because S is empty; typing one letter must show it.
            const bool hiddenWhenEmpty = !eye->isVisibleTo(d);
            QTest::keyClicks(edt, "p");
            const bool visible = eye->isVisibleTo(d);
            // Holding the eye shows the text plainly, releasing it masks it again, and erasing the
            // only letter hides the eye once more.
            QTest::mousePress(eye, Qt::LeftButton);
            const bool inClear = edt->echoMode() == QLineEdit::Normal;
            QTest::mouseRelease(eye, Qt::LeftButton);
            const bool maskedAgain = edt->echoMode() == QLineEdit::Password;
            QTest::keyClick(edt, Qt::Key_Backspace);
            tested = hiddenWhenEmpty && visible && inClear && maskedAgain && !eye->isVisibleTo(d) &&
                     eye->focusPolicy() == Qt::NoFocus;
            d->reject();
        });
        QString S;
        // The return value is ignored; the findings recorded in the callback are what this test
        // checks.
        rv::askInput(&m_window, rv::C_NL, QStringLiteral("PIN"), QStringLiteral("Pincode:"), true, S);
        QVERIFY(answer.answered());
        QVERIFY(tested);
    }

    void keyboardGetsTheMessageAndTheMask_data() {
        QTest::addColumn<bool>("strict");
        QTest::addColumn<bool>("masked");
        QTest::newRow("double-click, masked") << false << true;
        QTest::newRow("double-click, plain") << false << false;
        QTest::newRow("strict stealth") << true << true;
    }

    void keyboardGetsTheMessageAndTheMask() {
        QFETCH(bool, strict);
        QFETCH(bool, masked);
        QStringList captions, texts;
        QList<bool> maskedFlags;
        rv::InputHooks hooks;
        // A stealth mode of 2 makes the keyboard open without the double-click used in the other
        // rows.
        if (strict) hooks.stealthMode = [] { return 2; };
        hooks.Keyboard = [&](const QString &caption, QString &text, bool isMasked) {
            captions << caption;
            texts << text;
            maskedFlags << isMasked;
            text = QStringLiteral("getypt");
            return true;
        };
        ModalAnswer<rv::InputDialog> answer([&](rv::InputDialog *d) {
            if (!strict) QTest::mouseDClick(edtInput(d), Qt::LeftButton);
            // Waits until the keyboard hook has run once before pressing OK, since in strict mode
            // no click triggers it.
            QTRY_COMPARE(captions.size(), 1);
            QTest::mouseClick(button(d, "okButton"), Qt::LeftButton);
        });
        QString S = QStringLiteral("begin");
        QVERIFY(rv::askInput(&m_window, rv::C_UK, QStringLiteral("PIN"), QStringLiteral("Pincode:"), masked, S, hooks));
        QVERIFY(answer.answered());
        // The text the hook wrote back becomes the dialog's result.
        QCOMPARE(S, QStringLiteral("getypt"));
        QCOMPARE(captions, QStringList{QStringLiteral("Keyboard: Pincode:")});
        // Not emptied first, even in strict stealth mode.
        QCOMPARE(texts, QStringList{QStringLiteral("begin")});
        QCOMPARE(maskedFlags, QList<bool>{masked});
    }
};

QTEST_MAIN(InputDialogTest)
#include "InputDialogTest.moc"
