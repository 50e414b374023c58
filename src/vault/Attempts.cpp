/*
 * Keeps the count of failed opens in two bytes of a vault file, at offsets that depend on its
 * format. readFileAttempts finds the format from the file itself, while writeFileAttempts takes it
 * from the caller. countFailedAttempt lowers the count of attempts left by one and writes it back,
 * or destroys the file when no attempt is left.
 */
#include "vault/Attempts.h"

#include "base/FileIO.h"
#include "vault/Backup.h"
#include "vault/Scrambler.h"
#include "vault/SealedFile.h"

namespace rv {

bool countsAttempts(const std::string &path, int attemptsAllowed, int attemptsLeft) {
    // Inconsistent counts are not counted: with 3 allowed, a stored count left of 0 or 4 leaves
    // the file untouched.
    return isVaultFileName(path) && attemptsAllowed > 0 && attemptsLeft >= 1 && attemptsLeft <= attemptsAllowed;
}

AttemptCount countFailedAttempt(const std::string &path, int attemptsAllowed, int attemptsLeft, VaultFormat format) {
    if (!countsAttempts(path, attemptsAllowed, attemptsLeft)) return AttemptCount::NotCounted;
    --attemptsLeft;
    // With 1 left, this failure was the last one; a destroy that fails reports NotCounted.
    if (attemptsLeft == 0) {
        if (destroyFile(path).ok()) return AttemptCount::Destroyed;
        return AttemptCount::NotCounted;
    }
    if (!writeFileAttempts(path, format, static_cast<uint8_t>(attemptsAllowed), static_cast<uint8_t>(attemptsLeft)))
        return AttemptCount::NotCounted;
    return AttemptCount::CountedDown;
}

VaultFormat fileFormat(const std::string &path) {
    uint64_t size = 0;
    // A prefix that cannot be read counts as Zvk.
    auto prefix = readFilePrefix(path, SealedMagic.size(), size);
    return prefix && isSealedFile(*prefix) ? VaultFormat::Sealed : VaultFormat::Zvk;
}

Status readFileAttempts(const std::string &path, uint8_t &attemptsAllowed, uint8_t &attemptsLeft) {
    if (fileFormat(path) == VaultFormat::Sealed)
        return readAttemptBytes(path, attemptsAllowed, attemptsLeft, SealedAttemptsAllowedOffset,
                                SealedAttemptsLeftOffset);
    return readAttemptBytes(path, attemptsAllowed, attemptsLeft, AttemptsAllowedOffset, AttemptsLeftOffset);
}

Status writeFileAttempts(const std::string &path, VaultFormat format, uint8_t attemptsAllowed, uint8_t attemptsLeft) {
    if (format == VaultFormat::Sealed)
        return writeAttemptBytes(path, attemptsAllowed, attemptsLeft, SealedAttemptsAllowedOffset,
                                 SealedAttemptsLeftOffset);
    return writeAttemptBytes(path, attemptsAllowed, attemptsLeft, AttemptsAllowedOffset, AttemptsLeftOffset);
}

} // namespace rv
