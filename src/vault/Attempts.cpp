#include "vault/Attempts.h"

#include "base/FileIO.h"
#include "vault/Backup.h"

namespace rv {

bool countsAttempts(const std::string &path, int attemptsAllowed, int attemptsLeft) {
    return isVaultFileName(path) && attemptsAllowed > 0 && attemptsLeft >= 1 && attemptsLeft <= attemptsAllowed;
}

AttemptCount countFailedAttempt(const std::string &path, int attemptsAllowed, int attemptsLeft) {
    if (!countsAttempts(path, attemptsAllowed, attemptsLeft)) return AttemptCount::NotCounted;
    --attemptsLeft;
    if (attemptsLeft == 0) {
        if (destroyFile(path).ok()) return AttemptCount::Destroyed;
        return AttemptCount::NotCounted;
    }
    if (!writeAttemptBytes(path, static_cast<uint8_t>(attemptsAllowed), static_cast<uint8_t>(attemptsLeft)).ok())
        return AttemptCount::NotCounted;
    return AttemptCount::CountedDown;
}

} // namespace rv
