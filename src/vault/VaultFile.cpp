/*
 * Reads and writes vaults in the scrambled format that the Windows program reads. A read starts in
 * readHeaderWithBytes, which unscrambles the whole file and checks its first lines with
 * headerValid. Then readCurrentVault takes a file of a length-prefixed header and body, and
 * readLegacyVault takes a 3.x file of length-prefixed blocks that LegacyScanner turns into groups
 * and items. A write builds the stream in vaultStream, scrambles it, checks in memory that its
 * start reads back, replaces the file atomically and reads its start back from disk.
 * findOriginalLength searches lengths near the file's size for one under which the file
 * unscrambles to a consistent header and body.
 */
#include "vault/VaultFile.h"

#include "base/Encoding.h"
#include "base/FileIO.h"
#include "base/Version.h"

#include <algorithm>
#include <array>

namespace rv {

namespace {

// The header check needs the first three lines only; for a file of ours they lie within this many bytes.
constexpr size_t HeaderPrefixSize = 4096;

// The little-endian 32-bit value at offset at. Callers make sure that four bytes lie there:
// readCurrentVault and readLegacyVault check the size first.
uint32_t readLength(std::string_view data, size_t at) {
    const auto *p = reinterpret_cast<const unsigned char *>(data.data() + at);
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The vault text must open with the header block of this program, or the key was wrong.
bool isVaultText(std::string_view text) {
    // substr clamps, so a short text is only searched as far as it goes; "<Header>" must stand at
    // offset 0 and the product tag within the first 64 bytes.
    const std::string_view begin = text.substr(0, 64);
    return begin.find("<Header>") == 0 && begin.find("<Product: Rudavadu>") != std::string_view::npos;
}

// Major 4 and minor 2 give "4.2", the text decrypt is given and readLegacyVault compares.
std::string fileVersionText(const ScrambleInfo &info) {
    return std::to_string(info.majorVersion) + "." + std::to_string(info.minorVersion);
}

} // namespace

// Little-endian: n = 0x01020304 appends the bytes 04 03 02 01.
void appendLength(std::string &stream, uint32_t n) {
    const char length[4] = {static_cast<char>(n & 255), static_cast<char>((n >> 8) & 255),
                            static_cast<char>((n >> 16) & 255), static_cast<char>((n >> 24) & 255)};
    stream.append(length, 4);
}

void appendLengthString(std::string &stream, std::string_view s) {
    appendLength(stream, static_cast<uint32_t>(s.size()));
    stream += s;
}

std::string headerText() {
    return versionText(true);
}

// Takes the first two lines, ending at CR, LF or CR LF, and asks that a third line begins. The
// product name may stand at offset 0 or at offset 4, behind the four-byte header length that a
// current file starts with.
bool headerValid(std::string_view data) {
    std::string_view lines[2];
    size_t begin = 0;
    for (auto &line : lines) {
        size_t endAt = begin;
        while (endAt < data.size() && data[endAt] != '\r' && data[endAt] != '\n')
            ++endAt;
        // A line that runs to the end of the data has no break after it, so no third line can
        // follow.
        if (endAt == data.size()) return false; // fewer than three lines
        line = data.substr(begin, endAt - begin);
        begin = endAt + 1;
        // CR LF counts as one line break, not as an empty line between two.
        if (data[endAt] == '\r' && begin < data.size() && data[begin] == '\n') ++begin;
    }
    // At least one byte must follow the second line break.
    if (begin >= data.size()) return false;
    const bool product =
        lines[0].substr(0, 8) == "Rudavadu" || (lines[0].size() >= 12 && lines[0].substr(4, 8) == "Rudavadu");
    return product && lines[1].starts_with("Version");
}

Result<VaultHeader> readHeader(const std::string &fileName, std::string_view pwd, bool oldVersionMode) {
    // The password goes in as the byte string passwordBytes makes of it.
    return readHeaderWithBytes(fileName, passwordBytes(pwd).reveal(), oldVersionMode);
}

Result<VaultHeader> readHeaderWithBytes(const std::string &fileName, std::string_view pwd, bool oldVersionMode) {
    auto bytes = readWholeFile(fileName);
    if (!bytes) return bytes.error();
    VaultHeader h;
    h.data = std::move(bytes.value());
    h.info = unscramble(h.data, pwd, oldVersionMode);
    // On a failed check the unscrambled bytes are wiped, so that no caller keeps text deciphered
    // with a wrong password; valid tells the caller which case it got.
    h.valid = headerValid(h.data);
    if (h.valid)
        h.fileVersion = fileVersionText(h.info);
    else
        wipe(h.data);
    return h;
}

bool savedFileReadsBack(const std::string &filePath, std::string_view pwd) {
    uint64_t size = 0;
    // Only the prefix is read, but unscramble is given the file's full size, because the way it
    // unscrambles depends on that length, as findOriginalLength relies on.
    auto prefix = readFilePrefix(filePath, HeaderPrefixSize, size);
    if (!prefix) return false;
    unscramble(*prefix, passwordBytes(pwd).reveal(), false, size);
    return headerValid(*prefix);
}

std::optional<uint64_t> findOriginalLength(const std::string &fileName, std::string_view pwdBytes,
                                           const CipherKeys &k) {
    uint64_t size = 0;
    auto prefix = readFilePrefix(fileName, HeaderPrefixSize, size);
    if (!prefix) return std::nullopt;
    constexpr std::string_view Product = "Rudavadu";
    constexpr std::string_view Begin = "<Header>";
    // Offset 4: the product name follows the header's length.
    const uint64_t lo = std::max<uint64_t>(size > LengthSearchBelow ? size - LengthSearchBelow : 0, 12);
    // The header and the start of the body lie within the first few hundred bytes.
    const std::string_view begin = std::string_view(*prefix).substr(0, 512);
    // Only lengths under which the product name appears at offset 4 are tried. Of those, the first
    // is returned whose header parses with a major version of 4 to 9, whose two length fields add
    // up to it, and whose body starts by deciphering to "<Header>". The file's own size is
    // skipped.
    for (const uint64_t n : lengthsUnscramblingTo(begin, pwdBytes, 4, Product, lo, size + LengthSearchAbove)) {
        if (n == size) continue;
        std::string data(begin);
        const ScrambleInfo info = unscramble(data, pwdBytes, false, n);
        if (info.majorVersion < 4 || info.majorVersion > 9 || !headerValid(data)) continue;
        const uint64_t H = readLength(data, 0);
        // The two length fields, the header and 16 body bytes must lie within the prefix before
        // the body length is read and the body deciphered.
        if (8 + H + 2 * Begin.size() > data.size()) continue;
        if (8 + H + readLength(data, 4 + H) != n) continue; // the lengths of header and body make up the file
        const Secret text(
            decrypt(std::string_view(data).substr(8 + H, 2 * Begin.size()), k.C1, k.C2, k.C3, fileVersionText(info)));
        if (text.reveal() == Begin) return n;
    }
    return std::nullopt;
}

Result<std::string> vaultStream(Vault &vault, const CipherKeys &k) {
    const std::string header = headerText();
    std::string stream;
    // The stream is the header's length and text, then the body's length and the enciphered record
    // text; reserving twice the record text size leaves room for the cipher text.
    stream.reserve(8 + header.size() + 2 * recordTextSize(vault));
    appendLengthString(stream, header);
    const size_t lengthAt = stream.size();
    // The placeholder keeps the body at its final offset, so the cipher appends straight into the
    // stream.
    appendLength(stream, 0); // filled in when the body's length is known
    Cipher cipher = makeCipher(k.C1, k.C2, k.C3);
    const Status st = writeRecordText(vault, currentVersion(), nullptr,
                                      [&](std::string_view piece) { cipher.append(stream, piece); });
    if (!st) return st.error();
    std::string length;
    // Everything after the four length bytes is body.
    appendLength(length, static_cast<uint32_t>(stream.size() - lengthAt - 4));
    stream.replace(lengthAt, 4, length);
    return stream;
}

Status writeVaultFile(Vault &vault, const CipherKeys &k, uint8_t attemptsAllowed, uint8_t attemptsLeft) {
    const Secret pwdBytes = passwordBytes(vault.masterPassword.reveal());
    const std::string &pwd = pwdBytes.reveal();
    auto made = vaultStream(vault, k);
    if (!made) return made.error();
    std::string stream = std::move(made.value());
    const size_t size = stream.size();
    // The length is taken before scrambling and given to unscramble below, which needs the file's
    // length.
    scramble(stream, pwd, attemptsAllowed, attemptsLeft);

    // Check before the old file is replaced that the new one will read back.
    std::string prefix = stream.substr(0, std::min(size, HeaderPrefixSize));
    // The prefix is unscrambled with the whole stream's size, as it will be once it is read from
    // disk, so a stream that would not open is refused before the old file is replaced.
    unscramble(prefix, pwd, false, size);
    if (!headerValid(prefix))
        return fail(ErrorCode::NotReadBack, vault.filePath + ": the written vault does not read back");

    if (auto st = writeFileAtomically(vault.filePath, stream); !st) return st;
    // The disk check reads the file as written, with the password as typed, and catches a write
    // that differs from the stream.
    if (!savedFileReadsBack(vault.filePath, vault.masterPassword.reveal()))
        return fail(ErrorCode::NotReadBack, vault.filePath + ": the written vault does not read back");
    return success();
}

Result<VaultContents> readCurrentVault(const VaultHeader &h, const CipherKeys &k, std::string pin) {
    const std::string_view data = h.data;
    if (data.size() < 4) return fail(ErrorCode::NotAVault);
    const uint64_t H = readLength(data, 0);
    const uint64_t lengthAt = 4 + H;
    // The header length must leave room for the four-byte body length.
    if (lengthAt + 4 > data.size()) return fail(ErrorCode::NotAVault);
    const uint64_t length = readLength(data, lengthAt);
    const uint64_t bodyAt = lengthAt + 4;
    // The body fills the rest of the file exactly. A length that disagrees (a damaged length field, a file cut
    // short or with bytes appended) is a damaged file, told apart from a wrong password by the text the rest of the
    // file deciphers to.
    const bool whole = bodyAt + length == data.size();
    const std::string_view body = data.substr(bodyAt);

    // The body is deciphered before the lengths are judged, so that a wrong password still yields
    // NotAVault rather than a damage message.
    Secret text(decrypt(body, k.C1, k.C2, k.C3, h.fileVersion));
    if (!isVaultText(text.reveal())) return fail(ErrorCode::NotAVault);
    if (!whole)
        return fail(ErrorCode::BadInput, bodyAt + length > data.size() ? "the file is cut short"
                                                                       : "the file is damaged: its body length does "
                                                                         "not match its size");
    // Only text that passed both checks is made UTF-8 and parsed.
    makeUtf8(text.revealMutable());

    Vault vault;
    // readRecordText fills a Vault; the PIN passed in goes along, so a PIN in the record text may
    // replace it.
    vault.pin = std::move(pin);
    VaultContents g;
    g.notices = readRecordText(text.reveal(), vault);
    g.groups = std::move(vault.groups);
    g.items = std::move(vault.items);
    g.pin = std::move(vault.pin);
    return g;
}

namespace {

// Scans one deciphered block of a legacy file. Tags are four characters; a closing tag counts only when text
// follows it, so the writer always put something after the last one of a block.
class LegacyScanner {
public:
    explicit LegacyScanner(VaultContents &g) : m_g(g) {}

