/*
 * Shows a freshly built main window and checks that its title marks it as a new, unsaved file.
 */
#include "app/widgets/MainWindow.h"

#include <QtTest>

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startsAsANewFile() {
        rv::TForm1 venster;
        venster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&venster));
        QCOMPARE(venster.windowTitle(), QStringLiteral("Rudavadu [new file]"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
