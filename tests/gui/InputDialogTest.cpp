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
    return d->findChild<QLineEdit *>("edtInput");
}
QPushButton *knop(QDialog *d, const char *naam) {
    return d->findChild<QPushButton *>(naam);
}
QToolButton *oog(QDialog *d) {
    return d->findChild<QToolButton *>("KSpeedButton1");
}

// What the dialog showed when it was answered.
struct Gezien {
    QString caption, msg, tekst, ok, cancel;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    bool focusOpVeld = false;
    bool oogZichtbaar = false;
    rv::TfrmInput *dialoog = nullptr;
};

// Calls InputForm; the answer sees the dialog, then ends it: "ok" after typing typ, "cancel", "escape" or "close".
bool vraag(QWidget *parent, bool Msk, QString &S, const QString &manier, const QString &typ = {},
           Gezien *gezien = nullptr, int VTaal = rv::C_NL, const rv::TInvoerHulp &hulp = {}) {
    bool beantwoord = false;
    ModalAnswer<rv::TfrmInput> antwoord([&](rv::TfrmInput *d) {
        if (gezien) {
            *gezien = {d->windowTitle(),
                       d->findChild<QLabel *>("lblMsg")->text(),
                       edtInput(d)->text(),
                       knop(d, "btnOK")->text(),
                       knop(d, "btnCancel")->text(),
                       edtInput(d)->echoMode(),
                       d->focusWidget() == edtInput(d),
                       oog(d)->isVisibleTo(d),
                       d};
        }
        if (manier == "ok") {
            edtInput(d)->setText(QString());
            QTest::keyClicks(edtInput(d), typ);
            QTest::mouseClick(knop(d, "btnOK"), Qt::LeftButton);
        } else if (manier == "enter") {
            QTest::keyClick(edtInput(d), Qt::Key_Return);
        } else if (manier == "cancel") {
            QTest::mouseClick(knop(d, "btnCancel"), Qt::LeftButton);
        } else if (manier == "escape") {
            QTest::keyClick(edtInput(d), Qt::Key_Escape);
        } else {
            d->close();
        }
        beantwoord = true;
    });
    const bool uit = rv::InputForm(parent, VTaal, QStringLiteral("Groep hernoemen"),
                                   QStringLiteral("Geef nieuwe naam:"), Msk, S, hulp);
    if (!beantwoord) qWarning("the input dialog never came");
    return beantwoord && uit;
}

} // namespace

