#include "gui/MainWindowFixture.h"

#include "app/ScreenLock.h"
#include "app/TextTable.h"
#include "gui/protection/LockPanel.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>

#include <condition_variable>
#include <mutex>

namespace rv {
namespace {

using namespace test;

const std::string NewsPathNl = "/wp-content/uploads/rudavadu/versie.info.nl.txt";
const std::string NewsPathUk = "/wp-content/uploads/rudavadu/versie.info.uk.txt";

class ScreenLockTest : public MainWindowFixture {
protected:
    ScreenLock &lock() { return window->screenLock(); }
    QWidget *lockPanel() const { return child<QWidget>("lockPanel"); }
    QLineEdit *pinField() const { return child<QLineEdit>("pinField"); }
    QPushButton *unlockButton() const { return child<QPushButton>("unlockButton"); }
    QPlainTextEdit *news() const { return child<QPlainTextEdit>("lockNews"); }
    QLabel *linkLine() const { return child<QLabel>("lockLinkLine"); }
    QAction *lockAction() const { return child<QAction>("lockAction"); }
    QAction *lockPinAction() const { return child<QAction>("lockPinAction"); }
    QWidget *vaultSplitter() const { return child<QWidget>("vaultSplitter"); }

    // Automatic locking on after minutes, as the settings dialog's OK leaves it.
    void protect(int minutes, bool onMinimize = false) {
        window->app().settings.pinProtect = true;
        window->app().settings.protectMinutes = minutes;
        window->app().settings.pinMinimize = onMinimize;
        lock().settingsChanged();
    }
    void later(int seconds) { clock.fixedNow = clock.fixedNow.addSecs(seconds); }
    void typePin(const QString &pin) {
        pinField()->setFocus();
        QTest::keyClicks(pinField(), pin);
        QTest::mouseClick(unlockButton(), Qt::LeftButton);
    }
    void waitForNews() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !news()->toPlainText().isEmpty(); }, 5000));
    }
    bool locked() { return lock().isLocked(); }
};

// Idle time through the clock: the tick locks once the minutes have passed since the last input, and any input
// starts the countdown anew.
TEST_F(ScreenLockTest, IdleTimeLocksAndInputRestartsTheCountdown) {
    start();
    EXPECT_FALSE(lock().idleTimer().isActive()) << "automatic locking is off by default";
    lock().idleTick();
    later(3600);
    lock().idleTick();
    EXPECT_FALSE(locked());

    protect(1);
    EXPECT_TRUE(lock().idleTimer().isActive());
    EXPECT_EQ(lock().idleTimer().interval(), 10000);
    later(50);
    lock().idleTick();
    EXPECT_FALSE(locked());
    QTest::keyClick(window.get(), Qt::Key_Shift); // input at 50 s
    later(10);
    lock().idleTick(); // takes the input's time
    later(55);
    lock().idleTick();
    EXPECT_FALSE(locked()) << "65 s after start, 55 s after the input";
    QTest::mouseMove(groupList()->viewport(), QPoint(5, 5));
    QTest::mouseMove(groupList()->viewport(), QPoint(9, 9));
    lock().idleTick();
    later(59);
    lock().idleTick();
    EXPECT_FALSE(locked());
    later(1);
    lock().idleTick();
    EXPECT_TRUE(locked());
    EXPECT_FALSE(lock().idleTimer().isActive()) << "no countdown while locked";

    // Unlocking starts a fresh countdown with the timer running again.
    typePin("0000");
    ASSERT_FALSE(locked());
    EXPECT_TRUE(lock().idleTimer().isActive());
    later(59);
    lock().idleTick();
    EXPECT_FALSE(locked());

    // New settings restart the countdown; automatic locking off stops the timer.
    protect(5);
    later(4 * 60);
    lock().idleTick();
    EXPECT_FALSE(locked());
    window->app().settings.pinProtect = false;
    lock().settingsChanged();
    EXPECT_FALSE(lock().idleTimer().isActive());
    later(3600);
    lock().idleTick();
    EXPECT_FALSE(locked());

    // The timer's own ticks lock (at a pace the test sets).
    protect(1);
    later(120);
    lock().idleTimer().start(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return locked(); }, 5000));
}

