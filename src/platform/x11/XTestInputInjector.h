#pragma once

#include "platform/InputInjector.h"

#include <memory>

namespace rv {

// InputInjector through the XTEST extension, on an own connection to the X server (so it works whatever Qt's own
// platform is). Characters are typed the way the active layout (XKB group) produces them; a character the layout
// has no key for is typed through a spare key code that is remapped for it and given back after a second without
// such characters, or when the injector is destroyed.
class XTestInputInjector final : public InputInjector {
public:
    // Connects to `displayName`, or to DISPLAY when null. Fails with NoConnection when there is no X display (a pure
    // Wayland session) or the server lacks XTEST or XKB.
    static Result<std::unique_ptr<XTestInputInjector>> open(const char *displayName = nullptr);
    ~XTestInputInjector() override;

    Status pressKey(VirtualKey key, Modifiers wanted) override;
    Status typeCharacter(char32_t character) override;
    Status leftClick(ScreenPoint at, Modifiers wanted, std::chrono::milliseconds hold) override;

private:
    class Impl;
    explicit XTestInputInjector(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace rv
