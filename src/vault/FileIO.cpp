/*
 * Reads, writes and replaces the files of the vault program. Reads are capped: readUpTo takes at
 * most a given number of bytes and reports the file's full size, so callers can tell a large file
 * from a small one. WriteFileAtomically replaces a file by writing a hidden temporary file beside
 * it and renaming it over the target. SchrijfBits and KillBestand change an existing file in place
 * through openVoorHerschrijven. The Fd holder closes every descriptor these functions open.
 */
#include "vault/FileIO.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace rv {

namespace {

// Closes a descriptor on every way out.
struct Fd {
    // -1 means no descriptor; openVoorHerschrijven fills it in later for a holder built with -1.
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// A missing file gets its own code, so callers can tell "not there" from "there but unreadable".
Error openError(const std::string &path, int err) {
    return fail(err == ENOENT ? ErrorCode::FileMissing : ErrorCode::FileUnreadable, path + ": " + std::strerror(err));
}

// write may take fewer bytes than asked, so this loops until all n bytes are taken, and retries
// when a signal interrupts.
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

// Same loop as writeAll, at an explicit offset that advances with each partial write; the
// descriptor's own file position is not used.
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

// size is the size fstat reports, which may exceed the bytes returned; it is replaced by the count
// actually read only when the cap did not cut the read short.
Result<std::string> readUpTo(const std::string &path, size_t maxBytes, uint64_t &size) {
    Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (f.fd < 0) return openError(path, errno);
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return openError(path, errno);
    if (!S_ISREG(st.st_mode)) return fail(ErrorCode::FileUnreadable, path + ": not a regular file");
    size = static_cast<uint64_t>(st.st_size);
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
    // Example: a 100-byte file that shrinks to 90 during a read capped at 28 keeps size 100; with
    // cap 200 size becomes 90.
    if (maxBytes >= size) size = got;
    return data;
}

} // namespace

Result<std::string> ReadWholeFile(const std::string &path) {
    uint64_t size = 0;
    // One byte over the limit is enough to detect a file that is too large without reading all of
    // it.
    auto prefix = readUpTo(path, GrootsteBestand + 1, size);
    if (prefix && size > GrootsteBestand)
        return fail(ErrorCode::FileUnreadable, path + ": too large for a vault or a record text");
    return prefix;
}

Result<std::string> ReadFilePrefix(const std::string &path, size_t maxBytes, uint64_t &size) {
    return readUpTo(path, maxBytes, size);
}

std::string BestandsnaamDeel(const std::string &path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder keeps its trailing slash ("a/b.zvk" gives "a/"), so folder plus name rebuilds the
// path; there is no slash gives "".
std::string MapDeel(const std::string &path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

Status WriteFileAtomically(const std::string &gevraagd, const std::string &bytes) {
    // A vault reached through a symbolic link (into a synced folder, say) is replaced where it really lives; the
    // link stays a link.
    std::string path = gevraagd;
    if (char *echt = ::realpath(gevraagd.c_str(), nullptr)) {
        path = echt;
        std::free(echt);
    }
    const std::string folder = MapDeel(path).empty() ? std::string("./") : MapDeel(path);
    // The temporary file sits in the target's own folder so the rename stays on one file system;
    // mkostemp replaces the six X's in place.
    std::string temp = folder + "." + BestandsnaamDeel(path) + ".XXXXXX";
    Fd f(::mkostemp(temp.data(), O_CLOEXEC));
    if (f.fd < 0) return fail(ErrorCode::FileUnwritable, path + ": " + std::strerror(errno));

    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat old {};
    // The replacement takes the old file's permission bits; a new file is readable and writable by
    // its owner only.
    if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;

    bool written = writeAll(f.fd, bytes.data(), bytes.size()) && ::fchmod(f.fd, mode) == 0 && ::fsync(f.fd) == 0;
    // errno is taken right after the chain, before close can overwrite it.
    int err = errno;
    // Closed on every way out: an unlinked file that stays open keeps its room on a full disk.
    if (::close(std::exchange(f.fd, -1)) != 0 && written) {
        written = false;
        err = errno;
    }
    if (!written) {
        ::unlink(temp.c_str());
        return fail(ErrorCode::FileUnwritable, path + ": " + std::strerror(err));
    }
    // rename replaces the target in one step, so readers see either the old file or the whole new
    // one.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int renameErr = errno;
        ::unlink(temp.c_str());
        return fail(ErrorCode::FileUnwritable, path + ": " + std::strerror(renameErr));
    }
    // Make the rename itself durable.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
    return success();
}

// Reads the first 28 bytes and sets B25 and B27 only for offsets the file reaches; a shorter file
// leaves those arguments as they were passed.
Status LeesBits(const std::string &Naam, uint8_t &B25, uint8_t &B27) {
    uint64_t size = 0;
    auto data = ReadFilePrefix(Naam, 28, size);
    if (!data) return data.error();
    if (data->size() > 25) B25 = static_cast<uint8_t>((*data)[25]);
    if (data->size() > 27) B27 = static_cast<uint8_t>((*data)[27]);
    return success();
}

namespace {

// Opens an existing regular file for rewriting in place.
Status openVoorHerschrijven(const std::string &pad, int flags, Fd &f, struct stat &st) {
    f.fd = ::open(pad.c_str(), flags | O_CLOEXEC);
    if (f.fd < 0)
        return fail(errno == ENOENT ? ErrorCode::FileMissing : ErrorCode::FileUnwritable,
                    pad + ": " + std::strerror(errno));
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(ErrorCode::FileUnwritable, pad + ": not a regular file");
    return success();
}

} // namespace

// Only offsets already inside the file are written, so the file's length never changes.
Status SchrijfBits(const std::string &Naam, uint8_t B25, uint8_t B27) {
    Fd f(-1);
    struct stat st {};
    if (auto open = openVoorHerschrijven(Naam, O_RDWR, f, st); !open) return open;
    bool ok = true;
    if (st.st_size > 25) ok = ok && pwriteAll(f.fd, reinterpret_cast<const char *>(&B25), 1, 25);
    if (st.st_size > 27) ok = ok && pwriteAll(f.fd, reinterpret_cast<const char *>(&B27), 1, 27);
    if (!ok || ::fsync(f.fd) != 0) return fail(ErrorCode::FileUnwritable, Naam + ": " + std::strerror(errno));
    return success();
}

Status KillBestand(const std::string &BN) {
    Fd f(-1);
    struct stat st {};
    if (auto open = openVoorHerschrijven(BN, O_WRONLY, f, st); !open) return open;
    // Overwrite in place, so that the old content is gone from the file's blocks, not only unlinked.
    const std::string zeros(64 * 1024, '\0');
    off_t at = 0;
    bool ok = true;
    // Zeros go out in pieces of at most 64 KiB; a 150 KiB file takes three writes: 64, 64 and 22
    // KiB.
    while (ok && at < st.st_size) {
        const auto n = static_cast<size_t>(std::min<off_t>(st.st_size - at, static_cast<off_t>(zeros.size())));
        ok = pwriteAll(f.fd, zeros.data(), n, at);
        at += static_cast<off_t>(n);
    }
    if (!ok || ::fsync(f.fd) != 0) return fail(ErrorCode::FileUnwritable, BN + ": " + std::strerror(errno));
    // An earlier ".killed" file is removed first, then the zeroed file takes its name.
    const std::string killed = BN + ".killed";
    ::unlink(killed.c_str());
    ::rename(BN.c_str(), killed.c_str());
    return success();
}

// The name is the file's path with ".bak", the moment as yyyyMMdd_HHmmss, "#" and the version
// appended.
std::string BackupNaam(const std::string &Bestand, const QDateTime &moment, const std::string &versie) {
    return Bestand + ".bak" + moment.toString(QStringLiteral("yyyyMMdd_HHmmss")).toStdString() + "#" + versie;
}

// Gives false when backups are off, the name is empty, or reading or writing fails; the backup
// holds the file's bytes unchanged.
bool BackupBestand(const std::string &Bestand, bool GBackup, const QDateTime &moment, const std::string &versie) {
    if (!GBackup || Bestand.empty()) return false;
    auto data = ReadWholeFile(Bestand);
    if (!data) return false;
    return WriteFileAtomically(BackupNaam(Bestand, moment, versie), *data).ok();
}

// Matches names ending in ".zvk" with at least one character before it, and backup names holding
// ".zvk.bak" after the first character, in any ASCII letter case: "A.ZVK.BAK1#2" counts, ".zvk"
// alone does not.
bool IsKluisBestandsnaam(const std::string &path) {
    std::string naam = BestandsnaamDeel(path);
    for (auto &c : naam)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::string_view n(naam);
    return (n.size() > 4 && n.ends_with(".zvk")) || n.find(".zvk.bak", 1) != std::string_view::npos;
}

} // namespace rv
