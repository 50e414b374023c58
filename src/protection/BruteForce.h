#pragma once

#include <cstdint>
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

// The attempt counts a vault gets when it is saved: the configured number in both bytes when the protection is on
// both in the settings (GBFP) and in the File menu (LBFP), otherwise 0 in both. Every save restores all attempts.
struct TStempel {
    uint8_t BBFPA = 0;
    uint8_t Pogingen = 0;
};
TStempel StempelPogingen(bool LBFP, bool GBFP, int GBFPA);

// Caption of the master-password prompt for a file with these counts: "Input (Attempt N of M)" with
// N = BBFPA - Pogingen + 1 and M the configured number GBFPA, or "Input" alone for an unprotected file.
std::string PogingTitel(int VTaal, int BBFPA, int Pogingen, int GBFPA);

// Status panel 1: "Brute Force Protection = " and the state in the language VTaal.
std::string BfpStatusTekst(int VTaal, bool aan, bool GMail);

// The File menu switch "BFP": a click on a checked item clears it; on an unchecked item it takes the setting GBFP,
// so it can only be switched on while the setting is on. Returns the new check state (= LBFP).
inline bool KlikBFP(bool aangevinkt, bool GBFP) {
    return aangevinkt ? false : GBFP;
}

} // namespace rv
