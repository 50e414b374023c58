#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace rv {

// Overwrites the bytes of s (also its spare capacity) before it is released.
void wipe(std::string &s);

// A secret text (master password, deciphered vault text). Its bytes are wiped when it is replaced or destroyed,
// and it prints as the mask in every log.
class Secret {
public:
    static constexpr std::string_view Mask = "*****";

    Secret() = default;
    explicit Secret(std::string value) : m_value(std::move(value)) { lockPages(); }
    Secret(const Secret &other) : m_value(other.m_value) { lockPages(); }
    Secret(Secret &&other) noexcept;
    Secret &operator=(const Secret &other);
    Secret &operator=(Secret &&other) noexcept;
    ~Secret() { clear(); }

    void clear();
    bool empty() const { return m_value.empty(); }
    const std::string &reveal() const { return m_value; }
    std::string &revealMutable() { return m_value; }

    friend bool operator==(const Secret &a, const Secret &b) { return a.m_value == b.m_value; }
    friend std::ostream &operator<<(std::ostream &os, const Secret &) { return os << Mask; }

private:
    // Keeps the pages of the value out of swap where the system allows it (RLIMIT_MEMLOCK); a refusal is passed
    // over. Text added later through revealMutable() is not covered.
    void lockPages();
    void unlockPages();

    std::string m_value;
    const void *m_lockedAt = nullptr;
    size_t m_lockedSize = 0;
};

} // namespace rv
