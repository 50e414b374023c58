#include "app/CommandLine.h"

namespace rv {

bool HeeftSchakelaar(const std::vector<std::string> &argumenten, std::string_view woord) {
    for (const auto &a : argumenten) {
        if (a.size() != woord.size() + 1) continue;
        const char c = a[0];
        if ((c == '-' || c == '/' || c == '\\' || c == ' ') && std::string_view(a).substr(1) == woord) return true;
    }
    return false;
}

} // namespace rv
