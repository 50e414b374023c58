/*
 * Drives LoginCommand.login through a fixture whose input, window, sleeper, browser and clipboard
 * fakes all write to one shared Journal, so a test can compare the exact order of opened
 * addresses, pauses, clipboard fills and key events. A FixedForm supplies the address, user name,
 * password and sequence. FakeHttpClient answers the request the command makes with a chosen
 * status, and ScriptedPrompter collects every message the command shows. The tests cover sequences
 * rejected before anything is typed, failures part way through a run, a session without X11,
 * stealth pasting with a guard against a second run, and keeping the password out of log and debug
 * files.
 */
#include "app/LoginCommand.h"
#include "app/TextTable.h"

#include "fakes/FakeBrowser.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeInputInjector.h"
#include "fakes/FakeSleeper.h"
#include "fakes/FakeWindowSystem.h"
#include "fakes/ScriptedPrompter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

using namespace test;

// Form that hands the command whatever values the test last stored, so a test changes the login by
// assigning fields of values.
class FixedForm : public LoginForm {
public:
    LoginValues values;
    LoginValues loginValues() const override { return values; }
};

// The login command with English texts, recording fakes and real log and debug files.
class LoginCommandTest : public ::testing::Test {
protected:
    // Folder for the real log and debug files; it is declared before diagnostics so it exists when
    // diagnostics is built from its path.
    TempDir folder;
    // Shared, ordered record of every action the fakes perform, compared whole or by index in the
    // tests.
    Journal journal;
    FakeInputInjector input;
    FakeWindowSystem windows;
    FakeSleeper sleeper;
    FakeBrowser browser;
    FakeClipboard clipboard;
    FakeHttpClient http;
    ScriptedPrompter prompter;
    Settings settings;
    Diagnostics diagnostics{folder.path()};
    FixedForm form;
    // Declared last so every fake, the settings and the diagnostics it points to are built first;
    // the braced group holds the input, window, sleeper and browser, and the second test passes
    // null for input and window.
    LoginCommand command{{&input, &windows, &sleeper, &browser}, clipboard, &http, settings, diagnostics, prompter};

    void SetUp() override {
        // Points all five fakes at the one journal so their actions interleave in the order they
        // happened.
        input.journal = windows.journal = sleeper.journal = browser.journal = clipboard.journal = &journal;
        settings.language = C_UK;
        settings.messageLevel = 0;
        command.setForm(&form);
        // The second value is the user name the journal and debug file show as "an"; the password
        // holds a vertical bar.
        form.values = {"https://bank.example", "an", "x", Secret("Geheim|42"), {}};
    }

    // Logs in with a sequence (empty: the standard login) at an address that answers with status.
    std::vector<std::string> loginWith(const std::string &sequence, int status = 200) {
        // Each call replaces the single HTTP answer and clears earlier messages, so the result
        // holds only what this login said; the journal is not cleared and keeps growing across
        // calls.
        form.values.sequence = sequence;
        http.answers = {HttpResponse{status, {}}};
        prompter.messages.clear();
        command.login(LoginTrigger::Command);
        return prompter.messages;
    }
};

// Errors found while checking the sequence are reported before anything is opened or typed, while
// errors met during play stop the run part way and name the command and its position.
TEST_F(LoginCommandTest, TellsWhyNothingOrNotAllWasPlayed) {
    using V = std::vector<std::string>;
    const std::string unreachable = "Url does not exists or cannot be reached.";
    // Status 404 or 500 gives the same text whatever the sequence; a sequence that does not begin
    // with <URL> gets that text even at status 200.
    EXPECT_EQ(loginWith("<URL>[TAB]", 404), V{unreachable});
    EXPECT_EQ(loginWith("[TAB]<URL>"), V{unreachable});
    EXPECT_EQ(loginWith("", 500), V{unreachable});
    // Positions count from 1: <URL> fills characters 1 to 5, so the stray line break is character
    // 6, and the bad field name and the open brace start there too.
    EXPECT_EQ(loginWith("<URL>\n[TAB]"),
              V{"The login sequence holds text outside its commands at character 6; nothing was typed."});
    EXPECT_EQ(loginWith("<URL><Naam>"),
              V{"The login sequence names an unknown field at character 6; nothing was typed."});
    EXPECT_EQ(loginWith("<URL>{1 s"),
              V{"The login sequence has a \"{\" without its \"}\" at character 6; nothing was typed."});
    EXPECT_EQ(journal, Journal{}) << "nothing opened or typed so far";

    // These errors surface only during play; <URL> fills 1 to 5 and [TAB] fills 6 to 10, so [TAB
    // x] starts at character 11.
    EXPECT_EQ(loginWith("<URL>[TAB][TAB x]"),
              V{"Login stopped at [TAB x] (character 11): the repeat count is not a whole number up to 100."});
    EXPECT_EQ(loginWith("<URL>{2}"), V{"Login stopped at {2} (character 6): the pause is not a number of seconds."});
    EXPECT_EQ(loginWith("<URL>[MOUSE LEFT ABS (a,1)]"),
              V{"Login stopped at [MOUSE LEFT ABS (a,1)] (character 6): the mouse position is not a pair of whole "
                "numbers."});
    // Each failure flag is set for one login and cleared again so it does not carry into the next
    // case.
    browser.broken = true;
    EXPECT_EQ(loginWith(""), V{"The browser could not be started (no-such-browser)."});
    browser.broken = false;
    windows.gone = true;
    EXPECT_EQ(loginWith("<URL>[TAB]"), V{"Login stopped: the browser window has gone."});
    windows.gone = false;
    // failAt is compared with the fake's call count, so calls + 1 makes the very next input call
    // fail; the following login reports nothing, showing the failure hit one call only.
    input.failAt = input.calls + 1;
    EXPECT_EQ(loginWith("<URL>[TAB]"), V{"Login stopped: keys and clicks could not be sent (no keyboard)."});
    EXPECT_EQ(loginWith("<URL>[TAB]"), V{});
}

