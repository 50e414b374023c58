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
    std::string text(reinterpret_cast<const char *>(data), size);
    (void)parseDate(text);
    makeUtf8(text);
    if (!isValidUtf8(text)) std::abort();

    Vault first;
    readRecordText(text, first);
    const std::string written = writeRecordText(first, "5.0").value();

    Vault second;
    readRecordText(written, second);
    if (second.pin != first.pin) std::abort();
    if (writeRecordText(second, "5.0").value() != written) std::abort();
    return 0;
}
