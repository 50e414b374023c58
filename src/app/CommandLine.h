#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rv {

// Whether the arguments hold the switch woord: an argument made of one of the switch characters "-", "/", "\" or a
// space, followed by exactly woord (letter case counts).
bool HeeftSchakelaar(const std::vector<std::string> &argumenten, std::string_view woord);

} // namespace rv
