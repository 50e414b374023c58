#include "platform/x11/XTestInputInjector.h"

// Qt before Xlib: Xlib's macros (Bool, Status) break Qt's headers.
#include <QCoreApplication>
#include <QTimer>

#include "platform/x11/KeySymText.h"
#include "platform/x11/XlibSupport.h"

#include <algorithm>
#include <array>
#include <thread>

namespace rv {

namespace {

using Clock = std::chrono::steady_clock;

// A remapped key is given back after this long without being typed with. Until then the clients that receive the
// key events have had ample time to read the mapping it was pressed with.
constexpr auto kRemapIdle = std::chrono::milliseconds(1000);
// A remapped key is never remapped again sooner than this after it was pressed.
constexpr auto kRemapSettle = std::chrono::milliseconds(250);

using KeyState = std::array<char, 32>;

bool isDown(const KeyState &keys, unsigned keycode) {
    return keycode < 256 && (keys[keycode / 8] & (1 << (keycode % 8)));
}

Error xError(const char *what, int code) {
    return fail(ErrorCode::BadInput, std::string(what) + " (X error " + std::to_string(code) + ")");
}

} // namespace

class XTestInputInjector::Impl {
public:
    Impl(std::unique_ptr<x11::Connection> connection) : m_connection(std::move(connection)), m_keyboard(*m_connection) {
        if (QCoreApplication::instance()) {
            m_restoreTimer = std::make_unique<QTimer>();
            m_restoreTimer->setSingleShot(true);
            QObject::connect(m_restoreTimer.get(), &QTimer::timeout, [this] {
                refresh();
                restoreRemapsIfIdle();
            });
        }
    }

    ~Impl() {
        if (m_restoreTimer) m_restoreTimer->stop();
        if (!m_remaps.empty()) {
            refresh();
            auto last = Clock::time_point{};
            for (const Remap &r : m_remaps)
                last = std::max(last, r.used);
            const auto settled = last + kRemapSettle;
            if (Clock::now() < settled) std::this_thread::sleep_until(settled);
            restoreRemaps();
        }
    }

    bool usable() const { return m_keyboard.usable(); }

    Status pressKey(VirtualKey key, Modifiers wanted) {
        const x11::KeyboardMap::State state = refresh();
        restoreRemapsIfIdle();
        const std::optional<unsigned> keycode = keycodeOf(key & 0xff, state.group);
        if (!keycode)
            return fail(ErrorCode::BadInput,
                        "no key for virtual key " + std::to_string(key & 0xff) + " in the keyboard layout");
        const ModifierChange change = setModifiers(wanted);
        tap(*keycode);
        undo(change);
        if (const int e = m_connection->sync()) return xError("the key press failed", e);
        return success();
    }

    Status typeCharacter(char32_t c) {
        const x11::KeyboardMap::State state = refresh();
        restoreRemapsIfIdle();
        const std::uint32_t keySym = x11::codePointToKeySym(c);
        if (!keySym) return fail(ErrorCode::BadInput, "a control character cannot be typed");
        std::optional<x11::KeyPlace> place = (c == U'\t' || c == U'\n' || c == U'\r')
                                                 ? m_keyboard.findKeySym(keySym, state.group)
                                                 : m_keyboard.findCharacter(c, state.group);
        Remap *remap = nullptr;
        if (place) {
            for (Remap &r : m_remaps)
                if (r.keycode == place->keycode) remap = &r;
        } else {
            Result<Remap *> r = remapFor(keySym);
            if (!r) return r.error();
            remap = *r;
            place = x11::KeyPlace{remap->keycode, 0};
        }

        // The user's held modifiers and Caps Lock are neutralised for the character and restored after it.
        const KeyState keys = queryKeymap();
        std::vector<unsigned> held;
        for (unsigned kc = 8; kc < 256; ++kc)
            if (isDown(keys, kc) && m_keyboard.modifiersOf(kc) && !m_keyboard.isLockKey(kc)) held.push_back(kc);
        Display *d = m_connection->display();
        for (unsigned kc : held)
            XTestFakeKeyEvent(d, kc, False, CurrentTime);
        const bool capsLocked = state.lockedModifiers & LockMask;
        if (capsLocked) XkbLockModifiers(d, XkbUseCoreKbd, LockMask, 0);

        const std::vector<unsigned> levelKeys = m_keyboard.keysFor(place->modifiers);
        for (unsigned kc : levelKeys)
            XTestFakeKeyEvent(d, kc, True, CurrentTime);
        tap(place->keycode);
        for (auto it = levelKeys.rbegin(); it != levelKeys.rend(); ++it)
            XTestFakeKeyEvent(d, *it, False, CurrentTime);

        if (capsLocked) XkbLockModifiers(d, XkbUseCoreKbd, LockMask, LockMask);
        for (unsigned kc : held)
            XTestFakeKeyEvent(d, kc, True, CurrentTime);
        const int e = m_connection->sync();
        if (remap) {
            remap->used = Clock::now();
            if (m_restoreTimer) m_restoreTimer->start(kRemapIdle);
        }
        if (e) return xError("typing a character failed", e);
        return success();
    }

