#include "vault/RecordText.h"

#include "base/Encoding.h"

#include <gtest/gtest.h>

#include <functional>

namespace rv {
namespace {

const std::string Kop = "<Header>\r"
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

TKluis kluisMetBank() {
    TKluis k;
    k.Bestand = "/home/jan/Kluis/prive.zvk";
    k.GBestandsVersie = "4.2";
    k.GPincode = "4321";
    k.Groepen = {{"Bank"}};
    k.Items.push_back({.GroepsNaam = "Bank",
                       .ItemNaam = "ING",
                       .URL = "https://ing.nl",
                       .Gebruikersnaam = "jan",
                       .Wachtwoord = "ge>heim",
                       .VerloopDatum = 45356});
    return k;
}

TEST(RecordText, WritesTheDocumentedLines) {
    TKluis k = kluisMetBank();
    const std::string tekst = SchrijfRecordTekst(k, "5.0").value();
    EXPECT_EQ(tekst, Kop + "<Group>\r"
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
    EXPECT_EQ(SplitRegels(tekst).size(), 25u);
}

// A CR or LF in a value would end its line early: the rest of the value lost on reading, or read as a tag. The
// writer refuses such a vault and names the place.
TEST(RecordText, RefusesAValueWithALineBreakAndNamesWhere) {
    struct Case {
        std::function<void(TKluis &)> set;
        std::string where;
    };
    const Case cases[] = {
        {[](TKluis &k) { k.Groepen[0].GroepsNaam = k.Items[0].GroepsNaam = "Bank\n"; }, "Bank\n"},
        {[](TKluis &k) { k.Items[0].ItemNaam = "IN\rG"; }, "Bank / IN\rG / Name"},
        {[](TKluis &k) { k.Items[0].URL = "https://ing.nl\r\n"; }, "Bank / ING / URL"},
        {[](TKluis &k) { k.Items[0].Gebruikersnaam = "\njan"; }, "Bank / ING / UserName"},
        {[](TKluis &k) { k.Items[0].Wachtwoord = "Nieuw-Geheim-7\n"; }, "Bank / ING / Password"},
        {[](TKluis &k) { k.Items[0].Tekens = "a\nb"; }, "Bank / ING / Tekens"},
        {[](TKluis &k) { k.Items[0].Extra = "\r"; }, "Bank / ING / Extra"},
        {[](TKluis &k) { k.Items[0].EditLoginSequence = "{TAB}\n{ENTER}"; }, "Bank / ING / LoginSequence"},
        {[](TKluis &k) {
             k.Items[0].Notitie = {{"regel 1", "regel\r2"}};
         },
         "Bank / ING / Notes"},
        {[](TKluis &k) { k.GPincode = "43\n21"; }, "Pincode"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        TKluis k = kluisMetBank();
        c.set(k);
        const auto tekst = SchrijfRecordTekst(k, "5.0");
        ASSERT_FALSE(tekst.ok());
        EXPECT_EQ(tekst.error().code, ErrorCode::LineBreak);
        EXPECT_EQ(tekst.error().detail, c.where);
    }
    // A group that an export leaves out does not matter.
    TKluis k = kluisMetBank();
    k.Groepen.push_back({"Oud\n"});
    const std::vector<std::string> alleenBank{"Bank"};
    EXPECT_TRUE(SchrijfRecordTekst(k, "5.0", &alleenBank).ok());
    EXPECT_FALSE(SchrijfRecordTekst(k, "5.0").ok());
}

TEST(RecordText, GroupsAndItemsInSortedOrderItemsWithoutGroupLeftOut) {
    TKluis k;
    k.Groepen = {{"b"}, {"a"}};
    k.Items = {{.GroepsNaam = "a", .ItemNaam = "y"},
               {.GroepsNaam = "b", .ItemNaam = "x"},
               {.GroepsNaam = "a", .ItemNaam = "x"},
               {.GroepsNaam = "A", .ItemNaam = "wees"}}; // group names match exactly
    const std::string tekst = SchrijfRecordTekst(k, "5.0").value();
    const auto pos = [&](const std::string &s) { return tekst.find(s); };
    EXPECT_LT(pos("<Name: a>"), pos("<Name: b>"));
    EXPECT_LT(pos("<Name: x>"), pos("<Name: y>"));
    EXPECT_EQ(pos("wees"), std::string::npos);
}

TEST(RecordText, ChosenGroupsAreWrittenOncePerChoice) {
    TKluis k = kluisMetBank();
    const std::vector<std::string> geen, dubbel = {"Bank", "Bank"};
    EXPECT_EQ(SchrijfRecordTekst(k, "5.0", &geen).value(), Kop);
    const std::string twee = SchrijfRecordTekst(k, "5.0", &dubbel).value();
    EXPECT_EQ(SplitRegels(twee).size(), 12u + 2 * 13);
}

TEST(RecordText, RoundTripKeepsEveryField) {
    TKluis k;
    k.GPincode = "98765";
    k.Groepen = {{"Één groep"}, {"Leeg"}, {" spaties "}};
    k.Items.push_back({.GroepsNaam = "Één groep",
                       .ItemNaam = "  voor en na  ",
                       .URL = "http://x/?a=<b>",
                       .Gebruikersnaam = "jan@example.org",
                       .Wachtwoord = ">>",
                       .Tekens = "<>&\"'",
                       .Extra = "\ttab",
                       .EditLoginSequence = "{USER}{TAB}{PASSWORD}{ENTER}",
                       .VerloopDatum = 1,
                       .Notitie = std::vector<std::string>{"a", "", "b", "  inspringen", "<Line: nep>"}});
    k.Items.push_back(
        {.GroepsNaam = "Één groep", .ItemNaam = "leeg notitieblok", .Notitie = std::vector<std::string>{}});
    k.Items.push_back({.GroepsNaam = " spaties ", .ItemNaam = "zonder notities"});
    TKluis kopie = k;
    const std::string tekst = SchrijfRecordTekst(k, "5.0").value();

    TKluis terug;
    const auto meldingen = LeesRecordTekst(tekst, terug);
    EXPECT_TRUE(meldingen.empty());
    Sorteer(kopie);
    for (auto &i : kopie.Items)
        if (i.Notitie && i.Notitie->empty()) i.Notitie.reset(); // an empty notes list reads back as no notes
    ASSERT_EQ(terug.Items.size(), 3u);
    EXPECT_EQ(terug.Groepen.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto &verwacht = kopie.Items[i];
        const auto gevonden = std::find_if(terug.Items.begin(), terug.Items.end(),
                                           [&](const TItem &t) { return t.ItemNaam == verwacht.ItemNaam; });
        ASSERT_NE(gevonden, terug.Items.end()) << verwacht.ItemNaam;
        EXPECT_EQ(*gevonden, verwacht) << verwacht.ItemNaam;
    }
    EXPECT_EQ(terug.GPincode, "98765");
    // And written again, the text is the same but for the empty notes block.
    EXPECT_EQ(SchrijfRecordTekst(terug, "5.0").value(), SchrijfRecordTekst(kopie, "5.0").value());
}

TEST(RecordText, ReaderToleratesCaseBlankLinesAndLineEnds) {
    const std::string tekst = "<group>\n  <NAME: G>\r\n<iTeM>\n<name: I>\n<password: p>\n<NOTES>\n<line: a>\n\n   \n"
                              "<LINE: b>\n</notes>\n<Url: u>\n</item>\n</group>\n";
    TKluis k;
    k.GPincode = "1234";
    EXPECT_TRUE(LeesRecordTekst(tekst, k).empty());
    ASSERT_EQ(k.Items.size(), 1u);
    EXPECT_EQ(k.Items[0].GroepsNaam, "G");
    EXPECT_EQ(k.Items[0].Wachtwoord, "p");
    EXPECT_EQ(k.Items[0].URL, "u");
    EXPECT_EQ(*k.Items[0].Notitie, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(k.GPincode, "1234");
}

TEST(RecordText, ShortPinLeavesThePinInMemory) {
    TKluis k;
    k.GPincode = "1234";
    LeesRecordTekst("\t<Pincode: 987>\r", k);
    EXPECT_EQ(k.GPincode, "1234");
    LeesRecordTekst("\t<Pincode: 9876>\r", k);
    EXPECT_EQ(k.GPincode, "9876");
}

TEST(RecordText, MalformedInputIsReportedNotLost) {
    const std::string tekst = "<Item>\r<Name: los>\r"          // before any group
                              "<Notes>\r<Line: x>\r</Notes>\r" // belongs to the loose item
                              "<Group>\r<Name: G>\r"
                              "<Item>\r<Name: a>\r<ExpireDate: 31-02-2024>\r</Item>\r"
                              "<Item>\r<Name: b>\r<ExpireDate: 1-2-2024>\r</Item>\r"
                              "<Item>\r<Name: c>\r<ExpireDate: >\r</Item>\r"
                              "<Item>\r<Name: d>\r<Password: zonder haakje\r</Item>\r"
                              "</Group>\r";
    TKluis k;
    const auto meldingen = LeesRecordTekst(tekst, k);
    ASSERT_EQ(meldingen.size(), 2u);
    EXPECT_EQ(meldingen[0].soort, TLeesMelding::ItemZonderGroep);
    EXPECT_EQ(meldingen[0].item, "los");
    EXPECT_EQ(meldingen[1].soort, TLeesMelding::OngeldigeDatum);
    EXPECT_EQ(meldingen[1].groep, "G");
    EXPECT_EQ(meldingen[1].item, "a");
    EXPECT_EQ(meldingen[1].regel, 10);
    ASSERT_EQ(k.Items.size(), 5u);
    EXPECT_EQ(k.Items[1].VerloopDatum, 0);
    EXPECT_EQ(DatumTekst(k.Items[2].VerloopDatum), "01-02-2024"); // reading went on
    EXPECT_EQ(k.Items[3].VerloopDatum, 0);
    EXPECT_EQ(k.Items[4].Wachtwoord, "zonder haakj"); // a line without ">" loses its last character

    TKluis leeg;
    EXPECT_TRUE(LeesRecordTekst("geen tags hier\r<Notes>\r", leeg).size() == 1);
    EXPECT_TRUE(leeg.Groepen.empty());
}

TEST(RecordText, Dates) {
    EXPECT_EQ(DatumTekst(0), "30-12-1899");
    EXPECT_EQ(DatumTekst(45356.75), "05-03-2024");
    EXPECT_EQ(DatumTekst(-1), "29-12-1899");
    EXPECT_EQ(DatumTekst(1e9), "30-12-1899"); // beyond the year 9999
    EXPECT_EQ(LeesDatum("05-03-2024"), 45356);
    EXPECT_EQ(LeesDatum("5-3-2024"), 45356);
    EXPECT_EQ(LeesDatum("30-12-1899"), 0);
    EXPECT_EQ(LeesDatum("29-02-2024"), 45351);
    EXPECT_EQ(LeesDatum("29-02-2000"), 36585); // a century divisible by 400 is a leap year
    EXPECT_EQ(LeesDatum("29-02-2400"), 182682);
    for (const char *fout : {"", "29-02-2023", "29-02-1900", "29-02-2100", "31-04-2024", "0-1-2024", "1-13-2024",
                             "1/2/2024", "1-2-24", "01-02-2024 ", "001-02-2024", "a-b-cccc", "1-2-20245"})
        EXPECT_FALSE(LeesDatum(fout)) << fout;
}

TEST(RecordText, SplitsLinesAtEveryBreak) {
    EXPECT_EQ(SplitRegels("a\rb\nc\r\nd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitRegels("a\r\r"), (std::vector<std::string_view>{"a", ""}));
    EXPECT_TRUE(SplitRegels("").empty());
}

TEST(Encoding, ReadsWindows1252WhenNotUtf8) {
    std::string s = "caf\xe9 \x80 \x93x\x94";
    MaakUtf8(s);
    EXPECT_EQ(s, "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D");
    std::string utf8 = "caf\xC3\xA9";
    MaakUtf8(utf8);
    EXPECT_EQ(utf8, "caf\xC3\xA9");
    for (const char *fout : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"})
        EXPECT_FALSE(IsGeldigeUtf8(fout)) << fout;
    EXPECT_TRUE(IsGeldigeUtf8("\xF0\x9F\x94\x91"));
}

TEST(Encoding, DecidesTheEncodingPerLine) {
    // One stray Windows-1252 byte garbles neither the UTF-8 lines around it nor itself.
    std::string s = "Z\xC3\xBCrich\rcaf\xe9\r\nCaf\xC3\xA9\n\x80";
    MaakUtf8(s);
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
    for (const auto &c : cases)
        EXPECT_EQ(passwordBytes(c.typed).reveal(), c.bytes) << c.typed;
    EXPECT_EQ(toWindows1252("\xC5\x82"), std::nullopt);
}

TEST(RecordText, LineWithoutClosingBracketLosesAWholeCharacter) {
    TKluis k;
    // The blank after the colon missing and a multi-byte character in its place: that whole character is passed
    // over, as the blank would be.
    const auto meldingen = LeesRecordTekst("<Group>\r<Name: G>\r<Item>\r<Name: I>\r<Password: Caf\xC3\xA9\r"
                                           "<URL: \xE2\x82\xAC\r<Extra: Z\xC3\xBCrich>\r"
                                           "<UserName:\xE2\x80\xB0\xE2\x80\xB0x>\r</Item>\r</Group>\r",
                                           k);
    EXPECT_TRUE(meldingen.empty());
    ASSERT_EQ(k.Items.size(), 1u);
    EXPECT_EQ(k.Items[0].Wachtwoord, "Caf");
    EXPECT_EQ(k.Items[0].URL, "");
    EXPECT_EQ(k.Items[0].Gebruikersnaam, "\xE2\x80\xB0x");
    // Written and read again, the other values stay as they were.
    TKluis terug;
    const std::string tekst = SchrijfRecordTekst(k, "5.0").value();
    EXPECT_TRUE(IsGeldigeUtf8(tekst));
    std::string gelezen = tekst;
    MaakUtf8(gelezen);
    LeesRecordTekst(gelezen, terug);
    ASSERT_EQ(terug.Items.size(), 1u);
    EXPECT_EQ(terug.Items[0].Extra, "Z\xC3\xBCrich");
}

// Items of two groups with the same name: one group, each item once, and so at every save.
TEST(RecordText, GroupsOfTheSameNameAreReadAsOne) {
    const std::string tekst = "<Group>\r<Name: Mail>\r<Item>\r<Name: gmail>\r</Item>\r</Group>\r"
                              "<Group>\r<Name: mail>\r<Item>\r<Name: apart>\r</Item>\r</Group>\r" // another name
                              "<Group>\r<Name: Mail>\r<Item>\r<Name: outlook>\r</Item>\r</Group>\r"
                              "<Group>\r<Name: Mail>\r</Group>\r";
    TKluis k;
    auto meldingen = LeesRecordTekst(tekst, k);
    ASSERT_EQ(meldingen.size(), 1u);
    EXPECT_EQ(meldingen[0].soort, TLeesMelding::DuplicateGroupsMerged);
    EXPECT_EQ(meldingen[0].groep, "Mail");
    ASSERT_EQ(k.Groepen.size(), 2u);
    EXPECT_EQ(k.Groepen[0].GroepsNaam, "Mail");
    EXPECT_EQ(k.Groepen[1].GroepsNaam, "mail");
    ASSERT_EQ(k.Items.size(), 3u);

    for (int ronde = 0; ronde < 3; ++ronde) {
        const std::string opnieuw = SchrijfRecordTekst(k, "5.0").value();
        meldingen = LeesRecordTekst(opnieuw, k);
        EXPECT_TRUE(meldingen.empty()) << ronde;
        EXPECT_EQ(k.Groepen.size(), 2u) << ronde;
        EXPECT_EQ(k.Items.size(), 3u) << ronde;
    }
    EXPECT_EQ(ItemsPerGroep(k)[0].size(), 2u);
}

TEST(RecordText, WriterPutsTheItemsOfANameUnderOneGroup) {
    TKluis k;
    k.Groepen = {{"Mail"}, {"Mail"}};
    k.Items = {{.GroepsNaam = "Mail", .ItemNaam = "gmail"}};
    const std::string tekst = SchrijfRecordTekst(k, "5.0").value();
    EXPECT_EQ(SplitRegels(tekst).size(), 12u + 2 + 10 + 1);
    const auto perGroep = ItemsPerGroep(k);
    EXPECT_EQ(perGroep[0].size(), 1u);
    EXPECT_TRUE(perGroep[1].empty());
}

TEST(RecordText, HeaderLineIsRecognisedInAnyCase) {
    EXPECT_TRUE(hasHeaderLine(Kop));
    EXPECT_TRUE(hasHeaderLine("x\n  <header>\n"));
    EXPECT_FALSE(hasHeaderLine("\x89PNG\r\n\x1a\n<Headers are not here"));
    EXPECT_FALSE(hasHeaderLine(""));
}

} // namespace
} // namespace rv
