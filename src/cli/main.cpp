// rudavadu-cli: the vault engine without the desktop, for scripts and benchmarks.

#include "app/Messages.h"
#include "app/TextTable.h"
#include "base/Encoding.h"
#include "base/FileIO.h"
#include "base/Version.h"
#include "cli/Terminal.h"
#include "platform/ProcessHardening.h"
#include "protection/Pincode.h"
#include "vault/OpenVault.h"
#include "vault/RecordText.h"
#include "vault/VaultFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using namespace rv;

namespace {

enum Exit { ExitOk = 0, ExitUsage = 1, ExitVault = 2, ExitFile = 3 };

const char *const Usage = R"(usage:
  rudavadu-cli export VAULT [-o FILE]          print the vault as plain record text (all groups)
  rudavadu-cli import TEXTFILE VAULT [--attempts N] [--force]
                                               write VAULT from a plain record text
  rudavadu-cli ls VAULT                        list the items: group TAB item
  rudavadu-cli show VAULT GROUP ITEM [--reveal]
                                               show an item's fields (the password only with --reveal)
  rudavadu-cli --version

The master password is read from the terminal without echo, or as the first line of standard input.
Exit codes: 0 ok, 1 usage, 2 wrong password or not a vault, 3 file error.
)";

int usage(const std::string &why = {}) {
    if (!why.empty()) std::cerr << "rudavadu-cli: " << why << "\n";
    std::cerr << Usage;
    return ExitUsage;
}

std::string engels(int n) {
    return std::string(UiText(C_UK, n));
}

int bestandsFout(const Error &e) {
    std::cerr << "rudavadu-cli: " << e.detail << "\n";
    return ExitFile;
}

std::string absoluut(const std::string &pad) {
    std::error_code ec;
    auto p = std::filesystem::absolute(pad, ec);
    return ec ? pad : p.lexically_normal().string();
}

void meld(const std::vector<TLeesMelding> &meldingen) {
    for (const auto &m : meldingen) {
        switch (m.soort) {
        case TLeesMelding::OngeldigeDatum:
            std::cerr << "warning: item \"" << m.item << "\" in group \"" << m.groep
                      << "\": expiry date not readable, the item keeps no date\n";
            break;
        case TLeesMelding::ItemZonderGroep:
            std::cerr << "warning: line " << m.regel << ": item \"" << m.item << "\" stands before any group\n";
            break;
        case TLeesMelding::NotitiesZonderItem:
            std::cerr << "warning: line " << m.regel << ": notes before any item are passed over\n";
            break;
        case TLeesMelding::DuplicateGroupsMerged:
            std::cerr << "warning: groups with the same name were merged into one group (each item is in it once): "
                      << m.groep << "\n";
            break;
        }
    }
}

// Opens VAULT with the master password; on failure prints why and gives the exit code.
int open(TKluis &kluis, const std::string &pad) {
    auto wachtwoord = cli::vraagGeheim(engels(901) + BestandsnaamDeel(pad) + ": ");
    if (!wachtwoord || wachtwoord->empty()) {
        std::cerr << "rudavadu-cli: " << engels(930) << "\n";
        return ExitVault;
    }
    const auto uit = OpenKluis(kluis, absoluut(pad), *wachtwoord);
    switch (uit.soort) {
    case TOpenUitkomst::Geopend:
        meld(uit.meldingen);
        return ExitOk;
    case TOpenUitkomst::BestandsFout:
        return bestandsFout(uit.fout);
    case TOpenUitkomst::Damaged:
        std::cerr << "rudavadu-cli: " << damagedLengthText(C_UK, absoluut(pad), uit.lengthDifference) << "\n";
        return ExitFile;
    case TOpenUitkomst::Mislukt:
        break;
    }
    std::cerr << engels(980) << "\n";
    if (uit.aftelling == TAftelling::Vernietigd) std::cerr << engels(982) << "\n";
    return ExitVault;
}

int cmdExport(const std::vector<std::string> &args) {
    std::string vault, uitvoer;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            uitvoer = args[++i];
        else if (vault.empty() && !args[i].starts_with("-"))
            vault = args[i];
        else
            return usage("export: unexpected argument " + args[i]);
    }
    if (vault.empty()) return usage("export: no VAULT");
    std::error_code ec;
    if (!uitvoer.empty() && std::filesystem::equivalent(vault, uitvoer, ec))
        return usage("export: FILE is the vault itself; the export would replace it with plain text");
    TKluis kluis;
    if (int rc = open(kluis, vault)) return rc;
    auto geschreven = SchrijfRecordTekst(kluis, GHuidigeVersie());
    if (!geschreven) return bestandsFout(geschreven.error());
    Secret tekst(std::move(geschreven.value()));
    if (uitvoer.empty()) {
        std::fwrite(tekst.reveal().data(), 1, tekst.reveal().size(), stdout);
        if (std::fflush(stdout) != 0)
            return bestandsFout(fail(ErrorCode::FileUnwritable, "standard output: " + std::string(strerror(errno))));
        return ExitOk;
    }
    if (auto st = WriteFileAtomically(uitvoer, tekst.reveal()); !st) return bestandsFout(st.error());
    return ExitOk;
}

