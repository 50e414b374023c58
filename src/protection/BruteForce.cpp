#include "protection/BruteForce.h"

#include "vault/FileIO.h"

namespace rv {

TAftelling TelMisluktePoging(const std::string &pad, int BBFPA, int Pogingen) {
    if (!IsKluisBestandsnaam(pad) || BBFPA <= 0 || Pogingen < 1 || Pogingen > BBFPA) return TAftelling::NietGeteld;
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
