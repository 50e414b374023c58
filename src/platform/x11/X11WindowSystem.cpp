#include "platform/x11/X11WindowSystem.h"

#include "platform/x11/XlibSupport.h"

#include <chrono>
#include <thread>

namespace rv {

namespace {

constexpr auto kManagerWait = std::chrono::milliseconds(1000);
constexpr auto kPollInterval = std::chrono::milliseconds(10);

template <typename Condition> bool waitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kManagerWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

} // namespace

class X11WindowSystem::Impl {
public:
    explicit Impl(std::unique_ptr<x11::Connection> connection) : m_connection(std::move(connection)) {}

    WindowId activeWindow() {
        if (windowManagerRuns()) return windowProperty(m_connection->root(), "_NET_ACTIVE_WINDOW").value_or(0);
        Display *d = m_connection->display();
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(d, &focus, &revert);
        if (focus == None || focus == PointerRoot || focus == m_connection->root()) return 0;
        return topLevelOf(focus);
    }

    Status showMaximised(WindowId window) {
        if (!exists(window)) return gone(window);
        Display *d = m_connection->display();
        const Window w = static_cast<Window>(window);
        XMapRaised(d, w);
        if (windowManagerRuns()) {
            sendToRoot(w, "_NET_WM_STATE",
                       {1 /* add */, static_cast<long>(m_connection->atom("_NET_WM_STATE_MAXIMIZED_VERT")),
                        static_cast<long>(m_connection->atom("_NET_WM_STATE_MAXIMIZED_HORZ")), 1});
            if (m_connection->sync()) return gone(window);
            waitFor([&] { return maximised(w); });
        } else {
            XWindowAttributes root{};
            XGetWindowAttributes(d, m_connection->root(), &root);
            XMoveResizeWindow(d, w, 0, 0, static_cast<unsigned>(root.width), static_cast<unsigned>(root.height));
            if (m_connection->sync()) return gone(window);
        }
        return success();
    }

    Status activate(WindowId window) {
        if (!exists(window)) return gone(window);
        if (activeWindow() == window) return success();
        Display *d = m_connection->display();
        const Window w = static_cast<Window>(window);
        if (windowManagerRuns()) {
            // Source 2 (a pager, acting for the user): window managers carry it out without focus-stealing checks.
            sendToRoot(w, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0, 0});
        } else {
            XMapRaised(d, w);
            XSetInputFocus(d, w, RevertToParent, CurrentTime);
        }
        if (m_connection->sync()) return gone(window);
        if (!waitFor([&] { return activeWindow() == window; }))
            return fail(ErrorCode::TimedOut, "the window did not become active");
        return success();
    }

    std::optional<ScreenPoint> translate(Window from, Window to, ScreenPoint p) {
        if (!from || !to) return std::nullopt;
        int x = 0, y = 0;
        Window child = 0;
        m_connection->takeError();
        const bool sameScreen = XTranslateCoordinates(m_connection->display(), from, to, p.x, p.y, &x, &y, &child);
        if (m_connection->takeError() || !sameScreen) return std::nullopt;
        return ScreenPoint{x, y};
    }

    Window root() const { return m_connection->root(); }

private:
    static Error gone(WindowId window) {
        return fail(ErrorCode::BadInput, "window " + std::to_string(window) + " does not exist");
    }

    bool exists(WindowId window) {
        if (!window) return false;
        XWindowAttributes attributes{};
        m_connection->takeError();
        const bool ok = XGetWindowAttributes(m_connection->display(), static_cast<Window>(window), &attributes);
        return ok && !m_connection->takeError();
    }

    // A window property holding one window; nothing when it is missing or the window is gone.
    std::optional<Window> windowProperty(Window window, const char *name) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        m_connection->takeError();
        const int rc = XGetWindowProperty(m_connection->display(), window, m_connection->atom(name), 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data);
        std::optional<Window> value;
        if (rc == Success && !m_connection->takeError() && type == XA_WINDOW && format == 32 && count == 1)
            value = *reinterpret_cast<Window *>(data);
        if (data) XFree(data);
        return value;
    }

    // An EWMH window manager runs when the root's check window exists and names itself.
    bool windowManagerRuns() {
        const std::optional<Window> check = windowProperty(m_connection->root(), "_NET_SUPPORTING_WM_CHECK");
        return check && *check && windowProperty(*check, "_NET_SUPPORTING_WM_CHECK") == check;
    }

    Window topLevelOf(Window window) {
        Display *d = m_connection->display();
        for (;;) {
            Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            m_connection->takeError();
            const bool ok = XQueryTree(d, window, &rootReturn, &parent, &children, &count);
            if (children) XFree(children);
            if (!ok || m_connection->takeError()) return 0;
            if (parent == rootReturn || parent == 0) return window;
            window = parent;
        }
    }

    bool maximised(Window w) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        const Atom vert = m_connection->atom("_NET_WM_STATE_MAXIMIZED_VERT");
        const Atom horz = m_connection->atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        bool v = false, h = false;
        if (XGetWindowProperty(m_connection->display(), w, m_connection->atom("_NET_WM_STATE"), 0, 64, False, XA_ATOM,
                               &type, &format, &count, &after, &data) == Success &&
            type == XA_ATOM && format == 32) {
            const Atom *atoms = reinterpret_cast<Atom *>(data);
            for (unsigned long i = 0; i < count; ++i) {
                v = v || atoms[i] == vert;
                h = h || atoms[i] == horz;
            }
        }
        if (data) XFree(data);
        m_connection->takeError();
        return v && h;
    }

    void sendToRoot(Window w, const char *message, std::initializer_list<long> data) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = m_connection->atom(message);
        event.xclient.format = 32;
        int i = 0;
        for (long v : data)
            event.xclient.data.l[i++] = v;
        XSendEvent(m_connection->display(), m_connection->root(), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    std::unique_ptr<x11::Connection> m_connection;
};

Result<std::unique_ptr<X11WindowSystem>> X11WindowSystem::open(const char *displayName) {
    std::string why;
    std::unique_ptr<x11::Connection> connection = x11::Connection::open(displayName, why);
    if (!connection) return fail(ErrorCode::NoConnection, why);
    return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(std::make_unique<Impl>(std::move(connection))));
}

X11WindowSystem::X11WindowSystem(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
X11WindowSystem::~X11WindowSystem() = default;

WindowId X11WindowSystem::activeWindow() {
    return m_impl->activeWindow();
}

Status X11WindowSystem::showMaximised(WindowId window) {
    return m_impl->showMaximised(window);
}

Status X11WindowSystem::activate(WindowId window) {
    return m_impl->activate(window);
}

std::optional<ScreenPoint> X11WindowSystem::clientToScreen(WindowId window, ScreenPoint client) {
    return m_impl->translate(static_cast<Window>(window), m_impl->root(), client);
}

std::optional<ScreenPoint> X11WindowSystem::screenToClient(WindowId window, ScreenPoint screen) {
    return m_impl->translate(m_impl->root(), static_cast<Window>(window), screen);
}

} // namespace rv
