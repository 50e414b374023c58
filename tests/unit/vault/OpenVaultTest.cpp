#include "vault/OpenVault.h"

#include "base/Encoding.h"
#include "base/FileIO.h"
#include "support/LegacyWriter.h"
#include "support/TempDir.h"
#include "vault/VaultFile.h"

#include <gtest/gtest.h>

#include <random>

namespace rv {
namespace {

using test::fileExists;
using test::readFile;
using test::writeFile;

const Secret Goed("correct horse");
const Secret Fout("wrong horse");

class OpenVault : public ::testing::Test {
protected:
    test::TempDir dir;

    // Saves a small vault under name with the given attempts (0 = unprotected).
    std::string bewaar(const std::string &naam, int pogingen = 0) {
        TKluis k;
        k.Bestand = dir.file(naam);
        k.GWachtwoord = Goed;
        k.GPincode = "1357";
        k.Groepen = {{"Privé"}};
        k.Items.push_back({.GroepsNaam = "Privé", .ItemNaam = "Bank", .Wachtwoord = "geheim"});
        const auto p = static_cast<uint8_t>(pogingen);
        EXPECT_TRUE(Exporteer(k, MaakSleutels(Goed.reveal()), p, p));
        return k.Bestand;
    }

    static std::pair<int, int> pogingen(const std::string &pad) {
        uint8_t a = 0, b = 0;
        EXPECT_TRUE(LeesBits(pad, a, b));
        return {a, b};
    }

