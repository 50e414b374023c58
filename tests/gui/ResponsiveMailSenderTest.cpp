/*
 * Checks that ResponsiveMailSender runs a blocking MailSender::send on another thread while the Qt
 * event loop keeps turning. It also checks that a wait cursor shows during the send, that keys
 * typed meanwhile are dropped, and that the inner sender's failure comes back unchanged.
 */
#include "gui/protection/ResponsiveMailSender.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace rv {
namespace {

// A mail server that takes its time and then refuses.
class SlowSender : public MailSender {
public:
    Status send(const MailServer &server, const MailMessage &message) override {
        thread = std::this_thread::get_id();
        // The 200 ms sleep against the 10 ms ticker leaves room for many ticks, and the test asks
        // for only 3.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return fail(ErrorCode::Refused, server.host + " refused " + message.to);
    }
    std::thread::id thread;
};

TEST(ResponsiveMailSender, TheWindowLivesWhileASlowServerAnswersButTakesNoInput) {
    QLineEdit field;
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.setFocus();

    SlowSender slow;
    ResponsiveMailSender sender(slow);
    int ticks = 0;
    bool busyCursor = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        // The check is sticky: one tick that sees the wait cursor is enough, and restoring the
        // cursor after the send does not undo it.
        busyCursor =
            busyCursor || (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        // Each tick types into the focused field, so an empty field afterwards means every one of
        // those keys was swallowed.
        QTest::keyClick(&field, Qt::Key_A);
    });
    ticker.start(10);
    const Status sent = sender.send({.host = "mail.example"}, {.to = "safe@example.org"});
    ticker.stop();

    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(sent.error().code, ErrorCode::Refused);
    EXPECT_EQ(sent.error().detail, "mail.example refused safe@example.org");
    EXPECT_NE(slow.thread, std::this_thread::get_id());
    EXPECT_GE(ticks, 3) << "the event loop goes on during the send";
    EXPECT_TRUE(busyCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(field.text(), "") << "typing during the send is dropped";
    // A key typed after the send reaches the field, so the input block ends with the send.
    QTest::keyClick(&field, Qt::Key_B);
    EXPECT_EQ(field.text(), "b");
}

} // namespace
} // namespace rv
