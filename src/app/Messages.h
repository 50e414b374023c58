#pragma once

#include "base/Result.h"
#include "vault/RecordText.h"

#include <cstdint>
#include <string>

namespace rv {

// Messages of our own that the text table has no number for, in the language with base VTaal.

// A file that cannot be read or written, naming the file.
std::string BestandsFoutTekst(int VTaal, const Error &fout);

// What the record text reader passed over.
std::string LeesMeldingTekst(int VTaal, const TLeesMelding &m);

// A vault that opens with the password only at another length: it was cut short or grew. lengthDifference is the
// file's length less the length it had.
std::string damagedLengthText(int VTaal, const std::string &pad, int64_t lengthDifference);

// A value with a line break inside, refused: in a one-line field (which keeps its previous value) or as a name.
std::string lineBreakInFieldText(int VTaal);
std::string lineBreakInNameText(int VTaal);

// The status bar while a copied password waits to be removed from the clipboard.
std::string clipboardCountdownText(int VTaal, int seconds);

// Caption of the master-password prompt for a file with these counts: "Input (Attempt N of M)" with
// N = BBFPA - Pogingen + 1 and M the configured number GBFPA, or "Input" alone for an unprotected file.
std::string PogingTitel(int VTaal, int BBFPA, int Pogingen, int GBFPA);

// Status panel 1: "Brute Force Protection = " and the state in the language VTaal.
std::string BfpStatusTekst(int VTaal, bool aan, bool GMail);

// The save did not read back: both lines are Dutch in either language.
inline constexpr std::string_view OpslagMisTekst1 = "iets is er mis...";
inline constexpr std::string_view OpslagMisTekst2 = "Probeer nogmaals op te slaan met ander wachtwoord";

} // namespace rv
