#include "base/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rv {

namespace {

// Closes a descriptor on every way out.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

Error openError(const std::string &path, int err) {
    return fail(err == ENOENT ? ErrorCode::FileMissing : ErrorCode::FileUnreadable, path + ": " + std::strerror(err));
}

bool writeAll(int fd, const char *p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool pwriteAll(int fd, const char *p, size_t n, off_t at) {
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, at);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        at += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Opens without blocking (a FIFO in place of a vault must not hang the program) and reads only a regular file.
// A file larger than refuseAbove is refused before a byte of it is read.
Result<std::string> readUpTo(const std::string &path, size_t maxBytes, uint64_t &size,
                             uint64_t refuseAbove = UINT64_MAX) {
    Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (f.fd < 0) return openError(path, errno);
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return openError(path, errno);
    if (!S_ISREG(st.st_mode)) return fail(ErrorCode::FileUnreadable, path + ": not a regular file");
    size = static_cast<uint64_t>(st.st_size);
    if (size > refuseAbove) return fail(ErrorCode::FileUnreadable, path + ": too large for a vault or a record text");
    std::string data;
    data.resize(std::min<uint64_t>(size, maxBytes));
    size_t got = 0;
    while (got < data.size()) {
        const ssize_t r = ::read(f.fd, data.data() + got, data.size() - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return openError(path, errno);
        }
        if (r == 0) break; // the file shrank meanwhile
        got += static_cast<size_t>(r);
    }
    data.resize(got);
    if (maxBytes >= size) size = got;
    return data;
}

} // namespace

Result<std::string> readWholeFile(const std::string &path) {
    uint64_t size = 0;
    return readUpTo(path, LargestFile, size, LargestFile);
}

Result<std::string> readFilePrefix(const std::string &path, size_t maxBytes, uint64_t &size) {
    return readUpTo(path, maxBytes, size);
}

std::string fileNamePart(const std::string &path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderPart(const std::string &path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

// The characters of the random part of our temporary names (those mkstemp uses, too).
constexpr std::string_view TempChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t TempLength = 6;

// "." + name + "." + six characters: the temporary file beside name while it is being replaced.
bool isTempOf(std::string_view candidate, std::string_view name) {
    if (candidate.size() != name.size() + 2 + TempLength || candidate[0] != '.' ||
        candidate.substr(1, name.size()) != name || candidate[name.size() + 1] != '.')
        return false;
    const std::string_view tail = candidate.substr(name.size() + 2);
    return tail.find_first_not_of(TempChars) == std::string_view::npos;
}

// Removes what an earlier write of the same file left behind when it was killed between naming its temporary
// file and the rename: only our own regular files of that pattern.
void removeStaleTemps(const std::string &folder, const std::string &name) {
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dfd = ::dirfd(dir);
    while (const dirent *e = ::readdir(dir)) {
        if (!isTempOf(e->d_name, name)) continue;
        struct stat st {};
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlinkat(dfd, e->d_name, 0);
    }
    ::closedir(dir);
}

std::string tempName(const std::string &folder, const std::string &name) {
    static thread_local std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, TempChars.size() - 1);
    std::string t = folder + "." + name + ".";
    for (size_t i = 0; i < TempLength; ++i)
        t += TempChars[pick(gen)];
    return t;
}

// A write beyond the file size limit raises SIGXFSZ, which ends the process unless it is ignored; ignored, the
// write fails with EFBIG and the old file stays. A handler the program installed itself is left alone.
void ignoreSigxfsz() {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
}

Error writeError(const std::string &path, int err) {
    return fail(ErrorCode::FileUnwritable, path + ": " + std::strerror(err));
}

// Writes bytes into fd, gives it mode and makes it durable; errno tells why not.
bool fillAndSync(int fd, const std::string &bytes, mode_t mode) {
    return writeAll(fd, bytes.data(), bytes.size()) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
}

// The temporary file without a name until it is complete (O_TMPFILE): a killed write leaves nothing behind. It gets
// its temporary name just before the rename. Nothing when the file system cannot do this; err then holds why.
std::optional<std::string> writeUnnamed(const std::string &folder, const std::string &name, const std::string &bytes,
                                        mode_t mode, int &err) {
    Fd f(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (f.fd < 0) {
        err = errno;
        return std::nullopt;
    }
    if (!fillAndSync(f.fd, bytes, mode)) {
        err = errno;
        return std::string(); // written and failed: not worth a second try
    }
    const std::string proc = "/proc/self/fd/" + std::to_string(f.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = tempName(folder, name);
        if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return temp;
        if (errno != EEXIST) break;
    }
    err = errno;
    return std::nullopt; // no /proc, say: the named way below
}

// The way for file systems without O_TMPFILE: a named temporary file from the start.
std::optional<std::string> writeNamed(const std::string &folder, const std::string &name, const std::string &bytes,
                                      mode_t mode, int &err) {
    std::string temp = folder + "." + name + "." + std::string(TempLength, 'X');
    Fd f(::mkostemp(temp.data(), O_CLOEXEC));
    if (f.fd < 0) {
        err = errno;
        return std::string();
    }
    const bool written = fillAndSync(f.fd, bytes, mode);
    int error = errno;
    const bool closed = ::close(std::exchange(f.fd, -1)) == 0;
    if (written && closed) return temp;
    if (written) error = errno;
    err = error;
    ::unlink(temp.c_str());
    return std::string();
}

} // namespace

Status writeFileAtomically(const std::string &requested, const std::string &bytes) {
    ignoreSigxfsz();
    // A vault reached through a symbolic link (into a synced folder, say) is replaced where it really lives; the
    // link stays a link.
    std::string path = requested;
    if (char *real = ::realpath(requested.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    // Only a regular file is ever replaced: a device, a FIFO, a folder or a link to nothing stays as it is.
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat old {};
    if (::lstat(path.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) return fail(ErrorCode::FileUnwritable, path + ": not a regular file; left as it is");
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        return writeError(path, errno);
    }

    const std::string folder = folderPart(path).empty() ? std::string("./") : folderPart(path);
    const std::string name = fileNamePart(path);
    removeStaleTemps(folder, name);

    int err = 0;
    std::optional<std::string> temp = writeUnnamed(folder, name, bytes, mode, err);
    if (!temp) temp = writeNamed(folder, name, bytes, mode, err);
    if (temp->empty()) return writeError(path, err);
    if (::rename(temp->c_str(), path.c_str()) != 0) {
        const int renameErr = errno;
        ::unlink(temp->c_str());
        return writeError(path, renameErr);
    }
    // Make the rename itself durable.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
    return success();
}

Status readAttemptBytes(const std::string &name, uint8_t &attemptsAllowedByte, uint8_t &attemptsLeftByte,
                        size_t allowedAt, size_t leftAt) {
    uint64_t size = 0;
    auto data = readFilePrefix(name, std::max(allowedAt, leftAt) + 1, size);
    if (!data) return data.error();
    if (data->size() > allowedAt) attemptsAllowedByte = static_cast<uint8_t>((*data)[allowedAt]);
    if (data->size() > leftAt) attemptsLeftByte = static_cast<uint8_t>((*data)[leftAt]);
    return success();
}

namespace {

// Opens an existing regular file for rewriting in place.
Status openForRewrite(const std::string &path, int flags, Fd &f, struct stat &st) {
    f.fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (f.fd < 0)
        return fail(errno == ENOENT ? ErrorCode::FileMissing : ErrorCode::FileUnwritable,
                    path + ": " + std::strerror(errno));
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(ErrorCode::FileUnwritable, path + ": not a regular file");
    return success();
}

} // namespace

Status writeAttemptBytes(const std::string &name, uint8_t attemptsAllowedByte, uint8_t attemptsLeftByte,
                         size_t allowedAt, size_t leftAt) {
    Fd f(-1);
    struct stat st {};
    if (auto open = openForRewrite(name, O_RDWR, f, st); !open) return open;
    bool ok = true;
    const auto allowedOff = static_cast<off_t>(allowedAt), leftOff = static_cast<off_t>(leftAt);
    if (st.st_size > allowedOff)
        ok = ok && pwriteAll(f.fd, reinterpret_cast<const char *>(&attemptsAllowedByte), 1, allowedOff);
    if (st.st_size > leftOff) ok = ok && pwriteAll(f.fd, reinterpret_cast<const char *>(&attemptsLeftByte), 1, leftOff);
    if (!ok || ::fsync(f.fd) != 0) return fail(ErrorCode::FileUnwritable, name + ": " + std::strerror(errno));
    return success();
}

Status destroyFile(const std::string &fileName) {
    Fd f(-1);
    struct stat st {};
    if (auto open = openForRewrite(fileName, O_WRONLY, f, st); !open) return open;
    // Overwrite in place, so that the old content is gone from the file's blocks, not only unlinked.
    const std::string zeros(64 * 1024, '\0');
    off_t at = 0;
    bool ok = true;
    while (ok && at < st.st_size) {
        const auto n = static_cast<size_t>(std::min<off_t>(st.st_size - at, static_cast<off_t>(zeros.size())));
        ok = pwriteAll(f.fd, zeros.data(), n, at);
        at += static_cast<off_t>(n);
    }
    if (!ok || ::fsync(f.fd) != 0) return fail(ErrorCode::FileUnwritable, fileName + ": " + std::strerror(errno));
    const std::string killed = fileName + ".killed";
    ::unlink(killed.c_str());
    ::rename(fileName.c_str(), killed.c_str());
    return success();
}

} // namespace rv
