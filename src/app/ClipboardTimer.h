#pragma once

#include "platform/ClipboardPort.h"
#include "platform/Clock.h"

#include <string>

namespace rv {

// The copy buttons of the detail panel and the removal of a copied password from the clipboard 30 seconds after
// the last password copy, unless the clipboard meanwhile holds something else. The window runs a one-shot timer
// (clipboardTimer) for the interval that copyPassword returns and calls clipboardTimerFired when it fires.
class ClipboardTimer {
public:
    static constexpr int WaitMs = 30000; // ms

    ClipboardTimer(ClipboardPort &clipboard, Clock &clock) : m_clipboard(clipboard), m_clock(clock) {}

    // URL, user name or extra: a pending removal is cancelled, the clipboard gets other content.
    void copyText(const std::string &text);
    // The password: (re)starts the 30 seconds; returns the interval for clipboardTimer.
    int copyPassword(const std::string &text);

    // clipboardTimer fired. Returns the milliseconds still to wait when the deadline lies ahead (a later copy moved
    // it), otherwise 0 after the removal: the clipboard is emptied only when it still holds the copied password.
    // removed tells whether it was emptied (the caller shows the message at message level 2).
    int clipboardTimerFired(bool &removed);

    bool passwordOnClipboard() const { return m_passwordOnClipboard; }

    // Milliseconds until the removal while a password waits, else 0.
    int remaining() const;

    // The program ends: a password still waiting is removed now, when the clipboard still holds it; true then.
    bool clearNow();

private:
    ClipboardPort &m_clipboard;
    Clock &m_clock;
    bool m_passwordOnClipboard = false;
    std::string m_copiedPassword;
    QDateTime m_deadline;
};

} // namespace rv
