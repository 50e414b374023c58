#include "vault/VaultFile.h"

#include "base/Encoding.h"
#include "base/FileIO.h"
#include "base/Version.h"
#include "support/LegacyWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sodium.h>

namespace rv {
namespace {

using test::readFile;
using test::writeFile;

TKluis voorbeeld(const std::string &pad) {
    TKluis k;
    k.Bestand = pad;
    k.GWachtwoord = Secret("sesam open");
    k.GPincode = "2468";
    k.GBestandsVersie = "5.0";
    k.Groepen = {{"Bank"}, {"Werk"}};
    k.Items.push_back({.GroepsNaam = "Bank",
                       .ItemNaam = "ING",
                       .Wachtwoord = "pw1",
                       .Notitie = std::vector<std::string>{"rekening 1"}});
    k.Items.push_back({.GroepsNaam = "Werk", .ItemNaam = "Mail", .URL = "https://mail", .Wachtwoord = "pw2"});
    return k;
}

TEST(VaultFile, StreamLayoutPutsVersionDigitsAndAttemptBytesAtFixedOffsets) {
    test::TempDir d;
    TKluis k = voorbeeld(d.file("v.zvk"));
    const TSleutels s = MaakSleutels("sesam open");
    const std::string stroom = MaakKluisStroom(k, s).value();
    EXPECT_EQ(stroom.substr(4, 8), "Rudavadu");
    EXPECT_EQ(stroom[12], '\r');
    EXPECT_EQ(stroom.substr(13, 8), "Version ");
    EXPECT_EQ(stroom.substr(21, 3), GHuidigeVersie());

    for (int pogingen : {0, 3}) {
        ASSERT_TRUE(Exporteer(k, s, static_cast<uint8_t>(pogingen), static_cast<uint8_t>(pogingen)));
        const std::string file = readFile(k.Bestand);
        EXPECT_EQ(file.size(), stroom.size());
        EXPECT_EQ(file[25], pogingen);
        EXPECT_EQ(file[27], pogingen);
        EXPECT_TRUE(FileSavedOK(k.Bestand, "sesam open"));
        EXPECT_TRUE(FileSavedOK(k.Bestand, "sesamXYZ")); // the header depends on the first four characters only
        EXPECT_FALSE(FileSavedOK(k.Bestand, "open sesam"));
        // A wrong password fails the header check, and the attempt counts are still known for the failure path.
        auto fout = ReadHeader(k.Bestand, "open sesam");
        ASSERT_TRUE(fout);
        EXPECT_FALSE(fout->klopt);
        EXPECT_EQ(fout->info.BBFPA, pogingen);
        EXPECT_EQ(fout->info.Pogingen, pogingen);
    }
}

TEST(VaultFile, ReadsBackWhatItWrote) {
    test::TempDir d;
    TKluis k = voorbeeld(d.file("v.zvk"));
    ASSERT_TRUE(Exporteer(k, MaakSleutels("sesam open"), 0, 0));
    auto h = ReadHeader(k.Bestand, "sesam open");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->GBestandsVersie, "5.0");
    auto g = Importeer(*h, MaakSleutels("sesam open"), "0000");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Items, k.Items);
    EXPECT_EQ(g->GPincode, "2468");
}

TEST(VaultFile, BodyLengthHoldingLineBreakBytesReadsBack) {
    test::TempDir d;
    // Grow the PIN until the body length's low byte is 10 and then 13: the body is taken by its length.
    for (unsigned char doel : {10, 13}) {
        TKluis k = voorbeeld(d.file("v.zvk"));
        const TSleutels s = MaakSleutels("sesam open");
        for (int n = 4; n < 400; ++n) {
            k.GPincode = std::string(static_cast<size_t>(n), '7');
            const std::string stroom = MaakKluisStroom(k, s).value();
            const size_t at = 4 + static_cast<unsigned char>(stroom[0]);
            if (static_cast<unsigned char>(stroom[at]) == doel) break;
        }
        ASSERT_TRUE(Exporteer(k, s, 0, 0));
        auto h = ReadHeader(k.Bestand, "sesam open");
        ASSERT_TRUE(h);
        auto g = Importeer(*h, s, "0000");
        ASSERT_TRUE(g);
        EXPECT_EQ(g->GPincode, k.GPincode);
        EXPECT_EQ(g->Items.size(), 2u);
    }
}

TEST(VaultFile, HeaderCheckWantsTheProductNameAndAVersionLine) {
    using namespace std::string_literals;
    const std::string lengte = "\x2c\0\0\0"s;
    const struct {
        std::string data;
        bool klopt;
    } rijen[] = {
        {lengte + "Rudavadu\rVersion 5.0.0.0\rCopyright", true},
        {"Rudavadu\r\nVersion 3.5\r\nx", true}, // the name at the start of the line, lines ended by CR LF
        {"Rudavadu\nVersion\nx", true},
        {lengte + "Rudavadu\rVersie 5.0\rCopyright", false},
        {lengte + "Rudavadx\rVersion 5.0\rCopyright", false},
        {"xRudavadu\rVersion 5.0\rCopyright", false}, // neither at character 1 nor at character 5
        {lengte + "xRudavadu\rVersion 5.0\rCopyright", false},
        {lengte + "Rudavadu\rVersion 5.0\r", false}, // fewer than three lines
        {lengte + "Rudavadu\rVersion 5.0", false},
    };
    for (const auto &r : rijen)
        EXPECT_EQ(HeaderKlopt(r.data), r.klopt) << r.data;
}

