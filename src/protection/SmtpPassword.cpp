#include "protection/SmtpPassword.h"

#include "base/Encoding.h"
#include "base/FileIO.h"

#include <sodium.h>

#include <sys/stat.h>

namespace rv {

namespace {

bool beginsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

int base31Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'U') return c - 'A' + 10;
    if (c >= 'a' && c <= 'u') return c - 'a' + 10;
    return -1;
}

// One character of the old form as UTF-8. The old program wrote Windows-1252 text, so codes 128 to 255 are that code
// page's characters ("€" is 128); two base-31 digits make at most 960, and codes above 255 are taken as code points.
void appendCharacter(std::string &out, unsigned code) {
    if (code >= 0x80 && code <= 0xFF) {
        const char byte = static_cast<char>(code);
        std::string teken = Cp1252NaarUtf8(std::string_view(&byte, 1));
        out += teken;
        wipe(teken);
    } else {
        appendUtf8(out, code);
    }
}

// A key file that is a symbolic link is never followed: reading it would take another file's bytes for the key,
// replacing it would overwrite whatever it points to.
bool isLink(const std::string &pad) {
    struct stat st {};
    return ::lstat(pad.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The key of the key file; fails when it is missing, unreadable, a symbolic link or not exactly one key long.
Result<Secret> leesSleutel(const std::string &sleutelBestand) {
    if (isLink(sleutelBestand))
        return fail(ErrorCode::FileUnreadable, sleutelBestand + ": a symbolic link, not followed");
    auto bytes = ReadWholeFile(sleutelBestand);
    if (!bytes) return bytes.error();
    Secret sleutel(std::move(bytes.value()));
    if (sleutel.reveal().size() != crypto_secretbox_KEYBYTES)
        return fail(ErrorCode::BadInput, sleutelBestand + ": not a key file");
    return sleutel;
}

// The key of the key file, made afresh when there is no usable one (values sealed under a lost key are lost
// anyway).
Result<Secret> sleutelVoorSchrijven(const std::string &sleutelBestand) {
    if (auto bestaand = leesSleutel(sleutelBestand)) return bestaand;
    if (isLink(sleutelBestand))
        return fail(ErrorCode::FileUnwritable, sleutelBestand + ": a symbolic link, not followed or replaced");
    Secret nieuw(std::string(crypto_secretbox_KEYBYTES, '\0'));
    randombytes_buf(nieuw.revealMutable().data(), nieuw.reveal().size());
    if (Status st = WriteFileAtomically(sleutelBestand, nieuw.reveal()); !st) return st.error();
    // A damaged key file replaced in place keeps its mode; the key is the user's alone.
    ::chmod(sleutelBestand.c_str(), S_IRUSR | S_IWUSR);
    return nieuw;
}

Result<std::string> verzegel(const Secret &Pwd, const std::string &sleutelBestand) {
    auto sleutel = sleutelVoorSchrijven(sleutelBestand);
    if (!sleutel) return sleutel.error();
    const std::string &tekst = Pwd.reveal();
    std::string doos(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + tekst.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(doos.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(tekst.data()),
                          tekst.size(), nonce, reinterpret_cast<const unsigned char *>(sleutel->reveal().data()));
    std::string b64(sodium_base64_encoded_len(doos.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), nonce, doos.size(), sodium_base64_VARIANT_ORIGINAL);
    b64.resize(b64.size() - 1); // the terminating NUL
    return std::string(SMTPSealedMarker) + b64;
}

Result<Secret> ontzegel(std::string_view b64, const std::string &sleutelBestand) {
    auto sleutel = leesSleutel(sleutelBestand);
    if (!sleutel) return sleutel.error();
    std::string doos(b64.size(), '\0');
    size_t lengte = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char *>(doos.data()), doos.size(), b64.data(), b64.size(), nullptr,
                          &lengte, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        lengte < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return fail(ErrorCode::BadInput, "SMTPPwd: damaged sealed value");
    const auto *nonce = reinterpret_cast<const unsigned char *>(doos.data());
    const size_t ctLengte = lengte - crypto_secretbox_NONCEBYTES;
    Secret Pwd(std::string(ctLengte - crypto_secretbox_MACBYTES, '\0'));
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(Pwd.revealMutable().data()),
                                   nonce + crypto_secretbox_NONCEBYTES, ctLengte, nonce,
                                   reinterpret_cast<const unsigned char *>(sleutel->reveal().data())) != 0)
        return fail(ErrorCode::NotAVault, "SMTPPwd: sealed value does not open with this key file");
    return Pwd;
}

} // namespace

Result<std::string> SMTPPwdNaarIni(const Secret &Pwd, SecretStore &store, const std::string &sleutelBestand) {
    if (sodium_init() < 0) return fail(ErrorCode::FileUnwritable, "libsodium cannot start");
    const std::string key(SMTPStoreKey);
    if (Pwd.empty()) {
        if (store.available()) (void)store.remove(key);
        return std::string();
    }
    if (store.available() && store.write(key, Pwd)) return std::string(SMTPKeyringMarker);
    return verzegel(Pwd, sleutelBestand);
}

Result<Secret> SMTPPwdUitIni(const std::string &waarde, SecretStore &store, const std::string &sleutelBestand) {
    if (waarde.empty()) return Secret();
    if (beginsWith(waarde, SMTPKeyringMarker)) {
        if (!store.available()) return fail(ErrorCode::FileUnreadable, "SMTPPwd: the secret store does not answer");
        return store.read(std::string(SMTPStoreKey));
    }
    if (beginsWith(waarde, SMTPSealedMarker)) {
        if (sodium_init() < 0) return fail(ErrorCode::FileUnreadable, "libsodium cannot start");
        return ontzegel(std::string_view(waarde).substr(SMTPSealedMarker.size()), sleutelBestand);
    }
    return DecodeerBase31(waarde);
}

Result<Secret> DecodeerBase31(std::string_view waarde) {
    Secret Pwd;
    Pwd.revealMutable().reserve(waarde.size()); // no reallocation leaves an unwiped copy behind
    for (size_t i = 0; i + 1 < waarde.size(); i += 2) {
        const int hoog = base31Digit(waarde[i]), laag = base31Digit(waarde[i + 1]);
        if (hoog < 0 || laag < 0) return fail(ErrorCode::BadInput, "SMTPPwd: not a value this program wrote");
        const unsigned code = static_cast<unsigned>(hoog * 31 + laag);
        if (code != 0) appendCharacter(Pwd.revealMutable(), code);
    }
    if (waarde.size() % 2 == 1 && base31Digit(waarde.back()) < 0)
        return fail(ErrorCode::BadInput, "SMTPPwd: not a value this program wrote");
    return Pwd;
}

} // namespace rv
