#include "gui/dialogs/MessageBoxes.h"

#include "ModalAnswer.h"
#include "app/TextTable.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using rv::test::ModalAnswer;

namespace {

QPushButton *knop(QMessageBox *box, const QString &tekst) {
    for (QAbstractButton *b : box->buttons())
        if (b->text() == tekst) return qobject_cast<QPushButton *>(b);
    return nullptr;
}

} // namespace

class MessageBoxesTest : public QObject {
    Q_OBJECT
    QWidget m_venster;

private slots:
    void initTestCase() {
        m_venster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_venster));
    }

    void toonBerichtShowsThePlainTextUnderTheProgramName() {
        QString caption, tekst;
        int knoppen = 0;
        QMessageBox::Icon icoon = QMessageBox::Critical;
        ModalAnswer<QMessageBox> antwoord([&](QMessageBox *box) {
            caption = box->windowTitle();
            tekst = box->text();
            knoppen = static_cast<int>(box->buttons().size());
            icoon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        rv::ToonBericht(&m_venster, QStringLiteral("Bestand bewaard."));
        QVERIFY(antwoord.answered());
        QCOMPARE(caption, QStringLiteral("Rudavadu"));
        QCOMPARE(tekst, QStringLiteral("Bestand bewaard."));
        QCOMPARE(knoppen, 1);
        QCOMPARE(icoon, QMessageBox::NoIcon);
    }

    void vraagBevestigingIsTrueOnlyForYes_data() {
        QTest::addColumn<int>("VTaal");
        QTest::addColumn<QString>("manier");
        QTest::addColumn<bool>("verwacht");
        QTest::newRow("yes clicked") << rv::C_UK << "Yes" << true;
        QTest::newRow("ja clicked") << rv::C_NL << "Ja" << true;
        QTest::newRow("no clicked") << rv::C_UK << "No" << false;
        QTest::newRow("enter takes the default") << rv::C_UK << "enter" << false;
        QTest::newRow("escape") << rv::C_NL << "escape" << false;
        QTest::newRow("close box") << rv::C_NL << "close" << false;
    }

    void vraagBevestigingIsTrueOnlyForYes() {
        QFETCH(int, VTaal);
        QFETCH(QString, manier);
        QFETCH(bool, verwacht);
        ModalAnswer<QMessageBox> antwoord([&](QMessageBox *box) {
            if (manier == "enter")
                // To the widget that has the focus, as the keyboard would.
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
            else if (manier == "escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (manier == "close")
                box->close();
            else
                knop(box, manier)->click();
        });
        const bool uit = rv::VraagBevestiging(&m_venster, VTaal, QStringLiteral("Vraag"), QStringLiteral("Zeker?"));
        QVERIFY(antwoord.answered());
        QCOMPARE(uit, verwacht);
    }

    void vraagBevestigingShowsTheQuestionInTheGivenLanguage_data() {
        QTest::addColumn<int>("VTaal");
        QTest::addColumn<QString>("ja");
        QTest::addColumn<QString>("nee");
        QTest::newRow("Dutch") << rv::C_NL << "Ja"
                               << "Nee";
        QTest::newRow("English") << rv::C_UK << "Yes"
                                 << "No";
    }

    void vraagBevestigingShowsTheQuestionInTheGivenLanguage() {
        QFETCH(int, VTaal);
        QFETCH(QString, ja);
        QFETCH(QString, nee);
        QStringList teksten;
        QString caption, vraag, standaard;
        bool neeIsEscape = false;
        QMessageBox::Icon icoon = QMessageBox::NoIcon;
        ModalAnswer<QMessageBox> antwoord([&](QMessageBox *box) {
            for (QAbstractButton *b : box->buttons())
                teksten << b->text();
            caption = box->windowTitle();
            vraag = box->text();
            icoon = box->icon();
            standaard = box->defaultButton() ? box->defaultButton()->text() : QString();
            neeIsEscape = box->escapeButton() == knop(box, nee);
            knop(box, nee)->click();
        });
        rv::VraagBevestiging(&m_venster, VTaal, QStringLiteral("Verwijderen"), QStringLiteral("Item verwijderen?"));
        QVERIFY(antwoord.answered());
        QCOMPARE(teksten.size(), 2);
        QVERIFY(teksten.contains(ja));
        QVERIFY(teksten.contains(nee));
        QCOMPARE(caption, QStringLiteral("Verwijderen"));
        QCOMPARE(vraag, QStringLiteral("Item verwijderen?"));
        QCOMPARE(icoon, QMessageBox::Question);
        QCOMPARE(standaard, nee);
        QVERIFY(neeIsEscape);
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "MessageBoxesTest.moc"
