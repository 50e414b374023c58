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
struct THeader {
    std::string data;            // the whole unscrambled file (emptied when the header did not check out)
    TCodeerInfo info;            // version digits and attempt counts of the file
    std::string GBestandsVersie; // GMajor "." GMinor
    bool klopt = true;           // the header checked out: the password test of every open
};

// The header string of files written by this program: product, version and copyright, separated by CR.
std::string HeaderTekst();

// Whether unscrambled bytes begin with a header of this program: at least three lines, the first holding
// "Rudavadu" after the 4 length bytes (or at its start), the second beginning with "Version".
bool HeaderKlopt(std::string_view data);

// Unscrambles the file with the password (as typed) and checks its header. A header that does not check out (wrong
// password, or not a vault) gives klopt false, with the attempt counts still in info. Errors: FileMissing or
// FileUnreadable.
Result<THeader> ReadHeader(const std::string &BN, std::string_view Pwd, bool GOudeVersie = false);

// The same with the password's bytes given as they are (see passwordBytes).
Result<THeader> readHeaderWithBytes(const std::string &BN, std::string_view pwdBytes, bool GOudeVersie);

// Whether the file's header reads back with the password as typed (the check right after a save).
bool FileSavedOK(const std::string &Bestand, std::string_view Pwd);

// How far below and above its own length findOriginalLength looks for the length a file had.
inline constexpr uint64_t LengthSearchBelow = 4096;
inline constexpr uint64_t LengthSearchAbove = uint64_t(16) << 20;

// For a vault file that does not open with a password: the length at which it does, when it was cut short or grew
// (an interrupted copy or sync; the scramble seed depends on the length). Every length from LengthSearchBelow under
// the file's own to LengthSearchAbove over it is tried: the header must unscramble, its two length fields must add up
// to that length and the body must decipher to the start of the record text. Nothing when no length fits.
std::optional<uint64_t> findOriginalLength(const std::string &BN, std::string_view pwdBytes, const TSleutels &k);

// The bytes of a vault file in the current format, before and after scrambling.
Result<std::string> MaakKluisStroom(TKluis &kluis, const TSleutels &k);

// Writes the vault in the current format to kluis.Bestand with kluis.GWachtwoord (scrambled with its passwordBytes;
// k must be MaakSleutels of the same password), atomically, and checks that it reads back. The attempt bytes are
// written in clear (0, 0 for an unprotected file). Sorts the vault's arrays. A value holding a line break fails with
// LineBreak before anything is written.
Status Exporteer(TKluis &kluis, const TSleutels &k, uint8_t BBFPA, uint8_t Pogingen);

// What a reader gives back: the vault's content and what it passed over.
struct TGelezen {
    std::vector<TGroep> Groepen;
    std::vector<TItem> Items;
    std::string GPincode;
    std::vector<TLeesMelding> meldingen;
};

// Reads a file of the current format (major version 4 and later) whose header checked out. GPincode starts as the
// PIN in memory: the file's PIN replaces it only when it has at least four characters.
// Errors: NotAVault when the body does not decipher to a vault text (a wrong password with the right scramble
// seed), BadInput when the password is right but the file is cut short.
Result<TGelezen> Importeer(const THeader &h, const TSleutels &k, std::string GPincode);

// Reads a legacy file (versions 3.x) whose header checked out, with the low 16 bits of the key numbers.
// Errors: NotAVault for a version outside 3.0 up to 4.0 or a text that does not decipher.
Result<TGelezen> VanBestand(const THeader &h, const TSleutels &k16, std::string GPincode);

// A length-prefixed string: a 32-bit little-endian byte count and the bytes.
void SchrijfLengte(std::string &stroom, uint32_t n);
void SchrijfLengteString(std::string &stroom, std::string_view s);

} // namespace rv
