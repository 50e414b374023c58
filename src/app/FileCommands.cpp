#include "app/FileCommands.h"

#include "app/Messages.h"
#include "app/TextTable.h"
#include "app/Title.h"
#include "base/FileIO.h"
#include "base/Version.h"
#include "protection/Pincode.h"
#include "vault/Backup.h"
#include "vault/OpenVault.h"
#include "vault/VaultFile.h"

#include <filesystem>
#include <utility>

namespace rv {

namespace {

const std::string Masker(Secret::Mask);

TItem demoItem(std::string groep, std::string naam) {
    TItem i;
    i.GroepsNaam = std::move(groep);
    i.ItemNaam = std::move(naam);
    return i;
}

} // namespace

TBestandOpdrachten::TBestandOpdrachten(TKluis &kluis, TInstellingen &inst, TVensterStatus &status, Prompter &prompter,
                                       TDiagnostiek &diag, Clock &clock, std::string configMap)
    : m_kluis(kluis), m_inst(inst), m_status(status), m_prompter(prompter), m_diag(diag), m_clock(clock),
      m_configMap(std::move(configMap)) {}

void TBestandOpdrachten::tell(int N) {
    m_prompter.tell(std::string(UiText(m_inst.VTaal, N)));
}

void TBestandOpdrachten::titel(std::string t) {
    m_status.Titel = std::move(t);
    if (bijTitel) bijTitel();
}

void TBestandOpdrachten::Veranderd(bool Waarde) {
    std::string t = m_status.Titel;
    rv::Veranderd(t, Waarde);
    if (t != m_status.Titel) titel(std::move(t));
}

std::string TBestandOpdrachten::StartMap() const {
    return m_inst.VWorkFolder.empty() ? m_configMap : m_inst.VWorkFolder;
}

std::string TBestandOpdrachten::fileForSettings() const {
    std::string naam = NaamVoorIni(m_status.Titel, m_kluis.Bestand);
    return naam.empty() ? m_status.rememberedFile : naam;
}

std::optional<std::string> TBestandOpdrachten::chooseSaveName() {
    // Saving a vault that has a file proposes that very file, so that Enter replaces it and no copy of the same name
    // is left elsewhere.
    const std::string &Bestand = m_kluis.Bestand;
    const std::string map = Bestand.empty() || MapDeel(Bestand).empty() ? StartMap() : MapDeel(Bestand);
    const auto naam =
        m_prompter.chooseSaveFile(map, BestandsnaamDeel(Bestand.empty() ? m_status.SaveDialogNaam : Bestand));
    if (naam) m_status.SaveDialogNaam = *naam;
    return naam;
}

void TBestandOpdrachten::Init(bool Nieuw) {
    m_diag.DebugGen("Init", std::string("Start: nieuw=") + (Nieuw ? "-1" : "0"));
    m_kluis.Groepen = {TGroep{"Netwerk"}, TGroep{"Internet"}};
    m_kluis.Items = {demoItem("Netwerk", "Windows"), demoItem("Internet", "Google")};
    m_kluis.Bestand.clear();
    if (bijNieuweInhoud) bijNieuweInhoud();
    titel(std::string(NieuwBestandTitel));
    if (!Nieuw && bijLeesIni) bijLeesIni();
    m_diag.Log("Init", "Initiated.");
    m_diag.DebugGen("Init", "Klaar");
}

TWachtwoord TBestandOpdrachten::VraagWachtwoord(bool Extern, const std::string &pad) {
    m_diag.DebugGen("VraagWachtwoord", "Vraag wachtwoord");
    m_diag.DebugGen("VraagWachtwoord", std::string("extern=") + (Extern ? "-1" : "0"));
    TWachtwoord pw;
    const int VTaal = m_inst.VTaal;
    if (Extern) {
        pw.S = m_prompter.askNewPassword();
    } else {
        std::string caption(UiText(VTaal, 900));
        std::string prompt(UiText(VTaal, 901));
        if (!pad.empty()) {
            uint8_t b25 = 0, b27 = 0;
            (void)LeesBits(pad, b25, b27);
            m_kluis.BBFPA = b25;
            m_kluis.Pogingen = b27;
            // Without a configured number the file's own number of allowed attempts is the total.
            caption = PogingTitel(VTaal, b25, b27, m_inst.GBFPA > 0 ? m_inst.GBFPA : b25);
            prompt += BestandsnaamDeel(pad);
        }
        prompt += ":";
        pw.S = m_prompter.askSecret(caption, prompt);
    }
    if (Extern || !pw.S.empty()) m_kluis.GWachtwoord = pw.S;
    if (!pw.S.empty()) {
        pw.k = MaakSleutels(pw.S.reveal());
        m_diag.DebugGen("VraagWachtwoord", "c1=" + Masker + ", c2=" + Masker + ", c3=" + Masker);
        m_diag.DebugGen("VraagWachtwoord", "gWachtwoord=" + Masker);
    }
    m_diag.DebugGen("VraagWachtwoord", "Klaar");
    return pw;
}

bool TBestandOpdrachten::schrijfKluis(const std::string &naam, const TWachtwoord &pw) {
    // The vault takes the new name only once the file has been written and checked: after a failure the title, the
    // settings and the next save still name the file the vault came from.
    const std::string previousFile = std::exchange(m_kluis.Bestand, naam);
    m_kluis.GWachtwoord = pw.S;
    const TStempel stempel = StempelPogingen(m_status.LBFP, m_inst.GBFP, m_inst.GBFPA);
    m_diag.DebugGen("Exporteer", "Coderen: start");
    const Status st = Exporteer(m_kluis, pw.k, stempel.BBFPA, stempel.Pogingen);
    if (!st) {
        m_kluis.Bestand = previousFile;
        m_diag.DebugGen("Exporteer", "controle is niet OK");
        if (st.error().code == ErrorCode::NotReadBack) {
            m_prompter.tell(std::string(OpslagMisTekst1));
            m_prompter.tell(std::string(OpslagMisTekst2));
        } else {
            m_prompter.tell(BestandsFoutTekst(m_inst.VTaal, st.error()));
        }
        return false;
    }
    m_diag.DebugGen("Exporteer", "controle is OK");
    m_kluis.BBFPA = stempel.BBFPA;
    m_kluis.Pogingen = stempel.Pogingen;
    m_status.rememberedFile.clear();
    m_prompter.tell(naam + " " + std::string(UiText(m_inst.VTaal, 910)));
    titel(TitelVoor(naam));
    return true;
}

bool TBestandOpdrachten::VraagBewaren(bool metBackup) {
    if (!IsVeranderd(m_status.Titel)) return true;
    if (!m_prompter.confirm(std::string(UiText(m_inst.VTaal, 920)), std::string(UiText(m_inst.VTaal, 921))))
        return true;
    // From here on the user asked for a save: anything short of a written vault stops the calling command, which
    // would otherwise throw the changes away.
    const auto naam = chooseSaveName();
    if (!naam) return false;
    const TWachtwoord pw = VraagWachtwoord(true);
    if (!pw.geldig()) {
        tell(930);
        return false;
    }
    if (metBackup) BackupBestand(m_kluis.Bestand, m_inst.GBackup, m_clock.now(), GHuidigeVersie());
    return schrijfKluis(*naam, pw);
}

void TBestandOpdrachten::Bewaar() {
    const auto naam = chooseSaveName();
    if (!naam) return;
    const TWachtwoord pw = VraagWachtwoord(true);
    if (pw.geldig()) {
        // The copy is of the file last opened or saved, before the name changes.
        BackupBestand(m_kluis.Bestand, m_inst.GBackup, m_clock.now(), GHuidigeVersie());
        schrijfKluis(*naam, pw);
    } else {
        tell(930);
    }
    m_diag.Log("BestandBewaar", "Saved.");
}

void TBestandOpdrachten::Nieuw() {
    if (!VraagBewaren(false)) return;
    Init(true);
    m_status.rememberedFile.clear();
    m_kluis.GPincode = std::string(StandaardPincode);
    m_diag.Log("BestandNieuw", "New file created.");
}

bool TBestandOpdrachten::ontbreekt(const std::string &naam) {
    std::error_code ec;
    if (std::filesystem::exists(naam, ec)) return false;
    m_prompter.tell(BestandsFoutTekst(m_inst.VTaal, fail(ErrorCode::FileMissing, naam)));
    return true;
}

void TBestandOpdrachten::faalpad(TAftelling aftelling) {
    tell(980);
    if (aftelling == TAftelling::Vernietigd) tell(982);
    Init(true);
}

void TBestandOpdrachten::leesKluis(const std::string &naam, const Secret &wachtwoord) {
    TOpenUitkomst uit = OpenKluis(m_kluis, naam, wachtwoord);
    switch (uit.soort) {
    case TOpenUitkomst::Mislukt:
        m_diag.DebugGen("ReadHeader", "Header niet OK");
        // A destroyed file is no vault to come back to.
        if (uit.aftelling == TAftelling::Vernietigd && m_status.rememberedFile == naam) m_status.rememberedFile.clear();
        faalpad(uit.aftelling);
        return;
    case TOpenUitkomst::BestandsFout:
        // The file cannot be read or is damaged although the password is right: nothing is counted and the vault
        // in memory stays as it was.
        m_prompter.tell(BestandsFoutTekst(m_inst.VTaal, uit.fout));
        return;
    case TOpenUitkomst::Damaged:
        m_prompter.tell(damagedLengthText(m_inst.VTaal, naam, uit.lengthDifference));
        return;
    case TOpenUitkomst::Geopend:
        break;
    }
    m_status.rememberedFile.clear();
    m_diag.DebugGen("ReadHeader", "Header OK");
    m_diag.DebugGen("Importeer", "Groepen=" + std::to_string(m_kluis.Groepen.size()) +
                                     ", Items=" + std::to_string(m_kluis.Items.size()));
    if (bijNieuweInhoud) bijNieuweInhoud();
    titel(TitelVoor(naam));
    for (const auto &m : uit.meldingen)
        m_prompter.tell(LeesMeldingTekst(m_inst.VTaal, m));
    if (uit.ouderVersie) {
        if (m_inst.VSMode > 0)
            m_prompter.tell(std::string(UiText(m_inst.VTaal, 905)) + "\n" + std::string(UiText(m_inst.VTaal, 906)));
        Veranderd(true);
    }
}

bool TBestandOpdrachten::Open() {
    if (!VraagBewaren(true)) return false;
    const auto naam = m_prompter.chooseOpenFile(StartMap(), BestandsnaamDeel(m_status.OpenDialogNaam));
    if (!naam) return true;
    m_status.OpenDialogNaam = *naam;
    // The chosen name becomes Bestand only once the file is read: after a cancelled prompt a later save must not
    // back up or propose a file the user did not open.
    if (!ontbreekt(*naam)) {
        if (const TWachtwoord pw = VraagWachtwoord(false, *naam); pw.geldig())
            leesKluis(*naam, pw.S);
        else
            tell(930);
    }
    m_diag.Log("BestandOpen", "File opened.");
    return true;
}

void TBestandOpdrachten::OpenVoor23() {
    tell(6020);
    if (!m_prompter.confirm(std::string(UiText(m_inst.VTaal, 6030)), std::string(UiText(m_inst.VTaal, 6040)))) return;
    m_kluis.GOudeVersie = true;
    const bool goOn = Open();
    m_kluis.GOudeVersie = false;
    if (goOn) Bewaar();
}

void TBestandOpdrachten::Heropen(const std::string &naam) {
    // As in Open, the name becomes Bestand only once the file is read; until then the demonstration vault has none.
    // The settings keep naming it all the same: a mistyped password or a drive not yet mounted must not make the
    // next start forget the user's vault.
    m_kluis.Bestand.clear();
    m_status.rememberedFile = naam;
    // A vault moved away since the last run: one message naming it, and no password is asked for it.
    if (ontbreekt(naam)) return;
    m_diag.DebugGen("LeesIni", "voor VraagWachtwoord");
    const TWachtwoord pw = VraagWachtwoord(false, naam);
    m_diag.DebugGen("LeesIni", "na VraagWachtwoord");
    if (pw.geldig()) {
        m_diag.DebugGen("LeesIni", "voor VanBestand");
        leesKluis(naam, pw.S);
        m_diag.DebugGen("LeesIni", "na VanBestand");
    } else {
        m_diag.DebugGen("LeesIni", "voor ShowMessage");
        tell(930);
        m_diag.DebugGen("LeesIni", "na ShowMessage");
    }
}

} // namespace rv
