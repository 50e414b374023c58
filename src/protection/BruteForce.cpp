/*
 * Both switches on and a limit of 1 to 9 give that limit in both bytes; anything else gives zeros.
 */
#include "protection/BruteForce.h"

namespace rv {

AttemptStamp attemptStamp(bool bruteForceSwitch, bool bruteForceProtection, int attemptLimit) {
    if (!bruteForceSwitch || !bruteForceProtection || attemptLimit < 1 || attemptLimit > 9) return {};
    const auto n = static_cast<uint8_t>(attemptLimit);
    return {n, n};
}

} // namespace rv
