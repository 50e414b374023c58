#include "gui/dialogs/NewPasswordDialog.h"

#include "ModalAnswer.h"
#include "app/TextTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using rv::test::ModalAnswer;

namespace {

QString tekst(int VTaal, int N) {
    return QString::fromUtf8(rv::UiText(VTaal, N).data());
}

// One call of the fake on-screen keyboard.
struct Aanroep {
    QString caption;
    QString tekst;
    bool masker;
};

} // namespace

class TfrmWachtwoordTest : public QObject {
    Q_OBJECT
    QWidget m_venster;

    static QLineEdit *veld(QDialog *dlg, const char *naam) { return dlg->findChild<QLineEdit *>(naam); }
    static QPushButton *knop(QDialog *dlg, const char *naam) { return dlg->findChild<QPushButton *>(naam); }
    static QToolButton *oog(QDialog *dlg) { return dlg->findChild<QToolButton *>("KSpeedButton1"); }

    // Opens dlg without blocking, as exec would open it, and activates it as a window manager would.
    static bool open(QDialog *dlg) {
        dlg->open();
        dlg->activateWindow();
        return QTest::qWaitForWindowActive(dlg);
    }

private slots:
    void initTestCase() {
        m_venster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_venster));
    }

    void okHoldsTheDialogOpenUntilBothEntriesAreEqualAndLongEnough_data() {
        QTest::addColumn<QString>("eerste");
        QTest::addColumn<QString>("tweede");
        QTest::addColumn<int>("melding"); // 0: accepted
        QTest::newRow("3 characters twice") << "abc"
                                            << "abc" << 990;
        QTest::newRow("case differs in one letter") << "abcD"
                                                    << "abcd" << 991;
        QTest::newRow("short and different: equality first") << "ab"
                                                             << "cd" << 991;
        QTest::newRow("second empty") << "abcdef"
                                      << "" << 991;
        QTest::newRow("both empty") << ""
                                    << "" << 990;
        QTest::newRow("4 characters") << "abcd"
                                      << "abcd" << 0;
        // Characters count, not UTF-16 units or UTF-8 bytes.
        QTest::newRow("2 characters in 4 UTF-16 units") << "\U0001F600\U0001F600"
                                                        << "\U0001F600\U0001F600" << 990;
        QTest::newRow("4 characters in 8 UTF-8 bytes") << "\u00e4\u00eb\u00ef\u00f6"
                                                       << "\u00e4\u00eb\u00ef\u00f6" << 0;
    }

    void okHoldsTheDialogOpenUntilBothEntriesAreEqualAndLongEnough() {
        QFETCH(QString, eerste);
        QFETCH(QString, tweede);
        QFETCH(int, melding);
        rv::TfrmWachtwoord dlg(&m_venster, rv::C_NL);
        QVERIFY(open(&dlg));
        veld(&dlg, "edtWachtwoord1")->setText(eerste);
        veld(&dlg, "edtWachtwoord2")->setText(tweede);
        QString getoond;
        ModalAnswer<QMessageBox> antwoord([&](QMessageBox *box) {
            getoond = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(knop(&dlg, "btnOK"), Qt::LeftButton);
        if (melding == 0) {
            QVERIFY(!antwoord.answered());
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            return;
        }
        QVERIFY(antwoord.answered());
        QCOMPARE(getoond, tekst(rv::C_NL, melding));
        QVERIFY(dlg.isVisible());
        QVERIFY(veld(&dlg, "edtWachtwoord1")->text().isEmpty());
        QVERIFY(veld(&dlg, "edtWachtwoord2")->text().isEmpty());
        QVERIFY(dlg.focusWidget() == veld(&dlg, "edtWachtwoord1"));
    }

    void vraagReturnsThePasswordOnlyAfterOK_data() {
        QTest::addColumn<QString>("manier");
        QTest::addColumn<QString>("verwacht");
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

    void vraagReturnsThePasswordOnlyAfterOK() {
        QFETCH(QString, manier);
        QFETCH(QString, verwacht);
        rv::TfrmWachtwoord dlg(&m_venster, rv::C_NL);
        bool focusEerste = false;
        ModalAnswer<rv::TfrmWachtwoord> antwoord([&](rv::TfrmWachtwoord *d) {
            focusEerste = d->focusWidget() == veld(d, "edtWachtwoord1");
            QTest::keyClicks(veld(d, "edtWachtwoord1"), "Geheim-12");
            QTest::keyClicks(veld(d, "edtWachtwoord2"), "Geheim-12");
            if (manier == "ok")
                QTest::mouseClick(knop(d, "btnOK"), Qt::LeftButton);
            else if (manier == "enter")
                QTest::keyClick(veld(d, "edtWachtwoord2"), Qt::Key_Return);
            else if (manier == "cancel")
                QTest::mouseClick(knop(d, "btnCancel"), Qt::LeftButton);
            else if (manier == "escape")
                QTest::keyClick(veld(d, "edtWachtwoord2"), Qt::Key_Escape);
            else
                d->close();
        });
        const rv::Secret uit = dlg.Vraag();
        QVERIFY(antwoord.answered());
        QVERIFY(focusEerste);
        QCOMPARE(QString::fromStdString(uit.reveal()), verwacht);
        // No password stays in the dialog.
        QVERIFY(veld(&dlg, "edtWachtwoord1")->text().isEmpty());
        QVERIFY(veld(&dlg, "edtWachtwoord2")->text().isEmpty());
    }

    void eachOpeningStartsEmpty() {
        rv::TfrmWachtwoord dlg(&m_venster, rv::C_NL);
        QVERIFY(open(&dlg));
        QTest::keyClicks(veld(&dlg, "edtWachtwoord1"), "half");
        QTest::keyClicks(veld(&dlg, "edtWachtwoord2"), "getypt");
        knop(&dlg, "btnCancel")->setFocus();
        dlg.hide();
        QVERIFY(open(&dlg));
        QVERIFY(veld(&dlg, "edtWachtwoord1")->text().isEmpty());
        QVERIFY(veld(&dlg, "edtWachtwoord2")->text().isEmpty());
        QVERIFY(dlg.focusWidget() == veld(&dlg, "edtWachtwoord1"));
    }

    void eyeShowsTheFirstFieldOnlyWhileHeldDown() {
        rv::TfrmWachtwoord dlg(&m_venster, rv::C_NL);
        QVERIFY(open(&dlg));
        QLineEdit *edt1 = veld(&dlg, "edtWachtwoord1");
        QToolButton *eye = oog(&dlg);
        QVERIFY(eye);
        QCOMPARE(eye->focusPolicy(), Qt::NoFocus);
        QCOMPARE(eye->toolTip(), QStringLiteral("Toon wachtwoord"));
        QVERIFY(!eye->isVisible());
        QTest::keyClicks(edt1, "x");
        QVERIFY(eye->isVisible());
        // The eye lies over the right end of the field.
        QTRY_VERIFY(edt1->rect().contains(eye->geometry()));
        QVERIFY(eye->geometry().right() > edt1->width() * 3 / 4);
        QTest::keyClicks(edt1, "yz");
        QTest::keyClick(edt1, Qt::Key_Tab);
        QVERIFY(veld(&dlg, "edtWachtwoord2")->hasFocus());

        QTest::mousePress(eye, Qt::LeftButton);
        QCOMPARE(edt1->echoMode(), QLineEdit::Normal);
        QTest::mouseRelease(eye, Qt::LeftButton);
        QCOMPARE(edt1->echoMode(), QLineEdit::Password);
        QVERIFY(edt1->hasFocus());
        QCOMPARE(edt1->text(), QStringLiteral("xyz"));

        edt1->selectAll();
        QTest::keyClick(edt1, Qt::Key_Backspace);
        QVERIFY(!eye->isVisible());
        QTest::keyClicks(veld(&dlg, "edtWachtwoord2"), "abc");
        QVERIFY(!eye->isVisible());
    }

    void captionsFollowTheLanguage_data() {
        QTest::addColumn<int>("VTaal");
        QTest::addColumn<QStringList>("teksten"); // caption, labels, OK, Cancel
        QTest::newRow("Dutch") << rv::C_NL
                               << QStringList{"Wachtwoord invoeren", "Voer wachtwoord in",
                                              "Voer wachtwoord nogmaals in", "OK", "Annuleren"};
        QTest::newRow("English") << rv::C_UK
                                 << QStringList{"Input password", "Input password", "Input password again", "OK",
                                                "Cancel"};
    }

    void captionsFollowTheLanguage() {
        QFETCH(int, VTaal);
        QFETCH(QStringList, teksten);
        rv::TfrmWachtwoord dlg(&m_venster, VTaal == rv::C_NL ? rv::C_UK : rv::C_NL);
        dlg.UpdateTaal(VTaal);
        QCOMPARE(dlg.windowTitle(), teksten[0]);
        QLabel *label1 = nullptr, *label2 = nullptr;
        for (QLabel *l : dlg.findChildren<QLabel *>()) {
            if (l->buddy() == veld(&dlg, "edtWachtwoord1")) label1 = l;
            if (l->buddy() == veld(&dlg, "edtWachtwoord2")) label2 = l;
        }
        QVERIFY(label1 && label2);
        QCOMPARE(label1->text(), teksten[1]);
        QCOMPARE(label2->text(), teksten[2]);
        QCOMPARE(knop(&dlg, "btnOK")->text(), teksten[3]);
        QCOMPARE(knop(&dlg, "btnCancel")->text(), teksten[4]);
        QVERIFY(knop(&dlg, "btnOK")->isDefault());
        QCOMPARE(veld(&dlg, "edtWachtwoord1")->echoMode(), QLineEdit::Password);
        QCOMPARE(veld(&dlg, "edtWachtwoord2")->echoMode(), QLineEdit::Password);
    }

    void strictStealthOpensTheKeyboardOnEnteringAField() {
        std::vector<Aanroep> aanroepen;
        rv::TInvoerHulp hulp;
        hulp.GStealthMode = [] { return 2; };
        hulp.Keyboard = [&](const QString &caption, QString &tekst, bool masker) {
            aanroepen.push_back({caption, tekst, masker});
            tekst = QStringLiteral("toets%1").arg(aanroepen.size());
            return true;
        };
        rv::TfrmWachtwoord dlg(&m_venster, rv::C_UK, hulp);
        QLineEdit *edt1 = veld(&dlg, "edtWachtwoord1");
        QLineEdit *edt2 = veld(&dlg, "edtWachtwoord2");
        QVERIFY(open(&dlg));
        QTRY_COMPARE(aanroepen.size(), size_t(1));
        QCOMPARE(aanroepen[0].caption, QStringLiteral("Keyboard: Input password"));
        QCOMPARE(aanroepen[0].tekst, QString());
        QVERIFY(aanroepen[0].masker);
        QCOMPARE(edt1->text(), QStringLiteral("toets1"));
        QCOMPARE(edt1->selectedText(), QStringLiteral("toets1"));

        // Entering a field empties it first.
        edt2->setText(QStringLiteral("oud"));
        QTest::keyClick(edt1, Qt::Key_Tab);
        QTRY_COMPARE(aanroepen.size(), size_t(2));
        QCOMPARE(aanroepen[1].caption, QStringLiteral("Keyboard: Input password again"));
        QCOMPARE(aanroepen[1].tekst, QString());
        QCOMPARE(edt2->text(), QStringLiteral("toets2"));

        // The focus the eye gives back is no entering.
        QTest::mousePress(oog(&dlg), Qt::LeftButton);
        QTest::mouseRelease(oog(&dlg), Qt::LeftButton);
        QVERIFY(edt1->hasFocus());
        QCoreApplication::processEvents(); // the event loop turns before a person clicks again
        // The click after the keyboard selects the whole text again, and ends the eye's exemption.
        QTest::mouseClick(edt1, Qt::LeftButton);
        QTRY_COMPARE(edt1->selectedText(), QStringLiteral("toets1"));
        QTest::keyClick(edt1, Qt::Key_Tab);
        QTRY_COMPARE(aanroepen.size(), size_t(3));
        QCOMPARE(aanroepen[2].caption, QStringLiteral("Keyboard: Input password again"));
        QTest::keyClick(edt2, Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_COMPARE(aanroepen.size(), size_t(4));
        QCOMPARE(aanroepen[3].caption, QStringLiteral("Keyboard: Input password"));
    }

    // The keyboard is a window of its own: the dialog becoming active again after it must not reopen it.
    void strictStealthKeyboardWindowDoesNotReopenItself() {
        std::vector<Aanroep> aanroepen;
        QWidget *terug = nullptr;
        rv::TInvoerHulp hulp;
        hulp.GStealthMode = [] { return 2; };
        hulp.Keyboard = [&](const QString &caption, QString &tekst, bool masker) {
            aanroepen.push_back({caption, tekst, masker});
            QDialog toetsenbord(terug);
            ModalAnswer<QDialog> sluit([](QDialog *d) { d->reject(); });
            const bool bevestigd = toetsenbord.exec() == QDialog::Accepted;
            terug->activateWindow(); // as the window manager does
            return bevestigd;
        };
        rv::TfrmWachtwoord dlg(&m_venster, rv::C_NL, hulp);
        terug = &dlg;
        QVERIFY(open(&dlg));
        QTRY_COMPARE(aanroepen.size(), size_t(1));
        QCOMPARE(aanroepen[0].caption, QStringLiteral("Toetsenbord: Voer wachtwoord in"));
        QTRY_VERIFY(dlg.isActiveWindow());
        QLineEdit *edt1 = veld(&dlg, "edtWachtwoord1");
        QVERIFY(edt1->hasFocus());
        QVERIFY(edt1->text().isEmpty());
        QTest::keyClick(edt1, Qt::Key_Tab);
        QTRY_COMPARE(aanroepen.size(), size_t(2));
        QCOMPARE(aanroepen[1].caption, QStringLiteral("Toetsenbord: Voer wachtwoord nogmaals in"));
        dlg.reject();
    }

    void doubleClickOpensTheKeyboardWithTheFieldsText() {
        std::vector<Aanroep> aanroepen;
        rv::TInvoerHulp hulp;
        hulp.Keyboard = [&](const QString &caption, QString &tekst, bool masker) {
            aanroepen.push_back({caption, tekst, masker});
            tekst += QStringLiteral("-erbij");
            return true;
        };
        rv::TfrmWachtwoord dlg(&m_venster, rv::C_NL, hulp);
        QVERIFY(open(&dlg));
        QLineEdit *edt2 = veld(&dlg, "edtWachtwoord2");
        edt2->setText(QStringLiteral("begin"));
        edt2->setCursorPosition(0);
        QTest::mouseDClick(edt2, Qt::LeftButton);
        QCOMPARE(aanroepen.size(), size_t(1));
        QCOMPARE(aanroepen[0].caption, QStringLiteral("Toetsenbord: Voer wachtwoord nogmaals in"));
        QCOMPARE(aanroepen[0].tekst, QStringLiteral("begin"));
        QVERIFY(aanroepen[0].masker);
        QCOMPARE(edt2->text(), QStringLiteral("begin-erbij"));
        QCOMPARE(edt2->cursorPosition(), int(edt2->text().size()));
        QVERIFY(!edt2->hasSelectedText());
    }
};

QTEST_MAIN(TfrmWachtwoordTest)
#include "NewPasswordDialogTest.moc"
