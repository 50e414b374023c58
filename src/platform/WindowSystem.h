#pragma once

#include "base/Result.h"
#include "platform/InputInjector.h"

#include <cstdint>
#include <optional>

namespace rv {

// A top-level window of the desktop; 0 is no window.
using WindowId = std::uint64_t;

// The desktop's windows as a login run and the recorder see them.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // The window that has the user's attention now (the window manager's active window, or the window with the
    // input focus where no window manager says), or 0.
    virtual WindowId activeWindow() = 0;

    virtual Status showMaximised(WindowId window) = 0;

    // Raises the window and gives it the input focus.
    virtual Status activate(WindowId window) = 0;

    // A point of the window's client area in screen coordinates, and back; nothing when the window is gone.
    virtual std::optional<ScreenPoint> clientToScreen(WindowId window, ScreenPoint client) = 0;
    virtual std::optional<ScreenPoint> screenToClient(WindowId window, ScreenPoint screen) = 0;
};

} // namespace rv
