/*
 * Encodes the daily mail counter as pairs of base-36 digits, reads it back into today's count and
 * builds its next value. It also names the attachment, writes the message text and checks the SMTP
 * port. mailsCountedToday decodes what antiSpamAfterMail encodes, so both must use DateFormat and
 * the same digit table.
 */
#include "protection/SafeMail.h"

#include <QString>

#include <charconv>

namespace rv {

namespace {

constexpr const char *DateFormat = "dd-MM-yyyy";
// The index is the digit's value; code / 36 is at most 7, so byte 255 becomes "73".
constexpr std::string_view Digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return -1;
}

std::string_view trim(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

std::optional<int> asCount(std::string_view s) {
    int n = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // Rejects trailing text such as "3x", a leading "+", negative numbers and values too big for
    // int.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty() || n < 0) return std::nullopt;
    return n;
}

} // namespace

std::string encodeBase36Pairs(std::string_view plain) {
    std::string out;
    out.reserve(plain.size() * 2);
    for (const char c : plain) {
        const auto code = static_cast<unsigned char>(c);
        // Example: '0' (code 48) becomes "1C", as 48 / 36 = 1 and 48 % 36 = 12.
        out += Digits[code / 36];
        out += Digits[code % 36];
    }
    return out;
}

std::optional<std::string> decodeBase36Pairs(std::string_view stored) {
    if (stored.size() % 2 != 0) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < stored.size(); i += 2) {
        const int hi = digitValue(stored[i]), lo = digitValue(stored[i + 1]);
        // A pair like "ZZ" (35 * 36 + 35 = 1295) has two valid digits but stands for no byte.
        if (hi < 0 || lo < 0 || hi * 36 + lo > 255) return std::nullopt;
        out += static_cast<char>(hi * 36 + lo);
    }
    return out;
}

int mailsCountedToday(std::string_view stored, const QDate &today) {
    // An unreadable value counts like a missing one: it must neither block the copies for good nor lift the limit.
    const auto plain = decodeBase36Pairs(trim(stored));
    // A value of only blanks trims to empty, decodes to an empty text and ends in the
    // missing-colon case.
    if (stored.empty() || !plain) return 1;
    const size_t colon = plain->find(':');
    if (colon == std::string::npos) return 1;
    const QDate date =
        QDate::fromString(QString::fromStdString(plain->substr(0, colon)), QString::fromLatin1(DateFormat));
    const auto count = asCount(std::string_view(*plain).substr(colon + 1));
    if (!date.isValid() || !count) return 1;
    // A date after today, as when the clock was turned back, keeps its count instead of restarting
    // at 0.
    return date < today ? 0 : *count;
}

std::string antiSpamAfterMail(int counted, const QDate &today) {
    // A new day arrives here with counted 0 and is stored with count 1.
    return encodeBase36Pairs(today.toString(QString::fromLatin1(DateFormat)).toStdString() + ":" +
                             std::to_string(counted + 1));
}

Result<std::string> safeCopyName(std::string_view mailFrom, const QDateTime &now, std::string_view vaultFileName) {
    if (mailFrom.empty() || mailFrom.find_first_of("/\\") != std::string_view::npos ||
        mailFrom.find("..") != std::string_view::npos)
        return fail(ErrorCode::BadInput, "the sender address cannot start a file name");
    return std::string(mailFrom) + "_" + now.toString(QStringLiteral("yyMMddHHmmss")).toStdString() + "_" +
           std::string(vaultFileName);
}

std::string safeMailBody(const QDateTime &now) {
    return now.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")).toStdString();
}

Result<int> smtpPortNumber(std::string_view text) {
    const std::string_view t = trim(text);
    // Only spaces and tabs are trimmed; "+25" fails because from_chars takes no plus sign, and the
    // error quotes the untrimmed text.
    if (t.empty()) return 25;
    const auto n = asCount(t);
    if (!n || *n < 1 || *n > 65535) return fail(ErrorCode::BadInput, "not a port: " + std::string(text));
    return *n;
}

} // namespace rv
