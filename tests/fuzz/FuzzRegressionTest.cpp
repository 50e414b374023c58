// Inputs the fuzz targets found, kept under tests/data/fuzz/<target>/, each fed to the reader it broke, with the
// property that broke written out. Also a plain fixture for each fault, so that the test says what went wrong.

#include "app/Settings.h"
#include "base/Encoding.h"
#include "base/FileIO.h"
#include "fakes/FakeSecretStore.h"
#include "support/LegacyWriter.h"
#include "support/TempDir.h"
#include "vault/Backup.h"
#include "vault/RecordText.h"
#include "vault/VaultFile.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace rv;
using rv::test::TempDir;

namespace {

std::string gevonden(const std::string &doel, const std::string &naam) {
    const auto pad = std::filesystem::path(RV_TEST_DATA) / "fuzz" / doel / naam;
    EXPECT_TRUE(std::filesystem::exists(pad)) << pad;
    return test::readFile(pad.string());
}

// Every text of the vault is one line: the record text cannot hold a line break inside a value.
void verwachtEnkeleRegels(const TGelezen &g) {
    const auto enkel = [](const std::string &s) { return s.find_first_of("\r\n") == std::string::npos; };
    for (const auto &groep : g.Groepen) {
        EXPECT_TRUE(enkel(groep.GroepsNaam));
    }
    EXPECT_TRUE(enkel(g.GPincode));
    for (const auto &i : g.Items) {
        for (const auto *veld :
             {&i.GroepsNaam, &i.ItemNaam, &i.URL, &i.Gebruikersnaam, &i.Wachtwoord, &i.Extra, &i.EditLoginSequence}) {
            EXPECT_TRUE(enkel(*veld)) << i.ItemNaam;
        }
        for (const auto &regel : i.Notitie.value_or(std::vector<std::string>{})) {
            EXPECT_TRUE(enkel(regel));
        }
    }
}

// A record text read, written and read again gives the same text the second time.
void verwachtVastPunt(const std::string &tekst) {
    TKluis eerste;
    LeesRecordTekst(tekst, eerste);
    const size_t items = eerste.Items.size();
    const std::string geschreven = SchrijfRecordTekst(eerste, "5.0").value();
    TKluis tweede;
    LeesRecordTekst(geschreven, tweede);
    EXPECT_LE(tweede.Items.size(), items);
    EXPECT_EQ(SchrijfRecordTekst(tweede, "5.0").value(), geschreven);
}

} // namespace

// A legacy file holds values as deciphered text between tags, line breaks and all. Written back in the current
// format, a line break inside a value would end the line: the rest of the value became a line of its own, read as
// a tag when it looks like one. Notes become separate lines; other values keep one line.
TEST(FuzzRegression, LegacyValuesWithLineBreaksStayOneLine) {
    TKluis k;
    k.Groepen = {{"Bank\r\nrekening"}};
    TItem i{.GroepsNaam = "Bank\r\nrekening", .ItemNaam = "i", .Wachtwoord = "pw\r\t\t<URL: http://evil>"};
    i.Notitie = std::vector<std::string>{"een\r\ntwee\ndrie", "vier"};
    k.Items = {i};
    k.GPincode = "12\n34";
    THeader h{test::MaakLegacyBestand(k, "geheim"), {}, "3.5"};
    h.info = CodeerLees(h.data, "geheim");
    const auto g = VanBestand(h, MaakSleutels("geheim").laag16(), "");
    ASSERT_TRUE(g.ok());
    verwachtEnkeleRegels(g.value());
    ASSERT_EQ(g->Items.size(), 1u);
    EXPECT_EQ(g->Items[0].Wachtwoord, "pw \t\t<URL: http://evil>");
    EXPECT_EQ(g->Items[0].GroepsNaam, "Bank rekening");
    EXPECT_EQ(g->Items[0].Notitie, (std::vector<std::string>{"een", "twee", "drie", "vier"}));

    // The input the fuzzer found: a damaged legacy file that deciphers to values with line breaks.
    THeader gevondenBestand{gevonden("vault", "legacy-line-break-in-value"), {}, {}};
    gevondenBestand.info = CodeerLees(gevondenBestand.data, "geheim");
    ASSERT_TRUE(HeaderKlopt(gevondenBestand.data));
    gevondenBestand.GBestandsVersie =
        std::to_string(gevondenBestand.info.GMajor) + "." + std::to_string(gevondenBestand.info.GMinor);
    const auto g2 = VanBestand(gevondenBestand, MaakSleutels("geheim").laag16(), "");
    if (g2) verwachtEnkeleRegels(g2.value());
}

