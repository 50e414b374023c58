#pragma once

#include "base/Secret.h"
#include "login/LoginSequence.h"
#include "platform/Browser.h"
#include "platform/ClipboardPort.h"
#include "platform/HttpClient.h"
#include "platform/InputInjector.h"
#include "platform/Sleeper.h"
#include "platform/WindowSystem.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rv {

// The ports a login plays through. Where there is no X11 display the composition root leaves the injector and the
// window system out, and logins are not offered.
struct LoginPorts {
    InputInjector *injector = nullptr;
    WindowSystem *windows = nullptr;
    Sleeper *sleeper = nullptr;
    Browser *browser = nullptr;
    bool complete() const { return injector && windows && sleeper && browser; }
};

// Where a login writes its line of the activity log and, while debugging, its trace. No line given to it holds a
// character or a key code of the password: "***" stands in their place.
class LoginTrace {
public:
    virtual ~LoginTrace() = default;
    virtual bool tracing() const = 0;
    virtual void trace(std::string_view origin, std::string_view line) = 0;
    virtual void log(std::string_view origin, std::string_view line) = 0;
};

// The texts of the item's fields at the moment the login was asked for.
struct LoginValues {
    std::string address;
    std::string userName;
    std::string extra;
    Secret password;
    std::string sequence; // empty: the standard login
};

struct LoginOptions {
    std::chrono::milliseconds defaultPause{1000}; // after opening the address and after each paste
    bool pasteMode = false;                       // field values go through the clipboard (stealth mode on)
};

// How a run ended. Every kind but Done stops the run where it stands: keys already sent stay sent.
struct LoginOutcome {
    enum class Kind {
        Done,
        Unreachable,   // the address does not answer (nothing was opened or typed)
        NoUrlFirst,    // the sequence does not begin with <URL> (nothing was opened or typed)
        Malformed,     // text outside the token forms, see fault (nothing was opened or typed)
        BadCount,      // a repeat count that is not a whole number up to 100, in token
        BadCoordinate, // a mouse position that is not a pair of whole numbers, in token
        BadPause,      // a pause that is not a number of seconds, in token
        WindowGone,    // the browser window went away: nothing more is typed into whatever replaced it
        InputFailed,   // synthetic input failed (detail)
        BrowserFailed, // the browser did not start (detail)
    };
    Kind kind = Kind::Done;
    std::optional<SequenceFault> fault; // Malformed
    std::size_t position = 0;           // the stopping command's place in the sequence, in characters from 1
    std::string token;                  // the stopping command as written
    std::string detail;                 // what the port said
};

// The request that tells whether an address answers: GET with the user agent "InetURL:/1.0", redirects followed,
// no cached copy, 5 s to connect and 10 s in all. "http://" is put in front of an address without a scheme.
HttpRequest reachabilityRequest(std::string_view address);

// Whether the address answers with status 200 or 302 (after following redirects). False without a client.
bool isReachable(HttpClient *http, std::string_view address);

// One login run: the address checked, opened in the browser, then the standard login or the item's sequence
// played with synthetic input. Pauses go through the sleeper.
class LoginRun {
public:
    LoginRun(const LoginPorts &ports, ClipboardPort &clipboard, HttpClient *http, LoginTrace *trace,
             LoginOptions options);

    // The sequence login: parse, check that it begins with <URL> and that the address answers, open it, take the
    // foreground window as the target, show it maximised and play the commands after the first.
    LoginOutcome sequenceLogin(const LoginValues &values);

    // The standard login: check and open the address, then user name, Tab, password, Enter into whatever window has
    // the focus (no window is looked up).
    LoginOutcome standardLogin(const LoginValues &values);

private:
    LoginOutcome play(const SequenceCommand &command, const LoginValues &values);
    LoginOutcome playKey(const SequenceCommand &command);
    LoginOutcome playClick(const SequenceCommand &command, std::string_view argument, Modifiers modifiers);
    LoginOutcome playPause(const SequenceCommand &command);
    LoginOutcome enterValue(const std::string &value, bool secret);
    LoginOutcome pasteValue(const std::string &value, bool secret);
    LoginOutcome typeValue(const std::string &value, bool secret);
    LoginOutcome pressKey(VirtualKey key, Modifiers modifiers);
    LoginOutcome activateTarget();
    LoginOutcome openAddress(const std::string &address);
    bool tracing() const { return m_trace && m_trace->tracing(); }
    void trace(std::string_view origin, const std::string &line);

    InputInjector &m_input;
    WindowSystem &m_windows;
    Sleeper &m_sleeper;
    Browser &m_browser;
    ClipboardPort &m_clipboard;
    HttpClient *m_http;
    LoginTrace *m_trace;
    LoginOptions m_options;
    WindowId m_target = 0; // the browser window of a sequence login; 0: whatever has the focus
    const char *m_origin = "Login";
};

} // namespace rv
