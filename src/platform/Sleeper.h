#pragma once

#include <chrono>

namespace rv {

// Waits of a login run. The program's version keeps the window painted while it waits; tests wait for nothing
// and note what was asked.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleep(std::chrono::milliseconds duration) = 0;
};

} // namespace rv
