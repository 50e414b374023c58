#pragma once

#include "base/Result.h"

#include <QDate>
#include <QDateTime>

#include <optional>
#include <string>
#include <string_view>

namespace rv {

// Mailing every saved vault to the safe mailbox: the daily limit, the attachment's name and the message's texts.

inline constexpr std::string_view SafeMailSubject = "Rudavadu-bestand";
inline constexpr int SafeMailsPerDay = 3;

// The daily counter as the settings file keeps it ([BRUTE FORCE PROTECTION] Anti-Spam): the plain value
// "dd-MM-yyyy:N" (the date of the last mail and the mails sent on it) with every character written as its code in
// two base-36 digits (0-9, A-Z), "1:3" being "1D1M1F".
std::string encodeBase36Pairs(std::string_view plain);
// The plain value back; nothing when the length is odd, a digit is no base-36 digit or a pair is above 255.
std::optional<std::string> decodeBase36Pairs(std::string_view stored);

// The mails counted for today from the stored value: its count when its date is today or later, 0 when its date lies
// before today, and 1 when the value is empty or unreadable.
int mailsCountedToday(std::string_view stored, const QDate &today);
// Whether another mail today would pass the limit.
inline bool dailyMailLimitReached(int counted) {
    return counted >= SafeMailsPerDay;
}
// The stored value after one more mail today, counted being what mailsCountedToday gave before it.
std::string antiSpamAfterMail(int counted, const QDate &today);

// The attachment's name: the sender address, "_", the time as yyMMddHHmmss, "_" and the vault's file name. Fails
// (BadInput) for an address that is empty or holds "/", "\" or "..", which would make the name a path.
Result<std::string> safeCopyName(std::string_view mailFrom, const QDateTime &now, std::string_view vaultFileName);

// The message's text: the time of the mail.
std::string safeMailBody(const QDateTime &now);

// The port of the settings: blanks around it do not count, empty is 25. Fails (BadInput) unless it is 1..65535.
Result<int> smtpPortNumber(std::string_view text);

} // namespace rv