// The PIN opens the lock exactly: case and every character count, and a wrong one only clears the field.
TEST_F(ScreenLockTest, OnlyTheExactPinUnlocks) {
    const std::string path = makeVault("prive.zvk"); // PIN 86421357
    writeFile(cfg(), "[FILE]\nName=" + path + "\n");
    prompter.secret(password);
    start();
    window->app().vault.pin = "abcd";
    lockAction()->trigger();
    ASSERT_TRUE(locked());
    EXPECT_EQ(QApplication::focusWidget(), pinField());

    for (const char *wrong : {"ABCD", "abc", "abcde", "", " abcd"}) {
        typePin(QString::fromUtf8(wrong));
        EXPECT_TRUE(locked()) << wrong;
        EXPECT_TRUE(pinField()->text().isEmpty());
    }
    EXPECT_EQ(prompter.messages, std::vector<std::string>(5, "Geen juiste pincode!"));
    EXPECT_FALSE(vaultSplitter()->isVisible());

    // Enter in the field presses Unlock.
    pinField()->setFocus();
    QTest::keyClicks(pinField(), "abcd");
    QTest::keyClick(pinField(), Qt::Key_Return);
    EXPECT_FALSE(locked());
    EXPECT_TRUE(vaultSplitter()->isVisible());
    EXPECT_FALSE(lockPanel()->isVisible());
    EXPECT_TRUE(pinField()->text().isEmpty());
    EXPECT_TRUE(saveAction()->isEnabled());
    EXPECT_TRUE(lockAction()->isEnabled());
    EXPECT_EQ(prompter.messages.size(), 5u);
}

// While locked nothing of the vault is on screen or within reach: the lists and the detail panel are hidden, Tab
// never reaches them, the menus but Help and the tool bar are disabled, and Ctrl+L does nothing.
TEST_F(ScreenLockTest, LockedWindowHidesAndShutsOffTheVault) {
    start();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    selectRow(groupList(), 0);
    selectRow(itemList(), 0);
    passwordField()->setFocus();
    ASSERT_TRUE(passwordField()->isVisible());

    // Ctrl+L locks.
    http.answers.push_back(HttpResponse{200, "Nieuws"});
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(locked());
    waitForNews();
    for (QWidget *w : std::initializer_list<QWidget *>{groupList(), itemList(), passwordField(), userNameField(),
                                                       urlField(), searchField(), notesEdit(), vaultSplitter()})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(lockPanel()->isVisible());

    QSet<QWidget *> reached;
    for (int i = 0; i < 40; ++i) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        reached.insert(focus);
        EXPECT_FALSE(vaultSplitter()->isAncestorOf(focus)) << focus->objectName().toStdString();
        QTest::keyClick(focus, i % 3 == 2 ? Qt::Key_Backtab : Qt::Key_Tab,
                        i % 3 == 2 ? Qt::ShiftModifier : Qt::NoModifier);
    }
    EXPECT_TRUE(reached.contains(pinField()));
    EXPECT_TRUE(reached.contains(unlockButton()));

    for (QMenu *menu : {fileMenu(), groupsMenu(), itemsMenu(), settingsMenu()})
        EXPECT_FALSE(menu->menuAction()->isEnabled()) << menu->objectName().toStdString();
    for (QAction *a : {newAction(), openAction(), saveAction(), addGroupAction(), deleteItemAction(), lockAction(),
                       lockPinAction(), englishAction()})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(child<QToolBar>("mainToolBar")->isEnabled());

    // Ctrl+L again: no new lock (which would empty the field and fetch the news again).
    pinField()->setFocus();
    QTest::keyClicks(pinField(), "00");
    const size_t requests = http.requests.size();
    QTest::keyClick(pinField(), Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(pinField()->text(), "00");
    EXPECT_EQ(http.requests.size(), requests);
    EXPECT_EQ(news()->toPlainText(), "Nieuws");

    QTest::keyClicks(pinField(), "00");
    QTest::keyClick(pinField(), Qt::Key_Return);
    ASSERT_FALSE(locked());
    EXPECT_TRUE(passwordField()->isVisible());
    EXPECT_TRUE(child<QToolBar>("mainToolBar")->isEnabled());
    EXPECT_TRUE(deleteItemAction()->isEnabled()) << "the item is still chosen";
}

