#pragma once

#include <string>
#include <utility>
#include <variant>

namespace rv {

// What went wrong, as a value. The window or the command line turns it into the right text.
enum class ErrorCode {
    FileMissing,    // the file does not exist
    FileUnreadable, // the file exists but cannot be read
    FileUnwritable, // the file (or its folder) cannot be written
    NotAVault,      // wrong password, or not a vault file of this program
    BadInput,       // malformed input that the caller asked us to read
    NotReadBack,    // a vault was written but does not read back with its password
    LineBreak,      // a value to be written holds CR or LF; the detail names where (vault names, never a value)
    NoConnection,   // a server could not be reached (name not resolved, refused, connection or TLS handshake failed)
    TimedOut,       // a server did not answer in time
    Untrusted,      // a server's certificate is not trusted for its name
    NotEncrypted,   // a server offers no encrypted connection, so nothing was said to it
    Refused,        // a server refused the login, the sender or the recipient
};

struct Error {
    ErrorCode code;
    std::string detail; // a file name or a short reason; never a secret
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_v(std::move(value)) {}
    Result(Error error) : m_v(std::move(error)) {}

    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(m_v); }
    const T &value() const & { return std::get<0>(m_v); }
    T &&value() && { return std::get<0>(std::move(m_v)); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() & { return value(); }

    const Error &error() const { return std::get<1>(m_v); }

private:
    std::variant<T, Error> m_v;
};

struct Ok {};

// Result of an operation that gives nothing back but success.
using Status = Result<Ok>;

inline Status success() {
    return Ok{};
}
inline Error fail(ErrorCode code, std::string detail = {}) {
    return Error{code, std::move(detail)};
}

} // namespace rv
