// libFuzzer target: a vault file on arbitrary bytes. The input is taken as the unscrambled byte stream of a file
// (header string, body string) and goes through the header check and both readers; it is also taken as a scrambled
// file and unscrambled with a fixed password, as an open does.
//
// Zero key numbers make the cipher an identity on hex pairs after the first byte, so the fuzzer reaches the readers'
// logic behind the cipher directly.

#include "vault/Scrambler.h"
#include "vault/VaultFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace rv;

namespace {

// The password of the saved files in the seed corpus.
constexpr const char *Wachtwoord = "geheim";

// What a successful read must hold whatever the input: items belong to named groups or to none, and nothing holds
// a line break (the record text could not write it back).
void controleer(const Result<TGelezen> &g) {
    if (!g) return;
    const auto zonderRegeleinde = [](const std::string &s) { return s.find_first_of("\r\n") == std::string::npos; };
    for (const auto &groep : g->Groepen)
        if (!zonderRegeleinde(groep.GroepsNaam)) std::abort();
    for (const auto &item : g->Items) {
        if (!zonderRegeleinde(item.ItemNaam) || !zonderRegeleinde(item.Wachtwoord) || !zonderRegeleinde(item.URL))
            std::abort();
        if (item.Notitie)
            for (const auto &regel : *item.Notitie)
                if (!zonderRegeleinde(regel)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const TSleutels nul{};

    // As a scrambled file: unscramble with the password, the header check, then the reader of the file's version, as
    // an open does. The seed corpus holds files saved with this password.
    {
        static const TSleutels sleutels = MaakSleutels(Wachtwoord);
        std::string bestand = input;
        const TCodeerInfo info = CodeerLees(bestand, Wachtwoord);
        if (HeaderKlopt(bestand)) {
            THeader h{bestand, info, std::to_string(info.GMajor) + "." + std::to_string(info.GMinor)};
            controleer(info.GMajor >= 4 ? Importeer(h, sleutels, "0000") : VanBestand(h, sleutels.laag16(), "0000"));
        }
    }

    // As the unscrambled stream, through the current reader and the legacy reader whatever the header says.
    (void)HeaderKlopt(input);
    THeader rauw{input, {9, 9, 0, 0}, "9.9"};
    controleer(Importeer(rauw, nul, "0000"));
    rauw.GBestandsVersie = "3.5";
    controleer(VanBestand(rauw, nul, "0000"));

    // As the blocks of a legacy file, split at '|', so that the scanner of the blocks gets arbitrary text.
    std::string legacy;
    SchrijfLengteString(legacy, "Rudavadu\rVersion 3.5.0.0\rx");
    size_t begin = 0;
    bool eerste = true;
    while (begin <= input.size()) {
        size_t eind = input.find('|', begin);
        if (eind == std::string::npos) eind = input.size();
        std::string blok = input.substr(begin, eind - begin);
        if (eerste) blok = "[10]" + blok;
        eerste = false;
        SchrijfLengteString(legacy, EncryptRaw(blok, GetVersionNumber(2, "3.5"), 0, 0));
        begin = eind + 1;
    }
    controleer(VanBestand(THeader{legacy, {3, 5, 0, 0}, "3.5"}, nul, "0000"));
    return 0;
}
