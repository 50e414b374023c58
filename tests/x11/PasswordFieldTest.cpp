#include "gui/vault/PasswordField.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest>

// On a real X server a line edit publishes what the mouse selects as the primary selection; the password field must
// not, even with the password shown in the clear.
class PasswordFieldTest : public QObject {
    Q_OBJECT

    // Selects the whole text with the mouse as a user would (press at the start, release at the end) and returns
    // what the X server then hands out as the primary selection.
    static QString selectWithTheMouse(QLineEdit &field) {
        field.show();
        if (!QTest::qWaitForWindowExposed(&field)) return QStringLiteral("<not shown>");
        field.setFocus();
        const int y = field.height() / 2;
        QTest::mousePress(&field, Qt::LeftButton, {}, QPoint(2, y));
        QTest::mouseMove(&field, QPoint(field.width() - 2, y));
        QTest::mouseRelease(&field, Qt::LeftButton, {}, QPoint(field.width() - 2, y));
        QTest::qWait(0);
        return QGuiApplication::clipboard()->text(QClipboard::Selection);
    }

private slots:
    void initTestCase() { QVERIFY(QGuiApplication::clipboard()->supportsSelection()); }

    // The test can see a selection at all: a plain line edit publishes its selected text.
    void aPlainFieldPublishesItsSelection() {
        QLineEdit field;
        field.resize(300, 30);
        field.setText(QStringLiteral("gewone-tekst"));
        QTRY_COMPARE(selectWithTheMouse(field), QStringLiteral("gewone-tekst"));
    }

    void aPasswordShownInTheClearStaysOutOfThePrimarySelection() {
        QGuiApplication::clipboard()->setText(QStringLiteral("vooraf"), QClipboard::Selection);
        rv::PasswordField field;
        field.resize(300, 30);
        field.setEchoMode(QLineEdit::Normal);
        field.setText(QStringLiteral("Nieuw-Geheim-7"));
        const QString selection = selectWithTheMouse(field);
        QVERIFY(field.hasSelectedText());
        QCOMPARE(field.selectedText(), QStringLiteral("Nieuw-Geheim-7"));
        QVERIFY(!selection.contains(QStringLiteral("Geheim")));
        QVERIFY(!QGuiApplication::clipboard()->ownsSelection());

        // Selecting by keyboard (Shift+Home) neither.
        field.setCursorPosition(field.text().size());
        QTest::keyClick(&field, Qt::Key_Home, Qt::ShiftModifier);
        QVERIFY(field.hasSelectedText());
        QVERIFY(!QGuiApplication::clipboard()->text(QClipboard::Selection).contains(QStringLiteral("Geheim")));
    }
};

QTEST_MAIN(PasswordFieldTest)
#include "PasswordFieldTest.moc"
