/*
 * Plays a login for the item in the editor and tells the user how it ended. The run reads the
 * form's values, checks that a login can start, and may ask first on a double-click. It then runs
 * a LoginRun with a trace into the program's diagnostics. While the run lasts, m_running and the
 * onRunning hook mark it as busy. After the run, tellOutcome turns the outcome into a message.
 */
#include "app/LoginCommand.h"

#include "app/TextTable.h"

#include <algorithm>

namespace rv {

namespace {

// The login's log line and trace go to the program's log and debug files.
class DiagnosticsTrace : public LoginTrace {
public:
    // Holds a reference only, so it must not outlive the Diagnostics; login keeps it on the stack
    // for one run.
    explicit DiagnosticsTrace(Diagnostics &diagnostics) : m_diagnostics(diagnostics) {}
    // Reads the debugging flag on each call, so a change during a run takes effect at once.
    bool tracing() const override { return m_diagnostics.debugging; }
    void trace(std::string_view origin, std::string_view line) override { m_diagnostics.debugEntry(origin, line); }
    void log(std::string_view origin, std::string_view line) override { m_diagnostics.logEntry(origin, line); }

private:
    Diagnostics &m_diagnostics;
};

} // namespace

LoginCommand::LoginCommand(const LoginPorts &ports, ClipboardPort &clipboard, HttpClient *http,
                           const Settings &settings, Diagnostics &diagnostics, Prompter &prompter)
    : m_ports(ports), m_clipboard(clipboard), m_http(http), m_settings(settings), m_diagnostics(diagnostics),
      m_prompter(prompter) {}

std::string LoginCommand::text(Text id) const {
    return std::string(rv::text(m_settings.language, id));
}

void LoginCommand::login(LoginTrigger trigger) {
    // A second request while a run is on, or one before setForm gave a form, does nothing.
    if (m_running || !m_form) return;
    const LoginValues values = m_form->loginValues();
    if (values.address.empty()) return;
    if (!available()) {
        m_prompter.tell(text(Text::LoginNeedsX11));
        return;
    }
    // Asks only on a double-click at message level 2 or higher; "No", Escape or closing the box
    // end the login untouched.
    if (trigger == LoginTrigger::DoubleClick && m_settings.messageLevel > 1 &&
        !m_prompter.confirm(text(Text::ConfirmationCaption), text(Text::WantLogin)))
        return;

    // Stealth mode pastes instead of typing; decided once per run.
    const LoginOptions options{std::chrono::milliseconds(std::max(m_settings.defaultPause, 0)),
                               m_settings.stealthMode > 0};
    DiagnosticsTrace trace(m_diagnostics);
    // The run's pause is defaultPause clamped to at least zero, so a setting of -20 gives 0 ms;
    // stealth is on for any stealthMode above 0.
    LoginRun run(m_ports, m_clipboard, m_http, &trace, options);
    LoginOutcome outcome;
    {
        // A scoped guard clears m_running and tells onRunning(false) even when the run throws, and
        // it ends before tellOutcome, so the window takes input again before any message box.
        struct Running {
            LoginCommand &command;
            explicit Running(LoginCommand &c) : command(c) {
                command.m_running = true;
                if (command.onRunning) command.onRunning(true);
            }
            ~Running() {
                command.m_running = false;
                if (command.onRunning) command.onRunning(false);
            }
        } running(*this);
        // An empty sequence field picks the standard login; any sequence text goes to the sequence
        // parser.
        outcome = values.sequence.empty() ? run.standardLogin(values) : run.sequenceLogin(values);
    }
    tellOutcome(outcome);
}

void LoginCommand::tellOutcome(const LoginOutcome &o) {
    const int language = m_settings.language;
    // The position is turned into text once, for whichever message needs it.
    const std::string at = std::to_string(o.position);
    switch (o.kind) {
    case LoginOutcome::Kind::Done:
        return;
    case LoginOutcome::Kind::Unreachable:
    // A sequence that does not start with a URL gets the same wording as an unreachable one.
    case LoginOutcome::Kind::NoUrlFirst:
        m_prompter.tell(text(Text::UrlUnreachable));
        return;
    case LoginOutcome::Kind::Malformed: {
        // Dereferences o.fault without a check, so a Malformed outcome must carry a fault.
        const SequenceFault &f = *o.fault;
        if (f.kind == SequenceFault::Kind::Unclosed) {
            const std::string open(1, f.opening);
            // The closing sign follows the opening one: '<' gives ">", '[' gives "]", and any
            // other opening, such as '{', gives "}".
            const std::string close = f.opening == '<' ? ">" : f.opening == '[' ? "]" : "}";
            m_prompter.tell(formatText(language, Text::SequenceUnclosed, {at, open, close}));
        } else {
            // Of the remaining faults, UnknownField has its own text and every other kind is
            // reported as stray text.
            m_prompter.tell(formatText(language,
                                       f.kind == SequenceFault::Kind::UnknownField ? Text::SequenceUnknownField
                                                                                   : Text::SequenceStrayText,
                                       {at}));
        }
        return;
    }
    case LoginOutcome::Kind::BadCount:
        m_prompter.tell(formatText(language, Text::LoginBadCount, {o.token, at}));
        return;
    case LoginOutcome::Kind::BadCoordinate:
        m_prompter.tell(formatText(language, Text::LoginBadCoordinate, {o.token, at}));
        return;
    case LoginOutcome::Kind::BadPause:
        m_prompter.tell(formatText(language, Text::LoginBadPause, {o.token, at}));
        return;
    case LoginOutcome::Kind::WindowGone:
        m_prompter.tell(text(Text::LoginWindowGone));
        return;
    case LoginOutcome::Kind::InputFailed:
        m_prompter.tell(formatText(language, Text::LoginInputFailed, {o.detail}));
        return;
    case LoginOutcome::Kind::BrowserFailed:
        m_prompter.tell(formatText(language, Text::LoginBrowserFailed, {o.detail}));
        return;
    }
}

} // namespace rv
