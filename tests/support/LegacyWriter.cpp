/*
 * Builds vault files in older layouts for tests. makeLegacyFile writes a plain header followed by
 * separately enciphered, length-prefixed blocks: one for the group list, one per item and one for
 * the PIN. makeFileOfVersion enciphers the current record text as a single body behind a header
 * naming another version. Both scramble the finished stream with the password's bytes, so
 * scrambling must come last, after every block is appended.
 */
#include "support/LegacyWriter.h"

#include "base/Encoding.h"
#include "vault/Cipher.h"
#include "vault/RecordText.h"
#include "vault/Scrambler.h"
#include "vault/VaultFile.h"

namespace rv::test {

namespace {

std::string header(const std::string &version) {
    return "Rudavadu\rVersion " + version + ".0.0\rCopyright (C) Devozod";
}

} // namespace

std::string makeStream(const std::string &h, const std::string &body) {
    std::string s;
    appendLengthString(s, h);
    appendLengthString(s, body);
    return s;
}

std::string makeLegacyFile(const Vault &vault, const std::string &password, const std::string &version,
                           int attemptsAllowed, int attemptsLeft) {
    // Only the low 16 bits of each key number are used here, whereas makeFileOfVersion keeps the
    // full keys.
    const CipherKeys k = deriveKeys(password).low16();
    const uint64_t start = k.C1 + versionTweak(1, version);
    const auto block = [&](const std::string &text) { return encryptRaw(text, start, k.C2, k.C3); };

    std::string stream;
    appendLengthString(stream, header(version));
    std::string groups = "[10]";
    for (const auto &g : vault.groups)
        groups += "[20]" + g.groupName + "[21]";
    appendLengthString(stream, block(groups + "[11]"));
    // The index n is needed only by items without notes, which get it before an empty note pair:
    // item 2 writes "2.[50][51]".
    for (size_t n = 0; n < vault.items.size(); ++n) {
        const Item &i = vault.items[n];
        std::string t = "[30]";
        for (const std::string *v :
             {&i.groupName, &i.itemName, &i.URL, &i.userName, &i.password, &i.Extra, &i.loginSequence})
            t += "[40]" + *v + "[41]";
        t += "[40]" + dateText(i.expiryDate) + "[41]";
        if (i.notes)
            for (const auto &l : *i.notes)
                t += "[50]" + l + "[51]";
        else
            t += std::to_string(n) + ".[50][51]";
        appendLengthString(stream, block(t + "[31]"));
    }
    // The PIN block keeps a trailing space after its closing tag.
    appendLengthString(stream, block("[60]" + vault.pin + "[61] "));
    // The attempt counts are narrowed to one byte each, so a value above 255 wraps around.
    scramble(stream, passwordBytes(password).reveal(), static_cast<uint8_t>(attemptsAllowed),
             static_cast<uint8_t>(attemptsLeft));
    return stream;
}

std::string makeFileOfVersion(Vault vault, const std::string &password, const std::string &version) {
    const CipherKeys k = deriveKeys(password);
    const std::string text = writeRecordText(vault, version).value();
    // One enciphered body carries all records, and the attempt bytes passed to scramble are zero.
    std::string stream = makeStream(header(version), encryptRaw(text, k.C1 + versionTweak(1, version), k.C2, k.C3));
    scramble(stream, passwordBytes(password).reveal(), 0, 0);
    return stream;
}

} // namespace rv::test