// Two groups of the same name each wrote every item of that name: every save and open doubled the items.
TEST(FuzzRegression, GroupsOfTheSameNameDoNotMultiplyTheirItems) {
    const std::string tekst = "<Group>\r\t<Name: G>\r\t<Item>\r\t\t<Name: a>\r\t</Item>\r</Group>\r"
                              "<Group>\r\t<Name: G>\r\t<Item>\r\t\t<Name: b>\r\t</Item>\r</Group>\r";
    TKluis k;
    LeesRecordTekst(tekst, k);
    ASSERT_EQ(k.Items.size(), 2u);
    TKluis terug;
    LeesRecordTekst(SchrijfRecordTekst(k, "5.0").value(), terug);
    EXPECT_EQ(terug.Items.size(), 2u);
    verwachtVastPunt(tekst);
    verwachtVastPunt(gevonden("recordtext", "duplicate-group-name"));
    // A multi-byte character where the blank after a tag's colon belongs: half of it made the name invalid UTF-8,
    // read differently (and sorted elsewhere) at the next open.
    std::string halfChar = gevonden("recordtext", "multibyte-character-after-the-colon");
    MaakUtf8(halfChar);
    verwachtVastPunt(halfChar);

    // An export of chosen groups still writes a group once for every time it was chosen.
    const std::vector<std::string> gekozen{"G", "G"};
    TKluis export_;
    LeesRecordTekst(SchrijfRecordTekst(k, "5.0", &gekozen).value(), export_);
    EXPECT_EQ(export_.Items.size(), 4u);
}

// Read, written and read again, the settings are what they were (the dialog's OK and every exit write the file).
TEST(FuzzRegression, SettingsReadBackAsTheyWereWritten) {
    TempDir dir;
    const std::string pad = dir.file("Rudavadu.cfg");
    test::writeFile(pad, gevonden("settings", "empty-file"));
    test::FakeSecretStore keyring;
    const QDate vandaag(2024, 6, 1);
    TInstellingen eerste = StandaardInstellingen(vandaag);
    ASSERT_TRUE(LeesIni(pad, eerste, keyring, vandaag).ok());
    EXPECT_EQ(eerste.GBFPA, 0);
    ASSERT_TRUE(SchrijfIni(pad, eerste, keyring).ok());
    TInstellingen tweede = StandaardInstellingen(vandaag);
    ASSERT_TRUE(LeesIni(pad, tweede, keyring, vandaag).ok());
    EXPECT_EQ(tweede.GBFPA, 0) << "an absent BfpAantal reads as 0 and must stay 0, not become 9";

    // A CR inside a line ends the value: the rest is not read, and kept as it was.
    test::writeFile(pad, gevonden("settings", "carriage-return-inside-a-line"));
    TInstellingen derde = StandaardInstellingen(vandaag);
    ASSERT_TRUE(LeesIni(pad, derde, keyring, vandaag).ok());
    EXPECT_EQ(derde.VURLKeys[2], "ftp://");
    ASSERT_TRUE(SchrijfIni(pad, derde, keyring).ok());
    TInstellingen vierde = StandaardInstellingen(vandaag);
    ASSERT_TRUE(LeesIni(pad, vierde, keyring, vandaag).ok());
    EXPECT_EQ(vierde.VURLKeys, derde.VURLKeys);
    EXPECT_NE(test::readFile(pad).find("Key[3]=ftp://\rE]"), std::string::npos);
}

// The backup copy of a vault counts attempts as the vault does, also when the vault's name begins like a backup's.
TEST(FuzzRegression, BackupOfEveryVaultNameIsAVaultName) {
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58));
    const std::vector<std::string> namen{"/a/.zvk.bakl.zvk", "/a/Kluis.zvk", "x.zvk.bak.zvk",
                                         gevonden("backupname", "vault-name-starting-with-zvk-bak")};
    for (const auto &naam : namen) {
        ASSERT_TRUE(IsKluisBestandsnaam(naam)) << naam;
        EXPECT_TRUE(IsKluisBestandsnaam(BackupNaam(naam, moment, "5.0"))) << naam;
    }
    EXPECT_FALSE(IsKluisBestandsnaam("/a/.zvk.bak20240101_000000#5.0")); // no vault name before the backup part
}
