/*
 * Locks the main window by command, by idle time or on minimising, and unlocks with the vault's
 * PIN. An application-wide filter flags input, and the idle timer's ticks turn that flag into a
 * last-input time. Each lock starts a news fetch on a worker thread, kept in m_fetches under the
 * current round number. The answer comes back queued through m_context to newsArrived on the GUI
 * thread. There the thread is joined, and answers from an older round, or ones that arrive after
 * unlocking, are dropped.
 */
#include "app/ScreenLock.h"

#include "app/Application.h"
#include "app/TextTable.h"
#include "online/News.h"
#include "protection/Pin.h"

#include <QCoreApplication>
#include <QEvent>

namespace rv {

namespace {

// Marks the countdown for a restart on every keyboard and mouse event of the application.
class InputFilter : public QObject {
public:
    explicit InputFilter(ScreenLock &lock) : m_lock(lock) {}

    // Only flags the input and passes every event on through the base class, so no event is ever
    // consumed.
    bool eventFilter(QObject *object, QEvent *event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
            m_lock.inputSeen();
            break;
        default:
            break;
        }
        return QObject::eventFilter(object, event);
    }

private:
    ScreenLock &m_lock;
};

} // namespace

// The tick is bound to m_context, so it runs on that object's thread and stops being delivered
// once m_context is destroyed.
ScreenLock::ScreenLock(Application &app) : m_app(app) {
    m_idleTimer.setObjectName(QStringLiteral("idleLockTimer"));
    m_idleTimer.setInterval(IdleTick);
    QObject::connect(&m_idleTimer, &QTimer::timeout, &m_context, [this] { idleTick(); });
}

ScreenLock::~ScreenLock() {
    // Sets the abort flag before joining, so fetches still running can give up early. Every thread
    // is joined before the members they use are destroyed.
    m_closing = true;
    for (auto &[round, thread] : m_fetches)
        thread.join();
    if (m_inputFilter && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_inputFilter.get());
}

void ScreenLock::watchApplicationInput() {
    // Installs the filter at most once, and does nothing when no application object exists.
    if (m_inputFilter || !QCoreApplication::instance()) return;
    m_inputFilter = std::make_unique<InputFilter>(*this);
    QCoreApplication::instance()->installEventFilter(m_inputFilter.get());
}

void ScreenLock::restartCountdown() {
    m_lastInput = m_app.clock().now();
    m_inputSeen = false;
}

void ScreenLock::updateIdleTimer() {
    if (m_app.settings.pinProtect && !m_locked) {
        // Leaving an active timer alone keeps its tick phase, so a settings change does not push
        // back the next tick.
        if (!m_idleTimer.isActive()) m_idleTimer.start(); // a running countdown is not started anew
    } else {
        m_idleTimer.stop();
    }
}

void ScreenLock::settingsChanged() {
    restartCountdown();
    updateIdleTimer();
}

void ScreenLock::idleTick() {
    if (m_locked || !m_app.settings.pinProtect) {
        updateIdleTimer();
        return;
    }
    const QDateTime now = m_app.clock().now();
    // The first tick after input, or before any time was recorded, takes the tick's own time as
    // the last input. Idle time therefore counts from that tick.
    if (m_inputSeen || !m_lastInput.isValid()) {
        m_lastInput = now;
        m_inputSeen = false;
        return;
    }
    // A protectMinutes below 1 counts as one minute. A setting of 5 locks at the first tick at
    // least 300 s after the recorded input.
    const qint64 idleSeconds = std::max(1, m_app.settings.protectMinutes) * qint64(60);
    if (m_lastInput.secsTo(now) >= idleSeconds) lock();
}

void ScreenLock::windowMinimised() {
    if (m_app.settings.pinProtect && m_app.settings.pinMinimize) lock();
}

