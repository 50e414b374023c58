#pragma once

#include "app/Diagnostics.h"
#include "app/Prompter.h"
#include "app/Settings.h"
#include "app/Title.h"
#include "platform/Clock.h"
#include "protection/BruteForce.h"
#include "vault/Attempts.h"
#include "vault/Cipher.h"
#include "vault/Vault.h"

#include <functional>
#include <optional>
#include <string>

namespace rv {

// Window state that the file commands share with the main window.
struct TVensterStatus {
    std::string Titel{NieuwBestandTitel}; // the one record of unsaved changes
    bool LBFP = false;                    // brute-force protection on for this run (File menu "BFP")
    std::string SaveDialogNaam;           // the last name confirmed in the save dialog
    std::string OpenDialogNaam;           // the last name confirmed in the open dialog
    // The vault named in the settings whose reopen at start failed: the settings keep naming it until another vault
    // is opened, created or saved.
    std::string rememberedFile;
};

// A master password as entered, with its key numbers (all 0 when none was entered).
struct TWachtwoord {
    Secret S;
    TSleutels k;
    bool geldig() const { return k.geldig(); }
};

// The File menu commands New, Open, Open version < 2.3 and Save, the save-first question, the master-password
// prompt, the reopen at start and the failure path of an open. Every question goes through the Prompter.
class TBestandOpdrachten {
public:
    TBestandOpdrachten(TKluis &kluis, TInstellingen &inst, TVensterStatus &status, Prompter &prompter,
                       TDiagnostiek &diag, Clock &clock, std::string configMap);

    // The vault in memory was replaced: the window refills its lists.
    std::function<void()> bijNieuweInhoud;
    // The title changed.
    std::function<void()> bijTitel;
    // Init without Nieuw: read the settings and reopen the last vault.
    std::function<void()> bijLeesIni;

    // Back to the demonstration vault, "Rudavadu [new file]", no file. Without Nieuw the settings are read next.
    void Init(bool Nieuw);

    // Extern: a new password, typed twice. Otherwise the password of the file pad, with the attempt caption.
    TWachtwoord VraagWachtwoord(bool Extern, const std::string &pad = {});

    // When the vault has unsaved changes: "save first?", and on Yes the save dialog and a new password. True when
    // the caller may go on: nothing to save, "No", or saved. False when the user chose Yes and the vault was not
    // saved (dialog or password cancelled, the write failed; the user has been told): the caller stops and the
    // vault stays as it is. metBackup: make the dated copy of the file last opened or saved.
    bool VraagBewaren(bool metBackup);

    void Nieuw();
    // False when the save-first question stopped it.
    bool Open();
    void OpenVoor23();
    void Bewaar();

    // Reopens the vault named in the settings at start (the password prompt, then the open).
    void Heropen(const std::string &naam);

    // Sets or clears the modified marker.
    void Veranderd(bool Waarde);

    // The folder the file dialogs start in: the work folder, or the configuration folder when none is set.
    std::string StartMap() const;

    // The vault file the settings name for the next start: the open vault's, or the one whose reopen failed.
    std::string fileForSettings() const;

private:
    void leesKluis(const std::string &naam, const Secret &wachtwoord);
    bool schrijfKluis(const std::string &naam, const TWachtwoord &pw);
    // The save dialog: in the folder of the vault's file with its name, or for a vault that has none in the start
    // folder with the name last confirmed there.
    std::optional<std::string> chooseSaveName();
    void faalpad(TAftelling aftelling);
    // A file that is not there: says so, naming it.
    bool ontbreekt(const std::string &naam);
    void tell(int N);
    void titel(std::string t);

    TKluis &m_kluis;
    TInstellingen &m_inst;
    TVensterStatus &m_status;
    Prompter &m_prompter;
    TDiagnostiek &m_diag;
    Clock &m_clock;
    std::string m_configMap;
};

} // namespace rv
