#include "app/Application.h"

#include "app/CommandLine.h"
#include "app/Messages.h"
#include "app/SettingsEditor.h"
#include "app/TextTable.h"

#include <QDir>
#include <QFile>

namespace rv {

Application::Application(const AppPorts &ports, Prompter &prompter)
    : m_settingsHttp(ports.http ? std::optional<SettingsHttpClient>(std::in_place, *ports.http, settings)
                                : std::nullopt),
      diagnostics(ports.configFolder), clipboardTimer(ports.clipboard, ports.clock),
      files(vault, settings, session, prompter, diagnostics, ports.clock, ports.configFolder),
      login(ports.login, ports.clipboard, http(), settings, diagnostics, prompter),
      safeMail(settings, session, prompter, ports.clock, ports.mail), m_store(ports.store), m_clock(ports.clock),
      m_clipboard(ports.clipboard), m_prompter(prompter), m_configFolder(ports.configFolder),
      m_arguments(ports.arguments) {
    diagnostics.onWriteError = [this](const std::string &error) { m_prompter.tell(error); };
    files.onVaultWritten = [this](const std::string &path) { safeMail.mailSavedVault(path); };
    QDir().mkpath(QString::fromStdString(m_configFolder));
    removeSfFile();
    m_oldVersionMode = hasSwitch(m_arguments, "voor23");
}

std::string Application::settingsPath() const {
    return m_configFolder + "/Rudavadu.cfg";
}

void Application::removeSfFile() {
    QFile::remove(QString::fromStdString(m_configFolder + "/sf"));
}

void Application::startUp() {
    diagnostics.logging = hasSwitch(m_arguments, "log");
    diagnostics.debugging = hasSwitch(m_arguments, "debug");
    if (hasSwitch(m_arguments, "clear")) {
        diagnostics.debugEntry("clear", "");
        diagnostics.logEntry("clear", "");
    }
    diagnostics.debugEntry("FormActivate", "Activeren");

    settings = defaultSettings(m_clock.now().date());
    settings.language = C_NL;
    vault.oldVersionMode = false;
    vault.pin = settings.defaultPin;
    session.bruteForceSwitch = false;
    settings.makeBackups = true;
    if (onSettingsApplied) onSettingsApplied();

    // The demonstration vault, then the settings file and the vault it names.
    files.init(false, [this] { readSettings(); });

    if (settings.messageLevel > 0 && m_oldVersionMode) {
        // Told in both languages.
        m_prompter.tell(std::string(text(C_NL, Text::OldFilesNotice)));
        m_prompter.tell(std::string(text(C_UK, Text::OldFilesNotice)));
    }
    diagnostics.logEntry("Activate", "Activated.");
    diagnostics.debugEntry("FormActivate", "Klaar");
    m_started = true;
}

void Application::readSettings() {
    const auto out = rv::readSettings(settingsPath(), settings, m_store, m_clock.now().date());
    m_settingsRead = true;
    if (out.error) m_prompter.tell(fileErrorText(settings.language, *out.error));
    // Until the next save restores them, a vault holds the configured number of attempts.
    vault.attemptsLeft = settings.attemptLimit;
    session.bruteForceSwitch = settings.bruteForceProtection;
    // The vault on screen has no PIN of its own: it takes the installation's.
    vault.pin = settings.defaultPin;
    if (onSettingsApplied) onSettingsApplied();
    if (!settings.lastFile.empty()) files.reopenAtStart(settings.lastFile);
}

bool Application::close() {
    if (!files.askSaveFirst(false)) return false;
    // A copied password does not outlive the program on the clipboard (nor in a clipboard manager that takes over
    // the clipboard at exit).
    clipboardTimer.clearNow();
    writeSettings();
    removeSfFile();
    diagnostics.logEntry("CloseQuery", "Closed.");
    return true;
}

void Application::commitSettings(const Settings &pending) {
    takePendingSettings(settings, pending);
    if (onSettingsCommitted) onSettingsCommitted();
    writeSettings();
}

void Application::writeSettings() {
    // Settings that were never read are not written: they would replace the user's with the defaults.
    if (!m_started) return;
    settings.lastFile = files.fileForSettings();
    const Status st = rv::writeSettings(settingsPath(), settings, m_store);
    if (!st) m_prompter.tell(fileErrorText(settings.language, st.error()));
}

} // namespace rv
