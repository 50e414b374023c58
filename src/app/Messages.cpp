#include "app/Messages.h"

#include "app/TextTable.h"

namespace rv {

namespace {

std::string pick(int language, const std::string &nl, const std::string &uk) {
    return language == C_UK ? uk : nl;
}

} // namespace

std::string fileErrorText(int language, const Error &error) {
    switch (error.code) {
    case ErrorCode::FileMissing:
        return pick(language, "Bestand niet gevonden: ", "File not found: ") + error.detail;
    case ErrorCode::FileUnreadable:
        return pick(language, "Bestand kan niet gelezen worden: ", "File cannot be read: ") + error.detail;
    case ErrorCode::FileUnwritable:
        return pick(language, "Bestand kan niet geschreven worden: ", "File cannot be written: ") + error.detail;
    case ErrorCode::BadInput:
        return pick(language, "Bestand is beschadigd: ", "File is damaged: ") + error.detail;
    case ErrorCode::NotReadBack:
        return std::string(SaveFailedText1) + "\n" + std::string(SaveFailedText2);
    case ErrorCode::LineBreak:
        return pick(language, "Niet bewaard: een regeleinde in ", "Not saved: a line break in ") + error.detail;
    case ErrorCode::NotAVault:
        break;
    }
    return std::string(uiTextUtf8(language, 980));
}

std::string lineBreakInFieldText(int language) {
    return pick(language, "Een regeleinde past niet in dit veld; het veld houdt zijn vorige waarde.",
                "A line break does not fit in this field; the field keeps its previous value.");
}

std::string lineBreakInNameText(int language) {
    return pick(language, "Een naam kan geen regeleinde bevatten; er is niets veranderd.",
                "A name cannot hold a line break; nothing was changed.");
}

std::string clipboardCountdownText(int language, int seconds) {
    const std::string s = std::to_string(seconds);
    return pick(language, "Wachtwoord op klembord, verwijderd over ", "Password on clipboard, removed in ") + s + " s";
}

std::string readNoticeText(int language, const ReadNotice &m) {
    const std::string line = std::to_string(m.line);
    switch (m.kind) {
    case ReadNotice::InvalidDate:
        return pick(language, "Verloopdatum niet leesbaar, het item houdt geen datum: ",
                    "Expiry date not readable, the item keeps no date: ") +
               m.group + " / " + m.item;
    case ReadNotice::ItemWithoutGroup:
        return pick(language, "Regel ", "Line ") + line +
               pick(language, ": item staat voor de eerste groep: ", ": item stands before any group: ") + m.item;
    case ReadNotice::NotesWithoutItem:
        return pick(language, "Regel ", "Line ") + line +
               pick(language, ": notities voor het eerste item zijn overgeslagen.",
                    ": notes before any item are passed over.");
    case ReadNotice::DuplicateGroupsMerged:
        return pick(language,
                    "Groepen met dezelfde naam zijn samengevoegd tot één groep (elk item staat er één keer in): ",
                    "Groups with the same name were merged into one group (each item is in it once): ") +
               m.group;
    }
    return {};
}

std::string damagedLengthText(int language, const std::string &path, int64_t lengthDifference) {
    const bool shorter = lengthDifference < 0;
    const std::string bytes = std::to_string(shorter ? -lengthDifference : lengthDifference);
    return pick(language, "Bestand is beschadigd: ", "File is damaged: ") + path + "\n" +
           (shorter ? pick(language, "Er ontbreken " + bytes + " bytes aan het eind (een onderbroken kopie?). ",
                           bytes + " bytes are missing at the end (an interrupted copy?). ")
                    : pick(language, "Er staan " + bytes + " bytes te veel in. ",
                           "It holds " + bytes + " bytes too many. ")) +
           pick(language, "Het wachtwoord is juist; er is geen poging geteld en niets gewist.",
                "The password is right; no attempt was counted and nothing was destroyed.");
}

std::string attemptCaption(int language, int attemptsAllowed, int attemptsLeft, int attemptLimit) {
    std::string title(uiTextUtf8(language, 900));
    if (attemptsAllowed > 0) {
        title += uiTextUtf8(language, 902);
        title += std::to_string(attemptsAllowed - attemptsLeft + 1);
        title += uiTextUtf8(language, 903);
        title += std::to_string(attemptLimit) + ")";
    }
    return title;
}

std::string bruteForceStatusText(int language, bool on, bool mailEnabled) {
    return "Brute Force Protection = " + std::string(uiTextUtf8(language, !on ? 2694 : mailEnabled ? 2690 : 2692));
}

} // namespace rv
