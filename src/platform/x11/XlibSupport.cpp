#include "platform/x11/XlibSupport.h"

#include "platform/x11/KeySymText.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace rv::x11 {

namespace {

// Connections of this program; X errors on others go to the handler that was installed before ours.
std::vector<Connection *> &connections() {
    static std::vector<Connection *> list;
    return list;
}
XErrorHandler g_previousHandler = nullptr;
bool g_handlerInstalled = false;

} // namespace

std::unique_ptr<Connection> Connection::open(const char *name, std::string &why) {
    const char *shown = name ? name : std::getenv("DISPLAY");
    if (!shown || !*shown) {
        why = "no X display (DISPLAY is not set): this needs X11 or XWayland";
        return nullptr;
    }
    Display *display = XOpenDisplay(name);
    if (!display) {
        why = std::string("cannot open the X display ") + shown;
        return nullptr;
    }
    if (!g_handlerInstalled) {
        g_previousHandler = XSetErrorHandler(&Connection::onError);
        g_handlerInstalled = true;
    }
    return std::unique_ptr<Connection>(new Connection(display));
}

Connection::Connection(Display *display) : m_display(display), m_root(DefaultRootWindow(display)) {
    connections().push_back(this);
}

Connection::~Connection() {
    auto &list = connections();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    XCloseDisplay(m_display);
}

int Connection::onError(Display *display, XErrorEvent *event) {
    for (Connection *c : connections())
        if (c->m_display == display) {
            if (c->m_error == 0) c->m_error = event->error_code;
            return 0;
        }
    return g_previousHandler ? g_previousHandler(display, event) : 0;
}

Atom Connection::atom(const char *name) {
    auto it = m_atoms.find(name);
    if (it != m_atoms.end()) return it->second;
    const Atom a = XInternAtom(m_display, name, False);
    m_atoms.emplace(name, a);
    return a;
}

int Connection::sync() {
    XSync(m_display, False);
    return takeError();
}

int Connection::takeError() {
    const int e = m_error;
    m_error = 0;
    return e;
}

KeyboardMap::KeyboardMap(Connection &connection) : m_connection(connection) {
    int opcode = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    Display *d = m_connection.display();
    if (!XkbQueryExtension(d, &opcode, &m_eventBase, &errorBase, &major, &minor)) return;
    XkbSelectEvents(d, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                    XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
    load();
}

KeyboardMap::~KeyboardMap() {
    if (m_xkb) XkbFreeKeyboard(m_xkb, 0, True);
}

void KeyboardMap::load() {
    if (m_xkb) XkbFreeKeyboard(m_xkb, 0, True);
    m_indexes.clear();
    m_xkb = XkbGetMap(m_connection.display(), XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
    m_usable = m_xkb && m_xkb->map;
    if (!m_usable) return;
    m_minKeycode = m_xkb->min_key_code;
    m_maxKeycode = m_xkb->max_key_code;
    m_shiftKey = m_level3Key = m_level3Mask = 0;
    for (unsigned kc = m_minKeycode; kc <= m_maxKeycode; ++kc) {
        if (XkbKeyNumGroups(m_xkb, kc) == 0 || XkbKeyGroupWidth(m_xkb, kc, 0) == 0) continue;
        const KeySym ks = XkbKeySymEntry(m_xkb, kc, 0, 0);
        const unsigned mods = m_xkb->map->modmap[kc];
        if (ks == XK_Shift_L && (mods & ShiftMask) && !m_shiftKey) m_shiftKey = kc;
        if (ks == XK_ISO_Level3_Shift && mods) {
            m_level3Mask |= mods;
            if (!m_level3Key) m_level3Key = kc;
        }
    }
}

void KeyboardMap::refresh() {
    Display *d = m_connection.display();
    bool changed = false;
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == MappingNotify) {
            changed = true;
        } else if (m_eventBase && event.type == m_eventBase) {
            const int kind = reinterpret_cast<XkbEvent *>(&event)->any.xkb_type;
            if (kind == XkbMapNotify || kind == XkbNewKeyboardNotify) changed = true;
        }
    }
    if (changed) load();
}

KeyboardMap::State KeyboardMap::state() {
    XkbStateRec st{};
    if (XkbGetState(m_connection.display(), XkbUseCoreKbd, &st) != Success) return {};
    return State{st.group, st.locked_mods};
}

