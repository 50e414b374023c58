/*
 * Writes timestamped entries to the log or debug file in the folder, opening and closing the file
 * on each call. writeOut appends, or truncates for a "clear" origin, refuses anything that is not
 * a regular file, and reports every failure through onWriteError.
 */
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

std::string nowText() {
    return QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")).toStdString();
}

// Loops because write may take only part of the text; an interrupted call is retried, and any
// other error returns false with errno still set.
bool writeFully(int fd, const std::string &s) {
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string Diagnostics::logPath() const {
    return m_folder + "/Rudavadu.log";
}

std::string Diagnostics::debugPath() const {
    return m_folder + "/Rudavadu.debug";
}

void Diagnostics::logEntry(std::string_view origin, std::string_view message) {
    if (logging) writeOut("Rudavadu.log", origin, message);
}

void Diagnostics::debugEntry(std::string_view origin, std::string_view message) {
    if (debugging) writeOut("Rudavadu.debug", origin, message);
}

void Diagnostics::writeOut(const std::string &name, std::string_view origin, std::string_view message) {
    const std::string path = m_folder + "/" + name;
    const std::string D = nowText();
    const std::string header = name + " created on " + D + "\n";
    // An origin of exactly five letters matching "clear" in any case, such as "CLEAR", truncates
    // the file instead of appending.
    bool clearFile = origin.size() == 5;
    for (size_t i = 0; clearFile && i < 5; ++i)
        clearFile = static_cast<char>(std::tolower(static_cast<unsigned char>(origin[i]))) == "clear"[i];

    const int flags = clearFile ? (O_WRONLY | O_CREAT | O_TRUNC) : (O_WRONLY | O_CREAT | O_APPEND);
    // Without O_NONBLOCK a FIFO put in the file's place would hold the program at its first entry.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        if (onWriteError) onWriteError("EFCreateError: " + path + ": " + std::strerror(errno));
        return;
    }
    struct stat st {};
    // Checks the descriptor that was opened, so a directory or FIFO at the path is closed and
    // reported.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (onWriteError) onWriteError("EFCreateError: " + path + ": not a regular file");
        return;
    }
    std::string text;
    if (clearFile || st.st_size == 0) text = header;
    if (!clearFile) text += D + ": " + std::string(origin) + ": " + std::string(message) + "\n";
    const bool ok = writeFully(fd, text);
    // Kept before close, which may change errno.
    const int error = errno;
    ::close(fd);
    if (!ok && onWriteError) onWriteError("EWriteError: " + path + ": " + std::strerror(error));
}

} // namespace rv
