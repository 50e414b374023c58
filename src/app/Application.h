#pragma once

#include "app/ClipboardTimer.h"
#include "app/Diagnostics.h"
#include "app/FileCommands.h"
#include "app/LoginCommand.h"
#include "app/Prompter.h"
#include "app/SafeMailer.h"
#include "app/Settings.h"
#include "app/SettingsHttpClient.h"
#include "platform/ClipboardPort.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/MailSender.h"
#include "platform/SecretStore.h"
#include "vault/Vault.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rv {

// What the program gets from its composition root.
struct AppPorts {
    SecretStore &store;
    Clock &clock;
    ClipboardPort &clipboard;
    std::string configFolder;           // the configuration folder (created at start)
    std::vector<std::string> arguments; // the command line
    Prompter *prompter = nullptr;       // scripted answers in tests; the window's own dialogs otherwise
    HttpClient *http = nullptr;         // the breach service and the login's address check; none: every check
                                        // ends "not tested", every address counts as unreachable
    MailSender *mail = nullptr;         // mails saved vaults to the safe; none: every such mail fails
    LoginPorts login{};                 // synthetic input, windows, waits, browser; incomplete: no login
};

// Everything the program holds while it runs, and its start-up and close sequences. The windows show this state
// and call the file commands; they learn of changes through the hooks.
class Application {
public:
    Application(const AppPorts &ports, Prompter &prompter);

    Vault vault;
    Settings settings;

private:
    // The program's HTTP client with the settings' CA bundle; declared here because the commands below use it.
    std::optional<SettingsHttpClient> m_settingsHttp;

public:
    SessionState session;
    Diagnostics diagnostics;
    ClipboardTimer clipboardTimer;
    FileCommands files;
    LoginCommand login;
    SafeMailer safeMail;

    // Called when the settings changed as a whole (defaults at start, the settings file read): the windows take
    // the language, the sort modes and the protection switch from them.
    std::function<void()> onSettingsApplied;
    // Called when the settings window was confirmed, after its values were taken and before the file is written:
    // the windows apply what shows (status panels, lock timers, language).
    std::function<void()> onSettingsCommitted;

    // The start-up sequence, run once when the main window is first on screen so that its prompts stand above it:
    // the -log, -debug and -clear switches, the default settings in Dutch, the demonstration vault, the settings
    // file, the reopen of the last vault, and the notice of the old-version switch.
    void startUp();
    // Whether startUp has run to its end.
    bool isStarted() const { return m_started; }
    // Whether the settings file has been read: until then the language is the start-up default, not the user's.
    bool settingsRead() const { return m_settingsRead; }

    // The close sequence: offers to save a modified vault, then removes a copied password from the clipboard and
    // writes the settings (once). False when the user chose to save and the vault was not saved: the program stays.
    bool close();

    // The settings window's OK: takes the values it edits from pending, lets the windows apply them, and writes the
    // settings file (a failed write is told; the values stay in force for this run).
    void commitSettings(const Settings &pending);

    // The -voor23 switch: File > Open version < 2.3 is offered.
    bool oldVersionMode() const { return m_oldVersionMode; }

    Clock &clock() { return m_clock; }
    ClipboardPort &clipboard() { return m_clipboard; }
    Prompter &prompter() { return m_prompter; }
    HttpClient *http() { return m_settingsHttp ? &*m_settingsHttp : nullptr; }
    const std::string &configFolder() const { return m_configFolder; }
    // The settings file (Rudavadu.cfg in the configuration folder).
    std::string settingsPath() const;

private:
    void readSettings();
    void writeSettings();
    void removeSfFile();

    SecretStore &m_store;
    Clock &m_clock;
    ClipboardPort &m_clipboard;
    Prompter &m_prompter;
    std::string m_configFolder;
    std::vector<std::string> m_arguments;
    bool m_oldVersionMode = false;
    bool m_started = false;
    bool m_settingsRead = false;
};

} // namespace rv
