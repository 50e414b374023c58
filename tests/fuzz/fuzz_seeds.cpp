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
#include "vault/SealedFile.h"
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
constexpr const char *password = "geheim";

Vault example() {
    Vault k;
    k.filePath = "/home/gebruiker/Kluis.zvk";
    k.pin = "4711";
    k.fileVersion = "5.0";
    k.groups = {{"Bank"}, {"E-mail"}, {"Leeg"}};
    Item a{.groupName = "Bank",
           .itemName = "Rekening",
           .URL = "https://bank.example",
           .userName = "jan",
           .password = "p>w<d",
           .excludedCharacters = "0O1l",
           .Extra = "  spaties  ",
           .loginSequence = "{USER}{TAB}{PWD}"};
    a.expiryDate = 45000;
    a.notes = std::vector<std::string>{"eerste regel", "", "derde <Line: regel>"};
    Item b{.groupName = "E-mail", .itemName = "Post", .password = "\xc3\xa9\xc3\xa8"};
    Item c{.groupName = "E-mail", .itemName = "Werk"};
    c.notes = std::vector<std::string>{};
    k.items = {a, b, c};
    return k;
}

void writeOut(const fs::path &folder, const std::string &target, int n, const std::string &bytes) {
    fs::create_directories(folder / target);
    std::ofstream(folder / target / ("seed-" + std::to_string(n)), std::ios::binary) << bytes;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 1;
    }
    const fs::path folder = argv[1];
    Vault vault = example();
    Vault blank;

    // Record texts: a vault as written, an empty one, and one with tags in other letter case and blank note lines.
    const std::string text = writeRecordText(vault, "5.0").value();
    writeOut(folder, "recordtext", 1, text);
    writeOut(folder, "recordtext", 2, writeRecordText(blank, "5.0").value());
    writeOut(folder, "recordtext", 3,
             "<header>\n<group>\n\t<name: G>\n\t<item>\n\t\t<NAME: i>\n\t\t<expiredate: 29-02-2024>\n\t\t<notes>\n"
             "\t\t\t<line: a>\n\n\t\t\t<LINE: b>\n\t\t</notes>\n\t</item>\n</group>\n<Pincode: 123>\n");

    // Vault files: unscrambled streams (zero keys) and files saved with the password, current and legacy.
    std::string stream;
    appendLengthString(stream, headerText());
    appendLengthString(stream, encryptRaw(text, 0, 0, 0));
    writeOut(folder, "vault", 1, stream);
    vault.masterPassword = Secret(password);
    std::string file = vaultStream(vault, deriveKeys(password)).value();
    scramble(file, password, 3, 2);
    writeOut(folder, "vault", 2, file);
    writeOut(folder, "vault", 3, test::makeLegacyFile(vault, password, "3.5"));
    writeOut(folder, "vault", 4, test::makeFileOfVersion(vault, password, "4.2"));
    writeOut(folder, "vault", 5,
             "[10][20]Bank[21][11] |[30][40]Bank[41][40]i[41][40][41][40][41][40][41][40][41]"
             "[40][41][40]01-01-2020[41][50]n[51][31] |[60]4711[61] ");

    // Sealed vault files at the least key cost: the example with attempts, and an empty vault.
    {
        const std::string sealedFolder =
            (fs::temp_directory_path() / ("rv-seeds-sealed-" + std::to_string(::getpid()))).string();
        fs::create_directories(sealedFolder);
        Vault sealed = example();
        sealed.masterPassword = Secret(password);
        sealed.filePath = sealedFolder + "/Kluis.zvk";
        if (writeSealedVaultFile(sealed, minimumSealedCost(), 3, 2))
            writeOut(folder, "sealed", 1, test::readFile(sealed.filePath));
        Vault empty;
        empty.masterPassword = Secret(password);
        empty.filePath = sealedFolder + "/Leeg.zvk";
        if (writeSealedVaultFile(empty, minimumSealedCost(), 0, 0))
            writeOut(folder, "sealed", 2, test::readFile(empty.filePath));
        fs::remove_all(sealedFolder);
    }

    // Settings files: one as this program writes it (with an old-form SMTP password and a key of its own), and one
    // of an earlier version.
    const std::string cfg = (fs::temp_directory_path() / ("rv-seeds-" + std::to_string(::getpid()))).string();
    fs::create_directories(cfg);
    {
        test::FakeSecretStore noKeyring;
        noKeyring.isAvailable = false;
        Settings inst = defaultSettings(QDate(2024, 6, 1));
        inst.language = C_UK;
        inst.bruteForceProtection = true;
        inst.attemptLimit = 3;
        inst.smtpHost = "smtp.example";
        inst.smtpPassword = Secret("wachtwoord");
        inst.workFolder = "/home/gebruiker/kluizen";
        inst.lastFile = "/home/gebruiker/Kluis.zvk";
        const std::string path = cfg + "/Rudavadu.cfg";
        test::writeFile(path, "[EXTRA]\nEigen=waarde\n");
        if (writeSettings(path, inst, noKeyring)) writeOut(folder, "settings", 1, test::readFile(path));
        auto sealed = smtpPasswordToIni(Secret("wachtwoord"), noKeyring, cfg + "/Rudavadu.key");
        if (sealed) writeOut(folder, "smtp", 3, *sealed);
    }
    fs::remove_all(cfg);
    writeOut(folder, "settings", 2,
             "[LANGUAGE]\r\nTaal=UK\r\n[TIME]\r\nSleep=1500.7\r\n[UPDATE]\r\nInterval=7\r\nNextDate=31-12-2023\r\n"
             "[STEALTH]\r\nKeyboardTime=800\r\n[BRUTE FORCE PROTECTION]\r\nBfp=True\r\nBfpAantal=12\r\nMail=-1\r\n"
             "SMTPPwd=3A3B3C\r\nSMTPPwd41=oud\r\n[URLKEYS]\r\nKey[3]=ftp://\r\n");

    // SMTP passwords: the old digit form, a keyring marker, a sealed value (above).
    writeOut(folder, "smtp", 1, "3A3B3C3d0");
    writeOut(folder, "smtp", 2, std::string(SMTPKeyringMarker));

    // Names of vaults and their backups.
    writeOut(folder, "backupname", 1, "/home/gebruiker/Kluis.zvk");
    writeOut(folder, "backupname", 2, "/home/gebruiker/Kluis.ZVK.bak20240101_120000#5.0");
    writeOut(folder, "backupname", 3, "kluis.zvk.killed");
    return 0;
}
