/*
 * Tests the login run wired into the main window. A double-click, the Login button or the context
 * entry makes the window open the item's address, wait, then type the user name, key 9, the
 * password and key 13 through fake input, window, sleeper and browser ports that all write to one
 * Journal. LoginWiring builds the window with those ports, fills group "Bank" with a addressed
 * item "Sparen" and an address-less "Leeg", and chooses "Sparen". The last test drives GuiSleeper
 * with RunInputBlock directly: timers keep running during a wait while key and mouse input is
 * dropped, even input posted just before the block is lifted.
 */
#include "gui/MainWindowFixture.h"

#include "app/TextTable.h"
#include "fakes/FakeBrowser.h"
#include "fakes/FakeInputInjector.h"
#include "fakes/FakeSleeper.h"
#include "fakes/FakeWindowSystem.h"
#include "gui/login/GuiSleeper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace rv {
namespace {

using namespace test;

// The main window with recording login ports and an item chosen in the lists.
class LoginWiring : public MainWindowFixture {
protected:
    Journal journal;
    FakeInputInjector input;
    FakeWindowSystem windows;
    FakeSleeper sleeper;
    FakeBrowser browser;

    void SetUp() override {
        // All four fakes share one Journal, so the tests can check the order of open, sleep, type
        // and key steps across ports, not just each port's own steps.
        input.journal = windows.journal = sleeper.journal = browser.journal = &journal;
        // Written before the window is made, so it starts in English; the caption and question
        // text checked below are the English ones.
        writeFile(cfg(), "[LANGUAGE]\nTaal=UK\n");
        window = std::make_unique<MainWindow>(AppPorts{store,
                                                       clock,
                                                       clipboard,
                                                       config.path(),
                                                       {"rudavadu"},
                                                       &prompter,
                                                       &http,
                                                       nullptr,
                                                       {&input, &windows, &sleeper, &browser}});
        window->show();
        // A fatal assertion in SetUp skips the test body, so no test runs against a window that
        // never finished starting.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isStarted(); }, 10000));
        Vault &v = window->app().vault;
        v.groups = {{"Bank"}};
        // "Leeg" has no URL; AnItemWithoutAddressDoesNothing relies on that to check that every
        // login trigger does nothing for it.
        v.items = {{.groupName = "Bank",
                    .itemName = "Sparen",
                    .URL = "https://bank.example",
                    .userName = "an",
                    .password = "pw"},
                   {.groupName = "Bank", .itemName = "Leeg", .userName = "niemand", .password = "pw"}};
        // The vault was filled by direct assignment, so the lists must reload before the entries
        // can be chosen by name.
        view()->reload();
        ASSERT_TRUE(selectName(groupList(), "Bank"));
        ASSERT_TRUE(selectName(itemList(), "Sparen"));
        // Drops whatever startup put in the prompter, so each test counts only its own questions
        // and messages.
        prompter.questions.clear();
        prompter.messages.clear();
    }

