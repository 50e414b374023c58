#pragma once

#include <cstddef>
#include <string_view>

namespace rv {

// Bytes for a key or a deciphered text: allocated by sodium_malloc (guard pages around it, locked in memory where
// the system allows it, so that it is never swapped out) and wiped when released. Not copyable.
class SecureBuffer {
public:
    SecureBuffer() = default;
    // Room for capacity bytes, size 0. valid() is false when the memory could not be had.
    explicit SecureBuffer(size_t capacity);
    SecureBuffer(SecureBuffer &&other) noexcept;
    SecureBuffer &operator=(SecureBuffer &&other) noexcept;
    SecureBuffer(const SecureBuffer &) = delete;
    SecureBuffer &operator=(const SecureBuffer &) = delete;
    ~SecureBuffer() { release(); }

    bool valid() const { return m_data != nullptr; }
    unsigned char *data() { return m_data; }
    const unsigned char *data() const { return m_data; }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    std::string_view view() const { return {reinterpret_cast<const char *>(m_data), m_size}; }

    // Sets the size; n must not exceed the capacity.
    void resize(size_t n);
    // Appends bytes, moving to a larger locked buffer (and wiping the old one) when they do not fit. False when
    // no memory could be had; the buffer is then as it was.
    bool append(std::string_view bytes);

private:
    void release();

    unsigned char *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace rv
