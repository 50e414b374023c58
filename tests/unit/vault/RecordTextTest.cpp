/*
 * Exercises the vault's plain-text record format. writeRecordText turns a Vault into CR-ended tag
 * lines: a fixed header block, then a Group block for each group with its Item blocks.
 * readRecordText parses such text back into a Vault and returns a list of notices for input it
 * could not place cleanly. Helper functions split text into lines, turn day counts into dd-mm-yyyy
 * and back, and repair byte encodings. The line counts checked throughout follow from 12 header
 * lines, 3 lines per group block and 10 per item without notes.
 */
#include "vault/RecordText.h"

#include "base/Encoding.h"

#include <gtest/gtest.h>

#include <functional>

namespace rv {
namespace {

// The exact header the writer produces for vaultWithBank and version "5.0". The file path is split
// into a directory with a trailing slash and a file name. FileVersion and Pincode echo the vault,
// and Version echoes the writer's second argument.
const std::string Header = "<Header>\r"
                           "\t<Product: Rudavadu>\r"
                           "\t<Version: 5.0>\r"
                           "\t<FileName: prive.zvk>\r"
                           "\t<FilePath: /home/jan/Kluis/>\r"
                           "\t<FileVersion: 4.2>\r"
                           "\t<Company: Devozod>\r"
                           "\t<Copyright: Copyright (C) Devozod>\r"
                           "</Header>\r"
                           "<Miscellaneous>\r"
                           "\t<Pincode: 4321>\r"
                           "</Miscellaneous>\r";

// The password holds a '>', so the exact-text test shows that values are written unescaped. The
// expiry day count 45356 is the one Dates renders as 05-03-2024.
Vault vaultWithBank() {
    Vault k;
    k.filePath = "/home/jan/Kluis/prive.zvk";
    k.fileVersion = "4.2";
    k.pin = "4321";
    k.groups = {{"Bank"}};
    k.items.push_back({.groupName = "Bank",
                       .itemName = "ING",
                       .URL = "https://ing.nl",
                       .userName = "jan",
                       .password = "ge>heim",
                       .expiryDate = 45356});
    return k;
}

TEST(RecordText, WritesTheDocumentedLines) {
    Vault k = vaultWithBank();
    const std::string text = writeRecordText(k, "5.0").value();
    // Unset Tekens, Extra and LoginSequence still get a line with an empty value, while unset
    // notes produce no Notes block at all.
    EXPECT_EQ(text, Header + "<Group>\r"
                             "\t<Name: Bank>\r"
                             "\t<Item>\r"
                             "\t\t<Name: ING>\r"
                             "\t\t<URL: https://ing.nl>\r"
                             "\t\t<UserName: jan>\r"
                             "\t\t<Password: ge>heim>\r"
                             "\t\t<Tekens: >\r"
                             "\t\t<Extra: >\r"
                             "\t\t<LoginSequence: >\r"
                             "\t\t<ExpireDate: 05-03-2024>\r"
                             "\t</Item>\r"
                             "</Group>\r");
    // 12 header lines + Group, Name and /Group + 10 item lines = 25.
    EXPECT_EQ(splitLines(text).size(), 25u);
}

// A CR or LF in a value would end its line early: the rest of the value lost on reading, or read as a tag. The
// writer refuses such a vault and names the place.
TEST(RecordText, RefusesAValueWithALineBreakAndNamesWhere) {
    // set breaks one value. where is the expected error detail: the group name alone, "group /
    // item / tag" for item fields, or the bare tag for a header field.
    struct Case {
        std::function<void(Vault &)> set;
        std::string where;
    };
    // The first case renames the group and the item's group together so the item stays in it. The
    // item-name case shows that the detail quotes the raw value, break included.
    const Case cases[] = {
        {[](Vault &k) { k.groups[0].groupName = k.items[0].groupName = "Bank\n"; }, "Bank\n"},
        {[](Vault &k) { k.items[0].itemName = "IN\rG"; }, "Bank / IN\rG / Name"},
        {[](Vault &k) { k.items[0].URL = "https://ing.nl\r\n"; }, "Bank / ING / URL"},
        {[](Vault &k) { k.items[0].userName = "\njan"; }, "Bank / ING / UserName"},
        {[](Vault &k) { k.items[0].password = "Nieuw-Geheim-7\n"; }, "Bank / ING / Password"},
        {[](Vault &k) { k.items[0].excludedCharacters = "a\nb"; }, "Bank / ING / Tekens"},
        {[](Vault &k) { k.items[0].Extra = "\r"; }, "Bank / ING / Extra"},
        {[](Vault &k) { k.items[0].loginSequence = "{TAB}\n{ENTER}"; }, "Bank / ING / LoginSequence"},
        {[](Vault &k) {
             // One note line with a CR is enough, and it is reported as Notes with no index of the
             // note line.
             k.items[0].notes = {{"regel 1", "regel\r2"}};
         },
         "Bank / ING / Notes"},
        {[](Vault &k) { k.pin = "43\n21"; }, "Pincode"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        // A fresh vault per case, so exactly one bad value is present when the writer runs.
        Vault k = vaultWithBank();
        c.set(k);
        const auto text = writeRecordText(k, "5.0");
        ASSERT_FALSE(text.ok());
        EXPECT_EQ(text.error().code, ErrorCode::LineBreak);
        EXPECT_EQ(text.error().detail, c.where);
    }
    // A group that an export leaves out does not matter.
    Vault k = vaultWithBank();
    // The added group has no items. With a chosen-group list only those groups are checked, but
    // the default writes and checks every group, an empty one too.
    k.groups.push_back({"Oud\n"});
    const std::vector<std::string> onlyBank{"Bank"};
    EXPECT_TRUE(writeRecordText(k, "5.0", &onlyBank).ok());
    EXPECT_FALSE(writeRecordText(k, "5.0").ok());
}

TEST(RecordText, GroupsAndItemsInSortedOrderItemsWithoutGroupLeftOut) {
    Vault k;
    // Groups and items are given out of order on purpose, to show that the writer sorts them.
    k.groups = {{"b"}, {"a"}};
    k.items = {{.groupName = "a", .itemName = "y"},
               {.groupName = "b", .itemName = "x"},
               {.groupName = "a", .itemName = "x"},
               {.groupName = "A", .itemName = "wees"}}; // group names match exactly
    const std::string text = writeRecordText(k, "5.0").value();
    const auto pos = [&](const std::string &s) { return text.find(s); };
    EXPECT_LT(pos("<Name: a>"), pos("<Name: b>"));
    // find returns the first match, which is item x under group a, and it must come before item y
    // under a.
    EXPECT_LT(pos("<Name: x>"), pos("<Name: y>"));
    EXPECT_EQ(pos("wees"), std::string::npos);
}

TEST(RecordText, ChosenGroupsAreWrittenOncePerChoice) {
    Vault k = vaultWithBank();
    const std::vector<std::string> noTag, twice = {"Bank", "Bank"};
    // An empty choice list writes the header alone. Choosing Bank twice writes its 13-line block
    // twice: 12 + 2 × 13 = 38 lines.
    EXPECT_EQ(writeRecordText(k, "5.0", &noTag).value(), Header);
    const std::string twoDigits = writeRecordText(k, "5.0", &twice).value();
    EXPECT_EQ(splitLines(twoDigits).size(), 12u + 2 * 13);
}

TEST(RecordText, RoundTripKeepsEveryField) {
    Vault k;
    k.pin = "98765";
    // These values cover an empty group, names with leading and trailing blanks, '<', '>' and tabs
    // inside values, and a note that looks like a tag. All of them must come back unchanged.
    k.groups = {{"Één groep"}, {"Leeg"}, {" spaties "}};
    k.items.push_back({.groupName = "Één groep",
                       .itemName = "  voor en na  ",
                       .URL = "http://x/?a=<b>",
                       .userName = "jan@example.org",
                       .password = ">>",
                       .excludedCharacters = "<>&\"'",
                       .Extra = "\ttab",
                       .loginSequence = "{USER}{TAB}{PASSWORD}{ENTER}",
                       .expiryDate = 1,
                       .notes = std::vector<std::string>{"a", "", "b", "  inspringen", "<Line: nep>"}});
    // An empty notes vector, set apart from the next item, which has no notes at all.
    k.items.push_back({.groupName = "Één groep", .itemName = "leeg notitieblok", .notes = std::vector<std::string>{}});
    k.items.push_back({.groupName = " spaties ", .itemName = "zonder notities"});
    Vault backupCopy = k;
    const std::string text = writeRecordText(k, "5.0").value();

    Vault back;
    const auto notices = readRecordText(text, back);
    EXPECT_TRUE(notices.empty());
    // Sorting the copy makes writing it comparable with writing what was read back, which the
    // reader returns sorted.
    sortVault(backupCopy);
    for (auto &i : backupCopy.items)
        if (i.notes && i.notes->empty()) i.notes.reset(); // an empty notes list reads back as no notes
    ASSERT_EQ(back.items.size(), 3u);
    // Three groups come back, so the group with no items survives the round trip.
    EXPECT_EQ(back.groups.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto &expected = backupCopy.items[i];
        // Items are matched by name rather than by position; the names here are unique.
        const auto found = std::find_if(back.items.begin(), back.items.end(),
                                        [&](const Item &t) { return t.itemName == expected.itemName; });
        ASSERT_NE(found, back.items.end()) << expected.itemName;
        EXPECT_EQ(*found, expected) << expected.itemName;
    }
    EXPECT_EQ(back.pin, "98765");
    // And written again, the text is the same but for the empty notes block.
    EXPECT_EQ(writeRecordText(back, "5.0").value(), writeRecordText(backupCopy, "5.0").value());
}

TEST(RecordText, ReaderToleratesCaseBlankLinesAndLineEnds) {
    // Tags in mixed case, indentation, LF and CRLF endings, blank lines inside Notes, and a URL
    // line after the Notes block.
    const std::string text = "<group>\n  <NAME: G>\r\n<iTeM>\n<name: I>\n<password: p>\n<NOTES>\n<line: a>\n\n   \n"
                             "<LINE: b>\n</notes>\n<Url: u>\n</item>\n</group>\n";
    Vault k;
    k.pin = "1234";
    // The text has no Pincode line, so the pin set before reading must stay.
    EXPECT_TRUE(readRecordText(text, k).empty());
    ASSERT_EQ(k.items.size(), 1u);
    EXPECT_EQ(k.items[0].groupName, "G");
    EXPECT_EQ(k.items[0].password, "p");
    EXPECT_EQ(k.items[0].URL, "u");
    EXPECT_EQ(*k.items[0].notes, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(k.pin, "1234");
}

TEST(RecordText, ShortPinLeavesThePinInMemory) {
    Vault k;
    k.pin = "1234";
    // A Pincode line read without any header is still applied: three digits are ignored, four
    // replace the pin.
    readRecordText("\t<Pincode: 987>\r", k);
    EXPECT_EQ(k.pin, "1234");
    readRecordText("\t<Pincode: 9876>\r", k);
    EXPECT_EQ(k.pin, "9876");
}

TEST(RecordText, MalformedInputIsReportedNotLost) {
    const std::string text = "<Item>\r<Name: los>\r"          // before any group
                             "<Notes>\r<Line: x>\r</Notes>\r" // belongs to the loose item
                             "<Group>\r<Name: G>\r"
                             "<Item>\r<Name: a>\r<ExpireDate: 31-02-2024>\r</Item>\r"
                             "<Item>\r<Name: b>\r<ExpireDate: 1-2-2024>\r</Item>\r"
                             "<Item>\r<Name: c>\r<ExpireDate: >\r</Item>\r"
                             "<Item>\r<Name: d>\r<Password: zonder haakje\r</Item>\r"
                             "</Group>\r";
    Vault k;
    const auto notices = readRecordText(text, k);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].kind, ReadNotice::ItemWithoutGroup);
    EXPECT_EQ(notices[0].item, "los");
    EXPECT_EQ(notices[1].kind, ReadNotice::InvalidDate);
    EXPECT_EQ(notices[1].group, "G");
    EXPECT_EQ(notices[1].item, "a");
    EXPECT_EQ(notices[1].line, 10);
    // The item found outside any group is reported but still kept, so five items come back, and
    // its notes attach to it.
    ASSERT_EQ(k.items.size(), 5u);
    EXPECT_EQ(k.items[1].expiryDate, 0);
    EXPECT_EQ(dateText(k.items[2].expiryDate), "01-02-2024"); // reading went on
    // An empty ExpireDate gives day 0 without a notice, unlike an impossible date.
    EXPECT_EQ(k.items[3].expiryDate, 0);
    EXPECT_EQ(k.items[4].password, "zonder haakj"); // a line without ">" loses its last character

    Vault blank;
    // Text with no tags and a stray Notes tag gives one notice and creates no group.
    EXPECT_TRUE(readRecordText("geen tags hier\r<Notes>\r", blank).size() == 1);
    EXPECT_TRUE(blank.groups.empty());
}

TEST(RecordText, Dates) {
    // Day 0 is 30-12-1899. A fractional part is dropped, so 45356.75 is the same day as 45356, and
    // negative counts go back before day 0.
    EXPECT_EQ(dateText(0), "30-12-1899");
    EXPECT_EQ(dateText(45356.75), "05-03-2024");
    EXPECT_EQ(dateText(-1), "29-12-1899");
    EXPECT_EQ(dateText(1e9), "30-12-1899"); // beyond the year 9999
    EXPECT_EQ(parseDate("05-03-2024"), 45356);
    EXPECT_EQ(parseDate("5-3-2024"), 45356);
    EXPECT_EQ(parseDate("30-12-1899"), 0);
    // 29-02-2024 is five days before 05-03-2024: 45356 − 5 = 45351.
    EXPECT_EQ(parseDate("29-02-2024"), 45351);
    EXPECT_EQ(parseDate("29-02-2000"), 36585); // a century divisible by 400 is a leap year
    EXPECT_EQ(parseDate("29-02-2400"), 182682);
    // Rejected: a non-leap 29 February, a day or month out of range, a separator other than '-', a
    // year that is not exactly four digits, surrounding blanks, and a three-digit day.
    for (const char *error : {"", "29-02-2023", "29-02-1900", "29-02-2100", "31-04-2024", "0-1-2024", "1-13-2024",
                              "1/2/2024", "1-2-24", "01-02-2024 ", "001-02-2024", "a-b-cccc", "1-2-20245"})
        EXPECT_FALSE(parseDate(error)) << error;
}

TEST(RecordText, SplitsLinesAtEveryBreak) {
    // CR, LF and CRLF each count as one break, and a final break adds no empty line.
    EXPECT_EQ(splitLines("a\rb\nc\r\nd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
    // The empty line between two CRs is kept; only the last break is dropped.
    EXPECT_EQ(splitLines("a\r\r"), (std::vector<std::string_view>{"a", ""}));
    EXPECT_TRUE(splitLines("").empty());
}

TEST(Encoding, ReadsWindows1252WhenNotUtf8) {
    std::string s = "caf\xe9 \x80 \x93x\x94";
    // Text that is not valid UTF-8 is taken as Windows-1252 and converted, while valid UTF-8 is
    // left as it is.
    makeUtf8(s);
    EXPECT_EQ(s, "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D");
    std::string utf8 = "caf\xC3\xA9";
    makeUtf8(utf8);
    EXPECT_EQ(utf8, "caf\xC3\xA9");
    // Each listed sequence must be rejected by isValidUtf8, and a complete four-byte sequence must
    // be accepted.
    for (const char *error : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"})
        EXPECT_FALSE(isValidUtf8(error)) << error;
    EXPECT_TRUE(isValidUtf8("\xF0\x9F\x94\x91"));
}

TEST(Encoding, DecidesTheEncodingPerLine) {
    // One stray Windows-1252 byte garbles neither the UTF-8 lines around it nor itself.
    std::string s = "Z\xC3\xBCrich\rcaf\xe9\r\nCaf\xC3\xA9\n\x80";
    makeUtf8(s);
    // Each line is judged alone, so only the two non-UTF-8 lines change, and every break, CRLF
    // included, keeps its bytes.
    EXPECT_EQ(s, "Z\xC3\xBCrich\rcaf\xC3\xA9\r\nCaf\xC3\xA9\n\xE2\x82\xAC");
}

TEST(Encoding, PasswordBytesAreWindows1252WhereEveryCharacterHasOne) {
    const struct {
        const char *typed, *bytes;
    } cases[] = {
        {"sesam open", "sesam open"},
        {"p\xC3\xA4sswort", "p\xE4sswort"},                           // ä
        {"\xE2\x82\xAC\xC5\xA0\xC5\xB8\xC3\xBF", "\x80\x8A\x9F\xFF"}, // euro, S caron, Y diaeresis, y diaeresis
        {"p\xC3\xA4ss\xC5\x82", "p\xC3\xA4ss\xC5\x82"},               // l stroke has no byte: the UTF-8 form, all of it
        {"\xC2\x80x", "\xC2\x80x"},                                   // U+0080, a control character, has none either
        {"\xE4x", "\xE4x"},                                           // not UTF-8: the bytes as they are
    };
    // passwordBytes gives Windows-1252 bytes only when every character has one. Otherwise it keeps
    // the whole UTF-8 form, and input that is not UTF-8 passes through untouched.
    for (const auto &c : cases)
        EXPECT_EQ(passwordBytes(c.typed).reveal(), c.bytes) << c.typed;
    // toWindows1252 returns nullopt as soon as a character has no Windows-1252 byte, which is the
    // signal for the UTF-8 fallback.
    EXPECT_EQ(toWindows1252("\xC5\x82"), std::nullopt);
}

TEST(RecordText, LineWithoutClosingBracketLosesAWholeCharacter) {
    Vault k;
    // The blank after the colon missing and a multi-byte character in its place: that whole character is passed
    // over, as the blank would be.
    const auto notices = readRecordText("<Group>\r<Name: G>\r<Item>\r<Name: I>\r<Password: Caf\xC3\xA9\r"
                                        "<URL: \xE2\x82\xAC\r<Extra: Z\xC3\xBCrich>\r"
                                        "<UserName:\xE2\x80\xB0\xE2\x80\xB0x>\r</Item>\r</Group>\r",
                                        k);
    EXPECT_TRUE(notices.empty());
    ASSERT_EQ(k.items.size(), 1u);
    // The value without '>' drops its last whole character, two bytes here, not a single byte.
    EXPECT_EQ(k.items[0].password, "Caf");
    EXPECT_EQ(k.items[0].URL, "");
    // With no blank after the colon, the first three-byte character takes the blank's place and is
    // dropped.
    EXPECT_EQ(k.items[0].userName, "\xE2\x80\xB0x");
    // Written and read again, the other values stay as they were.
    Vault back;
    const std::string text = writeRecordText(k, "5.0").value();
    EXPECT_TRUE(isValidUtf8(text));
    std::string loaded = text;
    // makeUtf8 runs as when a file is loaded, and it must leave the already valid written text
    // alone.
    makeUtf8(loaded);
    readRecordText(loaded, back);
    ASSERT_EQ(back.items.size(), 1u);
    EXPECT_EQ(back.items[0].Extra, "Z\xC3\xBCrich");
}

// Items of two groups with the same name: one group, each item once, and so at every save.
TEST(RecordText, GroupsOfTheSameNameAreReadAsOne) {
    const std::string text = "<Group>\r<Name: Mail>\r<Item>\r<Name: gmail>\r</Item>\r</Group>\r"
                             "<Group>\r<Name: mail>\r<Item>\r<Name: apart>\r</Item>\r</Group>\r" // another name
                             "<Group>\r<Name: Mail>\r<Item>\r<Name: outlook>\r</Item>\r</Group>\r"
                             "<Group>\r<Name: Mail>\r</Group>\r";
    Vault k;
    // The two Mail blocks with items and the empty fourth Mail block merge into one group, giving
    // a single notice. Group names compare case-sensitively, so "mail" stays a separate group.
    auto notices = readRecordText(text, k);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, ReadNotice::DuplicateGroupsMerged);
    EXPECT_EQ(notices[0].group, "Mail");
    ASSERT_EQ(k.groups.size(), 2u);
    EXPECT_EQ(k.groups[0].groupName, "Mail");
    EXPECT_EQ(k.groups[1].groupName, "mail");
    ASSERT_EQ(k.items.size(), 3u);

    // Each round reads into the same vault and still finds three items and two groups, so a read
    // replaces the contents rather than adding to them.
    for (int round = 0; round < 3; ++round) {
        const std::string rewritten = writeRecordText(k, "5.0").value();
        notices = readRecordText(rewritten, k);
        EXPECT_TRUE(notices.empty()) << round;
        EXPECT_EQ(k.groups.size(), 2u) << round;
        EXPECT_EQ(k.items.size(), 3u) << round;
    }
    // Group 0 is Mail, holding gmail and outlook.
    EXPECT_EQ(itemsPerGroup(k)[0].size(), 2u);
}

TEST(RecordText, WriterPutsTheItemsOfANameUnderOneGroup) {
    Vault k;
    k.groups = {{"Mail"}, {"Mail"}};
    k.items = {{.groupName = "Mail", .itemName = "gmail"}};
    const std::string text = writeRecordText(k, "5.0").value();
    // Both groups named Mail are written as one block: 12 + 3 + 10 = 25 lines.
    EXPECT_EQ(splitLines(text).size(), 12u + 2 + 10 + 1);
    const auto perGroup = itemsPerGroup(k);
    // itemsPerGroup gives the items to the first group of that name and leaves the second empty.
    EXPECT_EQ(perGroup[0].size(), 1u);
    EXPECT_TRUE(perGroup[1].empty());
}

TEST(RecordText, HeaderLineIsRecognisedInAnyCase) {
    // A line counts when, after leading blanks and ignoring case, it is exactly "<Header>",
    // wherever it appears; a line only starting with "<Headers" does not count.
    EXPECT_TRUE(hasHeaderLine(Header));
    EXPECT_TRUE(hasHeaderLine("x\n  <header>\n"));
    EXPECT_FALSE(hasHeaderLine("\x89PNG\r\n\x1a\n<Headers are not here"));
    EXPECT_FALSE(hasHeaderLine(""));
}

} // namespace
} // namespace rv
