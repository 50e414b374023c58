#pragma once

#include <string>

namespace rv {

// What a failed open did to the file's attempt count.
enum class TAftelling {
    NietGeteld, // unprotected, inconsistent counts, or not a vault file name: the file is left as it is
    Afgeteld,   // one attempt fewer is left
    Vernietigd, // that was the last attempt: the file is destroyed
};

// A wrong password (or a file that is not a vault) on opening: counts one attempt down in a protected file and
// destroys it at zero. Only consistent counts (1 <= Pogingen <= BBFPA) of a file named as a vault or as a backup of
// one are counted.
TAftelling TelMisluktePoging(const std::string &pad, int BBFPA, int Pogingen);

// Whether TelMisluktePoging would count an attempt of the file pad with these counts.
bool countsAttempts(const std::string &pad, int BBFPA, int Pogingen);

} // namespace rv
