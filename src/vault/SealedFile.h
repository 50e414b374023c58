#pragma once

#include "base/Result.h"
#include "base/Secret.h"
#include "base/SecureBuffer.h"
#include "vault/Vault.h"
#include "vault/VaultFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rv {

// The sealed vault file. All numbers little-endian:
//    0  8 bytes  magic "RVSEALED"
//    8  1        format version (1)
//    9  3        zero
//   12  4        Argon2id passes (opsLimit)
//   16  8        Argon2id memory in bytes (memLimit)
//   24  4        zero: offsets 25 and 27 are the attempt bytes of the compatible format, so that the Windows program,
//                should it ever open a sealed file, counts nothing and destroys nothing
//   28  1        attempts allowed  } in clear and outside the associated data: rewritten in place without the
//   29  1        attempts left     } password
//   30  2        zero
//   32  8        length of the sealed content (cipher text and tag)
//   40 16        salt of the key derivation
//   56 24        nonce
//   80           the record text under XChaCha20-Poly1305 with the key, then its 16-byte tag
// The associated data is the header (offsets 0 to 79) with the two attempt bytes taken as 0: any other changed byte
// of the file fails the tag check.
inline constexpr std::string_view SealedMagic = "RVSEALED";
inline constexpr int SealedFormatVersion = 1;
inline constexpr size_t SealedHeaderSize = 80;
inline constexpr size_t SealedAttemptsAllowedOffset = 28;
inline constexpr size_t SealedAttemptsLeftOffset = 29;
inline constexpr size_t SealedSaltSize = 16;
inline constexpr size_t SealedNonceSize = 24;
inline constexpr size_t SealedTagSize = 16;
inline constexpr size_t SealedKeySize = 32;

// The cost of a new sealed file unless the settings raise it: about half a second and 64 MiB on a current desktop.
SealedCost defaultSealedCost();
// The least cost libsodium allows (for tests; a file of this cost opens in a moment).
SealedCost minimumSealedCost();
// The most a file may ask for: a header asking more is refused before any work (a changed header must not make the
// program hang or run out of memory).
SealedCost largestSealedCost();
// Whether a cost lies between the least and the largest.
bool sealedCostAllowed(const SealedCost &cost);

// Whether the first bytes of a file are those of a sealed file.
bool isSealedFile(std::string_view firstBytes);

struct SealedHeader {
    int formatVersion = SealedFormatVersion;
    SealedCost cost;
    int attemptsAllowed = 0; // the attempt bytes, 0 unless 1..9 as in the compatible format
    int attemptsLeft = 0;
    uint64_t contentLength = 0;
    std::array<unsigned char, SealedSaltSize> salt{};
    std::array<unsigned char, SealedNonceSize> nonce{};

    // The length a file with this header has.
    uint64_t fileSize() const { return SealedHeaderSize + contentLength; }
};

// Reads the header at the start of bytes. Errors: NotAVault without the magic; BadInput (with the reason) for a
// header cut short, a format version of a later program or a cost outside sealedCostAllowed.
Result<SealedHeader> parseSealedHeader(std::string_view bytes);

// The key of a sealed file: Argon2id over the password's UTF-8 bytes. Invalid when memory could not be had.
SecureBuffer deriveSealedKey(const Secret &password, const std::array<unsigned char, SealedSaltSize> &salt,
                             const SealedCost &cost);

// Writes the vault sealed with vault.masterPassword to vault.filePath, with a fresh salt and nonce, atomically, and
// checks that the written file opens with the key. Sorts the vault's arrays. Errors: LineBreak before anything is
// written, FileUnwritable, NotReadBack.
Status writeSealedVaultFile(Vault &vault, const SealedCost &cost, uint8_t attemptsAllowed, uint8_t attemptsLeft);

// Opens the bytes of a whole sealed file with the password. Errors: NotAVault when the tag does not check out (a
// wrong password, or a changed byte); BadInput when the header does not parse or the file's length is not the one
// its header gives (cut short or grown).
Result<VaultContents> readSealedVault(std::string_view file, const Secret &password, std::string pin);

// The same with a key already derived from the file's header.
Result<VaultContents> readSealedVaultWithKey(std::string_view file, const SecureBuffer &key, std::string pin);

} // namespace rv