// Closing a locked window asks nothing: with unsaved changes it stays locked (the save question would let anyone
// write the vault under a password of their own), without them it closes.
TEST_F(ScreenLockTest, LockedWindowWithChangesDoesNotClose) {
    start();
    selectRow(groupList(), 0);
    prompter.text("Nieuw item");
    addItemAction()->trigger();
    ASSERT_EQ(window->windowTitle(), "Rudavadu [new file*]");
    lockAction()->trigger();
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(locked());
    EXPECT_TRUE(prompter.questions.size() == 1u) << "no save question";

    typePin("0000");
    window->setModified(false);
    lockAction()->trigger();
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

// Minimising locks only with automatic locking and locking on minimise both on.
TEST_F(ScreenLockTest, MinimiseLocksOnlyWithBothSettings) {
    start();
    const struct {
        bool protect, onMinimize, locks;
    } cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.protect) + std::to_string(c.onMinimize));
        window->app().settings.pinProtect = c.protect;
        window->app().settings.pinMinimize = c.onMinimize;
        lock().settingsChanged();
        window->showMinimized();
        EXPECT_EQ(locked(), c.locks);
        window->showNormal();
        if (locked()) typePin("0000");
        ASSERT_FALSE(locked());
    }
}

// The PIN dialog: masked, starting with the PIN; four characters or more replace it without marking the vault
// modified, a short one or a cancel keep it with their message.
TEST_F(ScreenLockTest, ChangingThePin) {
    start();
    window->app().vault.pin = "86421357";
    const struct {
        std::optional<std::string> typed;
        std::string pinAfter;
        std::vector<std::string> messages;
    } cases[] = {
        {"123", "86421357", {"Pincode is te kort. Pincode is niet aangepast!"}},
        {"", "86421357", {"Pincode is te kort. Pincode is niet aangepast!"}},
        {std::nullopt, "86421357", {"Foutieve invoer. Pincode is niet aangepast!"}},
        {"wxyz", "wxyz", {}},
        {"Wxyz9", "Wxyz9", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.value_or("(cancelled)"));
        const std::string before = window->app().vault.pin;
        prompter.messages.clear();
        prompter.questions.clear();
        prompter.maskedLine(c.typed);
        lockPinAction()->trigger();
        ASSERT_EQ(prompter.questions.size(), 1u);
        EXPECT_EQ(prompter.questions[0].caption, "PinCode");
        EXPECT_EQ(prompter.questions[0].text, before) << "starts with the PIN";
        EXPECT_EQ(window->app().vault.pin, c.pinAfter);
        EXPECT_EQ(prompter.messages, c.messages);
        EXPECT_EQ(window->windowTitle(), "Rudavadu [new file]") << "not marked modified";
    }
    // The new PIN holds for the lock.
    lockAction()->trigger();
    typePin("wxyz9");
    EXPECT_TRUE(locked());
    typePin("Wxyz9");
    EXPECT_FALSE(locked());

    // In English.
    englishAction()->trigger();
    prompter.messages.clear();
    prompter.maskedLine("12");
    lockPinAction()->trigger();
    EXPECT_EQ(prompter.questions.back().caption, "PIN");
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"PIN too short. PIN is not changed!"});
}

// A vault without a PIN of its own gets the installation's default PIN: at start, for a new vault, and on opening a
// file without one after a vault with one.
TEST_F(ScreenLockTest, DefaultPinComesFromTheSettings) {
    writeFile(cfg(), "[PROTECTION]\nDefaultPin=4711\n");
    start();
    EXPECT_EQ(window->app().vault.pin, "4711");

    const std::string withPin = makeVault("met.zvk");
    Vault k;
    k.filePath = vaults.file("zonder.zvk");
    k.masterPassword = Secret(password);
    k.groups = {{"Bank"}};
    ASSERT_TRUE(writeVaultFile(k, deriveKeys(password), 0, 0));
    prompter.open(withPin).secret(password);
    openAction()->trigger();
    EXPECT_EQ(window->app().vault.pin, Pincode);
    prompter.open(k.filePath).secret(password);
    openAction()->trigger();
    EXPECT_EQ(window->windowTitle(), "Rudavadu [zonder.zvk]");
    EXPECT_EQ(window->app().vault.pin, "4711");

    window->app().vault.pin = "86421357";
    newAction()->trigger();
    EXPECT_EQ(window->app().vault.pin, "4711");
}

