#include "vault/Attempts.h"

#include "base/FileIO.h"
#include "vault/Backup.h"

namespace rv {

bool countsAttempts(const std::string &pad, int BBFPA, int Pogingen) {
    return IsKluisBestandsnaam(pad) && BBFPA > 0 && Pogingen >= 1 && Pogingen <= BBFPA;
}

TAftelling TelMisluktePoging(const std::string &pad, int BBFPA, int Pogingen) {
    if (!countsAttempts(pad, BBFPA, Pogingen)) return TAftelling::NietGeteld;
    --Pogingen;
    if (Pogingen == 0) {
        if (KillBestand(pad).ok()) return TAftelling::Vernietigd;
        return TAftelling::NietGeteld;
    }
    if (!SchrijfBits(pad, static_cast<uint8_t>(BBFPA), static_cast<uint8_t>(Pogingen)).ok())
        return TAftelling::NietGeteld;
    return TAftelling::Afgeteld;
}

} // namespace rv
