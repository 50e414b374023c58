#pragma once

#include <cstdint>
#include <string>

namespace rv {

// The attempt counts a vault gets when it is saved: the configured number in both bytes when the protection is on
// both in the settings (GBFP) and in the File menu (LBFP), otherwise 0 in both. Every save restores all attempts.
struct TStempel {
    uint8_t BBFPA = 0;
    uint8_t Pogingen = 0;
};
TStempel StempelPogingen(bool LBFP, bool GBFP, int GBFPA);

// The File menu switch "BFP": a click on a checked item clears it; on an unchecked item it takes the setting GBFP,
// so it can only be switched on while the setting is on. Returns the new check state (= LBFP).
inline bool KlikBFP(bool aangevinkt, bool GBFP) {
    return aangevinkt ? false : GBFP;
}

} // namespace rv
