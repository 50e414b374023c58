/*
 * Runs logins against recording fakes of the input, window, sleep, browser and clipboard ports,
 * which all append to one shared journal. Each test can therefore compare the exact interleaving
 * of opening, maximising, activating, typing, keys, clicks, pauses and clipboard changes. The
 * fixture helpers queue one HTTP 200 answer before each run, because a run checks that the address
 * is reachable before it opens or types anything. The last two tests cover the reachability
 * request and its verdict on their own.
 */
#include "login/LoginRun.h"

#include "fakes/FakeBrowser.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeInputInjector.h"
#include "fakes/FakeSleeper.h"
#include "fakes/FakeWindowSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rv {
namespace {

using namespace test;
using namespace std::chrono_literals;
using Kind = LoginOutcome::Kind;

// Collects the trace and the log as "origin: line".
class RecordingTrace : public LoginTrace {
public:
    // Switched off at the end to show that nothing is traced while the log line is still written.
    bool on = true;
    // Trace and log are kept apart: the log gets one plain line per completed run, while the trace
    // holds the masked details.
    std::vector<std::string> lines;
    std::vector<std::string> logged;
    bool tracing() const override { return on; }
    void trace(std::string_view origin, std::string_view line) override {
        lines.push_back(std::string(origin) + ": " + std::string(line));
    }
    void log(std::string_view origin, std::string_view line) override {
        logged.push_back(std::string(origin) + ": " + std::string(line));
    }
};

// A login run against recording fakes: one journal shows how the calls to the ports interleave.
class LoginRunTest : public ::testing::Test {
protected:
    Journal journal;
    FakeInputInjector input;
    FakeWindowSystem windows;
    FakeSleeper sleeper;
    FakeBrowser browser;
    FakeClipboard clipboard;
    FakeHttpClient http;
    RecordingTrace trace;
    // In order: address, user name, extra, password and sequence. Tests overwrite single members
    // before a run.
    LoginValues values{"bank.example", "an", "x", Secret("p|W"), {}};

    void SetUp() override {
        // The HTTP client is left out; it keeps its requests in its own list, so reachability
        // checks never appear in the journal.
        input.journal = windows.journal = sleeper.journal = browser.journal = clipboard.journal = &journal;
    }

    // Queues exactly one 200 answer so the check passes. The 1000 ms setting shows as "sleep 1000"
    // after the address opens and after every paste.
    LoginOutcome sequence(const std::string &text, bool paste = false) {
        http.answers.push_back(HttpResponse{200, {}});
        values.sequence = text;
        return LoginRun({&input, &windows, &sleeper, &browser}, clipboard, &http, &trace, {1000ms, paste})
            .sequenceLogin(values);
    }
    // The standard login ignores values.sequence, but it still makes the reachability check, hence
    // the queued answer.
    LoginOutcome standard(bool paste = false) {
        http.answers.push_back(HttpResponse{200, {}});
        return LoginRun({&input, &windows, &sleeper, &browser}, clipboard, &http, &trace, {1000ms, paste})
            .standardLogin(values);
    }

    // The journal after the address was opened and the window maximised, without the activations.
    Journal played() const {
        Journal out;
        const auto start = std::find(journal.begin(), journal.end(), "maximise 7");
        if (start == journal.end()) return {"(not started)"};
        // rfind at position 0 is a prefix test, so every "activate" entry is dropped and the rest
        // keeps its order; an unstarted run yields a list no case expects.
        std::copy_if(start + 1, journal.end(), std::back_inserter(out),
                     [](const std::string &l) { return l.rfind("activate", 0) != 0; });
        return out;
    }
};

TEST_F(LoginRunTest, SequenceOpensTheAddressThenPlaysIntoTheBrowserWindow) {
    // The first <URL> opens the address, waits 1000 ms and maximises window 7. Window 7 is then
    // activated before each value and each key, characters are typed one per call, and each key is
    // followed by "sleep 200".
    ASSERT_EQ(sequence("<URL><Username>[TAB]<Password>[ENTER]").kind, Kind::Done);
    EXPECT_EQ(journal, (Journal{"open bank.example", "sleep 1000", "maximise 7", "activate 7", "type a", "type n",
                                "activate 7", "key 9", "sleep 200", "activate 7", "type p", "type |", "type W",
                                "activate 7", "key 13", "sleep 200"}));
    EXPECT_EQ(trace.logged, (std::vector<std::string>{"LoginSequence: Sequence login."}));
    // Checked with a scheme, opened as entered.
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].url, "http://bank.example");
}

