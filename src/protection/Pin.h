#pragma once

#include "base/Secret.h"

#include <optional>
#include <string_view>

namespace rv {

// The PIN of a vault that has none of its own, until the settings of the installation name another.
inline constexpr std::string_view DefaultPin = "0000";

// A PIN has at least this many characters.
inline constexpr size_t ShortestPin = 4;

enum class PinChange { Changed, TooShort, Cancelled };

// What the PIN dialog's answer does: nothing for a cancel, fewer than ShortestPin characters is too short; only
// Changed replaces the PIN.
PinChange judgeNewPin(const std::optional<Secret> &typed);

// Whether typed is the PIN, exactly (case and every character), in a time that does not depend on where they differ.
bool pinMatches(std::string_view typed, std::string_view pin);

} // namespace rv
