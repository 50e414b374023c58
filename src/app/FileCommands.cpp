#include "app/FileCommands.h"

#include "app/Messages.h"
#include "app/TextTable.h"
#include "app/Title.h"
#include "base/FileIO.h"
#include "base/Version.h"
#include "vault/Backup.h"
#include "vault/OpenVault.h"
#include "vault/SealedFile.h"
#include "vault/VaultFile.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace rv {

namespace {

const std::string MaskText(Secret::Mask);

Item demoItem(std::string group, std::string name) {
    Item i;
    i.groupName = std::move(group);
    i.itemName = std::move(name);
    return i;
}

} // namespace

FileCommands::FileCommands(Vault &vault, Settings &inst, SessionState &status, Prompter &prompter, Diagnostics &diag,
                           Clock &clock, std::string configFolder)
    : m_vault(vault), m_settings(inst), m_status(status), m_prompter(prompter), m_diag(diag), m_clock(clock),
      m_configFolder(std::move(configFolder)) {}

void FileCommands::tell(Text id) {
    m_prompter.tell(std::string(text(m_settings.language, id)));
}

void FileCommands::setTitle(std::string t) {
    m_status.title = std::move(t);
    if (onTitleChanged) onTitleChanged();
}

void FileCommands::setModified(bool value) {
    std::string t = m_status.title;
    markModified(t, value);
    if (t != m_status.title) setTitle(std::move(t));
}

std::string FileCommands::startFolder() const {
    return m_settings.workFolder.empty() ? m_configFolder : m_settings.workFolder;
}

std::string FileCommands::fileForSettings() const {
    std::string name = fileNameForSettings(m_status.title, m_vault.filePath);
    return name.empty() ? m_status.rememberedFile : name;
}

std::optional<std::string> FileCommands::chooseSaveName() {
    // Saving a vault that has a file proposes that very file, so that Enter replaces it and no copy of the same name
    // is left elsewhere.
    const std::string &filePath = m_vault.filePath;
    const std::string folder = filePath.empty() || folderPart(filePath).empty() ? startFolder() : folderPart(filePath);
    const auto name =
        m_prompter.chooseSaveFile(folder, fileNamePart(filePath.empty() ? m_status.lastSaveName : filePath));
    if (name) m_status.lastSaveName = *name;
    return name;
}

void FileCommands::init(bool newVault, const std::function<void()> &readSettings) {
    m_diag.debugEntry("Init", std::string("Start: nieuw=") + (newVault ? "-1" : "0"));
    m_vault.groups = {Group{"Netwerk"}, Group{"Internet"}};
    m_vault.items = {demoItem("Netwerk", "Windows"), demoItem("Internet", "Google")};
    m_vault.filePath.clear();
    m_vault.format = VaultFormat::Sealed;
    m_vault.sealedCost = {};
    if (onContentReplaced) onContentReplaced();
    setTitle(std::string(NewFileTitle));
    if (!newVault && readSettings) readSettings();
    m_diag.logEntry("Init", "Initiated.");
    m_diag.debugEntry("Init", "Klaar");
}

MasterPassword FileCommands::askPassword(bool newPassword, const std::string &path) {
    m_diag.debugEntry("VraagWachtwoord", "Vraag wachtwoord");
    m_diag.debugEntry("VraagWachtwoord", std::string("extern=") + (newPassword ? "-1" : "0"));
    MasterPassword pw;
    const int language = m_settings.language;
    if (newPassword) {
        NewPassword chosen = m_prompter.askNewPassword(m_vault.format == VaultFormat::Sealed);
        pw.S = std::move(chosen.password);
        pw.format = chosen.sealed ? VaultFormat::Sealed : VaultFormat::Zvk;
    } else {
        std::string caption(text(language, Text::InputCaption));
        std::string prompt(text(language, Text::PasswordFor));
        if (!path.empty()) {
            uint8_t allowedByte = 0, leftByte = 0;
            (void)readFileAttempts(path, allowedByte, leftByte);
            m_vault.attemptsAllowed = allowedByte;
            m_vault.attemptsLeft = leftByte;
            // Without a configured number the file's own number of allowed attempts is the total.
            caption = attemptCaption(language, allowedByte, leftByte,
                                     m_settings.attemptLimit > 0 ? m_settings.attemptLimit : allowedByte);
            prompt += fileNamePart(path);
        }
        prompt += ":";
        pw.S = m_prompter.askSecret(caption, prompt);
    }
    if (newPassword || !pw.S.empty()) m_vault.masterPassword = pw.S;
    if (!pw.S.empty()) {
        pw.k = deriveKeys(pw.S.reveal());
        m_diag.debugEntry("VraagWachtwoord", "c1=" + MaskText + ", c2=" + MaskText + ", c3=" + MaskText);
        m_diag.debugEntry("VraagWachtwoord", "gWachtwoord=" + MaskText);
    }
    m_diag.debugEntry("VraagWachtwoord", "Klaar");
    return pw;
}

