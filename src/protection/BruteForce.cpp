#include "protection/BruteForce.h"

namespace rv {

TStempel StempelPogingen(bool LBFP, bool GBFP, int GBFPA) {
    if (!LBFP || !GBFP || GBFPA < 1 || GBFPA > 9) return {};
    const auto n = static_cast<uint8_t>(GBFPA);
    return {n, n};
}

} // namespace rv
