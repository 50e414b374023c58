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
constexpr const char *password = "geheim";

// What a successful read must hold whatever the input: items belong to named groups or to none, and nothing holds
// a line break (the record text could not write it back).
void check(const Result<VaultContents> &g) {
    if (!g) return;
    const auto hasNoLineBreak = [](const std::string &s) { return s.find_first_of("\r\n") == std::string::npos; };
    for (const auto &group : g->groups)
        if (!hasNoLineBreak(group.groupName)) std::abort();
    for (const auto &item : g->items) {
        if (!hasNoLineBreak(item.itemName) || !hasNoLineBreak(item.password) || !hasNoLineBreak(item.URL)) std::abort();
        if (item.notes)
            for (const auto &line : *item.notes)
                if (!hasNoLineBreak(line)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const CipherKeys zero{};

    // As a scrambled file: unscramble with the password, the header check, then the reader of the file's version, as
    // an open does. The seed corpus holds files saved with this password.
    {
        static const CipherKeys keys = deriveKeys(password);
        std::string file = input;
        const ScrambleInfo info = unscramble(file, password);
        if (headerValid(file)) {
            VaultHeader h{file, info, std::to_string(info.majorVersion) + "." + std::to_string(info.minorVersion)};
            check(info.majorVersion >= 4 ? readCurrentVault(h, keys, "0000")
                                         : readLegacyVault(h, keys.low16(), "0000"));
        }
    }

    // As the unscrambled stream, through the current reader and the legacy reader whatever the header says.
    (void)headerValid(input);
    VaultHeader raw{input, {9, 9, 0, 0}, "9.9"};
    check(readCurrentVault(raw, zero, "0000"));
    raw.fileVersion = "3.5";
    check(readLegacyVault(raw, zero, "0000"));

    // As the blocks of a legacy file, split at '|', so that the scanner of the blocks gets arbitrary text.
    std::string legacy;
    appendLengthString(legacy, "Rudavadu\rVersion 3.5.0.0\rx");
    size_t begin = 0;
    bool first = true;
    while (begin <= input.size()) {
        size_t endAt = input.find('|', begin);
        if (endAt == std::string::npos) endAt = input.size();
        std::string block = input.substr(begin, endAt - begin);
        if (first) block = "[10]" + block;
        first = false;
        appendLengthString(legacy, encryptRaw(block, versionTweak(2, "3.5"), 0, 0));
        begin = endAt + 1;
    }
    check(readLegacyVault(VaultHeader{legacy, {3, 5, 0, 0}, "3.5"}, zero, "0000"));
    return 0;
}
