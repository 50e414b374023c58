#include "app/Diagnostics.h"

#include <QDateTime>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rv {

namespace {

std::string nuTekst() {
    return QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")).toStdString();
}

bool schrijfAlles(int fd, const std::string &s) {
    size_t klaar = 0;
    while (klaar < s.size()) {
        const ssize_t n = ::write(fd, s.data() + klaar, s.size() - klaar);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        klaar += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string TDiagnostiek::logPad() const {
    return m_map + "/Rudavadu.log";
}

std::string TDiagnostiek::debugPad() const {
    return m_map + "/Rudavadu.debug";
}

void TDiagnostiek::Log(std::string_view Pr, std::string_view Msg) {
    if (VLogging) schrijf("Rudavadu.log", Pr, Msg);
}

void TDiagnostiek::DebugGen(std::string_view Pr, std::string_view Msg) {
    if (VDebugging) schrijf("Rudavadu.debug", Pr, Msg);
}

void TDiagnostiek::schrijf(const std::string &naam, std::string_view Pr, std::string_view Msg) {
    const std::string pad = m_map + "/" + naam;
    const std::string D = nuTekst();
    const std::string kop = naam + " created on " + D + "\n";
    bool wissen = Pr.size() == 5;
    for (size_t i = 0; wissen && i < 5; ++i)
        wissen = static_cast<char>(std::tolower(static_cast<unsigned char>(Pr[i]))) == "clear"[i];

    const int flags = wissen ? (O_WRONLY | O_CREAT | O_TRUNC) : (O_WRONLY | O_CREAT | O_APPEND);
    // Without O_NONBLOCK a FIFO put in the file's place would hold the program at its first entry.
    const int fd = ::open(pad.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        if (bijFout) bijFout("EFCreateError: " + pad + ": " + std::strerror(errno));
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (bijFout) bijFout("EFCreateError: " + pad + ": not a regular file");
        return;
    }
    std::string tekst;
    if (wissen || st.st_size == 0) tekst = kop;
    if (!wissen) tekst += D + ": " + std::string(Pr) + ": " + std::string(Msg) + "\n";
    const bool ok = schrijfAlles(fd, tekst);
    const int fout = errno;
    ::close(fd);
    if (!ok && bijFout) bijFout("EWriteError: " + pad + ": " + std::strerror(fout));
}

} // namespace rv
