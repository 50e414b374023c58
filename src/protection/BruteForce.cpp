#include "protection/BruteForce.h"

#include "ui/TextTable.h"
#include "vault/FileIO.h"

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

TStempel StempelPogingen(bool LBFP, bool GBFP, int GBFPA) {
    if (!LBFP || !GBFP || GBFPA < 1 || GBFPA > 9) return {};
    const auto n = static_cast<uint8_t>(GBFPA);
    return {n, n};
}

std::string PogingTitel(int VTaal, int BBFPA, int Pogingen, int GBFPA) {
    std::string titel(UiText(VTaal, 900));
    if (BBFPA > 0) {
        titel += UiText(VTaal, 902);
        titel += std::to_string(BBFPA - Pogingen + 1);
        titel += UiText(VTaal, 903);
        titel += std::to_string(GBFPA) + ")";
    }
    return titel;
}

std::string BfpStatusTekst(int VTaal, bool aan, bool GMail) {
    return "Brute Force Protection = " + std::string(UiText(VTaal, !aan ? 2694 : GMail ? 2690 : 2692));
}

} // namespace rv