// Worked numbers: "{70 s}" is 70000 ms, which in 16 bits becomes 70000 − 65536 = 4464, and
// "{0.0009 s}" is 0.9 ms, truncated to 0. A relative click at (10,20) lands at 110,70, so the
// client area starts at 100,50. A click's count is not repeated, and right and middle clicks play
// nothing.
TEST_F(LoginRunTest, SequenceCommands) {
    const struct {
        const char *sequence;
        Journal played;
    } cases[] = {
        {"<URL>[ctrl+shift+tab 2]", {"key C+S+9", "sleep 200", "key C+S+9", "sleep 200"}},
        {"<URL>[ALT+SHIFT+CTRL+ALT+HOME]", {"key C+A+S+36", "sleep 200"}},
        // Unknown modifiers are dropped; unknown keys press nothing, not even their modifiers; a count below 1 too.
        {"<URL>[WIN+TAB]", {"key 9", "sleep 200"}},
        {"<URL>[CTRL+][A][CTRL+A][TAB 0][TAB -1][]", {}},
        {"<URL>[TAB  3]", {"key 9", "sleep 200", "key 9", "sleep 200", "key 9", "sleep 200"}},
        {"<URL>[ENTER][RETURN][BKSP][BACK][BACKSP][BACKSPACE][ESC][DEL][INS][END][UP][DOWN][LEFT][RIGHT]",
         {"key 13",    "sleep 200", "key 13",    "sleep 200", "key 8",     "sleep 200", "key 8",
          "sleep 200", "key 8",     "sleep 200", "key 8",     "sleep 200", "key 27",    "sleep 200",
          "key 46",    "sleep 200", "key 45",    "sleep 200", "key 35",    "sleep 200", "key 38",
          "sleep 200", "key 40",    "sleep 200", "key 37",    "sleep 200", "key 39",    "sleep 200"}},
        // Pauses: seconds with "." whatever the locale, truncated to milliseconds, held in 16 bits.
        {"<URL>{0.25 s}{10 s}{70 s}{0.0009 s}{ 1.5 s}",
         {"sleep 250", "sleep 10000", "sleep 4464", "sleep 0", "sleep 1500"}},
        // Clicks: absolute, relative to the browser's client area, with modifiers and the recorder's count.
        {"<URL>[MOUSE LEFT ABS (120,340)][MOUSE LEFT REL (10,20)]", {"click 120,340 25ms", "click 110,70 25ms"}},
        {"<URL>[CTRL+MOUSE LEFT REL (10, 20) 2]", {"click 110,70 C 25ms"}},
        {"<URL>[MOUSE RIGHT ABS(5,5)][MOUSE RIGHT REL(5,5)][MOUSE MIDDLE ABS (1,1)]", {}},
        // Fields: a second <URL> types the address; an empty value types nothing.
        {"<URL><URL><Extra>",
         {"type b", "type a", "type n", "type k", "type .", "type e", "type x", "type a", "type m", "type p", "type l",
          "type e", "type x"}},
    };
    // Each sequence() call queues a fresh 200 answer, so every case passes its check.
    for (const auto &c : cases) {
        journal.clear();
        EXPECT_EQ(sequence(c.sequence).kind, Kind::Done) << c.sequence;
        EXPECT_EQ(played(), c.played) << c.sequence;
    }
    // The largest count that is played (one more is refused: see below).
    journal.clear();
    // "[TAB 101]" stops the run as BadCount in a later test.
    EXPECT_EQ(sequence("<URL>[HOME 100]").kind, Kind::Done);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "key 36"), 100);
}

