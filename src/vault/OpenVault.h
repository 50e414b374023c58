#pragma once

#include "app/Result.h"
#include "protection/BruteForce.h"
#include "vault/Model.h"
#include "vault/RecordText.h"

#include <string>
#include <vector>

namespace rv {

struct TOpenUitkomst {
    enum Soort {
        Geopend,      // the vault is read
        Mislukt,      // wrong password or not a vault: the vault in memory is untouched
        BestandsFout, // the file cannot be read, or is damaged although the password is right
    };
    Soort soort = Mislukt;
    TAftelling aftelling = TAftelling::NietGeteld; // after Mislukt: what happened to the attempt count
    Error fout{ErrorCode::NotAVault, {}};          // after BestandsFout
    std::vector<TLeesMelding> meldingen;           // after Geopend: what the reader passed over
    bool ouderVersie = false; // after Geopend: the file was saved by another version and should be saved again
};

// Opens the vault file pad with a password: header check, the reader of the file's version, attempt counting on
// failure and restoring the attempts on success. The vault in memory is replaced only when the file was read whole.
TOpenUitkomst OpenKluis(TKluis &kluis, const std::string &pad, const Secret &wachtwoord);

} // namespace rv
