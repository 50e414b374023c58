/*
 * Opens a vault file with a password and fills the vault in memory only when the file was read
 * whole. openVault picks the reader from the file's format: sealed files go to openSealed, and
 * other files are tried with each byte form of the password. Both paths end in takeOpened, which
 * moves the contents in and resets the attempt count. A failed open either counts an attempt or
 * reports the file as damaged.
 */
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

// The vault takes what a good open read, from the file path in the given format. A good open restores every
// attempt, in memory and in the file.
OpenOutcome takeOpened(Vault &vault, VaultContents &read, const std::string &path, const Secret &password,
                       VaultFormat format, int attemptsAllowed, int attemptsLeft) {
    // The contents are moved out of read, which is left emptied.
    vault.groups = std::move(read.groups);
    vault.items = std::move(read.items);
    vault.pin = std::move(read.pin);
    vault.filePath = path;
    vault.masterPassword = password;
    vault.format = format;
    vault.attemptsAllowed = attemptsAllowed;
    // A good open resets the count in memory; the file is rewritten only when its count had
    // dropped, and a failed rewrite does not stop the open.
    vault.attemptsLeft = attemptsAllowed;
    if (attemptsLeft != attemptsAllowed)
        (void)writeFileAttempts(path, format, static_cast<uint8_t>(attemptsAllowed),
                                static_cast<uint8_t>(attemptsAllowed));
    OpenOutcome out;
    out.kind = OpenOutcome::Opened;
    out.notices = std::move(read.notices);
    return out;
}

// The sealed format: the password's UTF-8 bytes alone, the tag check as the password test.
OpenOutcome openSealed(Vault &vault, const std::string &path, const Secret &password) {
    OpenOutcome out;
    auto bytes = readWholeFile(path);
    if (!bytes) {
        out.kind = OpenOutcome::FileError;
        out.error = bytes.error();
        return out;
    }
    // A header that cannot be parsed makes a file error, with the path put before the detail.
    const auto header = parseSealedHeader(*bytes);
    if (!header) {
        out.kind = OpenOutcome::FileError;
        out.error = Error{header.error().code, path + ": " + header.error().detail};
        return out;
    }
    // A file cut short or grown says nothing about the password: nothing is counted, and no key is derived.
    if (header->fileSize() != bytes->size()) {
        out.kind = OpenOutcome::Damaged;
        // Example: a 1000-byte file whose header gives 1024 yields -24.
        out.lengthDifference = static_cast<int64_t>(bytes->size()) - static_cast<int64_t>(header->fileSize());
        return out;
    }
    auto loaded = readSealedVault(*bytes, password, vault.pin);
    if (!loaded) {
        // Only NotAVault counts as a wrong password; any other read error is reported as a file
        // error and counts nothing.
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
    // Sealed files take the current version, so they are never reported as saved by an older
    // version.
    vault.fileVersion = currentVersion();
    vault.majorVersion = 0;
    vault.minorVersion = 0;
    vault.sealedCost = header->cost;
    return takeOpened(vault, loaded.value(), path, password, VaultFormat::Sealed, header->attemptsAllowed,
                      header->attemptsLeft);
}

} // namespace

OpenOutcome openVault(Vault &vault, const std::string &path, const Secret &password) {
    if (fileFormat(path) == VaultFormat::Sealed) return openSealed(vault, path, password);
    OpenOutcome out;
    const std::string &typed = password.reveal();
    // The Windows-1252 form is tried first; the typed UTF-8 form is added only when it differs, so
    // an ASCII password is tried once.
    const Secret windows = passwordBytes(typed);
    std::vector<std::string_view> forms{windows.reveal()};
    if (windows.reveal() != typed) forms.push_back(typed);

    ScrambleInfo info;
    std::string version;
    Result<VaultContents> loaded = fail(ErrorCode::NotAVault);
    // The loop stops at the first form that reads the vault.
    for (size_t f = 0; f < forms.size() && !loaded; ++f) {
        auto header = readHeaderWithBytes(path, forms[f], vault.oldVersionMode);
        if (!header) {
            out.kind = OpenOutcome::FileError;
            out.error = header.error();
            return out;
        }
        // The first form's header supplies the attempt counts used later if no form opens the
        // file.
        if (f == 0) info = header->info;
        if (!header->valid) continue;
        const CipherKeys k = keysFromBytes(forms[f]);
        // Files of major version 4 and up go to the current reader; older ones use the legacy
        // reader with k.low16().
        loaded = header->info.majorVersion >= 4 ? readCurrentVault(*header, k, vault.pin)
                                                : readLegacyVault(*header, k.low16(), vault.pin);
        // The header's data copy is wiped after each try, whether it opened or not.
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
            // Any form that fits the file at another length marks it as damaged, and nothing is
            // counted.
            if (const auto length = findOriginalLength(path, form, keysFromBytes(form))) {
                std::error_code ec;
                const auto size = std::filesystem::file_size(path, ec);
                out.kind = OpenOutcome::Damaged;
                // When the size cannot be read it is taken as 0, so the difference is minus the
                // original length.
                out.lengthDifference = static_cast<int64_t>(ec ? 0 : size) - static_cast<int64_t>(*length);
                return out;
            }
        }
        out.countdown = countFailedAttempt(path, info.attemptsAllowed, info.attemptsLeft);
        return out;
    }

    vault.fileVersion = version;
    vault.majorVersion = info.majorVersion;
    vault.minorVersion = info.minorVersion;
    vault.sealedCost = {};
    OpenOutcome opened =
        takeOpened(vault, loaded.value(), path, password, VaultFormat::Zvk, info.attemptsAllowed, info.attemptsLeft);
    opened.olderVersion = vault.fileVersion != currentVersion();
    return opened;
}

} // namespace rv