bool FileCommands::writeVault(const std::string &name, const MasterPassword &pw) {
    // The vault takes the new name only once the file has been written and checked: after a failure the title, the
    // settings and the next save still name the file the vault came from.
    const std::string previousFile = std::exchange(m_vault.filePath, name);
    m_vault.masterPassword = pw.S;
    const AttemptStamp stamp =
        attemptStamp(m_status.bruteForceSwitch, m_settings.bruteForceProtection, m_settings.attemptLimit);
    m_diag.debugEntry("Exporteer", "Coderen: start");
    const Status st = pw.format == VaultFormat::Sealed
                          ? writeSealedVaultFile(m_vault, saveCost(), stamp.attemptsAllowed, stamp.attemptsLeft)
                          : writeVaultFile(m_vault, pw.k, stamp.attemptsAllowed, stamp.attemptsLeft);
    if (!st) {
        m_vault.filePath = previousFile;
        m_diag.debugEntry("Exporteer", "controle is niet OK");
        if (st.error().code == ErrorCode::NotReadBack) {
            tell(Text::SaveFailed);
            tell(Text::SaveFailedTryAgain);
        } else {
            m_prompter.tell(fileErrorText(m_settings.language, st.error()));
        }
        return false;
    }
    m_diag.debugEntry("Exporteer", "controle is OK");
    m_vault.attemptsAllowed = stamp.attemptsAllowed;
    m_vault.attemptsLeft = stamp.attemptsLeft;
    if (pw.format == VaultFormat::Sealed) m_vault.sealedCost = saveCost();
    m_vault.format = pw.format;
    m_status.rememberedFile.clear();
    m_prompter.tell(name + " " + std::string(text(m_settings.language, Text::Saved)));
    setTitle(titleFor(name));
    if (onVaultWritten) onVaultWritten(name);
    return true;
}

SealedCost FileCommands::saveCost() const {
    // The settings may raise the cost; a save never lowers the cost of the file the vault came from.
    const SealedCost &set = m_settings.sealedCost, &file = m_vault.sealedCost, hi = largestSealedCost();
    return {std::min(std::max(set.opsLimit, file.opsLimit), hi.opsLimit),
            std::min(std::max(set.memLimit, file.memLimit), hi.memLimit)};
}

bool FileCommands::askSaveFirst(bool withBackup) {
    if (!isModified(m_status.title)) return true;
    if (!m_prompter.confirm(std::string(text(m_settings.language, Text::ConfirmationCaption)),
                            std::string(text(m_settings.language, Text::SaveChanges))))
        return true;
    // From here on the user asked for a save: anything short of a written vault stops the calling command, which
    // would otherwise throw the changes away.
    const auto name = chooseSaveName();
    if (!name) return false;
    const MasterPassword pw = askPassword(true);
    if (!pw.isValid()) {
        tell(Text::PasswordWrong);
        return false;
    }
    if (withBackup) backupFile(m_vault.filePath, m_settings.makeBackups, m_clock.now(), currentVersion());
    return writeVault(*name, pw);
}

void FileCommands::save() {
    const auto name = chooseSaveName();
    if (!name) return;
    const MasterPassword pw = askPassword(true);
    if (pw.isValid()) {
        // The copy is of the file last opened or saved, before the name changes.
        backupFile(m_vault.filePath, m_settings.makeBackups, m_clock.now(), currentVersion());
        writeVault(*name, pw);
    } else {
        tell(Text::PasswordWrong);
    }
    m_diag.logEntry("BestandBewaar", "Saved.");
}

void FileCommands::newVault() {
    if (!askSaveFirst(false)) return;
    init(true);
    m_status.rememberedFile.clear();
    m_vault.pin = m_settings.defaultPin;
    m_diag.logEntry("BestandNieuw", "New file created.");
}

bool FileCommands::reportMissing(const std::string &name) {
    std::error_code ec;
    if (std::filesystem::exists(name, ec)) return false;
    m_prompter.tell(fileErrorText(m_settings.language, fail(ErrorCode::FileMissing, name)));
    return true;
}

