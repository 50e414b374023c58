#pragma once

#include "platform/Clock.h"

namespace rv {

// The clock of the machine.
class SystemClock : public Clock {
public:
    QDateTime now() override { return QDateTime::currentDateTime(); }
};

} // namespace rv
