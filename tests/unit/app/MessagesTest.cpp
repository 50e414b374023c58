/*
 * Checks the texts built by the message functions against exact strings in Dutch (C_NL) and
 * English (C_UK): file error texts per error code, reader notices, the damaged-length explanation,
 * the line-break texts, the clipboard countdown, the attempt caption and the brute-force status.
 * Each case is one row pairing the composed text with the expected one, so a new wording needs
 * only one more row.
 */
#include "app/Messages.h"

#include "app/TextTable.h"

#include <gtest/gtest.h>

#include <string>

namespace rv {
namespace {

// The composed messages word for word in both languages: file errors, reader notices, the damaged length, the
// attempt caption and the status texts.
TEST(Messages, ComposedTextsWordForWord) {
    // The path or field name passed to fail is what the file error texts append after the colon.
    const Error missing = fail(ErrorCode::FileMissing, "a.zvk");
    const Error unreadable = fail(ErrorCode::FileUnreadable, "a.zvk");
    const Error unwritable = fail(ErrorCode::FileUnwritable, "a.zvk");
    const Error damaged = fail(ErrorCode::BadInput, "a.zvk");
    // The NotReadBack row expects the same Dutch wording under C_UK.
    const Error notReadBack = fail(ErrorCode::NotReadBack);
    const Error lineBreak = fail(ErrorCode::LineBreak, "URL");
    const Error notAVault = fail(ErrorCode::NotAVault);
    // A notice holds a kind, a line number and two texts: the date notice joins both texts with a
    // slash and shows no line, the item notice shows the line and the second text, the merged
    // notice only the first text.
    const ReadNotice date{ReadNotice::InvalidDate, 4, "Bank", "Login"};
    const ReadNotice itemFirst{ReadNotice::ItemWithoutGroup, 7, "", "Los"};
    const ReadNotice notesFirst{ReadNotice::NotesWithoutItem, 2, "", ""};
    const ReadNotice merged{ReadNotice::DuplicateGroupsMerged, 9, "Bank, Mail", ""};

    // From the rows: a length difference of -7 reads as 7 bytes missing at the end and 3 as 3
    // bytes too many; attemptCaption with 3, 2, 5 shows attempt 2 of 5, with 3, 3, 3 attempt 1 of
    // 3, and a first argument of 0 leaves the bare caption; an off status leaves out the vault
    // note.
    const struct {
        std::string shown;
        std::string expected;
    } cases[] = {
        {fileErrorText(C_NL, missing), "Bestand niet gevonden: a.zvk"},
        {fileErrorText(C_UK, missing), "File not found: a.zvk"},
        {fileErrorText(C_NL, unreadable), "Bestand kan niet gelezen worden: a.zvk"},
        {fileErrorText(C_UK, unreadable), "File cannot be read: a.zvk"},
        {fileErrorText(C_NL, unwritable), "Bestand kan niet geschreven worden: a.zvk"},
        {fileErrorText(C_UK, unwritable), "File cannot be written: a.zvk"},
        {fileErrorText(C_NL, damaged), "Bestand is beschadigd: a.zvk"},
        {fileErrorText(C_UK, damaged), "File is damaged: a.zvk"},
        {fileErrorText(C_UK, notReadBack), "iets is er mis...\nProbeer nogmaals op te slaan met ander wachtwoord"},
        {fileErrorText(C_NL, lineBreak), "Niet bewaard: een regeleinde in URL"},
        {fileErrorText(C_UK, lineBreak), "Not saved: a line break in URL"},
        {fileErrorText(C_UK, notAVault),
         "There is something wrong with the file or the file does not belong to Rudavadu."},
        {readNoticeText(C_NL, date), "Verloopdatum niet leesbaar, het item houdt geen datum: Bank / Login"},
        {readNoticeText(C_UK, date), "Expiry date not readable, the item keeps no date: Bank / Login"},
        {readNoticeText(C_NL, itemFirst), "Regel 7: item staat voor de eerste groep: Los"},
        {readNoticeText(C_UK, itemFirst), "Line 7: item stands before any group: Los"},
        {readNoticeText(C_NL, notesFirst), "Regel 2: notities voor het eerste item zijn overgeslagen."},
        {readNoticeText(C_UK, notesFirst), "Line 2: notes before any item are passed over."},
        {readNoticeText(C_NL, merged),
         "Groepen met dezelfde naam zijn samengevoegd tot \xC3\xA9\xC3\xA9n groep (elk item staat er \xC3\xA9\xC3\xA9n "
         "keer in): Bank, Mail"},
        {readNoticeText(C_UK, merged),
         "Groups with the same name were merged into one group (each item is in it once): Bank, Mail"},
        {damagedLengthText(C_NL, "/v/a.zvk", -7),
         "Bestand is beschadigd: /v/a.zvk\nEr ontbreken 7 bytes aan het eind (een onderbroken kopie?). Het wachtwoord "
         "is juist; er is geen poging geteld en niets gewist."},
        {damagedLengthText(C_UK, "/v/a.zvk", 3),
         "File is damaged: /v/a.zvk\nIt holds 3 bytes too many. The password is right; no attempt was counted and "
         "nothing was destroyed."},
        {lineBreakInFieldText(C_NL), "Een regeleinde past niet in dit veld; het veld houdt zijn vorige waarde."},
        {lineBreakInNameText(C_UK), "A name cannot hold a line break; nothing was changed."},
        {clipboardCountdownText(C_NL, 30), "Wachtwoord op klembord, verwijderd over 30 s"},
        {attemptCaption(C_UK, 3, 2, 5), "Input (Attempt 2 of 5)"},
        {attemptCaption(C_NL, 3, 3, 3), "Invoer (Poging 1 van 3)"},
        {attemptCaption(C_NL, 0, 0, 5), "Invoer"},
        {bruteForceStatusText(C_NL, true, true), "Brute Force Protection = Aan (incl. Kluis)"},
        {bruteForceStatusText(C_UK, false, true), "Brute Force Protection = Off"},
    };
    // Each row is checked on its own, so one wrong text does not hide the others.
    for (const auto &c : cases)
        EXPECT_EQ(c.shown, c.expected);
}

} // namespace
} // namespace rv
