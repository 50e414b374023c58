// rv_bench_login: the program's own share of a login. From the login command to the first synthetic key, with the
// address check answered at once, a browser that opens nothing and waits that take no time; and the rate at which
// the executor types a field value, its fixed pauses left out. Each is repeated 20 times; read the median.

#include "BenchPorts.h"

#include "app/LoginCommand.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

class NoInput : public rv::InputInjector {
public:
    std::optional<Clock::time_point> firstKey;
    rv::Status pressKey(rv::VirtualKey, rv::Modifiers) override { return note(); }
    rv::Status typeCharacter(char32_t) override { return note(); }
    rv::Status leftClick(rv::ScreenPoint, rv::Modifiers, std::chrono::milliseconds) override { return note(); }

private:
    rv::Status note() {
        if (!firstKey) firstKey = Clock::now();
        return rv::success();
    }
};

class OneWindow : public rv::WindowSystem {
public:
    rv::WindowId activeWindow() override { return 7; }
    rv::Status showMaximised(rv::WindowId) override { return rv::success(); }
    rv::Status activate(rv::WindowId) override { return rv::success(); }
    std::optional<rv::ScreenPoint> clientToScreen(rv::WindowId, rv::ScreenPoint p) override { return p; }
    std::optional<rv::ScreenPoint> screenToClient(rv::WindowId, rv::ScreenPoint p) override { return p; }
};

class NoWait : public rv::Sleeper {
public:
    void sleep(std::chrono::milliseconds) override {}
};

class NoBrowser : public rv::Browser {
public:
    rv::Status open(const std::string &) override { return rv::success(); }
};

class Answers200 : public rv::HttpClient {
public:
    rv::Result<rv::HttpResponse> get(const rv::HttpRequest &) override { return rv::HttpResponse{200, {}}; }
};

class Form : public rv::LoginForm {
public:
    rv::LoginValues values;
    rv::LoginValues loginValues() const override { return values; }
};

struct Login {
    NoInput input;
    OneWindow windows;
    NoWait sleeper;
    NoBrowser browser;
    bench::NoClipboard clipboard;
    Answers200 http;
    bench::PasswordPrompter prompter{[] { return std::string(); }};
    rv::Settings settings;
    rv::Diagnostics diagnostics{"/nonexistent"};
    Form form;
    rv::LoginCommand command{{&input, &windows, &sleeper, &browser}, clipboard, &http, settings, diagnostics, prompter};

    Login() {
        settings.messageLevel = 0;
        command.setForm(&form);
        form.values = {
            "https://bank.example/login", "an.de.vries@voorbeeld.nl", "", rv::Secret("Paard-Batterij-Niet-42"), {}};
    }
};

// From the command to the first key: the standard login (range 0) and a recorded-style sequence (range 1).
void BM_LoginToFirstKey(benchmark::State &state) {
    Login login;
    if (state.range(0) == 1)
        login.form.values.sequence = "<URL>[MOUSE LEFT REL (320, 240)]{0.5 s}<Username>[TAB]<Password>[ENTER]";
    for (auto _ : state) {
        login.input.firstKey.reset();
        const auto start = Clock::now();
        login.command.login(rv::LoginTrigger::DoubleClick);
        state.SetIterationTime(std::chrono::duration<double>(*login.input.firstKey - start).count());
    }
}
BENCHMARK(BM_LoginToFirstKey)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

// Characters typed per second by the executor, apart from its pauses.
void BM_TypingRate(benchmark::State &state) {
    Login login;
    std::string value;
    for (int i = 0; value.size() < 1000; ++i)
        value += "Wachtwoord|~@\"{}<>-"[i % 18];
    login.form.values.password = rv::Secret(value);
    login.form.values.sequence = "<URL><Password>";
    for (auto _ : state)
        login.command.login(rv::LoginTrigger::Command);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_TypingRate)->Unit(benchmark::kMicrosecond)->Repetitions(20)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