    // For example, the block "[30][40]G[41] … [40]D[41][31]" holds eight values, after which
    // m_counter is 9 and the text left is exactly "[31]", which appends the item. Each pass finds
    // the first known tag, deals with it and goes on with the text behind it; text without any
    // known tag ends the block.
    void scan(std::string_view t) {
        for (;;) {
            if (t == "[31]" && m_counter == 9) {
                appendItem();
                return;
            }
            const size_t L = t.size();
            size_t p = 0;
            bool found = false;
            // L >= 5 keeps L - 5 from wrapping round; a tag found here has at least one byte
            // behind it.
            for (; L >= 5 && p <= L - 5; ++p) {
                if (t[p] != '[' || t[p + 3] != ']') continue;
                const std::string_view tag = t.substr(p, 4);
                std::string_view rest = t.substr(p + 4);
                if (tag == "[10]") {
                    t = rest;
                } else if (tag == "[30]") {
                    m_counter = 1;
                    for (auto &v : m_fields)
                        v.clear();
                    m_notes.clear();
                    t = rest;
                } else if (tag == "[20]" || tag == "[40]" || tag == "[50]" || tag == "[60]") {
                    // The closing tag has the opening's digit followed by 1: "[40]" closes with
                    // "[41]".
                    const char closing[5] = {'[', tag[1], '1', ']', '\0'};
                    const size_t k = rest.find(closing);
                    // When no closing tag with a byte behind it is found, nothing is taken and the
                    // scan resumes right behind the opening tag.
                    if (k != std::string_view::npos && k + 5 <= rest.size()) {
                        take(tag[1], std::string(rest.substr(0, k)));
                        rest = rest.substr(k + 4);
                    }
                    t = rest;
                } else {
                    continue;
                }
                found = true;
                break;
            }
            if (!found) return;
        }
    }

private:
    // A value between tags may hold line breaks; the record text that a save writes cannot. A note gives one line
    // per line, any other value one line with a space for each line break.
    void take(char kind, std::string value) {
        if (kind == '5') {
            const auto lines = splitLines(value);
            // An empty note value still gives one empty note line.
            if (lines.empty()) m_notes.emplace_back();
            for (const auto line : lines)
                m_notes.emplace_back(line);
            return;
        }
        toSingleLine(value);
        switch (kind) {
        case '2':
            m_g.groups.push_back({std::move(value)});
            break;
        case '4':
            // Values 1 to 8 fill the fields in the order appendItem reads them; later ones are
            // dropped, but still count, so that no "[31]" with a counter of 9 follows.
            if (m_counter >= 1 && m_counter <= 8) m_fields[m_counter - 1] = std::move(value);
            ++m_counter;
            break;
        case '6':
            m_g.pin = std::move(value);
            break;
        }
    }

