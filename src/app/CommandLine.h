#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rv {

// Whether the arguments hold the switch word: an argument made of one of the switch characters "-", "/", "\" or a
// space, followed by exactly word (letter case counts).
bool hasSwitch(const std::vector<std::string> &arguments, std::string_view word);

} // namespace rv
