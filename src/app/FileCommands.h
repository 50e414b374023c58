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
struct SessionState {
    std::string title{NewFileTitle}; // the one record of unsaved changes
    bool bruteForceSwitch = false;   // brute-force protection on for this run (File menu "BFP")
    std::string lastSaveName;        // the last name confirmed in the save dialog
    std::string lastOpenName;        // the last name confirmed in the open dialog
    // The vault named in the settings whose reopen at start failed: the settings keep naming it until another vault
    // is opened, created or saved.
    std::string rememberedFile;
};

// A master password as entered, with its key numbers (all 0 when none was entered) and, for a new password, the
// format chosen for the save.
struct MasterPassword {
    Secret S;
    CipherKeys k;
    VaultFormat format = VaultFormat::Sealed;
    bool isValid() const { return k.isValid(); }
};

// The File menu commands New, Open, Open version < 2.3 and Save, the save-first question, the master-password
// prompt, the reopen at start and the failure path of an open. Every question goes through the Prompter.
class FileCommands {
public:
    FileCommands(Vault &vault, Settings &inst, SessionState &status, Prompter &prompter, Diagnostics &diag,
                 Clock &clock, std::string configFolder);

    // The vault in memory was replaced: the window refills its lists.
    std::function<void()> onContentReplaced;
    // The title changed.
    std::function<void()> onTitleChanged;
    // A vault file was written and passed its check (Save, or the save-first question): its path.
    std::function<void(const std::string &)> onVaultWritten;
    // Back to the demonstration vault, "Rudavadu [new file]", no file. At start (newVault false) readSettings then
    // reads the settings and reopens the last vault, before the sequence logs its end.
    void init(bool newVault, const std::function<void()> &readSettings = {});

    // newPassword: a new password, typed twice. Otherwise the password of the file path, with the attempt caption.
    MasterPassword askPassword(bool newPassword, const std::string &path = {});

    // When the vault has unsaved changes: "save first?", and on Yes the save dialog and a new password. True when
    // the caller may go on: nothing to save, "No", or saved. False when the user chose Yes and the vault was not
    // saved (dialog or password cancelled, the write failed; the user has been told): the caller stops and the
    // vault stays as it is. withBackup: make the dated copy of the file last opened or saved.
    bool askSaveFirst(bool withBackup);

    void newVault();
    // False when the save-first question stopped it.
    bool open();
    void openOldVersion();
    void save();

    // Reopens the vault named in the settings at start (the password prompt, then the open).
    void reopenAtStart(const std::string &name);

    // Sets or clears the modified marker.
    void setModified(bool value);

    // The folder the file dialogs start in: the work folder, or the configuration folder when none is set.
    std::string startFolder() const;

    // The vault file the settings name for the next start: the open vault's, or the one whose reopen failed.
    std::string fileForSettings() const;

private:
    void readVault(const std::string &name, const Secret &password);
    // Writes the vault in the format pw names; the vault takes that format once the file is written.
    bool writeVault(const std::string &name, const MasterPassword &pw);
    SealedCost saveCost() const;
    // The save dialog: in the folder of the vault's file with its name, or for a vault that has none in the start
    // folder with the name last confirmed there.
    std::optional<std::string> chooseSaveName();
    void openFailed(AttemptCount countdown);
    // A file that is not there: says so, naming it.
    bool reportMissing(const std::string &name);
    void tell(Text id);
    void setTitle(std::string t);

    Vault &m_vault;
    Settings &m_settings;
    SessionState &m_status;
    Prompter &m_prompter;
    Diagnostics &m_diag;
    Clock &m_clock;
    std::string m_configFolder;
};

} // namespace rv