KeyboardMap::GroupIndex &KeyboardMap::index(unsigned group) {
    auto found = m_indexes.find(group);
    if (found != m_indexes.end()) return found->second;
    GroupIndex &idx = m_indexes[group];
    if (!m_usable) return idx;
    const unsigned producible = ShiftMask | (m_level3Key ? m_level3Mask : 0);
    // Rank 0: no modifier or Shift; rank 1: AltGr and combinations. Keys are visited from the lowest code up, so the
    // first place of a rank stays.
    std::unordered_map<char32_t, int> characterRank;
    std::unordered_map<KeySym, int> keySymRank;
    for (unsigned kc = m_minKeycode; kc <= m_maxKeycode; ++kc) {
        const int groups = XkbKeyNumGroups(m_xkb, kc);
        if (groups == 0) continue;
        const unsigned g = group % static_cast<unsigned>(groups);
        const int width = XkbKeyGroupWidth(m_xkb, kc, g);
        XkbKeyTypePtr type = XkbKeyKeyType(m_xkb, kc, g);
        for (int level = 0; level < width; ++level) {
            const KeySym ks = XkbKeySymEntry(m_xkb, kc, level, g);
            if (ks == NoSymbol) continue;
            std::optional<unsigned> mods;
            if (level == 0) {
                mods = 0;
            } else {
                for (int e = 0; e < type->map_count; ++e) {
                    const XkbKTMapEntryRec &entry = type->map[e];
                    if (!entry.active || entry.level != level || (entry.mods.mask & ~producible)) continue;
                    if (!mods || std::popcount(entry.mods.mask) < std::popcount(*mods)) mods = entry.mods.mask;
                }
            }
            if (!mods) continue;
            const int rank = (*mods & ~ShiftMask) ? 1 : 0;
            const KeyPlace place{kc, *mods};
            auto ksRank = keySymRank.find(ks);
            if (ksRank == keySymRank.end() || rank < ksRank->second) {
                keySymRank[ks] = rank;
                idx.keySyms[ks] = place;
            }
            const bool keypad = ks >= XK_KP_Space && ks <= XK_KP_Equal;
            const char32_t c = keypad ? 0 : keySymToCodePoint(static_cast<std::uint32_t>(ks));
            if (!c) continue;
            auto cRank = characterRank.find(c);
            if (cRank == characterRank.end() || rank < cRank->second) {
                characterRank[c] = rank;
                idx.characters[c] = place;
            }
        }
    }
    return idx;
}

std::optional<KeyPlace> KeyboardMap::findCharacter(char32_t c, unsigned group) {
    GroupIndex &idx = index(group);
    auto it = idx.characters.find(c);
    if (it == idx.characters.end()) return std::nullopt;
    return it->second;
}

std::optional<KeyPlace> KeyboardMap::findKeySym(KeySym keySym, unsigned group) {
    GroupIndex &idx = index(group);
    auto it = idx.keySyms.find(keySym);
    if (it == idx.keySyms.end()) return std::nullopt;
    return it->second;
}

KeySym KeyboardMap::lookup(unsigned keycode, unsigned modifiers, unsigned group) {
    if (!m_usable || keycode < m_minKeycode || keycode > m_maxKeycode) return NoSymbol;
    unsigned consumed = 0;
    KeySym ks = NoSymbol;
    if (!XkbTranslateKeyCode(m_xkb, static_cast<KeyCode>(keycode), XkbBuildCoreState(modifiers, group), &consumed, &ks))
        return NoSymbol;
    return ks;
}

unsigned KeyboardMap::modifiersOf(unsigned keycode) const {
    if (!m_usable || keycode < m_minKeycode || keycode > m_maxKeycode) return 0;
    return m_xkb->map->modmap[keycode];
}

bool KeyboardMap::isLockKey(unsigned keycode) {
    switch (baseKeySym(keycode, 0)) {
    case XK_Caps_Lock:
    case XK_Shift_Lock:
    case XK_Num_Lock:
    case XK_Scroll_Lock:
    case XK_ISO_Lock:
    case XK_ISO_Level3_Lock:
    case XK_ISO_Level5_Lock:
    case XK_ISO_Group_Lock:
        return true;
    default:
        return false;
    }
}

std::vector<unsigned> KeyboardMap::keycodesOf(KeySym keySym) {
    std::vector<unsigned> keys;
    if (!m_usable) return keys;
    for (unsigned kc = m_minKeycode; kc <= m_maxKeycode; ++kc)
        for (int g = 0; g < XkbKeyNumGroups(m_xkb, kc); ++g)
            if (XkbKeyGroupWidth(m_xkb, kc, g) > 0 && XkbKeySymEntry(m_xkb, kc, 0, g) == keySym) {
                keys.push_back(kc);
                break;
            }
    return keys;
}

std::vector<unsigned> KeyboardMap::spareKeycodes() {
    std::vector<unsigned> keys;
    if (!m_usable) return keys;
    for (unsigned kc = m_minKeycode; kc <= m_maxKeycode; ++kc) {
        const int n = XkbKeyNumSyms(m_xkb, kc);
        const KeySym *syms = XkbKeySymsPtr(m_xkb, kc);
        if (std::all_of(syms, syms + n, [](KeySym s) { return s == NoSymbol; })) keys.push_back(kc);
    }
    return keys;
}

std::vector<unsigned> KeyboardMap::keysFor(unsigned modifiers) const {
    std::vector<unsigned> keys;
    if ((modifiers & ShiftMask) && m_shiftKey) keys.push_back(m_shiftKey);
    if ((modifiers & m_level3Mask) && m_level3Key) keys.push_back(m_level3Key);
    return keys;
}

} // namespace rv::x11
