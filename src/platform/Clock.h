#pragma once

#include <QDateTime>

namespace rv {

// The time of day, so that dated names, timers and daily limits can be tested at any moment.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() = 0;
};

} // namespace rv
