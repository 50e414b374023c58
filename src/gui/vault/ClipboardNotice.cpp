/*
 * Shows the clipboard state in a status-bar label and drives two Qt timers beside the
 * application's clipboard timer. copyPassword starts a single-shot timer for the delay that
 * clipboardTimer.copyPassword returns, plus a one-second countdown that redraws the seconds left.
 * timerFired restarts for any rest the application reports; otherwise it clears the label and, at
 * message level 2, shows the cleared text for ten seconds. copyText stops the single-shot timer,
 * so no removal fires from here after plain text is copied.
 */
#include "gui/vault/ClipboardNotice.h"

#include "app/Application.h"
#include "app/Messages.h"
#include "app/TextTable.h"

#include <QTimer>

namespace rv {

ClipboardNotice::ClipboardNotice(Application &app, QWidget *parent) : QLabel(parent), m_app(app) {
    setObjectName(QStringLiteral("clipboardNotice"));
    m_clipboardTimer = new QTimer(this);
    m_clipboardTimer->setObjectName(QStringLiteral("clipboardTimer"));
    m_clipboardTimer->setSingleShot(true);
    connect(m_clipboardTimer, &QTimer::timeout, this, [this] { timerFired(); });
    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setObjectName(QStringLiteral("clipboardCountdown"));
    m_countdownTimer->setInterval(1000);
    connect(m_countdownTimer, &QTimer::timeout, this, [this] { showState(); });
}

void ClipboardNotice::copyText(const std::string &text) {
    m_clipboardTimer->stop();
    m_app.clipboardTimer.copyText(text);
    showState();
}

void ClipboardNotice::copyPassword(const std::string &text) {
    m_clipboardTimer->start(m_app.clipboardTimer.copyPassword(text));
    m_countdownTimer->start();
    showState();
}

void ClipboardNotice::showState() {
    if (!m_app.clipboardTimer.passwordOnClipboard()) {
        m_countdownTimer->stop();
        // The cleared notice keeps its ten seconds; any other text, such as a stale countdown,
        // goes.
        if (text() != QString::fromStdString(std::string(rv::text(m_app.settings.language, Text::ClipboardCleared))))
            clear();
        return;
    }
    // The seconds left are a state, not a message: shown at every message level.
    const int seconds = (m_app.clipboardTimer.remaining() + 999) / 1000;
    // Rounds up: 1500 ms left shows 2 seconds and 1000 ms shows 1, so 0 appears only when nothing
    // is left.
    setText(QString::fromStdString(clipboardCountdownText(m_app.settings.language, seconds)));
}

void ClipboardNotice::timerFired() {
    bool removed = false;
    const int rest = m_app.clipboardTimer.clipboardTimerFired(removed);
    // A positive rest means the removal is not due yet; the single-shot timer runs again for that
    // rest.
    if (rest > 0) {
        m_clipboardTimer->start(rest);
        showState();
        return;
    }
    m_countdownTimer->stop();
    clear();
    // A notice in the status bar, never a message box: a box would raise the window and take the keys the user is
    // typing into another program.
    if (removed && m_app.settings.messageLevel == 2) {
        const QString notice =
            QString::fromStdString(std::string(rv::text(m_app.settings.language, Text::ClipboardCleared)));
        setText(notice);
        // Clears only if no newer text has replaced the notice in those ten seconds.
        QTimer::singleShot(10000, this, [this, notice] {
            if (text() == notice) clear();
        });
    }
}

void ClipboardNotice::stopTimers() {
    m_clipboardTimer->stop();
    m_countdownTimer->stop();
}

} // namespace rv
