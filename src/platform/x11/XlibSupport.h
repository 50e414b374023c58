#pragma once

// Shared by the .cpp files of this folder only: it brings in Xlib and the extensions this folder uses, with their
// macros (None, Bool). Xlib's macro Status is undone here so that rv::Status can be named; include this header
// after Qt's headers and instead of any X11 header.

#include "platform/InputInjector.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>
#undef Status

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace rv::x11 {

// An own connection to the X server. X errors on it are kept for the caller instead of ending the program (Xlib's
// default), so a window that went away is an answer, not a crash.
class Connection {
public:
    // The display named by `name` or by DISPLAY; nothing (and `why` filled in) when it cannot be opened.
    static std::unique_ptr<Connection> open(const char *name, std::string &why);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    Display *display() const { return m_display; }
    Window root() const { return m_root; }
    Atom atom(const char *name);

    // Waits until the server has handled every request sent so far; returns the first X error code since the last
    // call to sync() or takeError() (0: none).
    int sync();
    int takeError();

private:
    explicit Connection(Display *display);
    static int onError(Display *display, XErrorEvent *event);

    Display *m_display;
    Window m_root;
    int m_error = 0;
    std::unordered_map<std::string, Atom> m_atoms;
};

// Where a character or keysym sits on the keyboard: the key and the real modifiers that select its level.
struct KeyPlace {
    unsigned keycode = 0;
    unsigned modifiers = 0; // ShiftMask and/or the modifier bit of ISO_Level3_Shift
};

// The server's keyboard layout (XKB) as this connection last fetched it, fetched again when the server says it
// changed. It needs the XKB extension.
class KeyboardMap {
public:
    explicit KeyboardMap(Connection &connection);
    ~KeyboardMap();
    KeyboardMap(const KeyboardMap &) = delete;
    KeyboardMap &operator=(const KeyboardMap &) = delete;

    bool usable() const { return m_usable; }

    // Reads the events that arrived on the connection and fetches the layout again when one says it changed. The
    // caller makes a round trip first (state() is one) so that changes made before this call have arrived.
    void refresh();

    struct State {
        unsigned group = 0;
        unsigned lockedModifiers = 0;
    };
    State state();

    // The key and modifiers that type `c` (or give `keySym`) in `group`. Of several keys, the one needing neither
    // AltGr nor another modifier beyond Shift wins, then the lowest key code: the keys a user would press.
    std::optional<KeyPlace> findCharacter(char32_t c, unsigned group);
    std::optional<KeyPlace> findKeySym(KeySym keySym, unsigned group);

    // The keysym of `keycode` with the real modifiers `modifiers` down, in `group`; NoSymbol when it has none.
    KeySym lookup(unsigned keycode, unsigned modifiers, unsigned group);
    KeySym baseKeySym(unsigned keycode, unsigned group) { return lookup(keycode, 0, group); }

    unsigned modifiersOf(unsigned keycode) const;    // the real modifiers the key sets
    bool isLockKey(unsigned keycode);                // Caps Lock, Num Lock and other keys that latch a state
    std::vector<unsigned> keycodesOf(KeySym keySym); // keys giving `keySym` without modifiers, in any group
    std::vector<unsigned> spareKeycodes();           // keys without any keysym
    // The keys to hold for the real modifiers of a KeyPlace (Shift, the AltGr level).
    std::vector<unsigned> keysFor(unsigned modifiers) const;

private:
    void load();
    struct GroupIndex {
        std::unordered_map<char32_t, KeyPlace> characters;
        std::unordered_map<KeySym, KeyPlace> keySyms;
    };
    GroupIndex &index(unsigned group);

    Connection &m_connection;
    XkbDescPtr m_xkb = nullptr;
    int m_eventBase = 0;
    bool m_usable = false;
    unsigned m_minKeycode = 8;
    unsigned m_maxKeycode = 255;
    unsigned m_shiftKey = 0;
    unsigned m_level3Key = 0;
    unsigned m_level3Mask = 0;
    std::unordered_map<unsigned, GroupIndex> m_indexes;
};

} // namespace rv::x11
