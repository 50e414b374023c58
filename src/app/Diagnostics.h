#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rv {

// The optional log and debug files in the configuration folder, switched on from the command line. Callers never
// pass a secret: where a value is secret they write Secret::Mask ("*****") in its place.
class TDiagnostiek {
public:
    explicit TDiagnostiek(std::string map) : m_map(std::move(map)) {}

    bool VLogging = false;
    bool VDebugging = false;

    // One entry "date: Pr: Msg"; Pr "clear" (any case) starts the file anew with its header line only.
    void Log(std::string_view Pr, std::string_view Msg);
    void DebugGen(std::string_view Pr, std::string_view Msg);

    // A failed write is reported here as "kind: message"; the program carries on.
    std::function<void(const std::string &)> bijFout;

    std::string logPad() const;
    std::string debugPad() const;

private:
    void schrijf(const std::string &naam, std::string_view Pr, std::string_view Msg);
    std::string m_map;
};

} // namespace rv
