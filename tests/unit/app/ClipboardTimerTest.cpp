/*
 * Checks that ClipboardTimer puts a password on the clipboard marked secret and wipes it once 30
 * seconds have passed, but only while the clipboard still holds that exact copy. The fixture
 * drives a fake clipboard and a fake clock, so time moves only when a test sets it. Each firing
 * returns the milliseconds still to wait, or 0 when nothing is pending. It also reports through
 * its out-parameter whether it emptied the clipboard. Calls follow the real order: copy, move the
 * clock, then fire.
 */
#include "app/ClipboardTimer.h"

#include "fakes/FakeClipboard.h"
#include "fakes/FakeClock.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

class ClipboardTimerTest : public ::testing::Test {
protected:
    test::FakeClipboard clipboard;
    FakeClock clock;
    // Members are built in declaration order, so clipboard and clock exist before the timer takes
    // them.
    ClipboardTimer wiper{clipboard, clock};
    // Captured once at construction; every firing in the tests is an offset in seconds from this
    // moment.
    const QDateTime start = clock.fixedNow;

    // Moves the clock to the given second after the start and lets clipboardTimer fire.
    int fire(int second, bool &removed) {
        clock.fixedNow = start.addSecs(second);
        // The returned wait is the next interval to arm, so a timer that fires early reports the
        // remainder instead of wiping.
        return wiper.clipboardTimerFired(removed);
    }
};

TEST_F(ClipboardTimerTest, RemovesThePasswordAfter30SecondsMarkedSecret) {
    EXPECT_EQ(wiper.copyPassword("geheim"), 30000);
    EXPECT_EQ(clipboard.content, "geheim");
    EXPECT_TRUE(clipboard.secret);
    EXPECT_TRUE(wiper.passwordOnClipboard());

    bool removed = true;
    // Copied at 0 s with a 30 s wait: 30000 - 10 * 1000 = 20000 ms are left.
    EXPECT_EQ(fire(10, removed), 20000); // fired early: wait for the rest
    EXPECT_FALSE(removed);
    EXPECT_EQ(clipboard.content, "geheim");

    EXPECT_EQ(fire(30, removed), 0);
    EXPECT_TRUE(removed);
    EXPECT_EQ(clipboard.content, "");
    EXPECT_FALSE(wiper.passwordOnClipboard());

    // The write count is recorded so the next firing can be shown to touch the clipboard not at
    // all.
    const int setCalls = clipboard.setCalls;
    EXPECT_EQ(fire(60, removed), 0); // nothing pending any more
    EXPECT_FALSE(removed);
    EXPECT_EQ(clipboard.setCalls, setCalls);
}

TEST_F(ClipboardTimerTest, AFieldCopiedWithinTheWaitStays) {
    wiper.copyPassword("geheim");
    clock.fixedNow = start.addSecs(5);
    wiper.copyText("https://bank.example.com");
    EXPECT_FALSE(clipboard.secret);
    EXPECT_FALSE(wiper.passwordOnClipboard());

    bool removed = true;
    EXPECT_EQ(fire(30, removed), 0);
    EXPECT_FALSE(removed);
    EXPECT_EQ(clipboard.content, "https://bank.example.com");
}

TEST_F(ClipboardTimerTest, LeavesWhatAnotherProgramCopiedAlone) {
    wiper.copyPassword("geheim");
    // The content differs from the copied password by one trailing space, so a prefix match would
    // wrongly wipe it.
    clipboard.setText("geheim ", false); // another program, with text that merely starts alike
    const int setCalls = clipboard.setCalls;
    bool removed = true;
    EXPECT_EQ(fire(30, removed), 0);
    EXPECT_FALSE(removed);
    EXPECT_FALSE(wiper.passwordOnClipboard());
    EXPECT_EQ(clipboard.content, "geheim ");
    EXPECT_EQ(clipboard.setCalls, setCalls);
}

TEST_F(ClipboardTimerTest, ASecondPasswordCopyRestartsTheWait) {
    wiper.copyPassword("eerste");
    clock.fixedNow = start.addSecs(20);
    EXPECT_EQ(wiper.copyPassword("tweede"), 30000);
    EXPECT_TRUE(clipboard.secret);

    bool removed = true;
    // The second copy at 20 s moves the deadline to 50 s; at 30 s, 50 - 30 = 20 s remain, giving
    // 20000.
    EXPECT_EQ(fire(30, removed), 20000); // the timer of the first copy fires
    EXPECT_FALSE(removed);
    EXPECT_EQ(clipboard.content, "tweede");
    // At 49 s, 50 - 49 = 1 s remains, giving 1000.
    EXPECT_EQ(fire(49, removed), 1000);
    EXPECT_EQ(fire(50, removed), 0);
    EXPECT_TRUE(removed);
    EXPECT_EQ(clipboard.content, "");
}

TEST_F(ClipboardTimerTest, AnEmptyPasswordIsClearedAgain) {
    wiper.copyPassword("");
    const int setCalls = clipboard.setCalls;
    bool removed = false;
    EXPECT_EQ(fire(30, removed), 0);
    EXPECT_TRUE(removed);
    // An empty password still counts as a pending copy and costs exactly one more clipboard write
    // when cleared.
    EXPECT_EQ(clipboard.setCalls, setCalls + 1);
    EXPECT_EQ(clipboard.content, "");
}

} // namespace
} // namespace rv
