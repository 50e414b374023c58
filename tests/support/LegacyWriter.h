#pragma once

#include "vault/Vault.h"

#include <string>

namespace rv::test {

// A version 3.x vault file as the program of that version wrote it: length-prefixed strings of a header, a group
// block, one block per item and a PIN block, enciphered with the low 16 bits of the key numbers and the version's
// tweak, then scrambled. Keys and seed come from the password's Windows-1252 bytes where it has them (passwordBytes);
// a password given in Windows-1252 bytes already is taken as it is.
std::string makeLegacyFile(const Vault &vault, const std::string &password, const std::string &version = "3.5",
                           int attemptsAllowed = 0, int attemptsLeft = 0);

// A current-format vault file whose header and tweak claim another program version (e.g. "4.2").
std::string makeFileOfVersion(Vault vault, const std::string &password, const std::string &version);

// The unscrambled byte stream of a file with an arbitrary header string and body.
std::string makeStream(const std::string &header, const std::string &body);

} // namespace rv::test
