#pragma once

#include <string>

namespace rv {

// What a failed open did to the file's attempt count.
enum class AttemptCount {
    NotCounted,  // unprotected, inconsistent counts, or not a vault file name: the file is left as it is
    CountedDown, // one attempt fewer is left
    Destroyed,   // that was the last attempt: the file is destroyed
};

// A wrong password (or a file that is not a vault) on opening: counts one attempt down in a protected file and
// destroys it at zero. Only consistent counts (1 <= attemptsLeft <= attemptsAllowed) of a file named as a vault or as a
// backup of one are counted.
AttemptCount countFailedAttempt(const std::string &path, int attemptsAllowed, int attemptsLeft);

// Whether countFailedAttempt would count an attempt of the file path with these counts.
bool countsAttempts(const std::string &path, int attemptsAllowed, int attemptsLeft);

} // namespace rv
