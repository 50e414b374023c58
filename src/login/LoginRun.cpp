/*
 * Plays a login into a browser. It first checks that the address answers over HTTP and opens it. A
 * standard login then types or pastes the user name, Tab, the password and Enter. A sequence login
 * instead replays parsed key, click, pause and field commands. Every step returns a LoginOutcome,
 * and the first one that is not Done ends the run and is handed back. Each entry point first sets
 * m_origin, the source name of trace lines, and m_target. A sequence then sets m_target to the
 * window that was active after opening, and typing, pasting and key commands reactivate it first.
 */
#include "login/LoginRun.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace rv {

namespace {

using namespace std::chrono_literals;

// Wait after every press of a sequence's key command, before the next repetition or command.
constexpr auto AfterKeyPress = 200ms;
// A run takes no input and cannot be stopped: a count beyond this (20 s of presses) is refused, not played for hours.
constexpr int MaxRepeat = 100;
// Given to every left click a sequence plays.
constexpr auto ClickHold = 25ms;
constexpr VirtualKey TabKey = 9;
constexpr VirtualKey EnterKey = 13;
constexpr VirtualKey PasteKey = 'V'; // with Control: paste
// What traces show in place of the password.
constexpr std::string_view Masked = "***";

// ASCII letters only; any other byte, UTF-8 included, is returned unchanged.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only space characters are removed; a tab or line break stays and makes the number invalid.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// A whole number as a count or a coordinate is written: spaces around it allowed, an optional sign.
std::optional<int> wholeNumber(std::string_view s) {
    s = trimmed(s);
    // std::from_chars takes a leading '-' but not '+', so a '+' is dropped first; a space after it
    // is then refused ("+ 5" fails, " +5 " gives 5).
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Trailing text ("12ab") or a value out of int range gives no number.
    if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// A number of seconds with "." as the decimal separator whatever the locale; not negative.
std::optional<double> seconds(std::string_view s) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double value = 0;
    // std::from_chars does not depend on the locale, so "1,5" stops at the comma and is refused.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // std::from_chars accepts "inf" and "nan", which the isfinite test turns away.
    if (s.empty() || error != std::errc() || end != s.data() + s.size() || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

// Seconds as the count of milliseconds a pause waits: truncated, and held in 16 bits (70 s waits 4,464 ms).
std::chrono::milliseconds pauseLength(double s) {
    // For example, 1.2345 s gives 1234.5, which is truncated to 1234 ms; 65.536 s gives 65536 and
    // wraps to 0 ms.
    const double ms = std::fmod(std::trunc(s * 1000), 65536.0);
    return std::chrono::milliseconds(static_cast<std::uint16_t>(ms));
}

// The code points of a UTF-8 text; a byte that begins no valid character stands for U+FFFD.
template <typename F> void forEachCharacter(std::string_view s, F &&f) {
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4,
    // and anything else is 0. Then the length must fit in s and each following byte must start
    // with 10. For example, C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = U+00E9.
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= s.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            valid = (n & 0xC0) == 0x80;
            c = (c << 6) | (n & 0x3F);
        }
        // Only one byte is skipped, so the bytes after a broken start are read again as possible
        // starts.
        if (!valid) {
            f(U'\uFFFD');
            ++i;
            continue;
        }
        f(c);
        i += static_cast<std::size_t>(length);
    }
}

// Encodes one code point for the trace of a typed character; U+FFFD takes the three-byte branch.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The form in which traces show a flag: "-1" for set and "0" for clear.
const char *flag(bool b) {
    return b ? "-1" : "0";
}

// The value a command carries as the trace shows it: "***" for the password.
std::string tracedValue(const SequenceCommand &command, const LoginValues &values) {
    // Key and pause commands carry no value and trace an empty string; the Password case falls
    // through to Masked.
    if (command.kind != SequenceCommand::Kind::Field) return {};
    switch (command.field) {
    case SequenceField::Url:
        return values.address;
    case SequenceField::UserName:
        return values.userName;
    case SequenceField::Extra:
        return values.extra;
    case SequenceField::Password:
        break;
    }
    return std::string(Masked);
}

// The default outcome, which every caller tests as Kind::Done before going on.
LoginOutcome done() {
    return {};
}

// For a command whose argument cannot be used; the outcome points at that command's position and
// token in the sequence.
LoginOutcome stopped(LoginOutcome::Kind kind, const SequenceCommand &at) {
    LoginOutcome out;
    out.kind = kind;
    out.position = at.position;
    out.token = at.token;
    return out;
}

// For a failure that belongs to no sequence position; detail carries the error text of the port
// that failed.
LoginOutcome failed(LoginOutcome::Kind kind, std::string detail) {
    LoginOutcome out;
    out.kind = kind;
    out.detail = std::move(detail);
    return out;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

bool isAddress(std::string_view s) {
    if (s.size() < 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (upper(s[i]) != "HTTP"[i]) return false;
    return true;
}

} // namespace

HttpRequest reachabilityRequest(std::string_view address) {
    std::string lower(address);
    for (char &c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    HttpRequest request;
    request.url = startsWith(lower, "http://") || startsWith(lower, "https://") ? std::string(address)
                                                                                : "http://" + std::string(address);
    request.userAgent = "InetURL:/1.0";
    request.followRedirects = true;
    request.noCache = true;
    // These limits bound how long a login waits before anything is opened or typed.
    request.connectTimeout = 5s;
    request.totalTimeout = 10s;
    return request;
}

bool isReachable(HttpClient *http, std::string_view address) {
    // Without a client every address counts as unreachable, so both logins stop before opening the
    // browser.
    if (!http) return false;
    const auto response = http->get(reachabilityRequest(address));
    // With redirects followed, only a final status of 200 or 302 counts; 404 or 500 fails the
    // login.
    return response.ok() && (response->status == 200 || response->status == 302);
}

// The injector, windows, sleeper and browser pointers are dereferenced and so must be non-null and
// outlive the run; http and trace may be null.
LoginRun::LoginRun(const LoginPorts &ports, ClipboardPort &clipboard, HttpClient *http, LoginTrace *trace,
                   LoginOptions options)
    : m_input(*ports.injector), m_windows(*ports.windows), m_sleeper(*ports.sleeper), m_browser(*ports.browser),
      m_clipboard(clipboard), m_http(http), m_trace(trace), m_options(options) {}

void LoginRun::trace(std::string_view origin, const std::string &line) {
    if (tracing()) m_trace->trace(origin, line);
}

LoginOutcome LoginRun::sequenceLogin(const LoginValues &values) {
    m_origin = "LoginSequence";
    m_target = 0;
    if (tracing()) {
        trace(m_origin, "Sequence = " + values.sequence);
        trace(m_origin, "URL = " + values.address);
        trace(m_origin, "UName = " + values.userName);
        trace(m_origin, "Extra = " + values.extra);
        trace(m_origin, "Pwd = ***");
    }
    // A malformed sequence is reported with the parser's fault and its position, before any
    // network or browser use.
    const ParsedSequence parsed = parseSequence(values.sequence);
    if (parsed.fault) {
        LoginOutcome out;
        out.kind = LoginOutcome::Kind::Malformed;
        out.fault = parsed.fault;
        out.position = parsed.fault->position;
        return out;
    }
    const auto &commands = parsed.commands;
    // The first command must be the URL field, because it is carried out by opening the address
    // rather than typing it.
    if (commands.empty() || commands.front().kind != SequenceCommand::Kind::Field ||
        commands.front().field != SequenceField::Url)
        return failed(LoginOutcome::Kind::NoUrlFirst, {});
    if (!isReachable(m_http, values.address)) return failed(LoginOutcome::Kind::Unreachable, {});

    if (LoginOutcome o = openAddress(values.address); o.kind != LoginOutcome::Kind::Done) return o;
    m_sleeper.sleep(m_options.defaultPause);
    // The window active after the pause is taken as the browser; 0 leaves activation a no-op and
    // makes relative clicks fail.
    m_target = m_windows.activeWindow();
    if (m_target != 0) {
        // A window that cannot be maximised is only traced; the run goes on.
        if (const Status shown = m_windows.showMaximised(m_target); !shown)
            trace(m_origin, "showMaximised: " + shown.error().detail);
    }
    // Starts at 1 because command 0, the URL, was carried out by opening it; trace numbers match
    // the command indexes.
    for (std::size_t i = 1; i < commands.size(); ++i) {
        if (tracing()) {
            trace(m_origin,
                  "Opdracht " + std::to_string(i) + ": " + commandText(commands[i], tracedValue(commands[i], values)));
        }
        if (LoginOutcome o = play(commands[i], values); o.kind != LoginOutcome::Kind::Done) return o;
    }
    // Written whenever m_trace is set, without the tracing() test that the trace lines use.
    if (m_trace) m_trace->log("LoginSequence", "Sequence login.");
    return done();
}

LoginOutcome LoginRun::standardLogin(const LoginValues &values) {
    m_origin = "Login";
    // m_target stays 0 for the whole standard login, so its keys go to whichever window is active.
    m_target = 0;
    if (!isReachable(m_http, values.address)) return failed(LoginOutcome::Kind::Unreachable, {});
    if (LoginOutcome o = openAddress(values.address); o.kind != LoginOutcome::Kind::Done) return o;
    m_sleeper.sleep(m_options.defaultPause);
    // In paste mode the user name is pasted even when empty, as the password is.
    LoginOutcome o = m_options.pasteMode ? pasteValue(values.userName, false) : typeValue(values.userName, false);
    // Each step runs only while every earlier one succeeded, so the first failure is the outcome
    // returned.
    if (o.kind == LoginOutcome::Kind::Done) o = pressKey(TabKey, {});
    if (o.kind == LoginOutcome::Kind::Done)
        o = m_options.pasteMode ? pasteValue(values.password.reveal(), true)
                                : typeValue(values.password.reveal(), true);
    if (o.kind == LoginOutcome::Kind::Done) o = pressKey(EnterKey, {});
    if (o.kind == LoginOutcome::Kind::Done && m_trace) m_trace->log("Login", "Standard login.");
    return o;
}

LoginOutcome LoginRun::openAddress(const std::string &address) {
    if (const Status opened = m_browser.open(address); !opened)
        return failed(LoginOutcome::Kind::BrowserFailed, opened.error().detail);
    return done();
}

LoginOutcome LoginRun::play(const SequenceCommand &command, const LoginValues &values) {
    switch (command.kind) {
    case SequenceCommand::Kind::Key:
        return playKey(command);
    case SequenceCommand::Kind::Pause:
        return playPause(command);
    case SequenceCommand::Kind::Field:
        break;
    }
    // A Url field later in a sequence types the address; only the first command opens it.
    switch (command.field) {
    case SequenceField::Url:
        return enterValue(values.address, false);
    case SequenceField::UserName:
        return enterValue(values.userName, false);
    case SequenceField::Password:
        return enterValue(values.password.reveal(), true);
    case SequenceField::Extra:
        break;
    }
    // An Extra that is an address is opened, not typed.
    if (isAddress(values.extra)) return openAddress(values.extra);
    return enterValue(values.extra, false);
}

LoginOutcome LoginRun::playKey(const SequenceCommand &command) {
    std::string_view argument = command.argument;
    Modifiers modifiers;
    // Each part before a '+' is tested as a modifier name, and unknown parts are ignored. For
    // example, "CTRL+TAB 3" sets control and leaves "TAB 3".
    for (std::size_t plus = argument.find('+'); plus != std::string_view::npos; plus = argument.find('+')) {
        const std::string_view name = argument.substr(0, plus);
        if (name == "CTRL") modifiers.control = true;
        if (name == "SHIFT") modifiers.shift = true;
        if (name == "ALT") modifiers.alt = true;
        argument.remove_prefix(plus + 1);
    }
    // Clicks take their modifiers too, as in "CTRL+MOUSE LEFT ABS(10,20)".
    if (startsWith(argument, "MOUSE")) return playClick(command, argument, modifiers);

    std::string_view name = argument;
    int count = 1;
    if (const std::size_t space = argument.find(' '); space != std::string_view::npos) {
        name = argument.substr(0, space);
        const auto n = wholeNumber(argument.substr(space + 1));
        // Only counts above MaxRepeat are refused; 0 or a negative count passes and presses
        // nothing.
        if (!n || *n > MaxRepeat) return stopped(LoginOutcome::Kind::BadCount, command);
        count = *n;
    }
    if (tracing()) {
        trace(m_origin, "Aantal = " + std::to_string(count));
        trace(m_origin, "K: " + std::string(name));
    }
    const auto key = keyByName(name);
    if (!key) return done(); // an unknown key presses nothing, not even its modifiers
    for (int i = 0; i < count; ++i) {
        // The target is activated again before every repetition, not once per command.
        if (LoginOutcome o = activateTarget(); o.kind != LoginOutcome::Kind::Done) return o;
        if (LoginOutcome o = pressKey(*key, modifiers); o.kind != LoginOutcome::Kind::Done) return o;
        m_sleeper.sleep(AfterKeyPress);
    }
    return done();
}

LoginOutcome LoginRun::playClick(const SequenceCommand &command, std::string_view argument, Modifiers modifiers) {
    // ABS coordinates are screen points; REL ones are relative to the target window's client area.
    const bool absolute = startsWith(argument, "MOUSE LEFT ABS");
    if (!absolute && !startsWith(argument, "MOUSE LEFT REL")) return done(); // right clicks and the like: nothing
    const std::size_t open = argument.find('(');
    const std::size_t comma = open == std::string_view::npos ? open : argument.find(',', open);
    const std::size_t close = comma == std::string_view::npos ? comma : argument.find(')', comma);
    // '(', ',' and ')' must occur in that order; if any is missing, close is npos.
    if (close == std::string_view::npos) return stopped(LoginOutcome::Kind::BadCoordinate, command);
    // wholeNumber trims spaces, so "( 10 , 20 )" is read as 10 and 20.
    const auto x = wholeNumber(argument.substr(open + 1, comma - open - 1));
    const auto y = wholeNumber(argument.substr(comma + 1, close - comma - 1));
    if (!x || !y) return stopped(LoginOutcome::Kind::BadCoordinate, command);
    trace(m_origin, "X=" + std::to_string(*x) + "; Y=" + std::to_string(*y));
    ScreenPoint at{*x, *y};
    if (!absolute) {
        // Without a target there is nothing to convert from, which is reported like a vanished
        // window.
        const auto screen = m_target ? m_windows.clientToScreen(m_target, at) : std::nullopt;
        if (!screen) return failed(LoginOutcome::Kind::WindowGone, {});
        at = *screen;
        trace(m_origin, "Xn=" + std::to_string(at.x) + "; Yn=" + std::to_string(at.y));
    }
    if (const Status clicked = m_input.leftClick(at, modifiers, ClickHold); !clicked)
        return failed(LoginOutcome::Kind::InputFailed, clicked.error().detail);
    return done();
}

LoginOutcome LoginRun::playPause(const SequenceCommand &command) {
    const auto s = seconds(command.argument);
    if (!s) return stopped(LoginOutcome::Kind::BadPause, command);
    // "1.5" waits 1500 ms; pauses are not bound by MaxRepeat but wrap at 65536 ms.
    const auto length = pauseLength(*s);
    trace(m_origin, "P: Sleep(" + std::to_string(length.count()) + ")");
    m_sleeper.sleep(length);
    return done();
}

LoginOutcome LoginRun::enterValue(const std::string &value, bool secret) {
    // Empty fields are skipped in both modes, unlike the standard login's paste of an empty user
    // name.
    if (value.empty()) return done();
    return m_options.pasteMode ? pasteValue(value, secret) : typeValue(value, secret);
}

LoginOutcome LoginRun::pasteValue(const std::string &value, bool secret) {
    trace(m_origin, "F: " + (secret ? std::string(Masked) : value));
    // A login's values stay out of clipboard managers, and out of the clipboard once pasted, whatever happens.
    m_clipboard.setText(value, true);
    // A failed activation skips the paste key and the wait, but the clipboard is still emptied
    // below.
    LoginOutcome o = activateTarget();
    if (o.kind == LoginOutcome::Kind::Done) o = pressKey(PasteKey, {.control = true});
    // The target fetches the text from us while we wait: the wait must go on serving the clipboard.
    if (o.kind == LoginOutcome::Kind::Done) m_sleeper.sleep(m_options.defaultPause);
    // Runs on every path, so no failure leaves the value on the clipboard.
    m_clipboard.setText(std::string(), false);
    return o;
}

LoginOutcome LoginRun::typeValue(const std::string &value, bool secret) {
    // Activation happens once before the whole value, not before each character.
    if (LoginOutcome o = activateTarget(); o.kind != LoginOutcome::Kind::Done) return o;
    LoginOutcome out;
    forEachCharacter(value, [&](char32_t c) {
        // forEachCharacter cannot be stopped, so after the first failed character the rest are
        // passed over here.
        if (out.kind != LoginOutcome::Kind::Done) return;
        if (tracing()) {
            trace(m_origin, "F: " + (secret ? std::string(Masked) : utf8(c)));
            trace("SendKey", "Shift = " + (secret ? std::string(Masked) : std::string(flag(inShift(c)))));
        }
        if (const Status typed = m_input.typeCharacter(c); !typed)
            out = failed(LoginOutcome::Kind::InputFailed, typed.error().detail);
    });
    return out;
}

LoginOutcome LoginRun::pressKey(VirtualKey key, Modifiers modifiers) {
    if (tracing()) {
        // Only the key's low byte is traced.
        trace("SendKey", "VK = " + std::to_string(key & 0xFF));
        trace("SendKey", std::string("Ctrl = ") + flag(modifiers.control));
        trace("SendKey", std::string("Alt = ") + flag(modifiers.alt));
        trace("SendKey", std::string("Shift = ") + flag(modifiers.shift));
    }
    if (const Status pressed = m_input.pressKey(key, modifiers); !pressed)
        return failed(LoginOutcome::Kind::InputFailed, pressed.error().detail);
    return done();
}

LoginOutcome LoginRun::activateTarget() {
    // With no target (standard login, or no active window after opening) keys go wherever focus
    // already is.
    if (m_target == 0) return done();
    // Keys meant for the browser must not land in whatever window took its place.
    if (const Status active = m_windows.activate(m_target); !active)
        return failed(LoginOutcome::Kind::WindowGone, active.error().detail);
    return done();
}

} // namespace rv
