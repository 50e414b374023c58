#pragma once

#include "base/Result.h"
#include "platform/WindowSystem.h"

#include <functional>
#include <string>

namespace rv {

// Records every key and mouse button event of the whole desktop while it runs, as text lines:
//   "mouse left down rel (12, 34)", "mouse left up abs (640, 400)", "mouse left doubleclick rel (12, 34)",
//   "mouse right down ...", "mouse middle up ...", "mouse scroll-wheel up", "mouse scroll-wheel down",
//   "Keydown: Keycode=65; a", "Keyup: Keycode=160; "
// Key codes are virtual keys (see InputInjector.h); after "; " comes what the key types in the active layout with
// the modifiers held at that moment (empty for keys that type nothing). Key code 0 is never delivered.
// Mouse positions are given in the client coordinates of `relativeTo`, or in screen coordinates ("abs") when it is 0.
// Lines arrive on the thread that called start(), from its event loop, in the order of the events.
class InputRecorder {
public:
    virtual ~InputRecorder() = default;

    virtual Status start(WindowId relativeTo, std::function<void(const std::string &line)> onLine) = 0;

    // Ends the recording; no line arrives after it returns. Safe to call when not recording. The destructor stops
    // a running recording too.
    virtual void stop() = 0;

    virtual bool recording() const = 0;
};

} // namespace rv