// Only the extra is tested for an address, with its scheme in any case. It is opened with no wait
// or maximise after it, while a password "http" or an extra "htt" is typed.
TEST_F(LoginRunTest, AnExtraThatIsAnAddressIsOpenedNotTyped) {
    values.extra = "HTTPs://second.example/";
    values.password = Secret("http");
    ASSERT_EQ(sequence("<URL><Extra><Password>").kind, Kind::Done);
    EXPECT_EQ(played(), (Journal{"open HTTPs://second.example/", "type h", "type t", "type t", "type p"}));

    values.extra = "htt";
    journal.clear();
    ASSERT_EQ(sequence("<URL><Extra>").kind, Kind::Done);
    EXPECT_EQ(played(), (Journal{"type h", "type t", "type t"}));
}

// Five code points of one to four UTF-8 bytes each give five "type" entries and five injector
// calls, so no character is split.
TEST_F(LoginRunTest, CharactersBeyondAsciiAreTypedWhole) {
    values.userName = "zoë€😀";
    ASSERT_EQ(sequence("<URL><Username>").kind, Kind::Done);
    EXPECT_EQ(played().size(), 5u);
    EXPECT_EQ(played()[2], "type ë");
    EXPECT_EQ(played()[3], "type €");
    EXPECT_EQ(input.calls, 5);
}

// In paste mode each value goes to the clipboard marked secret, Ctrl+V (86) is pressed, and the
// run waits 1000 ms before clearing the clipboard as plain. Keys keep their "sleep 200".
TEST_F(LoginRunTest, PasteModePastesEveryValueAndEmptiesTheClipboard) {
    values.extra = "7";
    ASSERT_EQ(sequence("<URL><Username>[TAB]<Password><Extra>[ENTER]", true).kind, Kind::Done);
    EXPECT_EQ(played(), (Journal{"clip 'an' secret", "key C+86", "sleep 1000", "clip '' plain", "key 9", "sleep 200",
                                 "clip 'p|W' secret", "key C+86", "sleep 1000", "clip '' plain", "clip '7' secret",
                                 "key C+86", "sleep 1000", "clip '' plain", "key 13", "sleep 200"}));
    EXPECT_EQ(clipboard.content, "");
}

// The standard login opens and waits, then sends user name, Tab (9), password and Enter (13) to
// the focus, with no maximise, activation or pause between keys.
TEST_F(LoginRunTest, StandardLoginTypesIntoWhateverHasTheFocus) {
    ASSERT_EQ(standard().kind, Kind::Done);
    EXPECT_EQ(journal, (Journal{"open bank.example", "sleep 1000", "type a", "type n", "key 9", "type p", "type |",
                                "type W", "key 13"}));
    EXPECT_EQ(trace.logged, (std::vector<std::string>{"Login: Standard login."}));

    journal.clear();
    // An empty user name in paste mode still puts an empty secret on the clipboard and presses
    // Ctrl+V.
    values.userName.clear();
    ASSERT_EQ(standard(true).kind, Kind::Done);
    EXPECT_EQ(journal,
              (Journal{"open bank.example", "sleep 1000", "clip '' secret", "key C+86", "sleep 1000", "clip '' plain",
                       "key 9", "clip 'p|W' secret", "key C+86", "sleep 1000", "clip '' plain", "key 13"}));
}

