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
        std::string character = cp1252ToUtf8(std::string_view(&byte, 1));
        out += character;
        wipe(character);
    } else {
        appendUtf8(out, code);
    }
}

// A key file that is a symbolic link is never followed: reading it would take another file's bytes for the key,
// replacing it would overwrite whatever it points to.
bool isLink(const std::string &path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The key of the key file; fails when it is missing, unreadable, a symbolic link or not exactly one key long.
Result<Secret> readKey(const std::string &keyFile) {
    if (isLink(keyFile)) return fail(ErrorCode::FileUnreadable, keyFile + ": a symbolic link, not followed");
    auto bytes = readWholeFile(keyFile);
    if (!bytes) return bytes.error();
    Secret key(std::move(bytes.value()));
    if (key.reveal().size() != crypto_secretbox_KEYBYTES)
        return fail(ErrorCode::BadInput, keyFile + ": not a key file");
    return key;
}

// The key of the key file, made afresh when there is no usable one (values sealed under a lost key are lost
// anyway).
Result<Secret> keyForWriting(const std::string &keyFile) {
    if (auto existing = readKey(keyFile)) return existing;
    if (isLink(keyFile))
        return fail(ErrorCode::FileUnwritable, keyFile + ": a symbolic link, not followed or replaced");
    Secret fresh(std::string(crypto_secretbox_KEYBYTES, '\0'));
    randombytes_buf(fresh.revealMutable().data(), fresh.reveal().size());
    if (Status st = writeFileAtomically(keyFile, fresh.reveal()); !st) return st.error();
    // A damaged key file replaced in place keeps its mode; the key is the user's alone.
    ::chmod(keyFile.c_str(), S_IRUSR | S_IWUSR);
    return fresh;
}

Result<std::string> seal(const Secret &pwd, const std::string &keyFile) {
    auto key = keyForWriting(keyFile);
    if (!key) return key.error();
    const std::string &text = pwd.reveal();
    std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + text.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(text.data()),
                          text.size(), nonce, reinterpret_cast<const unsigned char *>(key->reveal().data()));
    std::string b64(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), nonce, box.size(), sodium_base64_VARIANT_ORIGINAL);
    b64.resize(b64.size() - 1); // the terminating NUL
    return std::string(SMTPSealedMarker) + b64;
}

Result<Secret> unseal(std::string_view b64, const std::string &keyFile, std::string_view storeKey) {
    auto key = readKey(keyFile);
    if (!key) return key.error();
    std::string box(b64.size(), '\0');
    size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char *>(box.data()), box.size(), b64.data(), b64.size(), nullptr,
                          &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return fail(ErrorCode::BadInput, std::string(storeKey) + ": damaged sealed value");
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.data());
    const size_t ciphertextLength = length - crypto_secretbox_NONCEBYTES;
    Secret pwd(std::string(ciphertextLength - crypto_secretbox_MACBYTES, '\0'));
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(pwd.revealMutable().data()),
                                   nonce + crypto_secretbox_NONCEBYTES, ciphertextLength, nonce,
                                   reinterpret_cast<const unsigned char *>(key->reveal().data())) != 0)
        return fail(ErrorCode::NotAVault, std::string(storeKey) + ": sealed value does not open with this key file");
    return pwd;
}

} // namespace

Result<std::string> protectedSecretToIni(const Secret &secret, SecretStore &store, const std::string &keyFile,
                                         std::string_view storeKey) {
    if (sodium_init() < 0) return fail(ErrorCode::FileUnwritable, "libsodium cannot start");
    const std::string key(storeKey);
    if (secret.empty()) {
        if (store.available()) (void)store.remove(key);
        return std::string();
    }
    if (store.available() && store.write(key, secret)) return std::string(SMTPKeyringMarker);
    return seal(secret, keyFile);
}

Result<Secret> protectedSecretFromIni(const std::string &value, SecretStore &store, const std::string &keyFile,
                                      std::string_view storeKey) {
    if (value.empty()) return Secret();
    if (beginsWith(value, SMTPKeyringMarker)) {
        if (!store.available())
            return fail(ErrorCode::FileUnreadable, std::string(storeKey) + ": the secret store does not answer");
        return store.read(std::string(storeKey));
    }
    if (beginsWith(value, SMTPSealedMarker)) {
        if (sodium_init() < 0) return fail(ErrorCode::FileUnreadable, "libsodium cannot start");
        return unseal(std::string_view(value).substr(SMTPSealedMarker.size()), keyFile, storeKey);
    }
    return Secret(value);
}

Result<std::string> smtpPasswordToIni(const Secret &pwd, SecretStore &store, const std::string &keyFile) {
    return protectedSecretToIni(pwd, store, keyFile, SMTPStoreKey);
}

Result<Secret> smtpPasswordFromIni(const std::string &value, SecretStore &store, const std::string &keyFile) {
    if (value.empty() || beginsWith(value, SMTPKeyringMarker) || beginsWith(value, SMTPSealedMarker))
        return protectedSecretFromIni(value, store, keyFile, SMTPStoreKey);
    return decodeBase31(value);
}

Result<Secret> decodeBase31(std::string_view value) {
    Secret pwd;
    pwd.revealMutable().reserve(value.size()); // no reallocation leaves an unwiped copy behind
    for (size_t i = 0; i + 1 < value.size(); i += 2) {
        const int high = base31Digit(value[i]), low = base31Digit(value[i + 1]);
        if (high < 0 || low < 0) return fail(ErrorCode::BadInput, "SMTPPwd: not a value this program wrote");
        const unsigned code = static_cast<unsigned>(high * 31 + low);
        if (code != 0) appendCharacter(pwd.revealMutable(), code);
    }
    if (value.size() % 2 == 1 && base31Digit(value.back()) < 0)
        return fail(ErrorCode::BadInput, "SMTPPwd: not a value this program wrote");
    return pwd;
}

} // namespace rv
