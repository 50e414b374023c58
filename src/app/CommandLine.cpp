/*
 * Matches a switch only when the argument is exactly one character longer than word, as "-log" for
 * "log".
 */
#include "app/CommandLine.h"

namespace rv {

bool hasSwitch(const std::vector<std::string> &arguments, std::string_view word) {
    for (const auto &a : arguments) {
        if (a.size() != word.size() + 1) continue;
        const char c = a[0];
        if ((c == '-' || c == '/' || c == '\\' || c == ' ') && std::string_view(a).substr(1) == word) return true;
    }
    return false;
}

} // namespace rv