// An empty address ends the login before any message, question or HTTP request, with or without
// X11; with no X11 and an address set, each login reports it in the current language and touches
// nothing else.
TEST_F(LoginCommandTest, EmptyAddressDoesNothingAndWithoutX11ItSaysSo) {
    form.values.address.clear();
    settings.messageLevel = 2;
    command.login(LoginTrigger::DoubleClick);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_TRUE(http.requests.empty());

    // Null input and window pointers make this command behave as a session without X11 or
    // XWayland.
    LoginCommand noX11({nullptr, nullptr, &sleeper, &browser}, clipboard, &http, settings, diagnostics, prompter);
    noX11.setForm(&form);
    noX11.login(LoginTrigger::Command);
    EXPECT_TRUE(prompter.messages.empty()) << "an empty address says nothing, X11 or not";
    form.values.address = "bank.example";
    // The language is taken at each login, so the two calls give the Dutch text and then the
    // English one.
    settings.language = C_NL;
    noX11.login(LoginTrigger::DoubleClick);
    settings.language = C_UK;
    noX11.login(LoginTrigger::Command);
    EXPECT_EQ(prompter.messages,
              (std::vector<std::string>{
                  "Automatisch inloggen heeft X11 of XWayland nodig; dat is in deze sessie niet beschikbaar.",
                  "Login automation needs X11 or XWayland; this session has neither."}));
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_TRUE(http.requests.empty());
    EXPECT_EQ(journal, Journal{});
}

// A login started while another plays is ignored, and stealth mode 2 puts each value on the
// clipboard, marked secret, and sends the same key event for it, emptying the clipboard before the
// next key.
TEST_F(LoginCommandTest, StealthModePastesAndTheRunCannotStartTwice) {
    std::vector<bool> running;
    command.onRunning = [&](bool on) { running.push_back(on); };
    int nested = 0;
    // sleeper.during runs inside every sleep, so each pause tries to start a second login while
    // the first is still playing.
    sleeper.during = [&] {
        ++nested;
        command.login(LoginTrigger::Command); // a second request while the first one plays
    };
    settings.stealthMode = 2;
    settings.defaultPause = 300;
    ASSERT_TRUE(loginWith("").empty());
    EXPECT_EQ(journal, (Journal{"open https://bank.example", "sleep 300", "clip 'an' secret", "key C+86", "sleep 300",
                                "clip '' plain", "key 9", "clip 'Geheim|42' secret", "key C+86", "sleep 300",
                                "clip '' plain", "key 13"}));
    // Three pauses gave three nested attempts, yet one HTTP request and a single true/false pair
    // from onRunning show none of them started a run.
    EXPECT_EQ(nested, 3);
    EXPECT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(running, (std::vector<bool>{true, false}));
    EXPECT_FALSE(command.running());

    journal.clear();
    settings.stealthMode = 0;
    // A negative default pause is journaled as sleep 0; without stealth the password is typed, its
    // first character showing up as the fifth journal entry.
    settings.defaultPause = -5; // taken as no wait
    ASSERT_TRUE(loginWith("<URL><Password>").empty());
    EXPECT_EQ(journal[1], "sleep 0");
    EXPECT_EQ(journal[4], "type G");
}

// With logging and debugging on, sequence and standard logins in plain and stealth mode 1 write no
// part of the password to either file, while the debug file masks it as *** and still shows the
// user name.
TEST_F(LoginCommandTest, LogAndDebugFilesNeverHoldThePassword) {
    diagnostics.logging = diagnostics.debugging = true;
    form.values.password = Secret("Zq8~Wachtwoord");
    loginWith("<URL><Username>[TAB]<Password>[ENTER]");
    loginWith("");
    settings.stealthMode = 1;
    loginWith("<URL><Username>[TAB]<Password>[ENTER]");
    loginWith("");
    const std::string debug = readFile(diagnostics.debugPath());
    const std::string log = readFile(diagnostics.logPath());
    for (const std::string &file : {debug, log}) {
        // Two separate fragments are searched so a partly written password would also be caught.
        EXPECT_EQ(file.find("Wachtwoord"), std::string::npos);
        EXPECT_EQ(file.find("Zq8"), std::string::npos);
    }
    EXPECT_NE(debug.find("Pwd = ***"), std::string::npos);
    EXPECT_NE(debug.find("F:PWD=***"), std::string::npos);
    EXPECT_NE(debug.find("F:UNM=an"), std::string::npos);
    EXPECT_NE(log.find("LoginSequence: Sequence login."), std::string::npos);
    EXPECT_NE(log.find("Login: Standard login."), std::string::npos);
}

} // namespace
} // namespace rv
