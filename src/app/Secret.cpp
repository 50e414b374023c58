/*
 * Zeroes string memory with libsodium, and makes Secret assignments clear their old value first.
 */
#include "app/Secret.h"

#include <sodium.h>

namespace rv {

void wipe(std::string &s) {
    // Zeroes the full capacity, so bytes beyond the current size left by earlier, longer contents
    // are wiped too.
    if (s.capacity() > 0) sodium_memzero(s.data(), s.capacity());
    s.clear();
}

Secret &Secret::operator=(const Secret &other) {
    if (this != &other) {
        clear();
        m_value = other.m_value;
    }
    return *this;
}

Secret &Secret::operator=(Secret &&other) noexcept {
    if (this != &other) {
        clear();
        m_value = std::move(other.m_value);
        other.clear();
    }
    return *this;
}

} // namespace rv
