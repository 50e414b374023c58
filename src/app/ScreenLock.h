#pragma once

#include "platform/Clock.h"
#include "platform/HttpClient.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace rv {

class Application;

// The screen lock of the main window: locked on command, after the idle time of the settings, on minimising (when
// the settings say so), and unlocked by the vault's PIN alone. It also changes the PIN and fetches the news that the
// lock panel shows. The window shows the state it is told of through the hooks.
//
// Idle time is measured through the Clock: input marks the countdown for a restart (a flag, nothing more, so that
// every event stays cheap) and the idle timer's tick, every IdleTick, takes the time of the last input and locks
// once the idle time has passed. So the window locks between the idle time and the idle time plus a tick after
// the last input. The timer runs only while automatic locking is on and the window is unlocked.
class ScreenLock {
public:
    static constexpr int IdleTick = 10000; // ms

    explicit ScreenLock(Application &app);
    // Abandons a news request in flight and waits for its thread.
    ~ScreenLock();
    ScreenLock(const ScreenLock &) = delete;
    ScreenLock &operator=(const ScreenLock &) = delete;

    bool isLocked() const { return m_locked; }

    // Locks the window; while locked it fetches the news anew. Lock calls of the window, the idle tick and the
    // minimise rule all end here.
    void lock();
    // Unlocks when typed is the vault's PIN exactly; otherwise tells the user and stays locked (no limit on tries).
    bool unlock(const std::string &typed);
    // The PIN dialog: a PIN of four characters or more replaces the vault's PIN (the vault is not marked modified:
    // the next save writes it); a short one or a cancel keeps it, with a message.
    void changePin();

    // The window was minimised: locks when both automatic locking and locking on minimise are on.
    void windowMinimised();
    // Keyboard or mouse input arrived: the countdown starts anew.
    void inputSeen() { m_inputSeen = true; }
    // The idle timer's tick.
    void idleTick();
    // The lock settings changed (read at start, or confirmed in the settings dialog): the countdown starts anew
    // with the new idle time, and the idle timer runs as automatic locking says.
    void settingsChanged();

    // Watches every keyboard and mouse event of the application for the countdown.
    void watchApplicationInput();

    QTimer &idleTimer() { return m_idleTimer; }

    // The news for the lock panel: the fetched file, or the fallback sentence once neither scheme gave it; nothing
    // while the fetch runs.
    const std::optional<std::string> &news() const { return m_news; }
    // Whether a news request has not come back yet (its answer may still be dropped).
    bool newsPending() const { return !m_fetches.empty(); }
    // The maker's site in the language of the window, over the scheme that gave the news (http until then).
    std::string siteAddress() const;

    std::function<void(bool locked)> onLockChanged; // also on a lock call while locked, to refresh the panel
    std::function<void()> onNewsChanged;

private:
    void restartCountdown();
    void updateIdleTimer();
    void fetchNews();
    void newsArrived(int round, std::optional<std::string> text, bool overHttps);

    Application &m_app;
    bool m_locked = false;
    bool m_inputSeen = false;
    QDateTime m_lastInput;
    QTimer m_idleTimer;
    QObject m_context; // delivers the news on the GUI thread; gone with this object, with what it had queued
    std::unique_ptr<QObject> m_inputFilter;

    std::optional<std::string> m_news;
    bool m_newsOverHttps = false;
    int m_newsRound = 0; // a news answer of another round than this one came too late
    std::map<int, std::thread> m_fetches;
    std::atomic<bool> m_closing{false};
};

} // namespace rv
