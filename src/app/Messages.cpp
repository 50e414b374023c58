#include "app/Messages.h"

#include "app/TextTable.h"

namespace rv {

namespace {

std::string kies(int VTaal, const std::string &nl, const std::string &uk) {
    return VTaal == C_UK ? uk : nl;
}

} // namespace

std::string BestandsFoutTekst(int VTaal, const Error &fout) {
    switch (fout.code) {
    case ErrorCode::FileMissing:
        return kies(VTaal, "Bestand niet gevonden: ", "File not found: ") + fout.detail;
    case ErrorCode::FileUnreadable:
        return kies(VTaal, "Bestand kan niet gelezen worden: ", "File cannot be read: ") + fout.detail;
    case ErrorCode::FileUnwritable:
        return kies(VTaal, "Bestand kan niet geschreven worden: ", "File cannot be written: ") + fout.detail;
    case ErrorCode::BadInput:
        return kies(VTaal, "Bestand is beschadigd: ", "File is damaged: ") + fout.detail;
    case ErrorCode::NotReadBack:
        return std::string(OpslagMisTekst1) + "\n" + std::string(OpslagMisTekst2);
    case ErrorCode::LineBreak:
        return kies(VTaal, "Niet bewaard: een regeleinde in ", "Not saved: a line break in ") + fout.detail;
    case ErrorCode::NotAVault:
        break;
    }
    return std::string(UiText(VTaal, 980));
}

std::string lineBreakInFieldText(int VTaal) {
    return kies(VTaal, "Een regeleinde past niet in dit veld; het veld houdt zijn vorige waarde.",
                "A line break does not fit in this field; the field keeps its previous value.");
}

std::string lineBreakInNameText(int VTaal) {
    return kies(VTaal, "Een naam kan geen regeleinde bevatten; er is niets veranderd.",
                "A name cannot hold a line break; nothing was changed.");
}

std::string clipboardCountdownText(int VTaal, int seconds) {
    const std::string s = std::to_string(seconds);
    return kies(VTaal, "Wachtwoord op klembord, verwijderd over ", "Password on clipboard, removed in ") + s + " s";
}

std::string LeesMeldingTekst(int VTaal, const TLeesMelding &m) {
    const std::string regel = std::to_string(m.regel);
    switch (m.soort) {
    case TLeesMelding::OngeldigeDatum:
        return kies(VTaal, "Verloopdatum niet leesbaar, het item houdt geen datum: ",
                    "Expiry date not readable, the item keeps no date: ") +
               m.groep + " / " + m.item;
    case TLeesMelding::ItemZonderGroep:
        return kies(VTaal, "Regel ", "Line ") + regel +
               kies(VTaal, ": item staat voor de eerste groep: ", ": item stands before any group: ") + m.item;
    case TLeesMelding::NotitiesZonderItem:
        return kies(VTaal, "Regel ", "Line ") + regel +
               kies(VTaal, ": notities voor het eerste item zijn overgeslagen.",
                    ": notes before any item are passed over.");
    case TLeesMelding::DuplicateGroupsMerged:
        return kies(VTaal,
                    "Groepen met dezelfde naam zijn samengevoegd tot één groep (elk item staat er één keer in): ",
                    "Groups with the same name were merged into one group (each item is in it once): ") +
               m.groep;
    }
    return {};
}

std::string damagedLengthText(int VTaal, const std::string &pad, int64_t lengthDifference) {
    const bool shorter = lengthDifference < 0;
    const std::string bytes = std::to_string(shorter ? -lengthDifference : lengthDifference);
    return kies(VTaal, "Bestand is beschadigd: ", "File is damaged: ") + pad + "\n" +
           (shorter
                ? kies(VTaal, "Er ontbreken " + bytes + " bytes aan het eind (een onderbroken kopie?). ",
                       bytes + " bytes are missing at the end (an interrupted copy?). ")
                : kies(VTaal, "Er staan " + bytes + " bytes te veel in. ", "It holds " + bytes + " bytes too many. ")) +
           kies(VTaal, "Het wachtwoord is juist; er is geen poging geteld en niets gewist.",
                "The password is right; no attempt was counted and nothing was destroyed.");
}

std::string PogingTitel(int VTaal, int BBFPA, int Pogingen, int GBFPA) {
    std::string titel(UiText(VTaal, 900));
    if (BBFPA > 0) {
        titel += UiText(VTaal, 902);
        titel += std::to_string(BBFPA - Pogingen + 1);
        titel += UiText(VTaal, 903);
        titel += std::to_string(GBFPA) + ")";
    }
    return titel;
}

std::string BfpStatusTekst(int VTaal, bool aan, bool GMail) {
    return "Brute Force Protection = " + std::string(UiText(VTaal, !aan ? 2694 : GMail ? 2690 : 2692));
}

} // namespace rv
