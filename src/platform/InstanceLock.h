#pragma once

namespace rv {

// One running program per user: the first instance claims the lock, a later one asks it to show its window.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;

    // True when we are the first instance for this user (or when that cannot be told, so that the program still
    // starts); the claim holds until this object is destroyed.
    virtual bool claim() = 0;

    // Asks the running instance to show its window; true when it answered.
    virtual bool activateRunning() = 0;
};

} // namespace rv