    // A vault in memory that a failed open must leave alone.
    static TKluis inGebruik() {
        TKluis k;
        k.Groepen = {{"Netwerk"}, {"Internet"}};
        k.Bestand = "/elders/ander.zvk";
        k.GPincode = "0000";
        return k;
    }
};

TEST_F(OpenVault, RightPasswordReadsTheVaultAndRestoresAttempts) {
    const std::string pad = bewaar("prive.zvk", 3);
    ASSERT_TRUE(SchrijfBits(pad, 3, 1));
    TKluis k;
    const auto uit = OpenKluis(k, pad, Goed);
    ASSERT_EQ(uit.soort, TOpenUitkomst::Geopend);
    EXPECT_FALSE(uit.ouderVersie);
    EXPECT_EQ(k.Bestand, pad);
    EXPECT_EQ(k.GWachtwoord, Goed);
    EXPECT_EQ(k.GPincode, "1357");
    ASSERT_EQ(k.Items.size(), 1u);
    EXPECT_EQ(k.Items[0].Wachtwoord, "geheim");
    EXPECT_EQ(k.BBFPA, 3);
    EXPECT_EQ(k.Pogingen, 3);
    EXPECT_EQ(pogingen(pad), std::make_pair(3, 3));
}

TEST_F(OpenVault, WrongPasswordsCountDownAndTheLastDestroysTheFile) {
    const std::string pad = bewaar("prive.zvk", 3);
    const std::string inhoud = readFile(pad);
    TKluis k = inGebruik();

    auto uit = OpenKluis(k, pad, Fout);
    EXPECT_EQ(uit.soort, TOpenUitkomst::Mislukt);
    EXPECT_EQ(uit.aftelling, TAftelling::Afgeteld);
    EXPECT_EQ(pogingen(pad), std::make_pair(3, 2));
    EXPECT_EQ(k.Bestand, "/elders/ander.zvk"); // the vault in memory is untouched
    EXPECT_EQ(k.Groepen.size(), 2u);

    // The right password in between restores every attempt.
    TKluis tussendoor;
    ASSERT_EQ(OpenKluis(tussendoor, pad, Goed).soort, TOpenUitkomst::Geopend);
    EXPECT_EQ(pogingen(pad), std::make_pair(3, 3));

    EXPECT_EQ(OpenKluis(k, pad, Fout).aftelling, TAftelling::Afgeteld);
    EXPECT_EQ(OpenKluis(k, pad, Fout).aftelling, TAftelling::Afgeteld);
    EXPECT_EQ(pogingen(pad), std::make_pair(3, 1));
    uit = OpenKluis(k, pad, Fout);
    EXPECT_EQ(uit.aftelling, TAftelling::Vernietigd);
    EXPECT_FALSE(fileExists(pad));
    EXPECT_EQ(readFile(pad + ".killed"), std::string(inhoud.size(), '\0'));
}

TEST_F(OpenVault, UnprotectedFilesAndForeignNamesAreNeverCounted) {
    const std::string vrij = bewaar("vrij.zvk", 0);
    const std::string vrijInhoud = readFile(vrij);
    TKluis k;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(OpenKluis(k, vrij, Fout).aftelling, TAftelling::NietGeteld);
    EXPECT_EQ(readFile(vrij), vrijInhoud);

    // A protected vault renamed to something that is not a vault name is left alone.
    const std::string anders = bewaar("notities.txt", 1);
    const std::string andersInhoud = readFile(anders);
    EXPECT_EQ(OpenKluis(k, anders, Fout).aftelling, TAftelling::NietGeteld);
    EXPECT_EQ(readFile(anders), andersInhoud);

    // A backup copy of a vault is counted like the vault.
    const std::string backup = bewaar("prive.zvk.bak20240305_140709#5.0", 2);
    EXPECT_EQ(OpenKluis(k, backup, Fout).aftelling, TAftelling::Afgeteld);

    // A text file with a tab at 25 and a letter at 27 is not a consistent count.
    const std::string tekst = dir.file("brief.zvk");
    std::string t(60, 'x');
    t[25] = '\t';
    t[27] = 'k';
    writeFile(tekst, t);
    EXPECT_EQ(OpenKluis(k, tekst, Fout).aftelling, TAftelling::NietGeteld);
    EXPECT_EQ(readFile(tekst), t);
}

TEST_F(OpenVault, AttemptBytesThatDoNotFitTogetherAreNeverCountedOrDestroyed) {
    // allowed / left: more left than allowed, none left, left without a limit, a byte outside 1..9.
    const std::pair<uint8_t, uint8_t> rijen[] = {{2, 5}, {1, 2}, {3, 0}, {0, 3}, {9, 10}};
    for (const auto &[toegestaan, over] : rijen) {
        const std::string pad = bewaar("prive.zvk", 0);
        ASSERT_TRUE(SchrijfBits(pad, toegestaan, over));
        const std::string inhoud = readFile(pad);
        TKluis k = inGebruik();
        for (int i = 0; i < 3; ++i) {
            const auto uit = OpenKluis(k, pad, Fout);
            EXPECT_EQ(uit.soort, TOpenUitkomst::Mislukt);
            EXPECT_EQ(uit.aftelling, TAftelling::NietGeteld) << int(toegestaan) << "/" << int(over);
        }
        EXPECT_EQ(readFile(pad), inhoud) << int(toegestaan) << "/" << int(over);
        EXPECT_FALSE(fileExists(pad + ".killed"));
    }
}

TEST_F(OpenVault, SameSeedWrongPasswordTakesTheFailurePath) {
    const std::string pad = bewaar("prive.zvk", 3);
    TKluis k = inGebruik();
    const auto uit = OpenKluis(k, pad, Secret("correct battery"));
    EXPECT_EQ(uit.soort, TOpenUitkomst::Mislukt);
    EXPECT_EQ(uit.aftelling, TAftelling::Afgeteld);
    EXPECT_EQ(k.Bestand, "/elders/ander.zvk");
    EXPECT_EQ(k.Groepen.size(), 2u);
}

TEST_F(OpenVault, OlderVersionsAreReadAndFlagged) {
    TKluis bron;
    bron.Groepen = {{"G"}};
    bron.GPincode = "5555";
    bron.Items.push_back({.GroepsNaam = "G", .ItemNaam = "I", .Wachtwoord = "w"});
    const std::string v42 = dir.file("v42.zvk"), v35 = dir.file("v35.zvk");
    writeFile(v42, test::MaakBestandVanVersie(bron, Goed.reveal(), "4.2"));
    writeFile(v35, test::MaakLegacyBestand(bron, Goed.reveal(), "3.5", 3, 2));
    for (const auto &pad : {v42, v35}) {
        TKluis k;
        const auto uit = OpenKluis(k, pad, Goed);
        ASSERT_EQ(uit.soort, TOpenUitkomst::Geopend) << pad;
        EXPECT_TRUE(uit.ouderVersie);
        ASSERT_EQ(k.Items.size(), 1u);
        EXPECT_EQ(k.Items[0].Wachtwoord, "w");
        EXPECT_EQ(k.GPincode, "5555");
    }
    EXPECT_EQ(pogingen(v35), std::make_pair(3, 3));
}

TEST_F(OpenVault, MissingFileIsAFileError) {
    TKluis k = inGebruik();
    const auto uit = OpenKluis(k, dir.file("weg.zvk"), Goed);
    EXPECT_EQ(uit.soort, TOpenUitkomst::BestandsFout);
    EXPECT_EQ(uit.fout.code, ErrorCode::FileMissing);
    EXPECT_EQ(k.Bestand, "/elders/ander.zvk");
}

TEST_F(OpenVault, DamagedFilesNeverCrashOrOpenHalfAVault) {
    const std::string pad = bewaar("bron.zvk", 0);
    const std::string heel = readFile(pad);
    const std::string doel = dir.file("schade.zvk");
    TKluis k = inGebruik();
    const auto probeer = [&](const std::string &bytes, const std::string &wat) {
        writeFile(doel, bytes);
        const auto uit = OpenKluis(k, doel, Goed);
        if (uit.soort == TOpenUitkomst::Geopend) {
            // Only damage that leaves the text whole may open, and then with everything in it.
            EXPECT_EQ(k.Items.size(), 1u) << wat;
            k = inGebruik();
        } else {
            EXPECT_EQ(k.Bestand, "/elders/ander.zvk") << wat;
        }
    };

    // Every truncation, including the empty file.
    for (size_t n = 0; n < heel.size(); ++n)
        probeer(heel.substr(0, n), "cut at " + std::to_string(n));

    std::mt19937 rng(11);
    for (int i = 0; i < 50; ++i) {
        std::string ruis(rng() % 3000, '\0');
        for (auto &c : ruis)
            c = static_cast<char>(rng());
        probeer(ruis, "random bytes");
        std::string beschadigd = heel;
        beschadigd[rng() % beschadigd.size()] ^= static_cast<char>(1 + rng() % 255);
        probeer(beschadigd, "one byte changed");
    }
    probeer("Dit is gewoon een tekstbestand.\nMet twee regels.\n", "text file");

    // A body length pointing past the end: the password is right, the file is cut short.
    std::string stroom = test::Stroom("Rudavadu\rVersion 5.0.0.0\rCopyright (C) Devozod", "3C");
    stroom[stroom.size() - 6] = '\x7f';
    CodeerSchrijf(stroom, Goed.reveal(), 0, 0);
    writeFile(doel, stroom);
    const auto uit = OpenKluis(k, doel, Goed);
    EXPECT_NE(uit.soort, TOpenUitkomst::Geopend);
}

TEST_F(OpenVault, TruncatedBodyWithTheRightPasswordIsDamageNotAWrongPassword) {
    const std::string pad = bewaar("prive.zvk", 3);
    std::string bytes = readFile(pad);
    TKluis k;
    // Unscramble, cut the body, scramble again: the header and the start of the text are right.
    CodeerLees(bytes, Goed.reveal());
    bytes.resize(bytes.size() - 40);
    CodeerSchrijf(bytes, Goed.reveal(), 3, 3);
    writeFile(pad, bytes);
    const auto uit = OpenKluis(k, pad, Goed);
    EXPECT_EQ(uit.soort, TOpenUitkomst::BestandsFout);
    EXPECT_EQ(uit.fout.code, ErrorCode::BadInput);
    EXPECT_EQ(pogingen(pad), std::make_pair(3, 3)); // not counted: the password was right
}

// A password with "ä": the Windows program keyed its files by the Windows-1252 bytes, this program before by UTF-8.
const std::string Umlaut = "p\xC3\xA4sswort";
const std::string UmlautWindows = "p\xE4sswort";

TEST_F(OpenVault, PasswordOpensFilesKeyedByItsWindows1252AndItsUtf8Form) {
    TKluis bron;
    bron.Groepen = {{"G"}};
    bron.Items.push_back({.GroepsNaam = "G", .ItemNaam = "I", .Wachtwoord = "w"});
    const std::string windows = dir.file("windows.zvk");
    writeFile(windows, test::MaakBestandVanVersie(bron, UmlautWindows, "4.8"));
    ASSERT_TRUE(SchrijfBits(windows, 3, 3));
    const std::string windows35 = dir.file("windows35.zvk");
    writeFile(windows35, test::MaakLegacyBestand(bron, UmlautWindows, "3.5", 3, 3));

    // Written under the UTF-8 form, as this program did before.
    const std::string utf8 = dir.file("utf8.zvk");
    bron.GBestandsVersie = "5.0";
    std::string stroom = MaakKluisStroom(bron, keysFromBytes(Umlaut)).value();
    CodeerSchrijf(stroom, Umlaut, 3, 3);
    writeFile(utf8, stroom);

    for (const auto &pad : {windows, windows35, utf8}) {
        TKluis k;
        const auto uit = OpenKluis(k, pad, Secret(Umlaut));
        ASSERT_EQ(uit.soort, TOpenUitkomst::Geopend) << pad;
        ASSERT_EQ(k.Items.size(), 1u);
        EXPECT_EQ(k.Items[0].Wachtwoord, "w");
        EXPECT_EQ(pogingen(pad), std::make_pair(3, 3));
        // Saved again, the file is keyed by the Windows-1252 form.
        k.GBestandsVersie = "5.0";
        ASSERT_TRUE(Exporteer(k, MaakSleutels(Umlaut), 3, 3));
        EXPECT_TRUE(readHeaderWithBytes(pad, UmlautWindows, false)->klopt);
        EXPECT_FALSE(readHeaderWithBytes(pad, Umlaut, false)->klopt);
        EXPECT_EQ(OpenKluis(k, pad, Secret(Umlaut)).soort, TOpenUitkomst::Geopend);
    }
    // A wrong password is still counted, once.
    TKluis k;
    EXPECT_EQ(OpenKluis(k, windows, Secret("p\xC3\xA4sswoord")).aftelling, TAftelling::Afgeteld);
    EXPECT_EQ(pogingen(windows), std::make_pair(3, 2));
}

TEST_F(OpenVault, OldVersionModeNeverCountsOrDestroys) {
    const std::string pad = bewaar("prive.zvk", 1);
    const std::string inhoud = readFile(pad);
    TKluis k = inGebruik();
    k.GOudeVersie = true;
    for (const Secret *pw : {&Goed, &Fout}) {
        const auto uit = OpenKluis(k, pad, *pw);
        EXPECT_EQ(uit.soort, TOpenUitkomst::Mislukt);
        EXPECT_EQ(uit.aftelling, TAftelling::NietGeteld);
        EXPECT_EQ(readFile(pad), inhoud);
    }
}

// A protected vault whose length changed (an interrupted copy or sync): the right password says so and counts
// nothing; a wrong one still counts.
TEST_F(OpenVault, ChangedLengthWithTheRightPasswordIsDamageNotAFailure) {
    const std::string pad = bewaar("prive.zvk", 2);
    const std::string heel = readFile(pad);
    const struct {
        std::string bytes;
        int64_t verschil;
    } gevallen[] = {
        {heel.substr(0, heel.size() - 1), -1},
        {heel.substr(0, heel.size() - 100), -100},
        {heel.substr(0, 200), 200 - static_cast<int64_t>(heel.size())},
        {heel + std::string(50, '\n'), 50},
        {heel + std::string(4096, 'x'), 4096},
    };
    for (const auto &g : gevallen) {
        writeFile(pad, g.bytes);
        TKluis k = inGebruik();
        const auto uit = OpenKluis(k, pad, Goed);
        EXPECT_EQ(uit.soort, TOpenUitkomst::Damaged) << g.verschil;
        EXPECT_EQ(uit.lengthDifference, g.verschil);
        EXPECT_EQ(readFile(pad), g.bytes) << g.verschil;
        EXPECT_EQ(k.Bestand, "/elders/ander.zvk");
    }
    writeFile(pad, heel.substr(0, heel.size() - 100));
    TKluis k;
    EXPECT_EQ(OpenKluis(k, pad, Fout).aftelling, TAftelling::Afgeteld);
    EXPECT_EQ(OpenKluis(k, pad, Secret("correct battery")).aftelling, TAftelling::Vernietigd); // same seed, other keys
}

TEST_F(OpenVault, LargeVaultCutFarShortIsFound) {
    TKluis k;
    k.Bestand = dir.file("groot.zvk");
    k.GWachtwoord = Secret(Umlaut);
    for (int g = 0; g < 50; ++g) {
        k.Groepen.push_back({"Groep " + std::to_string(g)});
        for (int i = 0; i < 100; ++i)
            k.Items.push_back({.GroepsNaam = k.Groepen.back().GroepsNaam,
                               .ItemNaam = "Item " + std::to_string(i),
                               .URL = "https://www.example.org/" + std::to_string(g * 100 + i),
                               .Wachtwoord = std::string(40, 'p')});
    }
    ASSERT_TRUE(Exporteer(k, MaakSleutels(Umlaut), 3, 3));
    const std::string heel = readFile(k.Bestand);
    ASSERT_GT(heel.size(), 1u << 20);
    writeFile(k.Bestand, heel.substr(0, 5000));
    TKluis leeg;
    const auto uit = OpenKluis(leeg, k.Bestand, Secret(Umlaut));
    EXPECT_EQ(uit.soort, TOpenUitkomst::Damaged);
    EXPECT_EQ(uit.lengthDifference, 5000 - static_cast<int64_t>(heel.size()));
    EXPECT_EQ(pogingen(k.Bestand), std::make_pair(3, 3));
}

// The body must fill the file exactly: a damaged length field, a cut or bytes appended with the right password are
// damage, reported as such; nothing is counted, nothing is opened, the file stays as it was.
TEST_F(OpenVault, BodyLengthThatDisagreesWithTheFileIsDamageNotAWrongPassword) {
    const std::string pad = bewaar("prive.zvk", 3);
    std::string stroom = readFile(pad);
    CodeerLees(stroom, Goed.reveal());
    const size_t lengteAt = 4 + (static_cast<unsigned char>(stroom[0]) | static_cast<unsigned char>(stroom[1]) << 8);

    std::vector<std::pair<std::string, std::string>> gevallen;
    const auto verpak = [](std::string s) {
        CodeerSchrijf(s, Goed.reveal(), 3, 3);
        return s;
    };
    for (int bit = 0; bit < 32; ++bit) {
        std::string s = stroom;
        s[lengteAt + size_t(bit / 8)] ^= static_cast<char>(1 << (bit % 8));
        gevallen.emplace_back("length bit " + std::to_string(bit), verpak(s));
    }
    gevallen.emplace_back("bytes appended", verpak(stroom + "3C3C"));
    gevallen.emplace_back("one byte appended", verpak(stroom + "x"));

    for (const auto &[wat, bytes] : gevallen) {
        SCOPED_TRACE(wat);
        writeFile(pad, bytes);
        TKluis k = inGebruik();
        const auto uit = OpenKluis(k, pad, Goed);
        EXPECT_EQ(uit.soort, TOpenUitkomst::BestandsFout);
        EXPECT_EQ(uit.fout.code, ErrorCode::BadInput);
        EXPECT_EQ(k.Bestand, "/elders/ander.zvk");
        EXPECT_EQ(readFile(pad), bytes); // not counted: the password was right
    }
}

} // namespace
} // namespace rv
