#pragma once

#include "base/Result.h"
#include "vault/Attempts.h"
#include "vault/RecordText.h"
#include "vault/Vault.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rv {

struct OpenOutcome {
    enum Kind {
        Opened,    // the vault is read
        Failed,    // wrong password or not a vault: the vault in memory is untouched
        FileError, // the file cannot be read, or is damaged although the password is right
        Damaged,   // the password is right for the file at another length: it was cut short or grew
    };
    Kind kind = Failed;
    AttemptCount countdown = AttemptCount::NotCounted; // after Failed: what happened to the attempt count
    Error error{ErrorCode::NotAVault, {}};             // after FileError
    std::vector<ReadNotice> notices;                   // after Opened: what the reader passed over
    bool olderVersion = false;    // after Opened: the file was saved by another version and should be saved again
    int64_t lengthDifference = 0; // after Damaged: the file's length less the length it had
};

// Opens the vault file path with a password, in the format its first bytes name. A sealed file: the tag check is the
// password test; a failed one counts an attempt unless the file's length is not the one its header gives (Damaged,
// nothing counted). A file of the compatible format: header check, the reader of the file's version, attempt counting
// on failure and restoring the attempts on success. The vault in memory is replaced only when the file was read whole.
// A password whose Windows-1252 and UTF-8 forms differ is tried in both (files of the Windows program hold the
// first, files written here before hold the second) before anything is counted. Before a failed open of a protected
// file counts an attempt, the password is tried at other lengths of the file (findOriginalLength); where it fits,
// the file is damaged and nothing is counted. In the old-version mode a failed open counts nothing.
OpenOutcome openVault(Vault &vault, const std::string &path, const Secret &password);

} // namespace rv
