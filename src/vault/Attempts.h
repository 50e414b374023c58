#pragma once

#include "base/Result.h"
#include "vault/Vault.h"

#include <cstdint>
#include <string>

namespace rv {

// What a failed open did to the file's attempt count.
enum class AttemptCount {
    NotCounted,  // unprotected, inconsistent counts, or not a vault file name: the file is left as it is
    CountedDown, // one attempt fewer is left
    Destroyed,   // that was the last attempt: the file is destroyed
};

// A wrong password (or a file that is not a vault) on opening: counts one attempt down in a protected file of the
// format and destroys it at zero. Only consistent counts (1 <= attemptsLeft <= attemptsAllowed) of a file named as a
// vault or as a backup of one are counted.
AttemptCount countFailedAttempt(const std::string &path, int attemptsAllowed, int attemptsLeft,
                                VaultFormat format = VaultFormat::Zvk);

// Whether countFailedAttempt would count an attempt of the file path with these counts.
bool countsAttempts(const std::string &path, int attemptsAllowed, int attemptsLeft);

// The format of a vault file by its first bytes: Zvk for every file that is not sealed (also one that cannot be read).
VaultFormat fileFormat(const std::string &path);

// The raw attempt bytes of a vault file of either format, read without the password.
Status readFileAttempts(const std::string &path, uint8_t &attemptsAllowed, uint8_t &attemptsLeft);

// Rewrites the attempt bytes of a vault file of the format in place, without the password.
Status writeFileAttempts(const std::string &path, VaultFormat format, uint8_t attemptsAllowed, uint8_t attemptsLeft);

} // namespace rv
