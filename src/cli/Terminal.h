#pragma once

#include "base/Secret.h"

#include <optional>
#include <string>

namespace rv::cli {

// Whether standard input is a terminal.
bool inputIsTerminal();

// Asks a secret on the terminal without echo (the prompt goes to standard error), or, when standard input is not a
// terminal, takes the next line of standard input. Nothing when input ends first.
std::optional<Secret> readSecret(const std::string &prompt);

} // namespace rv::cli