    Status leftClick(ScreenPoint at, Modifiers wanted, std::chrono::milliseconds hold) {
        refresh();
        restoreRemapsIfIdle();
        Display *d = m_connection->display();
        XTestFakeMotionEvent(d, DefaultScreen(d), at.x, at.y, CurrentTime);
        const ModifierChange change = setModifiers(wanted);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        if (const int e = m_connection->sync()) {
            XTestFakeButtonEvent(d, 1, False, CurrentTime);
            undo(change);
            m_connection->sync();
            return xError("the click failed", e);
        }
        if (hold.count() > 0) std::this_thread::sleep_for(hold);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        undo(change);
        if (const int e = m_connection->sync()) return xError("the click failed", e);
        return success();
    }

private:
    struct Remap {
        unsigned keycode;
        KeySym keySym;
        Clock::time_point used;
    };
    struct ModifierChange {
        std::vector<unsigned> pressed;  // wanted and not held: pressed for the event
        std::vector<unsigned> released; // held and not wanted: released for the event
    };

    // One round trip for the layout's state, then the layout itself again if the server changed it meanwhile.
    x11::KeyboardMap::State refresh() {
        const x11::KeyboardMap::State state = m_keyboard.state();
        m_keyboard.refresh();
        // A remapped key that no longer has its keysym was taken over by a new layout: it is not ours to restore.
        std::erase_if(m_remaps, [this](const Remap &r) { return m_keyboard.lookup(r.keycode, 0, 0) != r.keySym; });
        return state;
    }

    KeyState queryKeymap() {
        KeyState keys{};
        XQueryKeymap(m_connection->display(), keys.data());
        return keys;
    }

    void tap(unsigned keycode) {
        XTestFakeKeyEvent(m_connection->display(), keycode, True, CurrentTime);
        XTestFakeKeyEvent(m_connection->display(), keycode, False, CurrentTime);
    }

    std::optional<unsigned> keycodeOf(VirtualKey key, unsigned group) {
        const x11::VirtualKeyTarget target = x11::keyOfVirtualKey(key);
        if (target.keySym) {
            const char32_t c = (target.keySym < 0x100) ? target.keySym : 0;
            const auto place = c ? m_keyboard.findCharacter(c, group) : m_keyboard.findKeySym(target.keySym, group);
            if (place) return place->keycode;
        }
        if (target.keycode && m_keyboard.baseKeySym(target.keycode, group) != NoSymbol) return target.keycode;
        return std::nullopt;
    }

    // Brings Control, Alt and Shift, in that order, to the wanted state, judged by the keys physically down.
    ModifierChange setModifiers(Modifiers wanted) {
        const KeyState keys = queryKeymap();
        ModifierChange change;
        const struct {
            bool wanted;
            KeySym left, right;
        } modifiers[] = {{wanted.control, XK_Control_L, XK_Control_R},
                         {wanted.alt, XK_Alt_L, XK_Alt_R},
                         {wanted.shift, XK_Shift_L, XK_Shift_R}};
        Display *d = m_connection->display();
        for (const auto &m : modifiers) {
            std::vector<unsigned> codes = m_keyboard.keycodesOf(m.left);
            const std::vector<unsigned> right = m_keyboard.keycodesOf(m.right);
            codes.insert(codes.end(), right.begin(), right.end());
            std::vector<unsigned> down;
            for (unsigned kc : codes)
                if (isDown(keys, kc)) down.push_back(kc);
            if (m.wanted && down.empty() && !codes.empty()) {
                XTestFakeKeyEvent(d, codes.front(), True, CurrentTime);
                change.pressed.push_back(codes.front());
            } else if (!m.wanted) {
                for (unsigned kc : down) {
                    XTestFakeKeyEvent(d, kc, False, CurrentTime);
                    change.released.push_back(kc);
                }
            }
        }
        return change;
    }

