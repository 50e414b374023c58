/*
 * Manages one sodium_malloc region with a used size and a capacity. Moves hand the pointer over
 * and leave the source empty, and release() frees it through sodium_free. append grows the buffer
 * by building a second buffer, copying the used bytes into it and move-assigning it. The old
 * region is therefore freed, and wiped, only after the copy has succeeded.
 */
#include "base/SecureBuffer.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace rv {

SecureBuffer::SecureBuffer(size_t capacity) {
    // When libsodium cannot start, the buffer stays invalid with capacity 0.
    if (sodium_init() < 0) return;
    // sodium_malloc locks the pages where RLIMIT_MEMLOCK allows it and passes a refusal over.
    m_data = static_cast<unsigned char *>(sodium_malloc(std::max<size_t>(capacity, 1)));
    if (m_data) m_capacity = capacity;
}

SecureBuffer::SecureBuffer(SecureBuffer &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

SecureBuffer &SecureBuffer::operator=(SecureBuffer &&other) noexcept {
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void SecureBuffer::release() {
    // sodium_free wipes the whole region before it unmaps it.
    if (m_data) sodium_free(m_data);
    m_data = nullptr;
    m_size = m_capacity = 0;
}

void SecureBuffer::resize(size_t n) {
    m_size = std::min(n, m_capacity);
}

bool SecureBuffer::append(std::string_view bytes) {
    if (bytes.empty()) return true;
    if (!m_data || m_size + bytes.size() > m_capacity) {
        // Doubling keeps repeated appends cheap. With capacity 16 holding 10 bytes, appending 10
        // more asks for max(20, 32) = 32 bytes.
        SecureBuffer bigger(std::max(m_size + bytes.size(), 2 * m_capacity));
        if (!bigger.valid()) return false;
        if (m_size > 0) std::memcpy(bigger.m_data, m_data, m_size);
        bigger.m_size = m_size;
        *this = std::move(bigger);
    }
    std::memcpy(m_data + m_size, bytes.data(), bytes.size());
    m_size += bytes.size();
    return true;
}

} // namespace rv
