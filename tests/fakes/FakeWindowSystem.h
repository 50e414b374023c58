#pragma once

#include "fakes/Journal.h"
#include "platform/WindowSystem.h"

namespace rv::test {

// One browser window, number 7, whose client area begins at screen point (100, 50). Records "maximise 7" and
// "activate 7". Once gone is set the window cannot be activated or mapped.
class FakeWindowSystem : public WindowSystem {
public:
    Journal *journal = nullptr;
    WindowId active = 7;
    ScreenPoint origin{100, 50};
    bool gone = false;

    WindowId activeWindow() override { return active; }
    Status showMaximised(WindowId w) override {
        note(journal, "maximise " + std::to_string(w));
        return success();
    }
    Status activate(WindowId w) override {
        if (gone) return fail(ErrorCode::NoConnection, "window gone");
        note(journal, "activate " + std::to_string(w));
        return success();
    }
    std::optional<ScreenPoint> clientToScreen(WindowId, ScreenPoint p) override {
        if (gone) return std::nullopt;
        return ScreenPoint{p.x + origin.x, p.y + origin.y};
    }
    std::optional<ScreenPoint> screenToClient(WindowId, ScreenPoint p) override {
        if (gone) return std::nullopt;
        return ScreenPoint{p.x - origin.x, p.y - origin.y};
    }
};

} // namespace rv::test
