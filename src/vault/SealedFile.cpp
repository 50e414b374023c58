/*
 * Reads and writes sealed vault files: a fixed header, then the record text enciphered with
 * XChaCha20-Poly1305 under a key that Argon2id derives from the master password, the header's salt
 * and its cost. Writing builds the record text in locked memory piece by piece, fills a header
 * with a fresh salt and nonce, and enciphers with the header as associated data. It then writes
 * the file atomically and reads it back from disk to prove it opens. Reading parses and
 * range-checks the header, derives the key and deciphers. A wrong password, or any header change
 * other than the attempt bytes, makes deciphering fail.
 */
#include "vault/SealedFile.h"

#include "base/FileIO.h"
#include "base/Version.h"
#include "vault/RecordText.h"

#include <sodium.h>

#include <cstring>

namespace rv {

namespace {

// Byte offsets within the header: opsLimit is 4 bytes wide, memLimit and the content length 8
// each, and the format version sits at byte 8 after the magic.
constexpr size_t OpsLimitOffset = 12;
constexpr size_t MemLimitOffset = 16;
constexpr size_t ContentLengthOffset = 32;
constexpr size_t SaltOffset = 40;
constexpr size_t NonceOffset = 56;
// The nonce closes the header, so the enciphered content starts exactly at SealedHeaderSize.
static_assert(NonceOffset + SealedNonceSize == SealedHeaderSize);

// Little-endian: the loop starts at the highest byte and shifts left, so the bytes 20, 0, 0, 0
// read with width 4 give 20. Callers must keep at + width within bytes; parseSealedHeader does so
// by checking the header size first.
uint64_t readNumber(std::string_view bytes, size_t at, int width) {
    uint64_t n = 0;
    for (int i = width - 1; i >= 0; --i)
        n = (n << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return n;
}

// The inverse of readNumber, lowest byte first; bits above 8 × width are dropped.
void putNumber(std::string &bytes, size_t at, uint64_t n, int width) {
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 255);
}

// Only 1..9 count as an attempt number; any other byte reads as 0.
int attemptByte(std::string_view bytes, size_t at) {
    const int b = static_cast<unsigned char>(bytes[at]);
    return b >= 1 && b <= 9 ? b : 0;
}

// The header as associated data: the attempt bytes, which change without the password, count as 0.
std::string associatedData(std::string_view header) {
    std::string ad(header.substr(0, SealedHeaderSize));
    // With both attempt bytes zeroed, the counts can change on disk without breaking the tag.
    // Every other header byte, including cost, salt and content length, is authenticated.
    ad[SealedAttemptsAllowedOffset] = 0;
    ad[SealedAttemptsLeftOffset] = 0;
    return ad;
}

const unsigned char *bytesOf(std::string_view s) {
    return reinterpret_cast<const unsigned char *>(s.data());
}

// Bytes not set here stay zero; the attempt bytes are written as given.
std::string headerBytes(const SealedHeader &h, uint8_t attemptsAllowed, uint8_t attemptsLeft) {
    std::string out(SealedHeaderSize, '\0');
    out.replace(0, SealedMagic.size(), SealedMagic);
    out[8] = static_cast<char>(h.formatVersion);
    putNumber(out, OpsLimitOffset, h.cost.opsLimit, 4);
    putNumber(out, MemLimitOffset, h.cost.memLimit, 8);
    out[SealedAttemptsAllowedOffset] = static_cast<char>(attemptsAllowed);
    out[SealedAttemptsLeftOffset] = static_cast<char>(attemptsLeft);
    putNumber(out, ContentLengthOffset, h.contentLength, 8);
    std::memcpy(out.data() + SaltOffset, h.salt.data(), SealedSaltSize);
    std::memcpy(out.data() + NonceOffset, h.nonce.data(), SealedNonceSize);
    return out;
}

} // namespace

SealedCost defaultSealedCost() {
    // Measured with rv_bench (BM_SealedKeyDerivation) on the 2-core build machine with nothing else running: 15
    // passes over 64 MiB took 0.38 s, so 20 passes take about 0.5 s.
    return {20, uint64_t(64) << 20};
}

SealedCost minimumSealedCost() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

SealedCost largestSealedCost() {
    // These bounds also cap what a file's header may ask for when it is read.
    return {100, uint64_t(4) << 30};
}

// Both bounds are inclusive on both fields.
bool sealedCostAllowed(const SealedCost &cost) {
    const SealedCost lo = minimumSealedCost(), hi = largestSealedCost();
    return cost.opsLimit >= lo.opsLimit && cost.opsLimit <= hi.opsLimit && cost.memLimit >= lo.memLimit &&
           cost.memLimit <= hi.memLimit;
}

bool isSealedFile(std::string_view firstBytes) {
    return firstBytes.starts_with(SealedMagic);
}

// The order matters: a file without the magic is NotAVault, and the size check precedes every
// fixed-offset read. The file length against contentLength is left to openContent.
Result<SealedHeader> parseSealedHeader(std::string_view bytes) {
    if (!isSealedFile(bytes)) return fail(ErrorCode::NotAVault);
    if (bytes.size() < SealedHeaderSize) return fail(ErrorCode::BadInput, "the file is cut short");
    SealedHeader h;
    h.formatVersion = static_cast<unsigned char>(bytes[8]);
    if (h.formatVersion != SealedFormatVersion)
        return fail(ErrorCode::BadInput, "the file was written by a later version of this program (sealed format " +
                                             std::to_string(h.formatVersion) + ")");
    h.cost = {readNumber(bytes, OpsLimitOffset, 4), readNumber(bytes, MemLimitOffset, 8)};
    // A damaged or hostile header could otherwise demand huge memory or time from the key
    // derivation.
    if (!sealedCostAllowed(h.cost))
        return fail(ErrorCode::BadInput, "the file is damaged: its key cost is out of range");
    h.attemptsAllowed = attemptByte(bytes, SealedAttemptsAllowedOffset);
    h.attemptsLeft = attemptByte(bytes, SealedAttemptsLeftOffset);
    h.contentLength = readNumber(bytes, ContentLengthOffset, 8);
    std::memcpy(h.salt.data(), bytes.data() + SaltOffset, SealedSaltSize);
    std::memcpy(h.nonce.data(), bytes.data() + NonceOffset, SealedNonceSize);
    return h;
}

// Returns an invalid buffer when locked memory cannot be had or crypto_pwhash fails, for example
// for lack of memory; callers test valid().
SecureBuffer deriveSealedKey(const Secret &password, const std::array<unsigned char, SealedSaltSize> &salt,
                             const SealedCost &cost) {
    SecureBuffer key(SealedKeySize);
    if (!key.valid()) return key;
    const std::string &pwd = password.reveal();
    if (crypto_pwhash(key.data(), SealedKeySize, pwd.data(), pwd.size(), salt.data(), cost.opsLimit,
                      static_cast<size_t>(cost.memLimit), crypto_pwhash_ALG_ARGON2ID13) != 0)
        return SecureBuffer();
    key.resize(SealedKeySize);
    return key;
}

namespace {

// The deciphered content of a sealed file whose header parsed, in locked memory.
Result<SecureBuffer> openContent(std::string_view file, const SealedHeader &h, const SecureBuffer &key) {
    // The length check comes before the key check, so a file of the wrong length fails here even
    // with an empty key. A shorter file is reported as cut short, a longer or inconsistent one as
    // damaged.
    if (h.fileSize() != file.size() || h.contentLength < SealedTagSize)
        return fail(ErrorCode::BadInput, file.size() < h.fileSize() ? "the file is cut short"
                                                                    : "the file is damaged: its length does not "
                                                                      "match its header");
    if (!key.valid() || key.size() != SealedKeySize) return fail(ErrorCode::BadInput, "out of memory");
    SecureBuffer text(h.contentLength - SealedTagSize);
    if (!text.valid()) return fail(ErrorCode::BadInput, "out of memory");
    const std::string ad = associatedData(file);
    unsigned long long length = 0;
    // A wrong password and altered bytes fail alike, so both are reported as NotAVault.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(text.data(), &length, nullptr, bytesOf(file) + SealedHeaderSize,
                                                   h.contentLength, bytesOf(ad), ad.size(), h.nonce.data(),
                                                   key.data()) != 0)
        return fail(ErrorCode::NotAVault);
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

// The pin passed in survives unless the record text carries one of at least four characters. The
// groups, items and pin then move out of the scratch vault.
Result<VaultContents> readSealedVaultWithKey(std::string_view file, const SecureBuffer &key, std::string pin) {
    auto parsed = parseSealedHeader(file);
    if (!parsed) return parsed.error();
    auto text = openContent(file, *parsed, key);
    if (!text) return text.error();
    Vault vault;
    vault.pin = std::move(pin);
    VaultContents g;
    g.notices = readRecordText(text->view(), vault);
    g.groups = std::move(vault.groups);
    g.items = std::move(vault.items);
    g.pin = std::move(vault.pin);
    return g;
}

Result<VaultContents> readSealedVault(std::string_view file, const Secret &password, std::string pin) {
    auto parsed = parseSealedHeader(file);
    if (!parsed) return parsed.error();
    // With a mismatched length, openContent fails on the length before it looks at the key, so the
    // costly derivation is skipped.
    if (parsed->fileSize() != file.size()) return readSealedVaultWithKey(file, SecureBuffer(), std::move(pin));
    const SecureBuffer key = deriveSealedKey(password, parsed->salt, parsed->cost);
    if (!key.valid()) return fail(ErrorCode::BadInput, "not enough memory for the key derivation");
    return readSealedVaultWithKey(file, key, std::move(pin));
}

Status writeSealedVaultFile(Vault &vault, const SealedCost &cost, uint8_t attemptsAllowed, uint8_t attemptsLeft) {
    // Must come before randombytes_buf and crypto_pwhash are used.
    if (sodium_init() < 0) return fail(ErrorCode::FileUnwritable, vault.filePath + ": libsodium cannot start");
    if (!sealedCostAllowed(cost)) return fail(ErrorCode::FileUnwritable, vault.filePath + ": key cost out of range");
    // recordTextSize overestimates a little, so the pieces normally fit the reserved locked
    // buffer. Once an append fails, memory stays false and no later piece is appended.
    SecureBuffer text(recordTextSize(vault));
    bool memory = text.valid();
    const Status written = writeRecordText(vault, currentVersion(), nullptr,
                                           [&](std::string_view piece) { memory = memory && text.append(piece); });
    if (!written) return written.error();
    if (!memory) return fail(ErrorCode::FileUnwritable, vault.filePath + ": out of memory");

    SealedHeader h;
    h.cost = cost;
    // The stored length counts the Poly1305 tag as well as the text.
    h.contentLength = text.size() + SealedTagSize;
    randombytes_buf(h.salt.data(), h.salt.size());
    randombytes_buf(h.nonce.data(), h.nonce.size());
    // A fresh salt on each write gives each saved file its own key.
    const SecureBuffer key = deriveSealedKey(vault.masterPassword, h.salt, cost);
    if (!key.valid()) return fail(ErrorCode::FileUnwritable, vault.filePath + ": not enough memory for the key");

    std::string file = headerBytes(h, attemptsAllowed, attemptsLeft);
    // Taken from the header alone, before the buffer grows to hold the content.
    const std::string ad = associatedData(file);
    file.resize(SealedHeaderSize + h.contentLength);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char *>(file.data()) + SealedHeaderSize,
                                               &length, text.data(), text.size(), bytesOf(ad), ad.size(), nullptr,
                                               h.nonce.data(), key.data());
    // The plaintext buffer is released before the slower disk work.
    text = SecureBuffer();

    if (auto st = writeFileAtomically(vault.filePath, file); !st) return st;
    // The file on disk, not the bytes in memory, must open again.
    auto back = readWholeFile(vault.filePath);
    auto parsed = back ? parseSealedHeader(*back) : Result<SealedHeader>(back.error());
    // The same key still fits, since the salt and cost read back are those just written.
    if (!parsed || !openContent(*back, *parsed, key))
        return fail(ErrorCode::NotReadBack, vault.filePath + ": the written vault does not read back");
    return success();
}

} // namespace rv