int cmdImport(const std::vector<std::string> &args) {
    std::vector<std::string> paden;
    int pogingen = 0;
    bool force = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--force") {
            force = true;
        } else if (args[i] == "--attempts" && i + 1 < args.size()) {
            const std::string &n = args[++i];
            if (n.size() != 1 || n[0] < '1' || n[0] > '9')
                return usage("import: --attempts takes a number from 1 to 9");
            pogingen = n[0] - '0';
        } else if (!args[i].starts_with("-")) {
            paden.push_back(args[i]);
        } else {
            return usage("import: unexpected argument " + args[i]);
        }
    }
    if (paden.size() != 2) return usage("import: needs TEXTFILE and VAULT");
    const std::string &tekstPad = paden[0];
    const std::string vault = absoluut(paden[1]);
    std::error_code ec;
    if (!force && std::filesystem::exists(vault, ec)) {
        std::cerr << "rudavadu-cli: " << vault << " exists; use --force to overwrite it\n";
        return ExitUsage;
    }
    auto bytes = ReadWholeFile(tekstPad);
    if (!bytes) return bestandsFout(bytes.error());
    Secret tekst(std::move(bytes.value()));
    MaakUtf8(tekst.revealMutable());

    TKluis kluis;
    kluis.GPincode = std::string(StandaardPincode);
    const auto meldingen = LeesRecordTekst(tekst.reveal(), kluis);
    if (kluis.Groepen.empty() && kluis.Items.empty() && !hasHeaderLine(tekst.reveal())) {
        std::cerr << "rudavadu-cli: " << tekstPad << " is no record text (no header, group or item in it); " << vault
                  << " is left as it was\n";
        return ExitFile;
    }
    meld(meldingen);
    tekst.clear();

    auto wachtwoord = cli::vraagGeheim(engels(710) + ": ");
    if (!wachtwoord || wachtwoord->empty()) {
        std::cerr << "rudavadu-cli: " << engels(930) << "\n";
        return ExitUsage;
    }
    if (cli::invoerIsTerminal()) {
        auto nogmaals = cli::vraagGeheim(engels(720) + ": ");
        if (!nogmaals || !(*nogmaals == *wachtwoord)) {
            std::cerr << "rudavadu-cli: " << engels(991) << "\n";
            return ExitUsage;
        }
    }
    if (AantalTekens(wachtwoord->reveal()) < 4) {
        std::cerr << "rudavadu-cli: " << engels(990) << "\n";
        return ExitUsage;
    }
    kluis.Bestand = vault;
    kluis.GWachtwoord = *wachtwoord;
    kluis.GBestandsVersie = GHuidigeVersie();
    const auto p = static_cast<uint8_t>(pogingen);
    if (auto st = Exporteer(kluis, MaakSleutels(kluis.GWachtwoord.reveal()), p, p); !st)
        return bestandsFout(st.error());
    return ExitOk;
}

int cmdLs(const std::vector<std::string> &args) {
    if (args.size() != 1) return usage("ls: needs VAULT");
    TKluis kluis;
    if (int rc = open(kluis, args[0])) return rc;
    Sorteer(kluis);
    std::string uit;
    const auto perGroep = ItemsPerGroep(kluis);
    for (size_t g = 0; g < kluis.Groepen.size(); ++g)
        for (const TItem *i : perGroep[g])
            uit += kluis.Groepen[g].GroepsNaam + "\t" + i->ItemNaam + "\n";
    std::fwrite(uit.data(), 1, uit.size(), stdout);
    return ExitOk;
}

int cmdShow(const std::vector<std::string> &args) {
    std::vector<std::string> rest;
    bool reveal = false;
    for (const auto &a : args) {
        if (a == "--reveal")
            reveal = true;
        else if (!a.starts_with("--"))
            rest.push_back(a);
        else
            return usage("show: unexpected argument " + a);
    }
    if (rest.size() != 3) return usage("show: needs VAULT GROUP ITEM");
    TKluis kluis;
    if (int rc = open(kluis, rest[0])) return rc;
    for (const auto &i : kluis.Items) {
        if (!NaamGelijk(i.GroepsNaam, rest[1]) || !NaamGelijk(i.ItemNaam, rest[2]) || !GroepBestaat(kluis, rest[1]))
            continue;
        std::string uit;
        const auto veld = [&](const char *naam, const std::string &waarde) {
            uit += std::string(naam) + ": " + waarde + "\n";
        };
        veld("Group", i.GroepsNaam);
        veld("Name", i.ItemNaam);
        veld("URL", i.URL);
        veld("UserName", i.Gebruikersnaam);
        veld("Password", reveal ? i.Wachtwoord : std::string(Secret::Mask));
        veld("Tekens", i.Tekens);
        veld("Extra", i.Extra);
        veld("LoginSequence", i.EditLoginSequence);
        veld("ExpireDate", i.VerloopDatum == 0 ? std::string() : DatumTekst(i.VerloopDatum));
        if (i.Notitie)
            for (const auto &l : *i.Notitie)
                veld("Note", l);
        std::fwrite(uit.data(), 1, uit.size(), stdout);
        wipe(uit);
        return ExitOk;
    }
    std::cerr << "rudavadu-cli: no item \"" << rest[2] << "\" in group \"" << rest[1] << "\"\n";
    return ExitUsage;
}

} // namespace

namespace {

int voerUit(std::vector<std::string> args) {
    const std::string cmd = args.front();
    args.erase(args.begin());
    if (cmd == "--version") {
        std::cout << Versie(false) << "\n";
        return ExitOk;
    }
    if (cmd == "-h" || cmd == "--help") {
        std::cout << Usage;
        return ExitOk;
    }
    if (cmd == "export") return cmdExport(args);
    if (cmd == "import") return cmdImport(args);
    if (cmd == "ls") return cmdLs(args);
    if (cmd == "show") return cmdShow(args);
    return usage("unknown command " + cmd);
}

} // namespace

int main(int argc, char **argv) {
    hardenProcess();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    try {
        return voerUit(std::move(args));
    } catch (const std::exception &e) {
        // Out of memory and the like: a clear line instead of an abort.
        std::cerr << "rudavadu-cli: " << e.what() << "\n";
        return ExitFile;
    }
}
