// libFuzzer target: a sealed vault file on arbitrary bytes, read as an open reads it: the header, the length check,
// the key derivation from the header's salt and cost, the tag check and, behind it, the record text. The seed corpus
// holds files sealed with the password below at libsodium's least cost; inputs whose header asks a higher cost are
// read up to the key derivation only, so that one input never takes seconds.

#include "vault/SealedFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace rv;

namespace {

// The password of the sealed files in the seed corpus.
constexpr const char *password = "geheim";

// What a successful read must hold whatever the input: nothing holds a line break.
void check(const Result<VaultContents> &g) {
    if (!g) return;
    const auto hasNoLineBreak = [](const std::string &s) { return s.find_first_of("\r\n") == std::string::npos; };
    for (const auto &group : g->groups)
        if (!hasNoLineBreak(group.groupName)) std::abort();
    for (const auto &item : g->items)
        if (!hasNoLineBreak(item.itemName) || !hasNoLineBreak(item.password)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const auto header = parseSealedHeader(input);
    if (!header) return 0;
    // A file is only read whole when its length is the header's; any other length is damage, told before any key.
    if (header->fileSize() != size) {
        if (readSealedVault(input, Secret(password), "0000")) std::abort();
        return 0;
    }
    const SealedCost cheap = minimumSealedCost();
    if (header->cost.opsLimit > 4 * cheap.opsLimit || header->cost.memLimit > 64 * cheap.memLimit) return 0;
    check(readSealedVault(input, Secret(password), "0000"));
    return 0;
}
