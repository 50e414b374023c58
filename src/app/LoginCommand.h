#pragma once

#include "app/Diagnostics.h"
#include "app/Prompter.h"
#include "app/Settings.h"
#include "login/LoginRun.h"
#include "platform/ClipboardPort.h"
#include "platform/HttpClient.h"

#include <functional>
#include <string>

namespace rv {

// The item editor as the login sees it: the current texts of its URL, user name, password, extra and login sequence
// fields, edited or not.
class LoginForm {
public:
    virtual ~LoginForm() = default;
    virtual LoginValues loginValues() const = 0;
};

enum class LoginTrigger {
    Command,     // the editor's Login button, the item's context menu
    DoubleClick, // a double-click on the item: asks first from message level 2 up
};

// Logs in with the item shown in the editor: the sequence login when it has a sequence, else the standard login.
// Reasons why nothing was typed, and why a run stopped, are told to the user.
class LoginCommand {
public:
    LoginCommand(const LoginPorts &ports, ClipboardPort &clipboard, HttpClient *http, const Settings &settings,
                 Diagnostics &diagnostics, Prompter &prompter);

    void setForm(LoginForm *form) { m_form = form; }

    // Whether logins can be played here: false without an X11 display.
    bool available() const { return m_ports.complete(); }
    bool running() const { return m_running; }

    // Does nothing while a run is on, and nothing for an empty address.
    void login(LoginTrigger trigger);

    // Told true when a run begins and false when it has ended (after the question, if any, was answered): the
    // window takes no input in between.
    std::function<void(bool running)> onRunning;

private:
    void tellOutcome(const LoginOutcome &outcome);
    std::string text(Text id) const;

    LoginPorts m_ports;
    ClipboardPort &m_clipboard;
    HttpClient *m_http;
    const Settings &m_settings;
    Diagnostics &m_diagnostics;
    Prompter &m_prompter;
    LoginForm *m_form = nullptr;
    bool m_running = false;
};

} // namespace rv