void FileCommands::openFailed(AttemptCount countdown) {
    tell(Text::NotAVault);
    if (countdown == AttemptCount::Destroyed) tell(Text::FileDestroyed);
    init(true);
}

void FileCommands::readVault(const std::string &name, const Secret &password) {
    // A vault without a PIN of its own gets the installation's, not the PIN of the vault that was open before.
    std::string previousPin = std::exchange(m_vault.pin, m_settings.defaultPin);
    OpenOutcome out = openVault(m_vault, name, password);
    if (out.kind != OpenOutcome::Opened) m_vault.pin = std::move(previousPin);
    switch (out.kind) {
    case OpenOutcome::Failed:
        m_diag.debugEntry("ReadHeader", "Header niet OK");
        // A destroyed file is no vault to come back to.
        if (out.countdown == AttemptCount::Destroyed && m_status.rememberedFile == name)
            m_status.rememberedFile.clear();
        openFailed(out.countdown);
        return;
    case OpenOutcome::FileError:
        // The file cannot be read or is damaged although the password is right: nothing is counted and the vault
        // in memory stays as it was.
        m_prompter.tell(fileErrorText(m_settings.language, out.error));
        return;
    case OpenOutcome::Damaged:
        m_prompter.tell(damagedLengthText(m_settings.language, name, out.lengthDifference));
        return;
    case OpenOutcome::Opened:
        break;
    }
    m_status.rememberedFile.clear();
    m_diag.debugEntry("ReadHeader", "Header OK");
    m_diag.debugEntry("Importeer", "Groepen=" + std::to_string(m_vault.groups.size()) +
                                       ", Items=" + std::to_string(m_vault.items.size()));
    if (onContentReplaced) onContentReplaced();
    setTitle(titleFor(name));
    for (const auto &m : out.notices)
        m_prompter.tell(readNoticeText(m_settings.language, m));
    if (out.olderVersion) {
        if (m_settings.messageLevel > 0)
            m_prompter.tell(std::string(text(m_settings.language, Text::OlderVersionSaved)) + "\n" +
                            std::string(text(m_settings.language, Text::SaveInThisVersion)));
        setModified(true);
    }
}

bool FileCommands::open() {
    if (!askSaveFirst(true)) return false;
    const auto name = m_prompter.chooseOpenFile(startFolder(), fileNamePart(m_status.lastOpenName));
    if (!name) return true;
    m_status.lastOpenName = *name;
    // The chosen name becomes filePath only once the file is read: after a cancelled prompt a later save must not
    // back up or propose a file the user did not open.
    if (!reportMissing(*name)) {
        if (const MasterPassword pw = askPassword(false, *name); pw.isValid())
            readVault(*name, pw.S);
        else
            tell(Text::PasswordWrong);
    }
    m_diag.logEntry("BestandOpen", "File opened.");
    return true;
}

void FileCommands::openOldVersion() {
    tell(Text::OldVersionOnly);
    if (!m_prompter.confirm(std::string(text(m_settings.language, Text::OpenOldVersionCaption)),
                            std::string(text(m_settings.language, Text::OpenOldVersionQuestion))))
        return;
    m_vault.oldVersionMode = true;
    const bool goOn = open();
    m_vault.oldVersionMode = false;
    if (goOn) save();
}

void FileCommands::reopenAtStart(const std::string &name) {
    // As in Open, the name becomes filePath only once the file is read; until then the demonstration vault has none.
    // The settings keep naming it all the same: a mistyped password or a drive not yet mounted must not make the
    // next start forget the user's vault.
    m_vault.filePath.clear();
    m_status.rememberedFile = name;
    // A vault moved away since the last run: one message naming it, and no password is asked for it.
    if (reportMissing(name)) return;
    m_diag.debugEntry("LeesIni", "voor VraagWachtwoord");
    const MasterPassword pw = askPassword(false, name);
    m_diag.debugEntry("LeesIni", "na VraagWachtwoord");
    if (pw.isValid()) {
        m_diag.debugEntry("LeesIni", "voor VanBestand");
        readVault(name, pw.S);
        m_diag.debugEntry("LeesIni", "na VanBestand");
    } else {
        m_diag.debugEntry("LeesIni", "voor ShowMessage");
        tell(Text::PasswordWrong);
        m_diag.debugEntry("LeesIni", "na ShowMessage");
    }
}

} // namespace rv
