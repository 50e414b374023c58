/*
 * Implements the wiping and page locking behind Secret. Every replacement or destruction first
 * runs clear(), which zeroes the string's whole capacity and then undoes any mlock recorded in
 * m_lockedAt and m_lockedSize. Moves hand that lock record to the new owner, so the moved-from
 * object never unlocks a region it no longer owns.
 */
#include "base/Secret.h"

#include <sodium.h>

#include <sys/mman.h>

#include <utility>

namespace rv {

void wipe(std::string &s) {
    if (s.capacity() > 0) sodium_memzero(s.data(), s.capacity());
    s.clear();
}

Secret::Secret(Secret &&other) noexcept
    : m_value(std::move(other.m_value)), m_lockedAt(std::exchange(other.m_lockedAt, nullptr)),
      m_lockedSize(std::exchange(other.m_lockedSize, 0)) {
    other.clear();
}

void Secret::clear() {
    wipe(m_value);
    unlockPages();
}

void Secret::lockPages() {
    if (m_value.empty()) return;
    // The lock covers the capacity, the same span that wipe zeroes, so spare bytes beyond the size
    // are kept out of swap too.
    if (::mlock(m_value.data(), m_value.capacity()) == 0) {
        m_lockedAt = m_value.data();
        m_lockedSize = m_value.capacity();
    }
}

void Secret::unlockPages() {
    // Only the lock is undone: the memory may have been handed back already and is not touched.
    if (m_lockedSize > 0) ::munlock(m_lockedAt, m_lockedSize);
    m_lockedAt = nullptr;
    m_lockedSize = 0;
}

Secret &Secret::operator=(const Secret &other) {
    if (this != &other) {
        clear();
        m_value = other.m_value;
        lockPages();
    }
    return *this;
}

Secret &Secret::operator=(Secret &&other) noexcept {
    if (this != &other) {
        // clear() first wipes this object's old bytes and undoes its own lock, and only then takes
        // over other's value and lock record.
        clear();
        m_value = std::move(other.m_value);
        m_lockedAt = std::exchange(other.m_lockedAt, nullptr);
        m_lockedSize = std::exchange(other.m_lockedSize, 0);
        other.clear();
    }
    return *this;
}

} // namespace rv
