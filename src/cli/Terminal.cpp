#include "cli/Terminal.h"

#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace rv::cli {

namespace {

// One line of standard input without its line break; nothing at the end of input.
std::optional<Secret> leesRegel() {
    Secret regel;
    std::string &s = regel.revealMutable();
    int c;
    bool iets = false;
    while ((c = std::getchar()) != EOF) {
        iets = true;
        if (c == '\n') break;
        s += static_cast<char>(c);
    }
    if (!iets) return std::nullopt;
    if (!s.empty() && s.back() == '\r') s.pop_back();
    return regel;
}

// The terminal's settings while echo is off, restored when the user breaks off at the prompt.
termios g_oud{};

extern "C" void herstelEnStop(int sig) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_oud);
    ::_exit(128 + sig);
}

} // namespace

bool invoerIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

std::optional<Secret> vraagGeheim(const std::string &prompt) {
    if (!invoerIsTerminal()) return leesRegel();
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    termios &oud = g_oud;
    const bool echoUit = ::tcgetattr(STDIN_FILENO, &oud) == 0;
    if (echoUit) {
        std::signal(SIGINT, herstelEnStop);
        std::signal(SIGTERM, herstelEnStop);
        std::signal(SIGHUP, herstelEnStop);
        termios nieuw = oud;
        nieuw.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        nieuw.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &nieuw);
    }
    auto regel = leesRegel();
    if (echoUit) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &oud);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
    }
    return regel;
}

} // namespace rv::cli
