// A paste in a login run: the program puts a value on the X clipboard, sends Ctrl+V and waits; the browser then asks
// the program for the text. The wait must go on answering such requests, or the paste gets nothing. Run on a real X
// server (with-xvfb.sh); the reader is this program started again with --print-clipboard.

#include "gui/login/GuiSleeper.h"
#include "platform/qt/QtClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <iostream>

namespace rv {
namespace {

QString self;

TEST(PasteWait, TheClipboardIsServedWhileTheRunWaits) {
    QtClipboard clipboard;
    clipboard.setText("Geheim|42 ë", true);
    QProcess reader;
    reader.start(self, {QStringLiteral("--print-clipboard")});
    ASSERT_TRUE(reader.waitForStarted());
    GuiSleeper sleeper;
    QElapsedTimer clock;
    clock.start();
    while (reader.state() != QProcess::NotRunning && clock.elapsed() < 20000)
        sleeper.sleep(std::chrono::milliseconds(50));
    ASSERT_EQ(reader.state(), QProcess::NotRunning);
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()), QStringLiteral("Geheim|42 ë"));
    // Well inside the time a reader waits for an owner that does not answer.
    EXPECT_LT(clock.elapsed(), 3000);
}

} // namespace
} // namespace rv

int main(int argc, char **argv) {
    if (argc > 1 && std::string(argv[1]) == "--print-clipboard") {
        QGuiApplication app(argc, argv);
        std::cout << QGuiApplication::clipboard()->text().toStdString();
        return 0;
    }
    QApplication app(argc, argv);
    rv::self = QCoreApplication::applicationFilePath();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
