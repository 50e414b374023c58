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
std::optional<Secret> readLine() {
    Secret line(std::string(256, '\0'));
    std::string &s = line.revealMutable();
    size_t n = 0;
    bool anything = false;
    for (;;) {
        char c = 0;
        const ssize_t r = ::read(STDIN_FILENO, &c, 1);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        anything = true;
        if (c == '\n') break;
        if (n == s.size()) {
            Secret bigger(std::string(2 * s.size(), '\0'));
            std::copy_n(s.data(), n, bigger.revealMutable().data());
            line = std::move(bigger);
        }
        line.revealMutable()[n++] = c;
    }
    if (!anything) return std::nullopt;
    std::string &text = line.revealMutable();
    text.resize(n); // shrinking keeps the buffer
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return line;
}

// The terminal's settings while echo is off, restored when the user breaks off at the prompt.
termios g_savedTermios{};

extern "C" void restoreAndStop(int sig) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTermios);
    ::_exit(128 + sig);
}

} // namespace

bool inputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

std::optional<Secret> readSecret(const std::string &prompt) {
    if (!inputIsTerminal()) return readLine();
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    termios &old = g_savedTermios;
    const bool echoOff = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (echoOff) {
        std::signal(SIGINT, restoreAndStop);
        std::signal(SIGTERM, restoreAndStop);
        std::signal(SIGHUP, restoreAndStop);
        termios fresh = old;
        fresh.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        fresh.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &fresh);
    }
    auto line = readLine();
    if (echoOff) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
    }
    return line;
}

} // namespace rv::cli
