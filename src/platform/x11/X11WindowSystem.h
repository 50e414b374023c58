#pragma once

#include "platform/WindowSystem.h"

#include <memory>

namespace rv {

// WindowSystem on an own connection to the X server. With an EWMH window manager it asks and tells the manager
// (_NET_ACTIVE_WINDOW, _NET_WM_STATE); without one it uses the input focus and the windows themselves.
class X11WindowSystem final : public WindowSystem {
public:
    // Connects to `displayName`, or to DISPLAY when null; NoConnection when there is no X display.
    static Result<std::unique_ptr<X11WindowSystem>> open(const char *displayName = nullptr);
    ~X11WindowSystem() override;

    WindowId activeWindow() override;
    // Both wait up to a second for the window manager to carry the request out.
    Status showMaximised(WindowId window) override;
    Status activate(WindowId window) override;
    std::optional<ScreenPoint> clientToScreen(WindowId window, ScreenPoint client) override;
    std::optional<ScreenPoint> screenToClient(WindowId window, ScreenPoint screen) override;

private:
    class Impl;
    explicit X11WindowSystem(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace rv
