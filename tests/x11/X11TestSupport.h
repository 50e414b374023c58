#pragma once

// What the tests of the X11 adapters share: a widget that logs the keys it gets, a connection of the test's own
// to look at the X server, and waiting for conditions.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Status
#undef Bool
#undef None
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Expose

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rvtest {

// Waits up to `ms` for `condition`, letting Qt handle its events meanwhile.
template <typename Condition> bool waitFor(Condition condition, int ms = 5000) {
    return QTest::qWaitFor(condition, ms);
}

// A focusable window that keeps every key press it receives (Tab included), except those of modifier keys.
class KeyLog : public QWidget {
public:
    struct Press {
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 keycode;
    };
    KeyLog() {
        setFocusPolicy(Qt::StrongFocus);
        resize(300, 200);
    }
    std::vector<Press> presses;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        switch (event->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
            return;
        default:
            break;
        }
        presses.push_back({event->key(), event->modifiers(), event->nativeScanCode()});
    }
    bool focusNextPrevChild(bool) override { return false; }
};

// The test's own connection, to press keys "physically" and to read the server's key state and keyboard map.
class TestDisplay {
public:
    TestDisplay() : m_display(XOpenDisplay(nullptr)) {}
    ~TestDisplay() {
        if (m_display) XCloseDisplay(m_display);
    }
    Display *display() const { return m_display; }

    unsigned keycode(KeySym keySym) { return XKeysymToKeycode(m_display, keySym); }
    void press(KeySym keySym, bool down) {
        XTestFakeKeyEvent(m_display, keycode(keySym), down ? 1 : 0, CurrentTime);
        XSync(m_display, 0);
    }
    bool isDown(KeySym keySym) {
        char keys[32] = {};
        XQueryKeymap(m_display, keys);
        const unsigned kc = keycode(keySym);
        return keys[kc / 8] & (1 << (kc % 8));
    }
    unsigned lockedModifiers() {
        XkbStateRec state{};
        XkbGetState(m_display, XkbUseCoreKbd, &state);
        return state.locked_mods;
    }
    void lockCaps(bool on) {
        XkbLockModifiers(m_display, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
        XSync(m_display, 0);
    }
    // The whole keyboard map: keysyms per key code, as the core protocol gives it.
    std::vector<KeySym> keyboardMapping() {
        int minKey = 0, maxKey = 0, perKey = 0;
        XDisplayKeycodes(m_display, &minKey, &maxKey);
        KeySym *syms = XGetKeyboardMapping(m_display, static_cast<KeyCode>(minKey), maxKey - minKey + 1, &perKey);
        std::vector<KeySym> map(syms, syms + (maxKey - minKey + 1) * perKey);
        XFree(syms);
        return map;
    }

private:
    Display *m_display;
};

// Runs a program to its end (setxkbmap, xdotool); true when it ended with 0.
inline bool run(const QString &program, const QStringList &arguments) {
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Switches the X server's layout and waits until Qt has seen the change.
inline bool setLayout(const char *layout) {
    if (!run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QString::fromLatin1(layout)})) return false;
    QTest::qWait(0);
    return true;
}

// Shows `w` and waits until it is the active window with the keyboard focus.
inline bool showActive(QWidget &w) {
    w.show();
    w.activateWindow();
    w.raise();
    if (!QTest::qWaitForWindowActive(&w, 10000)) return false;
    w.setFocus();
    return true;
}

} // namespace rvtest
