/*
 * Builds the user-facing messages from error codes, breach verdicts, reader notices and counts, in
 * the given language. It uses text for fixed sentences and formatText for those with placeholders.
 * Each function stands alone and keeps no state.
 */
#include "app/Messages.h"

#include "app/TextTable.h"

namespace rv {

// Four of the file codes name the file through error.detail, and NotReadBack gives two fixed
// lines. All other codes fall through to the generic "not a vault" text.
std::string fileErrorText(int language, const Error &error) {
    switch (error.code) {
    case ErrorCode::FileMissing:
        return formatText(language, Text::FileNotFound, {error.detail});
    case ErrorCode::FileUnreadable:
        return formatText(language, Text::FileUnreadable, {error.detail});
    case ErrorCode::FileUnwritable:
        return formatText(language, Text::FileUnwritable, {error.detail});
    case ErrorCode::BadInput:
        return formatText(language, Text::FileDamaged, {error.detail});
    case ErrorCode::NotReadBack:
        // Two fixed sentences joined by a line break, with nothing from the error.
        return std::string(text(language, Text::SaveFailed)) + "\n" +
               std::string(text(language, Text::SaveFailedTryAgain));
    case ErrorCode::LineBreak:
        return formatText(language, Text::NotSavedLineBreak, {error.detail});
    // These codes break out of the switch and share the fallback below.
    case ErrorCode::NotAVault:
    case ErrorCode::NoConnection: // not a file error; the network's callers word their own
    case ErrorCode::TimedOut:
    case ErrorCode::Untrusted:
    case ErrorCode::NotEncrypted:
    case ErrorCode::Refused:
        break;
    }
    // Reached for the codes listed above and for any value outside the enum's cases.
    return std::string(text(language, Text::NotAVault));
}

std::string breachFailureText(int language, const BreachVerdict &verdict, const std::string &host) {
    // The status is formatted up front even for failures that do not show it; a 429 becomes "429".
    const std::string status = std::to_string(verdict.httpStatus);
    switch (verdict.failure) {
    case BreachFailure::None:
        // An empty string means "no failure", so callers can test the result for emptiness.
        return {};
    case BreachFailure::InvalidAddress:
        return std::string(text(language, Text::BreachInvalidAddress));
    case BreachFailure::NoApiKey:
        return std::string(text(language, Text::BreachNoApiKey));
    case BreachFailure::InvalidHost:
        return formatText(language, Text::BreachInvalidHost, {host});
    case BreachFailure::Unauthorized:
        return formatText(language, Text::BreachUnauthorized, {status});
    case BreachFailure::Forbidden:
        return formatText(language, Text::BreachForbidden, {status});
    case BreachFailure::RateLimited:
        return formatText(language, Text::BreachRateLimited, {status});
    case BreachFailure::ServiceError:
        return formatText(language, Text::BreachServiceError, {status});
    case BreachFailure::UnexpectedStatus:
        return formatText(language, Text::BreachUnexpectedStatus, {status});
    case BreachFailure::NoConnection:
        return formatText(language, Text::BreachNoConnection, {verdict.detail});
    case BreachFailure::TimedOut:
        return std::string(text(language, Text::BreachTimedOut));
    case BreachFailure::Untrusted:
        return formatText(language, Text::BreachUntrusted, {verdict.detail});
    }
    // Only a value outside the enum's cases gets here, and it yields an empty message.
    return {};
}

std::string lineBreakInFieldText(int language) {
    return std::string(text(language, Text::LineBreakInField));
}

std::string lineBreakInNameText(int language) {
    return std::string(text(language, Text::LineBreakInName));
}

std::string clipboardCountdownText(int language, int seconds) {
    return formatText(language, Text::ClipboardCountdown, {std::to_string(seconds)});
}

std::string readNoticeText(int language, const ReadNotice &m) {
    // Only the two notices tied to a position use the line number.
    const std::string line = std::to_string(m.line);
    switch (m.kind) {
    case ReadNotice::InvalidDate:
        // The date notice names the group and the item, not a line.
        return formatText(language, Text::UnreadableExpiryDate, {m.group, m.item});
    case ReadNotice::ItemWithoutGroup:
        return formatText(language, Text::ItemBeforeGroup, {line, m.item});
    case ReadNotice::NotesWithoutItem:
        return formatText(language, Text::NotesBeforeItem, {line});
    case ReadNotice::DuplicateGroupsMerged:
        return formatText(language, Text::GroupsMerged, {m.group});
    }
    return {};
}

std::string damagedLengthText(int language, const std::string &path, int64_t lengthDifference) {
    // The sign picks the wording and the magnitude fills it: -12 gives BytesMissing with "12", and
    // +12 gives BytesTooMany with "12". Zero counts as not shorter.
    const bool shorter = lengthDifference < 0;
    const std::string bytes = std::to_string(shorter ? -lengthDifference : lengthDifference);
    // The last text is appended directly after the count line, with no line break between them.
    return formatText(language, Text::FileDamaged, {path}) + "\n" +
           formatText(language, shorter ? Text::BytesMissing : Text::BytesTooMany, {bytes}) +
           std::string(text(language, Text::NothingCounted));
}

std::string attemptCaption(int language, int attemptsAllowed, int attemptsLeft, int attemptLimit) {
    std::string title(text(language, Text::InputCaption));
    // Only a protected file gets the counter. With 3 allowed and 3 left the caption reads attempt
    // 1, and with 1 left it reads attempt 3. M comes from attemptLimit, not from attemptsAllowed.
    if (attemptsAllowed > 0) {
        title += text(language, Text::AttemptOpen);
        title += std::to_string(attemptsAllowed - attemptsLeft + 1);
        title += text(language, Text::AttemptOf);
        // The closing parenthesis is added here as a literal.
        title += std::to_string(attemptLimit) + ")";
    }
    return title;
}

std::string bruteForceStatusText(int language, bool on, bool mailEnabled) {
    // Off wins over the mail setting; when on, whether mail is enabled picks between the two "on"
    // texts.
    const Text state = !on ? Text::Off : mailEnabled ? Text::OnWithSafe : Text::OnWithoutSafe;
    return formatText(language, Text::BruteForceStatus, {text(language, state)});
}

Text expiryNoticeText(ExpiryState state) {
    // Every state other than Expired yields the almost-expired message.
    return state == ExpiryState::Expired ? Text::DateExpired : Text::DateAlmostExpired;
}

} // namespace rv
