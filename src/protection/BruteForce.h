#pragma once

#include <cstdint>
#include <string>

namespace rv {

// The attempt counts a vault gets when it is saved: the configured number in both bytes when the protection is on
// both in the settings (bruteForceProtection) and in the File menu (bruteForceSwitch), otherwise 0 in both. Every save
// restores all attempts.
struct AttemptStamp {
    uint8_t attemptsAllowed = 0;
    uint8_t attemptsLeft = 0;
};
AttemptStamp attemptStamp(bool bruteForceSwitch, bool bruteForceProtection, int attemptLimit);

// The File menu switch "BFP": a click on a checked item clears it; on an unchecked item it takes the
// setting bruteForceProtection, so it can only be switched on while the setting is on. Returns the new check state (=
// bruteForceSwitch).
inline bool bruteForceSwitchAfterClick(bool checked, bool bruteForceProtection) {
    return checked ? false : bruteForceProtection;
}

} // namespace rv