// Malformed text and a sequence not starting with <URL> make no request, so both are decided
// before the check. Status 200 and 302 pass; 301 and 404 give Unreachable after one request.
TEST_F(LoginRunTest, NothingHappensUnlessTheSequenceBeginsWithAReachableUrl) {
    const struct {
        const char *sequence;
        int status;
        Kind kind;
        std::size_t requests;
    } cases[] = {
        {"[TAB]<URL>", 200, Kind::NoUrlFirst, 0},     {"<Username><URL>", 200, Kind::NoUrlFirst, 0},
        {"<URL>[TAB]", 404, Kind::Unreachable, 1},    {"<URL>[TAB]", 301, Kind::Unreachable, 1},
        {"<URL>[TAB]", 302, Kind::Done, 1},           {"<URL> [TAB]", 200, Kind::Malformed, 0},
        {"<URL>[TAB]<Pass", 200, Kind::Malformed, 0},
    };
    for (const auto &c : cases) {
        journal.clear();
        http.requests.clear();
        // Replaced, not appended, so each case sees only its own status.
        http.answers = {HttpResponse{c.status, {}}};
        values.sequence = c.sequence;
        const LoginOutcome o =
            LoginRun({&input, &windows, &sleeper, &browser}, clipboard, &http, &trace, {1000ms, false})
                .sequenceLogin(values);
        EXPECT_EQ(o.kind, c.kind) << c.sequence;
        EXPECT_EQ(http.requests.size(), c.requests) << c.sequence;
        if (c.kind != Kind::Done) {
            EXPECT_EQ(journal, Journal{}) << c.sequence << ": nothing opened or typed";
        }
    }
    // No answer at all: the standard login opens nothing either.
    journal.clear();
    // With no answer queued, the check cannot pass and nothing is opened.
    http.answers.clear();
    EXPECT_EQ(LoginRun({&input, &windows, &sleeper, &browser}, clipboard, &http, &trace, {1000ms, false})
                  .standardLogin(values)
                  .kind,
              Kind::Unreachable);
    EXPECT_EQ(journal, Journal{});
}

// Positions count characters from 1: "<URL>[TAB]" fills 1 to 10, so "<USER>" starts at 11.
TEST_F(LoginRunTest, AMalformedSequenceSaysWhere) {
    const LoginOutcome o = sequence("<URL>[TAB]<USER>");
    ASSERT_EQ(o.kind, Kind::Malformed);
    EXPECT_EQ(o.fault->kind, SequenceFault::Kind::UnknownField);
    EXPECT_EQ(o.position, 11u);
}

// These errors come from reading a count, pause or coordinate while that command plays, not from
// parsing, so the Tab before has already been sent. The outcome names position 11 and the token.
// "[FOO 2.5]" shows the count is refused even for an unknown key.
TEST_F(LoginRunTest, ConversionErrorsStopTheRunAtTheirCommand) {
    const struct {
        const char *sequence;
        Kind kind;
        std::size_t position;
        const char *token;
    } cases[] = {
        {"<URL>[TAB][TAB x][ENTER]", Kind::BadCount, 11, "[TAB x]"},
        {"<URL>[TAB][FOO 2.5][ENTER]", Kind::BadCount, 11, "[FOO 2.5]"},
        {"<URL>[TAB][TAB ][ENTER]", Kind::BadCount, 11, "[TAB ]"},
        {"<URL>[TAB][TAB 101][ENTER]", Kind::BadCount, 11, "[TAB 101]"},
        {"<URL>[TAB][TAB 99999999999][ENTER]", Kind::BadCount, 11, "[TAB 99999999999]"},
        {"<URL>[TAB]{2}[ENTER]", Kind::BadPause, 11, "{2}"},
        {"<URL>[TAB]{x s}[ENTER]", Kind::BadPause, 11, "{x s}"},
        {"<URL>[TAB]{0,5 s}[ENTER]", Kind::BadPause, 11, "{0,5 s}"},
        {"<URL>[TAB]{-1 s}[ENTER]", Kind::BadPause, 11, "{-1 s}"},
        {"<URL>[TAB]{nan s}[ENTER]", Kind::BadPause, 11, "{nan s}"},
        {"<URL>[TAB][MOUSE LEFT ABS (1.5,2)][ENTER]", Kind::BadCoordinate, 11, "[MOUSE LEFT ABS (1.5,2)]"},
        {"<URL>[TAB][MOUSE LEFT REL (1,)][ENTER]", Kind::BadCoordinate, 11, "[MOUSE LEFT REL (1,)]"},
        {"<URL>[TAB][MOUSE LEFT ABS][ENTER]", Kind::BadCoordinate, 11, "[MOUSE LEFT ABS]"},
        {"<URL>[TAB][mouse left abs (3)][ENTER]", Kind::BadCoordinate, 11, "[mouse left abs (3)]"},
    };
    for (const auto &c : cases) {
        journal.clear();
        const LoginOutcome o = sequence(c.sequence);
        EXPECT_EQ(o.kind, c.kind) << c.sequence;
        EXPECT_EQ(o.position, c.position) << c.sequence;
        EXPECT_EQ(o.token, c.token) << c.sequence;
        // The Tab before stays sent; the Enter after is not played.
        EXPECT_EQ(played(), (Journal{"key 9", "sleep 200"})) << c.sequence;
        // A run stopped by such a command writes no log line.
        EXPECT_TRUE(trace.logged.empty()) << c.sequence;
    }
}

