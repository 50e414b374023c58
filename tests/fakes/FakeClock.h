#pragma once

#include "platform/Clock.h"

// A clock that stands still until the test moves it.
class FakeClock : public rv::Clock {
public:
    QDateTime fixedNow = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    QDateTime now() override { return fixedNow; }
};