    // "a\r\nb\rc" becomes "a b c". The old text is wiped, since it may hold a password.
    static void toSingleLine(std::string &s) {
        if (s.find_first_of("\r\n") == std::string::npos) return;
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue; // CR LF: one space, at the LF
            out += s[i] == '\r' || s[i] == '\n' ? ' ' : s[i];
        }
        wipe(s);
        s = std::move(out);
    }

    void appendItem() {
        Item i;
        i.groupName = m_fields[0];
        i.itemName = m_fields[1];
        i.URL = m_fields[2];
        i.userName = m_fields[3];
        i.password = m_fields[4];
        i.Extra = m_fields[5];
        i.loginSequence = m_fields[6];
        // A date that does not parse leaves expiryDate at 0 and gives a notice, unless the field
        // was empty.
        if (const auto date = parseDate(m_fields[7]))
            i.expiryDate = *date;
        else if (!m_fields[7].empty())
            m_g.notices.push_back({ReadNotice::InvalidDate, 0, i.groupName, i.itemName});
        // An item without note lines keeps notes absent rather than an empty list.
        if (!m_notes.empty()) i.notes = m_notes;
        m_g.items.push_back(std::move(i));
    }

    VaultContents &m_g;
    int m_counter = 0;
    std::array<std::string, 8> m_fields;
    std::vector<std::string> m_notes;
};

} // namespace

Result<VaultContents> readLegacyVault(const VaultHeader &h, const CipherKeys &k16, std::string pin) {
    // The versions compare as text: "3.0" up to but excluding "4.0".
    if (!(h.fileVersion >= "3.0" && h.fileVersion < "4.0")) return fail(ErrorCode::NotAVault);
    const std::string_view data = h.data;
    VaultContents g;
    g.pin = std::move(pin);
    LegacyScanner scanner(g);
    size_t at = 0;
    // Each block is a four-byte length and its bytes, for at most 10000 blocks; fewer than four
    // bytes left at the end end the loop without an error.
    for (int number = 1; number <= 10000 && at + 4 <= data.size(); ++number) {
        const uint64_t n = readLength(data, at);
        at += 4;
        if (at + n > data.size()) return fail(ErrorCode::BadInput, "the file is cut short");
        const std::string_view s = data.substr(at, n);
        at += n;
        if (number == 1) continue; // the header
        Secret block(decrypt(s, k16.C1, k16.C2, k16.C3, h.fileVersion));
        // The first deciphered block must start with "[10]", otherwise the key was wrong.
        if (number == 2 && !block.reveal().starts_with("[10]")) return fail(ErrorCode::NotAVault);
        makeUtf8(block.revealMutable());
        scanner.scan(block.reveal());
    }
    // The legacy file may list a group name more than once; the duplicates are merged, and the
    // notice names them.
    if (const auto merged = mergeDuplicateGroups(g.groups); !merged.empty())
        g.notices.push_back({ReadNotice::DuplicateGroupsMerged, 0, joinNames(merged), {}});
    return g;
}

} // namespace rv