    void undo(const ModifierChange &change) {
        Display *d = m_connection->display();
        for (unsigned kc : change.pressed)
            XTestFakeKeyEvent(d, kc, False, CurrentTime);
        for (unsigned kc : change.released)
            XTestFakeKeyEvent(d, kc, True, CurrentTime);
    }

    // A spare key that gives `keySym` on every level: one remapped before, a free spare, or the one used longest ago.
    Result<Remap *> remapFor(KeySym keySym) {
        for (Remap &r : m_remaps)
            if (r.keySym == keySym) return &r;
        std::vector<unsigned> free = m_keyboard.spareKeycodes();
        Remap *slot = nullptr;
        if (!free.empty()) {
            m_remaps.push_back(Remap{free.back(), NoSymbol, {}});
            slot = &m_remaps.back();
        } else if (!m_remaps.empty()) {
            slot = &*std::min_element(m_remaps.begin(), m_remaps.end(),
                                      [](const Remap &a, const Remap &b) { return a.used < b.used; });
            const auto settled = slot->used + kRemapSettle;
            if (Clock::now() < settled) std::this_thread::sleep_until(settled);
        } else {
            return fail(ErrorCode::BadInput, "the keyboard has no spare key to type a character the layout lacks");
        }
        KeySym syms[2] = {keySym, keySym};
        XChangeKeyboardMapping(m_connection->display(), static_cast<int>(slot->keycode), 2, syms, 1);
        if (const int e = m_connection->sync()) {
            m_remaps.erase(m_remaps.begin() + (slot - m_remaps.data()));
            return xError("remapping a spare key failed", e);
        }
        slot->keySym = keySym;
        return slot;
    }

    void restoreRemapsIfIdle() {
        if (m_remaps.empty()) return;
        const auto now = Clock::now();
        if (std::all_of(m_remaps.begin(), m_remaps.end(), [now](const Remap &r) { return now - r.used >= kRemapIdle; }))
            restoreRemaps();
    }

    void restoreRemaps() {
        KeySym none[2] = {NoSymbol, NoSymbol};
        for (const Remap &r : m_remaps)
            XChangeKeyboardMapping(m_connection->display(), static_cast<int>(r.keycode), 2, none, 1);
        m_remaps.clear();
        m_connection->sync();
        m_keyboard.refresh(); // the keys are spare again before anything is looked up
    }

    std::unique_ptr<x11::Connection> m_connection;
    x11::KeyboardMap m_keyboard;
    std::vector<Remap> m_remaps;
    std::unique_ptr<QTimer> m_restoreTimer;
};

Result<std::unique_ptr<XTestInputInjector>> XTestInputInjector::open(const char *displayName) {
    std::string why;
    std::unique_ptr<x11::Connection> connection = x11::Connection::open(displayName, why);
    if (!connection) return fail(ErrorCode::NoConnection, why);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(connection->display(), &event, &error, &major, &minor))
        return fail(ErrorCode::NoConnection, "the X server offers no XTEST extension");
    XTestGrabControl(connection->display(), True);
    auto impl = std::make_unique<Impl>(std::move(connection));
    if (!impl->usable()) return fail(ErrorCode::NoConnection, "the X server offers no keyboard layout (XKB)");
    return std::unique_ptr<XTestInputInjector>(new XTestInputInjector(std::move(impl)));
}

XTestInputInjector::XTestInputInjector(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
XTestInputInjector::~XTestInputInjector() = default;

Status XTestInputInjector::pressKey(VirtualKey key, Modifiers wanted) {
    return m_impl->pressKey(key, wanted);
}

Status XTestInputInjector::typeCharacter(char32_t character) {
    return m_impl->typeCharacter(character);
}

Status XTestInputInjector::leftClick(ScreenPoint at, Modifiers wanted, std::chrono::milliseconds hold) {
    return m_impl->leftClick(at, wanted, hold);
}

} // namespace rv
