#include "cli/Terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace rv::cli {

namespace {

// One line of standard input without its line break; nothing at the end of input. Read byte by byte with read(2):
// no stdio buffer keeps a copy of the password, and nothing after the line is taken from the input. The bytes land
// in a buffer that is wiped whenever it has to grow.
std::optional<Secret> leesRegel() {
    Secret regel(std::string(256, '\0'));
    std::string &s = regel.revealMutable();
    size_t n = 0;
    bool iets = false;
    for (;;) {
        char c = 0;
        const ssize_t r = ::read(STDIN_FILENO, &c, 1);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        iets = true;
        if (c == '\n') break;
        if (n == s.size()) {
            Secret bigger(std::string(2 * s.size(), '\0'));
            std::copy_n(s.data(), n, bigger.revealMutable().data());
            regel = std::move(bigger);
        }
        regel.revealMutable()[n++] = c;
    }
    if (!iets) return std::nullopt;
    std::string &line = regel.revealMutable();
    line.resize(n); // shrinking keeps the buffer
    if (!line.empty() && line.back() == '\r') line.pop_back();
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