// The news: http first, then https, else the fallback sentence, in the language of the window; the link line
// follows the scheme that worked.
TEST_F(ScreenLockTest, NewsOverHttpThenHttpsElseTheFallback) {
    start();
    window->app().settings.onlineHost = "nieuws.test:8080";
    const auto requested = [&] {
        std::vector<std::string> urls;
        for (const HttpRequest &r : http.requests)
            urls.push_back(r.url);
        http.requests.clear();
        return urls;
    };

    http.answers.push_back(HttpResponse{200, "Versie 5.1\r\nNieuw: schermslot"});
    lockAction()->trigger();
    waitForNews();
    EXPECT_EQ(news()->toPlainText(), "Versie 5.1\nNieuw: schermslot");
    EXPECT_EQ(requested(), std::vector<std::string>{"http://nieuws.test:8080" + NewsPathNl});
    EXPECT_TRUE(http.requests.empty());
    EXPECT_TRUE(linkLine()->text().startsWith("Kijk voor meer informatie op <a href=\"http://nieuws.test:8080/\">"))
        << linkLine()->text().toStdString();
    typePin("0000");

    // http answers 404: https is asked.
    http.answers.push_back(HttpResponse{404, "weg"});
    http.answers.push_back(HttpResponse{200, "Via https"});
    lockAction()->trigger();
    waitForNews();
    EXPECT_EQ(news()->toPlainText(), "Via https");
    EXPECT_EQ(requested(), (std::vector<std::string>{"http://nieuws.test:8080" + NewsPathNl,
                                                     "https://nieuws.test:8080" + NewsPathNl}));
    EXPECT_TRUE(linkLine()->text().contains("href=\"https://nieuws.test:8080/\""));
    typePin("0000");

    // Neither: the fallback sentence, in English for the English window.
    englishAction()->trigger();
    lockAction()->trigger();
    waitForNews();
    EXPECT_EQ(news()->toPlainText(), "Cannot load version information from site...");
    EXPECT_EQ(requested(), (std::vector<std::string>{"http://nieuws.test:8080" + NewsPathUk,
                                                     "https://nieuws.test:8080" + NewsPathUk}));
    EXPECT_TRUE(linkLine()->text().startsWith("For more information see "));
    EXPECT_EQ(unlockButton()->text(), "Unlock");
    typePin("0000");

    dutchAction()->trigger();
    lockAction()->trigger();
    waitForNews();
    EXPECT_EQ(news()->toPlainText(), "Kan versie informatie niet van site laden...");
}

// A client that holds its answer until the test lets it go.
class HeldHttpClient : public HttpClient {
public:
    Result<HttpResponse> get(const HttpRequest &request) override {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_asked = true;
        m_changed.notify_all();
        // An abandoned request is let go, as the real client does.
        while (!m_released && !(request.abandon && request.abandon->load()))
            m_changed.wait_for(guard, std::chrono::milliseconds(20));
        return HttpResponse{200, m_answer};
    }
    void release(std::string answer) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_answer = std::move(answer);
        m_released = true;
        m_changed.notify_all();
    }
    bool asked() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_asked;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_asked = false;
    bool m_released = false;
    std::string m_answer;
};

// The panel stands at once while the news is on its way, and an answer that comes after the unlock is dropped.
TEST_F(ScreenLockTest, LateNewsIsDropped) {
    HeldHttpClient held;
    window =
        std::make_unique<MainWindow>(AppPorts{store, clock, clipboard, config.path(), {"rudavadu"}, &prompter, &held});
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isStarted(); }, 10000));

    lockAction()->trigger();
    ASSERT_TRUE(locked());
    EXPECT_TRUE(lockPanel()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.asked(); }, 5000));
    EXPECT_TRUE(news()->toPlainText().isEmpty());
    typePin("0000");
    ASSERT_FALSE(locked());
    held.release("Te laat");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lock().newsPending(); }, 5000));
    EXPECT_TRUE(news()->toPlainText().isEmpty());

    // The next lock shows its own answer.
    lockAction()->trigger();
    waitForNews();
    EXPECT_EQ(news()->toPlainText(), "Te laat");
    typePin("0000");

    // A window closed while the news is on its way does not wait for it.
    HeldHttpClient never;
    window =
        std::make_unique<MainWindow>(AppPorts{store, clock, clipboard, config.path(), {"rudavadu"}, &prompter, &never});
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isStarted(); }, 10000));
    lockAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return never.asked(); }, 5000));
    window.reset();
}

} // namespace
} // namespace rv