TEST_F(LoginRunTest, NothingMoreIsTypedOnceTheBrowserWindowIsGone) {
    // The hook runs at each pause; after the first key's "sleep 200" the window is gone, so the
    // password is never typed.
    sleeper.during = [&] {
        if (journal.back() == "sleep 200") windows.gone = true; // closed after the first key
    };
    const LoginOutcome o = sequence("<URL>[TAB]<Password>[ENTER]");
    EXPECT_EQ(o.kind, Kind::WindowGone);
    EXPECT_EQ(played(), (Journal{"key 9", "sleep 200"}));

    // No window in front once the address was opened: keys go to the focus, a relative click has no window.
    windows.gone = false;
    // Active window 0 means nothing is in front after opening. There is no "maximise", the Tab
    // still goes to the focus, and the relative click ends the run.
    windows.active = 0;
    journal.clear();
    EXPECT_EQ(sequence("<URL>[TAB][MOUSE LEFT REL (1,1)][ENTER]").kind, Kind::WindowGone);
    EXPECT_EQ(journal, (Journal{"open bank.example", "sleep 1000", "key 9", "sleep 200"}));
}

TEST_F(LoginRunTest, FailedInputStopsTheRunAndLeavesNoSecretOnTheClipboard) {
    // failAt counts injector calls: the Tab is first and the paste's Ctrl+V second. The clipboard
    // is still cleared after the failed paste.
    input.failAt = 2; // the Ctrl+V of the password
    const LoginOutcome o = sequence("<URL>[TAB]<Password>[ENTER]", true);
    EXPECT_EQ(o.kind, Kind::InputFailed);
    EXPECT_EQ(o.detail, "no keyboard");
    EXPECT_EQ(played(), (Journal{"key 9", "sleep 200", "clip 'p|W' secret", "clip '' plain"}));

    journal.clear();
    // Reset so failAt counts from this run; "a" is call one, and the failing "n" leaves no entry.
    input.calls = 0;
    input.failAt = 2; // the second character
    EXPECT_EQ(standard().kind, Kind::InputFailed);
    EXPECT_EQ(journal, (Journal{"open bank.example", "sleep 1000", "type a"}));
}

TEST_F(LoginRunTest, ABrowserThatDoesNotStartTypesNothing) {
    // Both kinds of login report BrowserFailed with the browser's detail, and the shared journal
    // shows that neither typed anything.
    browser.broken = true;
    const LoginOutcome o = sequence("<URL><Username>");
    EXPECT_EQ(o.kind, Kind::BrowserFailed);
    EXPECT_EQ(o.detail, "no-such-browser");
    EXPECT_EQ(standard().kind, Kind::BrowserFailed);
    EXPECT_EQ(journal, Journal{});
}

