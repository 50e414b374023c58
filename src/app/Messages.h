#pragma once

#include "app/TextTable.h"
#include "base/Result.h"
#include "passwords/BreachCheck.h"
#include "vault/RecordText.h"
#include "vault/VaultEditing.h"

#include <cstdint>
#include <string>

namespace rv {

// Messages put together from the texts of the text tables, in the language with base language.

// Why a breach check gave no answer (verdict.state NotTested); host is the service's host setting. Empty for a
// verdict that is not a failure.
std::string breachFailureText(int language, const BreachVerdict &verdict, const std::string &host);

// A file that cannot be read or written, naming the file.
std::string fileErrorText(int language, const Error &error);

// What the record text reader passed over.
std::string readNoticeText(int language, const ReadNotice &m);

// A vault that opens with the password only at another length: it was cut short or grew. lengthDifference is the
// file's length less the length it had.
std::string damagedLengthText(int language, const std::string &path, int64_t lengthDifference);

// A value with a line break inside, refused: in a one-line field (which keeps its previous value) or as a name.
std::string lineBreakInFieldText(int language);
std::string lineBreakInNameText(int language);

// The status bar while a copied password waits to be removed from the clipboard.
std::string clipboardCountdownText(int language, int seconds);

// Caption of the master-password prompt for a file with these counts: "Input (Attempt N of M)" with
// N = attemptsAllowed - attemptsLeft + 1 and M the configured number attemptLimit, or "Input" alone for an unprotected
// file.
std::string attemptCaption(int language, int attemptsAllowed, int attemptsLeft, int attemptLimit);

// Status panel 1: "Brute Force Protection = " and the state in the language language.
std::string bruteForceStatusText(int language, bool on, bool mailEnabled);

// The message for an expiry notice that is due (see dueExpiryNotice).
Text expiryNoticeText(ExpiryState state);

} // namespace rv
