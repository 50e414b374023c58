// libFuzzer target for everything that reads outside input: the record text reader, the current and legacy vault
// readers behind the header, dates and text encodings. Build with -DRV_FUZZ=ON and clang.
//
// Zero key numbers make the cipher an identity on hex pairs, so the fuzzer reaches the readers' logic directly.

#include "vault/Encoding.h"
#include "vault/RecordText.h"
#include "vault/VaultFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace rv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);

    std::string tekst = input;
    MaakUtf8(tekst);
    TKluis k;
    LeesRecordTekst(tekst, k);
    // Whatever the reader takes in, it hands out values that can be written again.
    if (!SchrijfRecordTekst(k, "5.0")) __builtin_trap();
    (void)LeesDatum(input);
    (void)HeaderKlopt(input);

    const TSleutels nul{};
    // The input as an unscrambled file, length fields and all.
    THeader rauw{input, {5, 0, 0, 0}, "9.9"};
    (void)Importeer(rauw, nul, "0000");
    rauw.GBestandsVersie = "3.5";
    (void)VanBestand(rauw, nul, "0000");

    // The input as the text of a well-formed file.
    std::string stroom;
    SchrijfLengteString(stroom, "Rudavadu\rVersion 9.9.0.0\rx");
    SchrijfLengteString(stroom, EncryptRaw("<Header>\r\t<Product: Rudavadu>\r" + input, 0, 0, 0));
    (void)Importeer(THeader{stroom, {9, 9, 0, 0}, "9.9"}, nul, "0000");

    // The input as the blocks of a legacy file, split at '|'.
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
        SchrijfLengteString(legacy, EncryptRaw(blok, 0, 0, 0));
        begin = eind + 1;
    }
    (void)VanBestand(THeader{legacy, {3, 5, 0, 0}, "3.5"}, nul, "0000");
    return 0;
}
