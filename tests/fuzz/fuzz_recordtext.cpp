// libFuzzer target: the record text reader (the body of a vault and the content of a plain export) on arbitrary
// text, and the writer on what it read. Whatever the reader makes of a text, writing it and reading that again must
// give the same text: a save followed by an open loses or adds nothing.

#include "base/Encoding.h"
#include "vault/RecordText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace rv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string tekst(reinterpret_cast<const char *>(data), size);
    (void)LeesDatum(tekst);
    MaakUtf8(tekst);
    if (!IsGeldigeUtf8(tekst)) std::abort();

    TKluis eerste;
    LeesRecordTekst(tekst, eerste);
    const std::string geschreven = SchrijfRecordTekst(eerste, "5.0").value();

    TKluis tweede;
    LeesRecordTekst(geschreven, tweede);
    if (tweede.GPincode != eerste.GPincode) std::abort();
    if (SchrijfRecordTekst(tweede, "5.0").value() != geschreven) std::abort();
    return 0;
}
