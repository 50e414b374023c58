/*
 * Tests the message box helpers and the Qt prompter. Each test arms a ModalAnswer before calling a
 * blocking function; once the modal box is active, the answer records what it shows and clicks or
 * closes it. m_window is shown and exposed first, so every box has a visible parent. The last test
 * checks which window the prompter's boxes are parented to while another modal dialog is open.
 */
#include "gui/dialogs/MessageBoxes.h"

#include "ModalAnswer.h"
#include "app/Diagnostics.h"
#include "app/TextTable.h"
#include "gui/dialogs/NewPasswordDialog.h"
#include "gui/dialogs/QtPrompter.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using rv::test::ModalAnswer;

namespace {

// Finds a button by its visible text, so the tests check the translated labels. It returns null
// when no button has that text.
QPushButton *button(QMessageBox *box, const QString &text) {
    for (QAbstractButton *b : box->buttons())
        if (b->text() == text) return qobject_cast<QPushButton *>(b);
    return nullptr;
}

} // namespace

class MessageBoxesTest : public QObject {
    Q_OBJECT
    QWidget m_window;

private slots:
    void initTestCase() {
        // The parent window must be exposed before any box is shown over it.
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void showMessageShowsThePlainTextUnderTheProgramName() {
        QString caption, text;
        int buttons = 0;
        QMessageBox::Icon icon = QMessageBox::Critical;
        // The box's properties are captured inside the answer, while the box still exists. The Ok
        // click then ends its modal loop.
        ModalAnswer<QMessageBox> answer([&](QMessageBox *box) {
            caption = box->windowTitle();
            text = box->text();
            buttons = static_cast<int>(box->buttons().size());
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        rv::showMessage(&m_window, QStringLiteral("Bestand bewaard."));
        QVERIFY(answer.answered());
        QCOMPARE(caption, QStringLiteral("Rudavadu"));
        QCOMPARE(text, QStringLiteral("Bestand bewaard."));
        QCOMPARE(buttons, 1);
        // A plain message has one Ok button and no icon.
        QCOMPARE(icon, QMessageBox::NoIcon);
    }

    void askConfirmationIsTrueOnlyForYes_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("expected");
        // Only Yes or Ja gives true. Enter takes the default button, which is No, and Escape and
        // the close box also give false.
        QTest::newRow("yes clicked") << rv::C_UK << "Yes" << true;
        QTest::newRow("ja clicked") << rv::C_NL << "Ja" << true;
        QTest::newRow("no clicked") << rv::C_UK << "No" << false;
        QTest::newRow("enter takes the default") << rv::C_UK << "enter" << false;
        QTest::newRow("escape") << rv::C_NL << "escape" << false;
        QTest::newRow("close box") << rv::C_NL << "close" << false;
    }

    void askConfirmationIsTrueOnlyForYes() {
        QFETCH(int, language);
        QFETCH(QString, how);
        QFETCH(bool, expected);
        ModalAnswer<QMessageBox> answer([&](QMessageBox *box) {
            if (how == "enter")
                // To the widget that has the focus, as the keyboard would.
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
            else if (how == "escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (how == "close")
                box->close();
            else
                button(box, how)->click();
        });
        // askConfirmation blocks until the answer has closed the box.
        const bool out = rv::askConfirmation(&m_window, language, QStringLiteral("Vraag"), QStringLiteral("Zeker?"));
        QVERIFY(answer.answered());
        QCOMPARE(out, expected);
    }

    void askConfirmationShowsTheQuestionInTheGivenLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::newRow("Dutch") << rv::C_NL << "Ja"
                               << "Nee";
        QTest::newRow("English") << rv::C_UK << "Yes"
                                 << "No";
    }

    void askConfirmationShowsTheQuestionInTheGivenLanguage() {
        QFETCH(int, language);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        QStringList texts;
        QString caption, question, defaultText;
        bool noIsEscape = false;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        ModalAnswer<QMessageBox> answer([&](QMessageBox *box) {
            for (QAbstractButton *b : box->buttons())
                texts << b->text();
            caption = box->windowTitle();
            question = box->text();
            icon = box->icon();
            // defaultButton may be null; defaultText then stays empty and the comparison with No
            // fails.
            defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
            // Escape must lead to the same No button that is also the default, so every way of
            // leaving the box except Yes says no.
            noIsEscape = box->escapeButton() == button(box, no);
            button(box, no)->click();
        });
        rv::askConfirmation(&m_window, language, QStringLiteral("Verwijderen"), QStringLiteral("Item verwijderen?"));
        QVERIFY(answer.answered());
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts.contains(yes));
        QVERIFY(texts.contains(no));
        QCOMPARE(caption, QStringLiteral("Verwijderen"));
        QCOMPARE(question, QStringLiteral("Item verwijderen?"));
        QCOMPARE(icon, QMessageBox::Question);
        QCOMPARE(defaultText, no);
        QVERIFY(noIsEscape);
    }

    // A window of its own that stays on top (the recorder) would hide a question shown over the main window.
    void thePrompterAsksOverTheOpenModalWindow() {
        rv::NewPasswordDialog passwords;
        rv::QtPrompter prompter(&m_window, passwords);
        rv::Diagnostics diagnostics(QDir::tempPath().toStdString());
        const int language = rv::C_UK;
        // attach gives the prompter its language and diagnostics before tell and confirm are used.
        prompter.attach(language, diagnostics);

        QWidget *toldOver = nullptr;
        ModalAnswer<QMessageBox> told([&](QMessageBox *box) {
            toldOver = box->parentWidget();
            box->accept();
        });
        prompter.tell("alone");
        QVERIFY(told.answered());
        // With no other modal window open, the message is parented to the main window.
        QCOMPARE(toldOver, &m_window);

        QDialog recorder;
        // The recorder is a plain dialog flagged to stay on top of other windows.
        recorder.setWindowFlag(Qt::WindowStaysOnTopHint);
        QWidget *askedOver = nullptr, *toldOverRecorder = nullptr;
        // The answers are nested. The outer one runs once the recorder is modal, and the
        // prompter's calls inside it block in their own loops, which the inner ModalAnswers
        // answer.
        ModalAnswer<QDialog> open([&](QDialog *d) {
            ModalAnswer<QMessageBox> asked([&](QMessageBox *box) {
                askedOver = box->parentWidget();
                button(box, "Yes")->click();
            });
            QVERIFY(prompter.confirm("QUESTION", "Overwrite?"));
            ModalAnswer<QMessageBox> toldAgain([&](QMessageBox *box) {
                toldOverRecorder = box->parentWidget();
                box->accept();
            });
            prompter.tell("over the recorder");
            d->accept();
        });
        // exec blocks until the outer answer accepts the recorder.
        recorder.exec();
        QVERIFY(open.answered());
        // Both the question and the message must be parented to the recorder, not to the main
        // window.
        QCOMPARE(askedOver, &recorder);
        QCOMPARE(toldOverRecorder, &recorder);
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "MessageBoxesTest.moc"
