#include "base/FileIO.h"
#include "vault/Backup.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rv {
namespace {

using test::fileExists;
using test::readFile;
using test::writeFile;

mode_t modeOf(const std::string &p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

size_t entries(const std::string &dir) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(FileIO, AtomicWriteReplacesAndKeepsMode) {
    test::TempDir d;
    const std::string f = d.file("v.zvk");
    ASSERT_TRUE(WriteFileAtomically(f, "eerste"));
    EXPECT_EQ(readFile(f), "eerste");
    EXPECT_EQ(modeOf(f), 0600u); // a vault is nobody else's business
    ::chmod(f.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(f, "tweede"));
    EXPECT_EQ(readFile(f), "tweede");
    EXPECT_EQ(modeOf(f), 0640u);
    EXPECT_EQ(entries(d.path()), 1u); // no temporary file left behind
}

TEST(FileIO, AtomicWriteThroughASymlinkReplacesTheTarget) {
    test::TempDir d;
    const std::string doel = d.file("echt.zvk"), link = d.file("link.zvk");
    writeFile(doel, "oud");
    std::filesystem::create_symlink(doel, link);
    ASSERT_TRUE(WriteFileAtomically(link, "nieuw"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(doel), "nieuw");
}

TEST(FileIO, FailedWriteLeavesOldFileWhole) {
    test::TempDir d;
    const std::string f = d.file("v.zvk");
    writeFile(f, "oud en heel");

    // A file size limit makes the write fail half-way, as a full disk would.
    struct rlimit oud {};
    ::getrlimit(RLIMIT_FSIZE, &oud);
    auto *vorige = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit klein = oud;
    klein.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &klein);
    const Status st = WriteFileAtomically(f, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &oud);
    std::signal(SIGXFSZ, vorige);

    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().code, ErrorCode::FileUnwritable);
    EXPECT_EQ(readFile(f), "oud en heel");
    EXPECT_EQ(entries(d.path()), 1u);

    const Status geenMap = WriteFileAtomically(d.file("bestaat/niet.zvk"), "x");
    ASSERT_FALSE(geenMap);
    EXPECT_EQ(geenMap.error().code, ErrorCode::FileUnwritable);
}

TEST(FileIO, ReadsReportMissingAndUnreadable) {
    test::TempDir d;
    auto missing = ReadWholeFile(d.file("weg"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::FileMissing);
    auto map = ReadWholeFile(d.path());
    ASSERT_FALSE(map);
    EXPECT_EQ(map.error().code, ErrorCode::FileUnreadable);
}

TEST(FileIO, AttemptBytesAreReadAndRewrittenInPlace) {
    test::TempDir d;
    const std::string f = d.file("v.zvk");
    std::string bytes(40, 'a');
    writeFile(f, bytes);
    uint8_t b25 = 0, b27 = 0;
    ASSERT_TRUE(SchrijfBits(f, 3, 2));
    ASSERT_TRUE(LeesBits(f, b25, b27));
    EXPECT_EQ(b25, 3);
    EXPECT_EQ(b27, 2);
    bytes[25] = 3, bytes[27] = 2;
    EXPECT_EQ(readFile(f), bytes);

    const std::string kort = d.file("kort.zvk");
    writeFile(kort, std::string(20, 'k'));
    ASSERT_TRUE(SchrijfBits(kort, 3, 2));
    EXPECT_EQ(readFile(kort), std::string(20, 'k'));
    writeFile(kort, std::string(27, 'k')); // offset 25 inside, 27 just beyond
    b25 = b27 = 77;
    ASSERT_TRUE(LeesBits(kort, b25, b27));
    EXPECT_EQ(b25, 'k');
    EXPECT_EQ(b27, 77);
}

TEST(FileIO, KillZeroesAndRenames) {
    test::TempDir d;
    const std::string f = d.file("prive.zvk");
    writeFile(f, "geheime inhoud");
    writeFile(f + ".killed", "een oudere");
    ASSERT_TRUE(KillBestand(f));
    EXPECT_FALSE(fileExists(f));
    EXPECT_EQ(readFile(f + ".killed"), std::string(14, '\0'));
}

TEST(FileIO, BackupCopyIsNamedByDateAndVersion) {
    test::TempDir d;
    const std::string f = d.file("prive.zvk");
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(BackupNaam("/k/prive.zvk", moment, "5.0"), "/k/prive.zvk.bak20240305_140709#5.0");

    EXPECT_FALSE(BackupBestand(f, true, moment, "5.0")); // nothing to copy yet
    writeFile(f, "kluis");
    EXPECT_FALSE(BackupBestand(f, false, moment, "5.0"));
    EXPECT_FALSE(BackupBestand("", true, moment, "5.0"));
    EXPECT_EQ(entries(d.path()), 1u);
    ASSERT_TRUE(BackupBestand(f, true, moment, "5.0"));
    EXPECT_EQ(readFile(f + ".bak20240305_140709#5.0"), "kluis");
}

TEST(FileIO, OnlyVaultAndBackupNamesCount) {
    const std::pair<const char *, bool> cases[] = {
        {"/a/prive.zvk", true},  {"/a/PRIVE.ZVK", true},      {"/a/p.zvk.bak20240305_140709#5.0", true},
        {"/a/prive.txt", false}, {"/a/prive.zvk.txt", false}, {"/a/.zvk", false},
        {"/a.zvk/notes", false}, {"/a/zvk", false},
    };
    for (const auto &[pad, verwacht] : cases)
        EXPECT_EQ(IsKluisBestandsnaam(pad), verwacht) << pad;
}

// Only a regular file is replaced: a device, a FIFO, a folder or a link to one of them (or to nothing) is refused and
// stays what it was. As root a device node can be made; without it that row is left out.
TEST(FileIO, AtomicWriteReplacesOnlyRegularFiles) {
    test::TempDir d;
    struct Geval {
        std::string naam;
        std::string pad; // what the write is aimed at
        mode_t soort;    // the file type that must still be there
    };
    std::vector<Geval> gevallen;
    const std::string fifo = d.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    gevallen.push_back({"FIFO", fifo, S_IFIFO});
    std::filesystem::create_symlink(fifo, d.file("link-fifo"));
    gevallen.push_back({"link to a FIFO", d.file("link-fifo"), S_IFIFO});
    std::filesystem::create_directory(d.file("map"));
    gevallen.push_back({"folder", d.file("map"), S_IFDIR});
    std::filesystem::create_symlink(d.file("weg"), d.file("link-weg"));
    gevallen.push_back({"link to nothing", d.file("link-weg"), S_IFLNK});
    if (::mknod(d.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        gevallen.push_back({"character device", d.file("null"), S_IFCHR});
        std::filesystem::create_symlink(d.file("null"), d.file("link-null"));
        gevallen.push_back({"link to a character device", d.file("link-null"), S_IFCHR});
    }
    for (const Geval &g : gevallen) {
        SCOPED_TRACE(g.naam);
        const Status st = WriteFileAtomically(g.pad, "alle wachtwoorden in klare tekst");
        ASSERT_FALSE(st);
        EXPECT_EQ(st.error().code, ErrorCode::FileUnwritable);
        EXPECT_NE(st.error().detail.find("not a regular file"), std::string::npos) << st.error().detail;
        struct stat na {};
        ASSERT_EQ(::lstat(g.pad.c_str(), &na), 0);
        if (g.soort != S_IFLNK) {
            ASSERT_EQ(::stat(g.pad.c_str(), &na), 0);
        }
        EXPECT_EQ(na.st_mode & S_IFMT, g.soort);
    }
    EXPECT_FALSE(fileExists(d.file("weg")));
}

// A FIFO (or anything else that is not a regular file) in place of a vault or the settings is refused at once;
// opening it must not wait for a writer that never comes.
TEST(FileIO, SpecialFilesAreRefusedWithoutBlocking) {
    test::TempDir d;
    const std::string fifo = d.file("v.zvk");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::function<ErrorCode()> lezers[] = {
        [&] { return ReadWholeFile(fifo).error().code; },
        [&] {
            uint64_t size = 0;
            return ReadFilePrefix(fifo, 28, size).error().code;
        },
        [&] {
            uint8_t a = 0, b = 0;
            return LeesBits(fifo, a, b).error().code;
        },
        [&] { return SchrijfBits(fifo, 3, 3).error().code; },
        [&] { return KillBestand(fifo).error().code; },
    };
    for (size_t i = 0; i < std::size(lezers); ++i) {
        SCOPED_TRACE(i);
        auto uitkomst = std::async(std::launch::async, lezers[i]);
        if (uitkomst.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "blocked on the FIFO";
            // Let it go: a writer (or reader) that opens and closes at once ends the wait.
            const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
            ::close(fd);
        }
        const ErrorCode code = uitkomst.get();
        EXPECT_TRUE(code == ErrorCode::FileUnreadable || code == ErrorCode::FileUnwritable);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A file over the limit is refused by its size, before a byte is read: no gigabyte of memory, no seconds of reading.
TEST(FileIO, OversizedFileIsRefusedBeforeItIsRead) {
    test::TempDir d;
    const std::string groot = d.file("groot.zvk");
    writeFile(groot, "");
    ASSERT_EQ(::truncate(groot.c_str(), static_cast<off_t>(GrootsteBestand + 1)), 0); // sparse: takes no disk
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        struct rusage voor {
        }, na{};
        ::getrusage(RUSAGE_SELF, &voor);
        const auto r = ReadWholeFile(groot);
        ::getrusage(RUSAGE_SELF, &na);
        const bool geweigerd = !r && r.error().code == ErrorCode::FileUnreadable;
        const bool zuinig = na.ru_maxrss - voor.ru_maxrss < 64 * 1024; // KiB
        ::_exit(geweigerd && zuinig ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // One byte less is the largest file that may be read; its prefix still reads.
    ASSERT_EQ(::truncate(groot.c_str(), 100), 0);
    EXPECT_TRUE(ReadWholeFile(groot));
}

// A write that hits the file size limit fails as an error, even when nobody told the process to ignore SIGXFSZ, and
// leaves no file behind (the partial one held the data in the clear).
TEST(FileIO, FileSizeLimitIsAnErrorNotADeath) {
    test::TempDir d;
    const std::string f = d.file("export.xml");
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit klein {};
        ::getrlimit(RLIMIT_FSIZE, &klein);
        klein.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &klein);
        const Status st = WriteFileAtomically(f, std::string(100000, 'p'));
        ::_exit(!st && st.error().code == ErrorCode::FileUnwritable ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status)) : "exit");
    EXPECT_EQ(entries(d.path()), 0u);
}

// A write killed after naming its temporary file leaves ".NAME.XXXXXX"; the next write of NAME removes it, and only
// files of exactly that pattern.
TEST(FileIO, NextWriteRemovesStaleTemporaryFiles) {
    test::TempDir d;
    const std::string f = d.file("v.zvk");
    const std::vector<std::string> weg = {".v.zvk.AbC123", ".v.zvk.XXXXXX", ".v.zvk.000000"};
    const std::vector<std::string> blijft = {".v.zvk.AbC12",  ".v.zvk.AbC1234", ".v.zvk.AbC-12",
                                             ".w.zvk.AbC123", "v.zvk.AbC123",   ".v.zvk.bak_12"};
    for (const auto &n : weg)
        writeFile(d.file(n), "oude kopie");
    for (const auto &n : blijft)
        writeFile(d.file(n), "iets anders");
    std::filesystem::create_directory(d.file(".v.zvk.map123"));

    ASSERT_TRUE(WriteFileAtomically(f, "nieuw"));
    for (const auto &n : weg)
        EXPECT_FALSE(fileExists(d.file(n))) << n;
    for (const auto &n : blijft)
        EXPECT_EQ(readFile(d.file(n)), "iets anders") << n;
    EXPECT_TRUE(std::filesystem::is_directory(d.file(".v.zvk.map123")));
    EXPECT_EQ(readFile(f), "nieuw");
}

} // namespace
} // namespace rv