class TfrmInputTest : public QObject {
    Q_OBJECT
    QWidget m_venster;

private slots:
    void initTestCase() {
        m_venster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_venster));
    }

    void showsTheQuestionAndTheStartText() {
        QString S = QStringLiteral("Bank");
        Gezien gezien;
        QVERIFY(vraag(&m_venster, false, S, "enter", {}, &gezien, rv::C_UK));
        QCOMPARE(S, QStringLiteral("Bank"));
        QCOMPARE(gezien.caption, QStringLiteral("Groep hernoemen"));
        QCOMPARE(gezien.msg, QStringLiteral("Geef nieuwe naam:"));
        QCOMPARE(gezien.tekst, QStringLiteral("Bank"));
        QCOMPARE(gezien.ok, QStringLiteral("OK"));
        QCOMPARE(gezien.cancel, QStringLiteral("Cancel"));
        QVERIFY(gezien.focusOpVeld);
        QCOMPARE(gezien.dialoog->parentWidget(), &m_venster);
    }

    void endings_data() {
        QTest::addColumn<QString>("manier");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<bool>("verwacht");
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
        QFETCH(QString, manier);
        QFETCH(QString, typ);
        QFETCH(bool, verwacht);
        QFETCH(QString, S);
        QString invoer = QStringLiteral("Bank");
        Gezien gezien;
        QCOMPARE(vraag(&m_venster, false, invoer, manier, typ, &gezien), verwacht);
        QCOMPARE(invoer, S);
        // The field keeps nothing once the dialog is closed.
        QVERIFY(edtInput(gezien.dialoog)->text().isEmpty());
    }

    // OK and every kind of cancel write their debug entries while the dialog is still open and once it is closed.
    void okAndCancelWriteDebugEntriesAroundTheClosing_data() {
        QTest::addColumn<QString>("manier");
        QTest::addColumn<QString>("Pr");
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
        QFETCH(QString, manier);
        QFETCH(QString, Pr);
        QStringList entries;
        rv::TInvoerHulp hulp;
        hulp.DebugGen = [&](const char *pr, const char *msg) {
            const bool open = QApplication::activeModalWidget() != nullptr;
            entries << QString::fromLatin1(pr) + ": " + msg + (open ? " (open)" : " (closed)");
        };
        QString S = QStringLiteral("Bank");
        vraag(&m_venster, false, S, manier, "Werk", nullptr, rv::C_NL, hulp);
        QCOMPARE(entries, (QStringList{Pr + ": before Close (open)", Pr + ": after Close (closed)"}));
    }

    // One dialog serves both calls; the second call's cancel must not return the first call's text.
    void secondCallClosedGivesNothingOfTheFirst() {
        QString S;
        Gezien eerste, tweede;
        QVERIFY(vraag(&m_venster, true, S, "ok", "Geheim-1", &eerste));
        QCOMPARE(S, QStringLiteral("Geheim-1"));
        QString S2 = QStringLiteral("start");
        QVERIFY(!vraag(&m_venster, true, S2, "close", {}, &tweede));
        QVERIFY(S2.isEmpty());
        QCOMPARE(tweede.dialoog, eerste.dialoog);
        QCOMPARE(tweede.tekst, QStringLiteral("start"));
    }

    void maskAndEyeFollowEachCall() {
        QString S = QStringLiteral("geheim");
        Gezien gezien;
        QVERIFY(vraag(&m_venster, true, S, "enter", {}, &gezien));
        QCOMPARE(gezien.echo, QLineEdit::Password);
        QVERIFY(gezien.oogZichtbaar);

        S = QStringLiteral("zichtbaar");
        QVERIFY(vraag(&m_venster, false, S, "enter", {}, &gezien));
        QCOMPARE(gezien.echo, QLineEdit::Normal);
        QVERIFY(!gezien.oogZichtbaar);

        S.clear();
        QVERIFY(vraag(&m_venster, true, S, "enter", {}, &gezien));
        QCOMPARE(gezien.echo, QLineEdit::Password);
        QVERIFY(!gezien.oogZichtbaar);
    }

    void eyeVisibleWhileMaskedFieldHasText() {
        bool getest = false;
        ModalAnswer<rv::TfrmInput> antwoord([&](rv::TfrmInput *d) {
            QLineEdit *edt = edtInput(d);
            QToolButton *eye = oog(d);
            const bool leegVerborgen = !eye->isVisibleTo(d);
            QTest::keyClicks(edt, "p");
            const bool zichtbaar = eye->isVisibleTo(d);
            QTest::mousePress(eye, Qt::LeftButton);
            const bool helder = edt->echoMode() == QLineEdit::Normal;
            QTest::mouseRelease(eye, Qt::LeftButton);
            const bool gemaskeerd = edt->echoMode() == QLineEdit::Password;
            QTest::keyClick(edt, Qt::Key_Backspace);
            getest = leegVerborgen && zichtbaar && helder && gemaskeerd && !eye->isVisibleTo(d) &&
                     eye->focusPolicy() == Qt::NoFocus;
            d->reject();
        });
        QString S;
        rv::InputForm(&m_venster, rv::C_NL, QStringLiteral("PIN"), QStringLiteral("Pincode:"), true, S);
        QVERIFY(antwoord.answered());
        QVERIFY(getest);
    }

    void keyboardGetsTheMessageAndTheMask_data() {
        QTest::addColumn<bool>("strikt");
        QTest::addColumn<bool>("Msk");
        QTest::newRow("double-click, masked") << false << true;
        QTest::newRow("double-click, plain") << false << false;
        QTest::newRow("strict stealth") << true << true;
    }

    void keyboardGetsTheMessageAndTheMask() {
        QFETCH(bool, strikt);
        QFETCH(bool, Msk);
        QStringList captions, teksten;
        QList<bool> maskers;
        rv::TInvoerHulp hulp;
        if (strikt) hulp.GStealthMode = [] { return 2; };
        hulp.Keyboard = [&](const QString &caption, QString &tekst, bool masker) {
            captions << caption;
            teksten << tekst;
            maskers << masker;
            tekst = QStringLiteral("getypt");
            return true;
        };
        ModalAnswer<rv::TfrmInput> antwoord([&](rv::TfrmInput *d) {
            if (!strikt) QTest::mouseDClick(edtInput(d), Qt::LeftButton);
            QTRY_COMPARE(captions.size(), 1);
            QTest::mouseClick(knop(d, "btnOK"), Qt::LeftButton);
        });
        QString S = QStringLiteral("begin");
        QVERIFY(rv::InputForm(&m_venster, rv::C_UK, QStringLiteral("PIN"), QStringLiteral("Pincode:"), Msk, S, hulp));
        QVERIFY(antwoord.answered());
        QCOMPARE(S, QStringLiteral("getypt"));
        QCOMPARE(captions, QStringList{QStringLiteral("Keyboard: Pincode:")});
        // Not emptied first, even in strict stealth mode.
        QCOMPARE(teksten, QStringList{QStringLiteral("begin")});
        QCOMPARE(maskers, QList<bool>{Msk});
    }
};

QTEST_MAIN(TfrmInputTest)
#include "InputDialogTest.moc"
