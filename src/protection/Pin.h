#pragma once

#include <string_view>

namespace rv {

// The PIN a new vault gets until the settings of the installation name another.
inline constexpr std::string_view DefaultPin = "0000";

} // namespace rv
