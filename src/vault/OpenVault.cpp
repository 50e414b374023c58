#include "vault/OpenVault.h"

#include "base/Encoding.h"
#include "base/FileIO.h"
#include "base/Version.h"
#include "vault/Cipher.h"
#include "vault/SealedFile.h"
#include "vault/VaultFile.h"

#include <filesystem>

namespace rv {

namespace {

// The sealed format: the password's UTF-8 bytes alone, the tag check as the password test.
OpenOutcome openSealed(Vault &vault, const std::string &path, const Secret &password) {
    OpenOutcome out;
    auto bytes = readWholeFile(path);
    if (!bytes) {
        out.kind = OpenOutcome::FileError;
        out.error = bytes.error();
        return out;
    }
    const auto header = parseSealedHeader(*bytes);
    if (!header) {
        out.kind = OpenOutcome::FileError;
        out.error = Error{header.error().code, path + ": " + header.error().detail};
        return out;
    }
    // A file cut short or grown says nothing about the password: nothing is counted, and no key is derived.
    if (header->fileSize() != bytes->size()) {
        out.kind = OpenOutcome::Damaged;
        out.lengthDifference = static_cast<int64_t>(bytes->size()) - static_cast<int64_t>(header->fileSize());
        return out;
    }
    auto loaded = readSealedVault(*bytes, password, vault.pin);
    if (!loaded) {
        if (loaded.error().code != ErrorCode::NotAVault) {
            out.kind = OpenOutcome::FileError;
            out.error = Error{loaded.error().code, path + ": " + loaded.error().detail};
            return out;
        }
        out.kind = OpenOutcome::Failed;
        if (!vault.oldVersionMode)
            out.countdown =
                countFailedAttempt(path, header->attemptsAllowed, header->attemptsLeft, VaultFormat::Sealed);
        return out;
    }
    auto &g = loaded.value();
    vault.groups = std::move(g.groups);
    vault.items = std::move(g.items);
    vault.pin = std::move(g.pin);
    vault.filePath = path;
    vault.masterPassword = password;
    vault.fileVersion = currentVersion();
    vault.majorVersion = 0;
    vault.minorVersion = 0;
    vault.format = VaultFormat::Sealed;
    vault.sealedCost = header->cost;
    vault.attemptsAllowed = header->attemptsAllowed;
    vault.attemptsLeft = header->attemptsAllowed;
    // A successful open restores every attempt.
    if (header->attemptsLeft != header->attemptsAllowed)
        (void)writeFileAttempts(path, VaultFormat::Sealed, static_cast<uint8_t>(header->attemptsAllowed),
                                static_cast<uint8_t>(header->attemptsAllowed));
    out.kind = OpenOutcome::Opened;
    out.notices = std::move(g.notices);
    return out;
}

} // namespace

OpenOutcome openVault(Vault &vault, const std::string &path, const Secret &password) {
    if (fileFormat(path) == VaultFormat::Sealed) return openSealed(vault, path, password);
    OpenOutcome out;
    const std::string &typed = password.reveal();
    const Secret windows = passwordBytes(typed);
    std::vector<std::string_view> forms{windows.reveal()};
    if (windows.reveal() != typed) forms.push_back(typed);

    ScrambleInfo info;
    std::string version;
    Result<VaultContents> loaded = fail(ErrorCode::NotAVault);
    for (size_t f = 0; f < forms.size() && !loaded; ++f) {
        auto header = readHeaderWithBytes(path, forms[f], vault.oldVersionMode);
        if (!header) {
            out.kind = OpenOutcome::FileError;
            out.error = header.error();
            return out;
        }
        if (f == 0) info = header->info;
        if (!header->valid) continue;
        const CipherKeys k = keysFromBytes(forms[f]);
        loaded = header->info.majorVersion >= 4 ? readCurrentVault(*header, k, vault.pin)
                                                : readLegacyVault(*header, k.low16(), vault.pin);
        wipe(header->data);
        if (!loaded && loaded.error().code != ErrorCode::NotAVault) {
            out.kind = OpenOutcome::FileError;
            out.error = Error{loaded.error().code, path + ": " + loaded.error().detail};
            return out;
        }
        if (loaded) {
            info = header->info;
            version = header->fileVersion;
        }
    }

    if (!loaded) {
        out.kind = OpenOutcome::Failed;
        // Nothing real opens in the old-version mode, so a failure there says nothing about the password.
        if (vault.oldVersionMode || !countsAttempts(path, info.attemptsAllowed, info.attemptsLeft)) return out;
        for (const auto form : forms) {
            if (const auto length = findOriginalLength(path, form, keysFromBytes(form))) {
                std::error_code ec;
                const auto size = std::filesystem::file_size(path, ec);
                out.kind = OpenOutcome::Damaged;
                out.lengthDifference = static_cast<int64_t>(ec ? 0 : size) - static_cast<int64_t>(*length);
                return out;
            }
        }
        out.countdown = countFailedAttempt(path, info.attemptsAllowed, info.attemptsLeft);
        return out;
    }

    auto &g = loaded.value();
    vault.groups = std::move(g.groups);
    vault.items = std::move(g.items);
    vault.pin = std::move(g.pin);
    vault.filePath = path;
    vault.masterPassword = password;
    vault.fileVersion = version;
    vault.majorVersion = info.majorVersion;
    vault.minorVersion = info.minorVersion;
    vault.attemptsAllowed = info.attemptsAllowed;
    vault.attemptsLeft = info.attemptsLeft;
    vault.format = VaultFormat::Zvk;
    vault.sealedCost = {};
    // A successful open restores every attempt.
    if (vault.attemptsLeft != vault.attemptsAllowed) {
        vault.attemptsLeft = vault.attemptsAllowed;
        (void)writeAttemptBytes(path, static_cast<uint8_t>(vault.attemptsAllowed),
                                static_cast<uint8_t>(vault.attemptsLeft));
    }
    out.kind = OpenOutcome::Opened;
    out.notices = std::move(g.notices);
    out.olderVersion = vault.fileVersion != currentVersion();
    return out;
}

} // namespace rv
