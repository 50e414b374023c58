#include "app/ClipboardTimer.h"

#include <algorithm>

namespace rv {

void ClipboardTimer::copyText(const std::string &text) {
    if (m_passwordOnClipboard) {
        // The password is overwritten right here; the pending timer then finds nothing to do.
        m_passwordOnClipboard = false;
        m_copiedPassword.clear();
    }
    m_clipboard.setText(text, false);
}

int ClipboardTimer::copyPassword(const std::string &text) {
    m_passwordOnClipboard = true;
    m_deadline = m_clock.now().addMSecs(WaitMs);
    m_copiedPassword = text;
    m_clipboard.setText(text, true);
    return WaitMs;
}

int ClipboardTimer::remaining() const {
    if (!m_passwordOnClipboard) return 0;
    return static_cast<int>(std::clamp<qint64>(m_clock.now().msecsTo(m_deadline), 0, WaitMs));
}

bool ClipboardTimer::clearNow() {
    m_deadline = m_clock.now();
    bool removed = false;
    (void)clipboardTimerFired(removed);
    return removed;
}

int ClipboardTimer::clipboardTimerFired(bool &removed) {
    removed = false;
    if (!m_passwordOnClipboard) return 0;
    const qint64 remainingMs = m_clock.now().msecsTo(m_deadline);
    if (remainingMs > 0) return static_cast<int>(remainingMs);
    m_passwordOnClipboard = false;
    // Whatever the user copied since, in this program or another, is left alone.
    if (m_clipboard.text() == m_copiedPassword) {
        m_clipboard.setText("", true);
        m_copiedPassword.clear();
        removed = true;
    }
    return 0;
}

} // namespace rv
