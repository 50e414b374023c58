// Writes the starting corpus of every fuzz target into a folder: files as this program and the versions before it
// wrote them. Run by scripts/fuzz.sh before the targets, so that no binary corpus lives in the repository.
//
//   fuzz_seeds FOLDER      makes FOLDER/<target>/seed-N

#include "app/Settings.h"
#include "base/FileIO.h"
#include "fakes/FakeSecretStore.h"
#include "protection/SmtpPassword.h"
#include "support/LegacyWriter.h"
#include "support/TempDir.h"
#include "vault/RecordText.h"
#include "vault/VaultFile.h"

#include <QDate>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace rv;
namespace fs = std::filesystem;

namespace {

// The password of the saved files; the vault target unscrambles with it.
constexpr const char *Wachtwoord = "geheim";

TKluis voorbeeld() {
    TKluis k;
    k.Bestand = "/home/gebruiker/Kluis.zvk";
    k.GPincode = "4711";
    k.GBestandsVersie = "5.0";
    k.Groepen = {{"Bank"}, {"E-mail"}, {"Leeg"}};
    TItem a{.GroepsNaam = "Bank",
            .ItemNaam = "Rekening",
            .URL = "https://bank.example",
            .Gebruikersnaam = "jan",
            .Wachtwoord = "p>w<d",
            .Tekens = "0O1l",
            .Extra = "  spaties  ",
            .EditLoginSequence = "{USER}{TAB}{PWD}"};
    a.VerloopDatum = 45000;
    a.Notitie = std::vector<std::string>{"eerste regel", "", "derde <Line: regel>"};
    TItem b{.GroepsNaam = "E-mail", .ItemNaam = "Post", .Wachtwoord = "\xc3\xa9\xc3\xa8"};
    TItem c{.GroepsNaam = "E-mail", .ItemNaam = "Werk"};
    c.Notitie = std::vector<std::string>{};
    k.Items = {a, b, c};
    return k;
}

void schrijf(const fs::path &map, const std::string &doel, int n, const std::string &bytes) {
    fs::create_directories(map / doel);
    std::ofstream(map / doel / ("seed-" + std::to_string(n)), std::ios::binary) << bytes;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 1;
    }
    const fs::path map = argv[1];
    TKluis kluis = voorbeeld();
    TKluis leeg;

    // Record texts: a vault as written, an empty one, and one with tags in other letter case and blank note lines.
    const std::string tekst = SchrijfRecordTekst(kluis, "5.0").value();
    schrijf(map, "recordtext", 1, tekst);
    schrijf(map, "recordtext", 2, SchrijfRecordTekst(leeg, "5.0").value());
    schrijf(map, "recordtext", 3,
            "<header>\n<group>\n\t<name: G>\n\t<item>\n\t\t<NAME: i>\n\t\t<expiredate: 29-02-2024>\n\t\t<notes>\n"
            "\t\t\t<line: a>\n\n\t\t\t<LINE: b>\n\t\t</notes>\n\t</item>\n</group>\n<Pincode: 123>\n");

    // Vault files: unscrambled streams (zero keys) and files saved with the password, current and legacy.
    std::string stroom;
    SchrijfLengteString(stroom, HeaderTekst());
    SchrijfLengteString(stroom, EncryptRaw(tekst, 0, 0, 0));
    schrijf(map, "vault", 1, stroom);
    kluis.GWachtwoord = Secret(Wachtwoord);
    std::string bestand = MaakKluisStroom(kluis, MaakSleutels(Wachtwoord)).value();
    CodeerSchrijf(bestand, Wachtwoord, 3, 2);
    schrijf(map, "vault", 2, bestand);
    schrijf(map, "vault", 3, test::MaakLegacyBestand(kluis, Wachtwoord, "3.5"));
    schrijf(map, "vault", 4, test::MaakBestandVanVersie(kluis, Wachtwoord, "4.2"));
    schrijf(map, "vault", 5,
            "[10][20]Bank[21][11] |[30][40]Bank[41][40]i[41][40][41][40][41][40][41][40][41]"
            "[40][41][40]01-01-2020[41][50]n[51][31] |[60]4711[61] ");

    // Settings files: one as this program writes it (with an old-form SMTP password and a key of its own), and one
    // of an earlier version.
    const std::string cfg = (fs::temp_directory_path() / ("rv-seeds-" + std::to_string(::getpid()))).string();
    fs::create_directories(cfg);
    {
        test::FakeSecretStore geenKeyring;
        geenKeyring.isAvailable = false;
        TInstellingen inst = StandaardInstellingen(QDate(2024, 6, 1));
        inst.VTaal = C_UK;
        inst.GBFP = true;
        inst.GBFPA = 3;
        inst.GSMTPHost = "smtp.example";
        inst.GSMTPPwd = Secret("wachtwoord");
        inst.VWorkFolder = "/home/gebruiker/kluizen";
        inst.LaatsteBestand = "/home/gebruiker/Kluis.zvk";
        const std::string pad = cfg + "/Rudavadu.cfg";
        test::writeFile(pad, "[EXTRA]\nEigen=waarde\n");
        if (SchrijfIni(pad, inst, geenKeyring)) schrijf(map, "settings", 1, test::readFile(pad));
        auto gezegeld = SMTPPwdNaarIni(Secret("wachtwoord"), geenKeyring, cfg + "/Rudavadu.key");
        if (gezegeld) schrijf(map, "smtp", 3, *gezegeld);
    }
    fs::remove_all(cfg);
    schrijf(map, "settings", 2,
            "[LANGUAGE]\r\nTaal=UK\r\n[TIME]\r\nSleep=1500.7\r\n[UPDATE]\r\nInterval=7\r\nNextDate=31-12-2023\r\n"
            "[STEALTH]\r\nKeyboardTime=800\r\n[BRUTE FORCE PROTECTION]\r\nBfp=True\r\nBfpAantal=12\r\nMail=-1\r\n"
            "SMTPPwd=3A3B3C\r\nSMTPPwd41=oud\r\n[URLKEYS]\r\nKey[3]=ftp://\r\n");

    // SMTP passwords: the old digit form, a keyring marker, a sealed value (above).
    schrijf(map, "smtp", 1, "3A3B3C3d0");
    schrijf(map, "smtp", 2, std::string(SMTPKeyringMarker));

    // Names of vaults and their backups.
    schrijf(map, "backupname", 1, "/home/gebruiker/Kluis.zvk");
    schrijf(map, "backupname", 2, "/home/gebruiker/Kluis.ZVK.bak20240101_120000#5.0");
    schrijf(map, "backupname", 3, "kluis.zvk.killed");
    return 0;
}