    void doubleClickItem(const QString &name) {
        ASSERT_TRUE(selectName(itemList(), name));
        const QRect r = itemList()->visualRect(itemList()->currentIndex());
        // What the system delivers for a double-click: press, release, double-click, release.
        QWidget *list = itemList()->viewport();
        QTest::mouseClick(list, Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list, Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(list, Qt::LeftButton, {}, r.center());
    }

    // Queues one HTTP 200 answer per run; InputDuringARunIsDroppedAndStartsNoSecondRun checks that
    // a run sends exactly one request.
    void answerHttp() { http.answers = {HttpResponse{200, {}}}; }
};

TEST_F(LoginWiring, DoubleClickAsksFirstFromMessageLevelTwo) {
    const struct {
        int level;
        bool asked;
        bool yes;
    } cases[] = {{2, true, false}, {2, true, true}, {1, false, true}, {0, false, true}};
    for (const auto &c : cases) {
        window->app().settings.messageLevel = c.level;
        journal.clear();
        prompter.questions.clear();
        answerHttp();
        // An answer is queued only when a question is expected, so no leftover answer carries into
        // the next case.
        if (c.asked) prompter.yes(c.yes);
        doubleClickItem("Sparen");
        ASSERT_EQ(prompter.questions.size(), c.asked ? 1u : 0u) << c.level;
        if (c.asked) {
            EXPECT_EQ(prompter.questions[0].caption, "CONFIRMATION");
            EXPECT_EQ(prompter.questions[0].text, "Do you want to logon?");
        }
        const Journal played{
            "open https://bank.example", "sleep 1000", "type a", "type n", "key 9", "type p", "type w", "key 13"};
        EXPECT_EQ(journal, c.yes ? played : Journal{}) << c.level << (c.yes ? "" : ": No does nothing");
    }
}

TEST_F(LoginWiring, ButtonAndContextEntryLogInWithTheFieldsAsTheyStand) {
    window->app().settings.messageLevel = 2; // only the double-click asks
    userNameField()->setText("bo");          // edited, not yet stored
    answerHttp();
    // Types "b", "o" rather than "a", "n": the run reads the field as edited, not the stored item.
    QTest::mouseClick(child<QToolButton>("loginButton"), Qt::LeftButton);
    EXPECT_EQ(journal, (Journal{"open https://bank.example", "sleep 1000", "type b", "type o", "key 9", "type p",
                                "type w", "key 13"}));
    // After the run, the button shows its caption "Logon" again.
    EXPECT_EQ(child<QToolButton>("loginButton")->text(), "Logon");

    journal.clear();
    answerHttp();
    loginAction()->trigger();
    EXPECT_EQ(journal.front(), "open https://bank.example");
    // The context entry logs in without asking, even at message level 2.
    EXPECT_TRUE(prompter.questions.empty());
}

TEST_F(LoginWiring, AnItemWithoutAddressDoesNothing) {
    window->app().settings.messageLevel = 2;
    doubleClickItem("Leeg");
    QTest::mouseClick(child<QToolButton>("loginButton"), Qt::LeftButton);
    loginAction()->trigger();
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(http.requests.empty());
    // None of the three triggers asks, shows a message, sends a request or records a single step.
    EXPECT_EQ(journal, Journal{});
}

TEST_F(LoginWiring, InputDuringARunIsDroppedAndStartsNoSecondRun) {
    window->app().settings.messageLevel = 0;
    QLineEdit *search = searchField();
    // Runs inside the fake wait, so this key and second click arrive while the first run is still
    // in progress.
    sleeper.during = [&] {
        // The user types into the window and clicks Login again while the run waits.
        QCoreApplication::postEvent(search, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
        QTest::mouseClick(child<QToolButton>("loginButton"), Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    answerHttp();
    QTest::mouseClick(child<QToolButton>("loginButton"), Qt::LeftButton);
    // One open and one request prove the click during the wait started no second run; the empty
    // search field proves the typed x was dropped.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "open https://bank.example"), 1);
    EXPECT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(search->text(), "");

    // After the run the window takes input again.
    sleeper.during = nullptr;
    // Once the run has ended, key input reaches the field again.
    QTest::keyClick(search, Qt::Key_Y);
    EXPECT_EQ(search->text(), "y");
}

TEST(GuiSleeper, WaitsWithTheWindowAliveButItsInputDropped) {
    QWidget w;
    auto *field = new QLineEdit(&w);
    auto *button = new QPushButton(QStringLiteral("OK"), &w);
    button->move(0, 40);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    field->setFocus();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    RunInputBlock block;
    GuiSleeper sleeper;
    // Blocked before the wait, so every tick's key and click below must be swallowed.
    block.setBlocked(true);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        QTest::keyClick(field, Qt::Key_A);
        QTest::mouseClick(button, Qt::LeftButton);
    });
    ticker.start(10);
    QElapsedTimer clock;
    clock.start();
    // At a 10 ms tick, 150 ms of waiting should give at least 3 ticks; fewer would mean the
    // sleeper stopped the event loop instead of only dropping input.
    sleeper.sleep(std::chrono::milliseconds(150));
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_GE(ticks, 3) << "timers go on while the sleeper waits";
    ticker.stop();
    // Queued at the end of the run: dropped, not delivered after it.
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b"));
    // The key posted above is still queued when the block lifts; processEvents then delivers it,
    // and the empty field shows it was discarded anyway.
    block.setBlocked(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(clicks, 0);

    // After the block, a fresh key and click land: the field reads "c" and the click count is 1.
    QTest::keyClick(field, Qt::Key_C);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(field->text(), "c");
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace rv
