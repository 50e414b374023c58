#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rv {

// The optional log and debug files in the configuration folder, switched on from the command line. Callers never
// pass a secret: where a value is secret they write Secret::Mask ("*****") in its place.
class Diagnostics {
public:
    explicit Diagnostics(std::string folder) : m_folder(std::move(folder)) {}

    bool logging = false;
    bool debugging = false;

    // One entry "date: Pr: Msg"; Pr "clear" (any case) starts the file anew with its header line only.
    void logEntry(std::string_view origin, std::string_view message);
    void debugEntry(std::string_view origin, std::string_view message);

    // A failed write is reported here as "kind: message"; the program carries on.
    std::function<void(const std::string &)> onWriteError;

    std::string logPath() const;
    std::string debugPath() const;

private:
    void writeOut(const std::string &name, std::string_view origin, std::string_view message);
    std::string m_folder;
};

} // namespace rv