TEST_F(LoginRunTest, TraceNeverHoldsThePassword) {
    // None of these password characters may appear in any trace line.
    values = {"bank.example", "an", "x", Secret("Ø§¶Q"), {}};
    sequence("<URL><Username>[SHIFT+TAB 2]<Password>[MOUSE LEFT REL (1,2)]{0.5 s}[ENTER]");
    sequence("<URL><Password>", true);
    standard();
    standard(true);
    for (const auto &l : trace.lines)
        for (const char *c : {"Ø", "§", "¶", "Q"})
            EXPECT_EQ(l.find(c), std::string::npos) << l;
    const auto count = [&](const std::string &line) {
        return std::count(trace.lines.begin(), trace.lines.end(), line);
    };
    // Two sequence runs contain <Password>, giving two "Pwd = ***". It is command 3 in the first
    // and command 1 in the second. Four typed characters plus one paste give 4 + 1 "F: ***" lines
    // in each mode.
    EXPECT_EQ(count("LoginSequence: Pwd = ***"), 2);
    EXPECT_EQ(count("LoginSequence: Opdracht 3: F:PWD=***"), 1);
    EXPECT_EQ(count("LoginSequence: Opdracht 1: F:PWD=***"), 1);
    EXPECT_EQ(count("LoginSequence: F: ***"), 4 + 1); // four typed characters, one paste
    EXPECT_EQ(count("Login: F: ***"), 4 + 1);
    // Each typed password character hides its Shift state in the sequence run and the standard
    // run, 4 + 4. Non-secret values stay readable, such as "Xn=101; Yn=52" for the click at (1,2)
    // moved by the client area's 100,50.
    EXPECT_EQ(count("SendKey: Shift = ***"), 4 + 4);
    // What is not secret is traced as it is.
    for (const char *line : {"LoginSequence: Opdracht 1: F:UNM=an", "LoginSequence: F: a", "LoginSequence: Aantal = 2",
                             "LoginSequence: K: TAB", "SendKey: VK = 9", "SendKey: Shift = -1", "SendKey: Ctrl = 0",
                             "LoginSequence: X=1; Y=2", "LoginSequence: Xn=101; Yn=52", "LoginSequence: P: Sleep(500)",
                             "SendKey: VK = 86", "SendKey: Ctrl = -1"})
        EXPECT_GE(count(line), 1) << line;

    // Without debugging nothing is traced; the log line is still written.
    trace.lines.clear();
    trace.logged.clear();
    // With tracing off, the trace stays empty but the log still gets its line.
    trace.on = false;
    sequence("<URL><Password>");
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(trace.logged.size(), 1u);
}

TEST(CheckUrl, TheRequestOfTheCheck) {
    const HttpRequest r = reachabilityRequest("bank.example/login");
    EXPECT_EQ(r.url, "http://bank.example/login");
    EXPECT_EQ(r.userAgent, "InetURL:/1.0");
    EXPECT_TRUE(r.followRedirects);
    EXPECT_TRUE(r.noCache);
    EXPECT_TRUE(r.headers.empty());
    EXPECT_EQ(r.connectTimeout, 5s);
    EXPECT_EQ(r.totalTimeout, 10s);
    const struct {
        const char *address;
        const char *url;
    } urls[] = {
        {"https://bank.example", "https://bank.example"},
        {"HTTP://Bank.example", "HTTP://Bank.example"},
        {"bank.example/?next=http://other.example", "http://bank.example/?next=http://other.example"},
        {"localhost:8080", "http://localhost:8080"},
    };
    for (const auto &u : urls)
        EXPECT_EQ(reachabilityRequest(u.address).url, u.url) << u.address;
}

// A failed request and a null client both give false rather than an error.
TEST(CheckUrl, ReachableExactlyOn200And302) {
    FakeHttpClient http;
    for (int status : {200, 302, 301, 304, 404, 500}) {
        http.answers = {HttpResponse{status, {}}};
        EXPECT_EQ(isReachable(&http, "bank.example"), status == 200 || status == 302) << status;
    }
    http.answers = {fail(ErrorCode::TimedOut)};
    EXPECT_FALSE(isReachable(&http, "bank.example"));
    EXPECT_FALSE(isReachable(nullptr, "bank.example"));
}

} // namespace
} // namespace rv
