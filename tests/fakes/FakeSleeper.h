#pragma once

#include "fakes/Journal.h"
#include "platform/Sleeper.h"

#include <functional>

namespace rv::test {

// Waits for nothing; records "sleep N" (milliseconds). during runs inside each wait, as the window's events would.
class FakeSleeper : public Sleeper {
public:
    Journal *journal = nullptr;
    std::function<void()> during;

    void sleep(std::chrono::milliseconds duration) override {
        note(journal, "sleep " + std::to_string(duration.count()));
        if (during) during();
    }
};

} // namespace rv::test
