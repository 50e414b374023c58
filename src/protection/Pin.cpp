/*
 * Judges a newly typed PIN by its length and compares a typed PIN with the stored one.
 */
#include "protection/Pin.h"

#include "vault/Vault.h"

#include <sodium.h>

namespace rv {

PinChange judgeNewPin(const std::optional<Secret> &typed) {
    if (!typed) return PinChange::Cancelled;
    return characterCount(typed->reveal()) < ShortestPin ? PinChange::TooShort : PinChange::Changed;
}

bool pinMatches(std::string_view typed, std::string_view pin) {
    // Unequal lengths fail before the comparison; two empty views match.
    return typed.size() == pin.size() && sodium_memcmp(typed.data(), pin.data(), pin.size()) == 0;
}

} // namespace rv