TEST(VaultFile, WrongPasswordWithTheRightScrambleSeedIsRejected) {
    test::TempDir d;
    TKluis k = voorbeeld(d.file("v.zvk"));
    ASSERT_TRUE(Exporteer(k, MaakSleutels("sesam open"), 0, 0));
    auto h = ReadHeader(k.Bestand, "sesam dicht"); // same first four characters: the header checks out
    ASSERT_TRUE(h);
    auto g = Importeer(*h, MaakSleutels("sesam dicht"), "0000");
    ASSERT_FALSE(g);
    EXPECT_EQ(g.error().code, ErrorCode::NotAVault);
}

TEST(VaultFile, LegacyFilesAreRead) {
    test::TempDir d;
    TKluis k = voorbeeld(d.file("oud.zvk"));
    k.Items[0].Tekens = ""; // the legacy format has no field for it
    k.Items[0].VerloopDatum = 45356;
    k.Items.push_back(
        {.GroepsNaam = "Werk", .ItemNaam = "Notities", .Notitie = std::vector<std::string>{"a", "", "b"}});
    writeFile(k.Bestand, test::MaakLegacyBestand(k, "sesam open", "3.5"));

    auto h = ReadHeader(k.Bestand, "sesam open");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->info.GMajor, 3);
    EXPECT_EQ(h->GBestandsVersie, "3.5");
    auto g = VanBestand(*h, MaakSleutels("sesam open").laag16(), "0000");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->Groepen.size(), 2u);
    EXPECT_EQ(g->Groepen[1].GroepsNaam, "Werk");
    ASSERT_EQ(g->Items.size(), 3u);
    EXPECT_EQ(g->Items[0], k.Items[0]);
    EXPECT_EQ(g->Items[2], k.Items[2]);
    // An item without notes was written with an empty note line in its place.
    EXPECT_EQ(g->Items[1].Notitie, std::vector<std::string>{""});
    EXPECT_EQ(g->GPincode, "2468");

    // The same seed with another password deciphers to garbage: refused, not read as an empty vault.
    auto fout = ReadHeader(k.Bestand, "sesamXYZ");
    ASSERT_TRUE(fout);
    EXPECT_FALSE(VanBestand(*fout, MaakSleutels("sesamXYZ").laag16(), "0000"));
}

TEST(VaultFile, LegacyReaderAcceptsOnlyVersionsThree) {
    test::TempDir d;
    TKluis k = voorbeeld(d.file("oud.zvk"));
    for (const char *versie : {"2.9", "1.0"}) {
        writeFile(k.Bestand, test::MaakLegacyBestand(k, "sesam open", versie));
        auto h = ReadHeader(k.Bestand, "sesam open");
        ASSERT_TRUE(h) << versie;
        auto g = VanBestand(*h, MaakSleutels("sesam open").laag16(), "0000");
        ASSERT_FALSE(g) << versie;
        EXPECT_EQ(g.error().code, ErrorCode::NotAVault);
    }
}

// A legacy file of the given blocks (the header string first), as the program of version 3.5 wrote them.
std::string legacyFromBlocks(const std::vector<std::string> &blocks, const std::string &password) {
    const TSleutels k = MaakSleutels(password).laag16();
    std::string stream;
    SchrijfLengteString(stream, "Rudavadu\rVersion 3.5.0.0\rCopyright (C) Devozod");
    for (const auto &b : blocks)
        SchrijfLengteString(stream, EncryptRaw(b, k.C1 + GetVersionNumber(1, "3.5"), k.C2, k.C3));
    CodeerSchrijf(stream, passwordBytes(password).reveal(), 0, 0);
    return stream;
}

TEST(VaultFile, LegacyClosingTagMustHaveTextAfterIt) {
    test::TempDir d;
    const std::string pad = d.file("oud.zvk");
    writeFile(pad, legacyFromBlocks({"[10][20]G[21][20][21]", "[60]1234[61] ", "[60][61]"}, "sesam open"));
    auto h = ReadHeader(pad, "sesam open");
    ASSERT_TRUE(h);
    auto g = VanBestand(*h, MaakSleutels("sesam open").laag16(), "0000");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->Groepen.size(), 1u); // "[20][21]" at the very end adds no empty group
    EXPECT_EQ(g->Groepen[0].GroepsNaam, "G");
    EXPECT_EQ(g->GPincode, "1234"); // and "[60][61]" sets no empty PIN
}

TEST(VaultFile, LegacyGroupsOfTheSameNameAreReadAsOne) {
    test::TempDir d;
    TKluis k = voorbeeld(d.file("oud.zvk"));
    k.Groepen = {{"Bank"}, {"Werk"}, {"Bank"}};
    writeFile(k.Bestand, test::MaakLegacyBestand(k, "sesam open", "3.5"));
    auto h = ReadHeader(k.Bestand, "sesam open");
    ASSERT_TRUE(h);
    auto g = VanBestand(*h, MaakSleutels("sesam open").laag16(), "0000");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->Groepen.size(), 2u);
    EXPECT_EQ(g->Items.size(), 2u);
    ASSERT_EQ(g->meldingen.size(), 1u);
    EXPECT_EQ(g->meldingen[0].soort, TLeesMelding::DuplicateGroupsMerged);
    EXPECT_EQ(g->meldingen[0].groep, "Bank");
}

// Pins the whole file format: a change here breaks every vault already written.
TEST(VaultFile, KnownAnswer) {
    TKluis k = voorbeeld("/kluis/v.zvk");
    std::string file = MaakKluisStroom(k, MaakSleutels("sesam open")).value();
    CodeerSchrijf(file, "sesam open", 3, 3);
    unsigned char hash[16];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(file.data()), file.size(), nullptr,
                       0);
    char hex[33];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    EXPECT_EQ(file.size(), 1318u);
    EXPECT_STREQ(hex, "a861e6052f06cd11d655554391544a20");
}

} // namespace
} // namespace rv