void ScreenLock::lock() {
    // Locking while already locked still bumps the round, clears the news, fires the hook and
    // fetches again.
    m_locked = true;
    updateIdleTimer();
    // The new round makes any answer still on its way from an earlier lock stale, and the reset
    // shows no news while fetching.
    ++m_newsRound;
    m_news.reset();
    m_newsOverHttps = false;
    if (onLockChanged) onLockChanged(true);
    fetchNews();
}

bool ScreenLock::unlock(const std::string &typed) {
    if (!m_locked) return true;
    // There is no try counter: each wrong PIN only shows the message.
    if (!pinMatches(typed, m_app.vault.pin)) {
        m_app.prompter().tell(std::string(text(m_app.settings.language, Text::PinWrong)));
        return false;
    }
    m_locked = false;
    ++m_newsRound; // a news answer still on its way is dropped
    m_news.reset();
    // Restarting from now keeps the next tick from relocking at once on the input time from before
    // the lock.
    restartCountdown();
    updateIdleTimer();
    if (onLockChanged) onLockChanged(false);
    return true;
}

void ScreenLock::changePin() {
    const int language = m_app.settings.language;
    const std::optional<Secret> typed = m_app.prompter().askMaskedLine(
        std::string(text(language, Text::Pin)), std::string(text(language, Text::EnterPin)), Secret(m_app.vault.pin));
    switch (judgeNewPin(typed)) {
    case PinChange::Changed:
        // Only a Changed verdict writes the typed PIN; the other cases keep the vault's PIN.
        m_app.vault.pin = typed->reveal();
        break;
    case PinChange::TooShort:
        m_app.prompter().tell(std::string(text(language, Text::PinTooShort)));
        break;
    case PinChange::Cancelled:
        m_app.prompter().tell(std::string(text(language, Text::PinInputWrong)));
        break;
    }
}

std::string ScreenLock::siteAddress() const {
    // Any language other than C_UK gets the root path, and C_UK gets "/en/"; https is used once a
    // fetch reported it.
    const bool dutch = m_app.settings.language != C_UK;
    return (m_newsOverHttps ? "https://" : "http://") + m_app.settings.onlineHost + (dutch ? "/" : "/en/");
}

void ScreenLock::fetchNews() {
    HttpClient *http = m_app.http();
    const int round = m_newsRound;
    const bool dutch = m_app.settings.language != C_UK;
    if (!http) {
        // Without a client the answer comes at once, synchronously, with no text, so the fallback
        // sentence shows and the site address switches to https.
        newsArrived(round, std::nullopt, true);
        return;
    }
    // Off the GUI thread, so that the panel stands at once; the answer comes back through the event loop.
    m_fetches.emplace(round, std::thread([this, http, round, dutch, host = m_app.settings.onlineHost] {
                          News news = rv::fetchNews(*http, host, dutch, &m_closing);
                          // The result is queued to m_context, so newsArrived and everything after
                          // it run on the GUI thread.
                          QMetaObject::invokeMethod(
                              &m_context,
                              [this, round, news = std::move(news)]() mutable {
                                  newsArrived(round, std::move(news.text), news.overHttps);
                              },
                              Qt::QueuedConnection);
                      }));
}

void ScreenLock::newsArrived(int round, std::optional<std::string> text, bool overHttps) {
    if (auto it = m_fetches.find(round); it != m_fetches.end()) {
        // Erasing the entry is what makes newsPending false. The no-client path has no entry, so
        // nothing is joined.
        it->second.join(); // its last act was to send this
        m_fetches.erase(it);
    }
    // A stale or post-unlock answer is dropped only after its thread has been reaped above.
    if (round != m_newsRound || !m_locked) return;
    m_newsOverHttps = overHttps;
    // No text from the fetch becomes the fallback sentence in the current language.
    m_news = text ? std::move(*text) : std::string(rv::text(m_app.settings.language, Text::NewsUnavailable));
    if (onNewsChanged) onNewsChanged();
}

} // namespace rv
