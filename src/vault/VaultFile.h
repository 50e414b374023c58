#pragma once

#include "base/Result.h"
#include "vault/Cipher.h"
#include "vault/RecordText.h"
#include "vault/Scrambler.h"
#include "vault/Vault.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// A vault file unscrambled with a password, and whether its header checked out.
struct VaultHeader {
    std::string data;        // the whole unscrambled file (emptied when the header did not check out)
    ScrambleInfo info;       // version digits and attempt counts of the file
    std::string fileVersion; // majorVersion "." minorVersion
    bool valid = true;       // the header checked out: the password test of every open
};

// The header string of files written by this program: product, version and copyright, separated by CR.
std::string headerText();

// Whether unscrambled bytes begin with a header of this program: at least three lines, the first holding
// "Rudavadu" after the 4 length bytes (or at its start), the second beginning with "Version".
bool headerValid(std::string_view data);

// Unscrambles the file with the password (as typed) and checks its header. A header that does not check out (wrong
// password, or not a vault) gives valid false, with the attempt counts still in info. Errors: FileMissing or
// FileUnreadable.
Result<VaultHeader> readHeader(const std::string &fileName, std::string_view pwd, bool oldVersionMode = false);

// The same with the password's bytes given as they are (see passwordBytes).
Result<VaultHeader> readHeaderWithBytes(const std::string &fileName, std::string_view pwdBytes, bool oldVersionMode);

// Whether the file's header reads back with the password as typed (the check right after a save).
bool savedFileReadsBack(const std::string &filePath, std::string_view pwd);

// How far below and above its own length findOriginalLength looks for the length a file had.
inline constexpr uint64_t LengthSearchBelow = 4096;
inline constexpr uint64_t LengthSearchAbove = uint64_t(16) << 20;

// For a vault file that does not open with a password: the length at which it does, when it was cut short or grew
// (an interrupted copy or sync; the scramble seed depends on the length). Every length from LengthSearchBelow under
// the file's own to LengthSearchAbove over it is tried: the header must unscramble, its two length fields must add up
// to that length and the body must decipher to the start of the record text. Nothing when no length fits.
std::optional<uint64_t> findOriginalLength(const std::string &fileName, std::string_view pwdBytes, const CipherKeys &k);

// The bytes of a vault file in the current format, before and after scrambling.
Result<std::string> vaultStream(Vault &vault, const CipherKeys &k);

// Writes the vault in the current format to vault.filePath with vault.masterPassword (scrambled with its passwordBytes;
// k must be deriveKeys of the same password), atomically, and checks that it reads back. The attempt bytes are
// written in clear (0, 0 for an unprotected file). Sorts the vault's arrays. A value holding a line break fails with
// LineBreak before anything is written.
Status writeVaultFile(Vault &vault, const CipherKeys &k, uint8_t attemptsAllowed, uint8_t attemptsLeft);

// What a reader gives back: the vault's content and what it passed over.
struct VaultContents {
    std::vector<Group> groups;
    std::vector<Item> items;
    std::string pin;
    std::vector<ReadNotice> notices;
};

// Reads a file of the current format (major version 4 and later) whose header checked out. pin starts as the
// PIN in memory: the file's PIN replaces it only when it has at least four characters.
// Errors: NotAVault when the body does not decipher to a vault text (a wrong password with the right scramble
// seed), BadInput when the password is right but the file is cut short.
Result<VaultContents> readCurrentVault(const VaultHeader &h, const CipherKeys &k, std::string pin);

// Reads a legacy file (versions 3.x) whose header checked out, with the low 16 bits of the key numbers.
// Errors: NotAVault for a version outside 3.0 up to 4.0 or a text that does not decipher.
Result<VaultContents> readLegacyVault(const VaultHeader &h, const CipherKeys &k16, std::string pin);

// A length-prefixed string: a 32-bit little-endian byte count and the bytes.
void appendLength(std::string &stream, uint32_t n);
void appendLengthString(std::string &stream, std::string_view s);

} // namespace rv
