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
    ASSERT_TRUE(writeFileAtomically(f, "eerste"));
    EXPECT_EQ(readFile(f), "eerste");
    EXPECT_EQ(modeOf(f), 0600u); // a vault is nobody else's business
    ::chmod(f.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomically(f, "tweede"));
    EXPECT_EQ(readFile(f), "tweede");
    EXPECT_EQ(modeOf(f), 0640u);
    EXPECT_EQ(entries(d.path()), 1u); // no temporary file left behind
}

TEST(FileIO, AtomicWriteThroughASymlinkReplacesTheTarget) {
    test::TempDir d;
    const std::string target = d.file("echt.zvk"), link = d.file("link.zvk");
    writeFile(target, "oud");
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(writeFileAtomically(link, "nieuw"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(target), "nieuw");
}

TEST(FileIO, FailedWriteLeavesOldFileWhole) {
    test::TempDir d;
    const std::string f = d.file("v.zvk");
    writeFile(f, "oud en heel");

    // A file size limit makes the write fail half-way, as a full disk would.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto *previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const Status st = writeFileAtomically(f, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().code, ErrorCode::FileUnwritable);
    EXPECT_EQ(readFile(f), "oud en heel");
    EXPECT_EQ(entries(d.path()), 1u);

    const Status noFolder = writeFileAtomically(d.file("bestaat/niet.zvk"), "x");
    ASSERT_FALSE(noFolder);
    EXPECT_EQ(noFolder.error().code, ErrorCode::FileUnwritable);
}

TEST(FileIO, ReadsReportMissingAndUnreadable) {
    test::TempDir d;
    auto missing = readWholeFile(d.file("weg"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::FileMissing);
    auto folder = readWholeFile(d.path());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().code, ErrorCode::FileUnreadable);
}

TEST(FileIO, AttemptBytesAreReadAndRewrittenInPlace) {
    test::TempDir d;
    const std::string f = d.file("v.zvk");
    std::string bytes(40, 'a');
    writeFile(f, bytes);
    uint8_t allowedByte = 0, leftByte = 0;
    ASSERT_TRUE(writeAttemptBytes(f, 3, 2));
    ASSERT_TRUE(readAttemptBytes(f, allowedByte, leftByte));
    EXPECT_EQ(allowedByte, 3);
    EXPECT_EQ(leftByte, 2);
    bytes[25] = 3, bytes[27] = 2;
    EXPECT_EQ(readFile(f), bytes);

    const std::string shortFile = d.file("kort.zvk");
    writeFile(shortFile, std::string(20, 'k'));
    ASSERT_TRUE(writeAttemptBytes(shortFile, 3, 2));
    EXPECT_EQ(readFile(shortFile), std::string(20, 'k'));
    writeFile(shortFile, std::string(27, 'k')); // offset 25 inside, 27 just beyond
    allowedByte = leftByte = 77;
    ASSERT_TRUE(readAttemptBytes(shortFile, allowedByte, leftByte));
    EXPECT_EQ(allowedByte, 'k');
    EXPECT_EQ(leftByte, 77);
}

TEST(FileIO, KillZeroesAndRenames) {
    test::TempDir d;
    const std::string f = d.file("prive.zvk");
    writeFile(f, "geheime inhoud");
    writeFile(f + ".killed", "een oudere");
    ASSERT_TRUE(destroyFile(f));
    EXPECT_FALSE(fileExists(f));
    EXPECT_EQ(readFile(f + ".killed"), std::string(14, '\0'));
}

TEST(FileIO, BackupCopyIsNamedByDateAndVersion) {
    test::TempDir d;
    const std::string f = d.file("prive.zvk");
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(backupName("/k/prive.zvk", moment, "5.0"), "/k/prive.zvk.bak20240305_140709#5.0");

    EXPECT_FALSE(backupFile(f, true, moment, "5.0")); // nothing to copy yet
    writeFile(f, "kluis");
    EXPECT_FALSE(backupFile(f, false, moment, "5.0"));
    EXPECT_FALSE(backupFile("", true, moment, "5.0"));
    EXPECT_EQ(entries(d.path()), 1u);
    ASSERT_TRUE(backupFile(f, true, moment, "5.0"));
    EXPECT_EQ(readFile(f + ".bak20240305_140709#5.0"), "kluis");
}

TEST(FileIO, OnlyVaultAndBackupNamesCount) {
    const std::pair<const char *, bool> cases[] = {
        {"/a/prive.zvk", true},  {"/a/PRIVE.ZVK", true},      {"/a/p.zvk.bak20240305_140709#5.0", true},
        {"/a/prive.txt", false}, {"/a/prive.zvk.txt", false}, {"/a/.zvk", false},
        {"/a.zvk/notes", false}, {"/a/zvk", false},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(isVaultFileName(path), expected) << path;
}

// Only a regular file is replaced: a device, a FIFO, a folder or a link to one of them (or to nothing) is refused and
// stays what it was. As root a device node can be made; without it that row is left out.
TEST(FileIO, AtomicWriteReplacesOnlyRegularFiles) {
    test::TempDir d;
    struct Case {
        std::string name;
        std::string path; // what the write is aimed at
        mode_t kind;      // the file type that must still be there
    };
    std::vector<Case> cases;
    const std::string fifo = d.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    cases.push_back({"FIFO", fifo, S_IFIFO});
    std::filesystem::create_symlink(fifo, d.file("link-fifo"));
    cases.push_back({"link to a FIFO", d.file("link-fifo"), S_IFIFO});
    std::filesystem::create_directory(d.file("map"));
    cases.push_back({"folder", d.file("map"), S_IFDIR});
    std::filesystem::create_symlink(d.file("weg"), d.file("link-weg"));
    cases.push_back({"link to nothing", d.file("link-weg"), S_IFLNK});
    if (::mknod(d.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        cases.push_back({"character device", d.file("null"), S_IFCHR});
        std::filesystem::create_symlink(d.file("null"), d.file("link-null"));
        cases.push_back({"link to a character device", d.file("link-null"), S_IFCHR});
    }
    for (const Case &g : cases) {
        SCOPED_TRACE(g.name);
        const Status st = writeFileAtomically(g.path, "alle wachtwoorden in klare tekst");
        ASSERT_FALSE(st);
        EXPECT_EQ(st.error().code, ErrorCode::FileUnwritable);
        EXPECT_NE(st.error().detail.find("not a regular file"), std::string::npos) << st.error().detail;
        struct stat after {};
        ASSERT_EQ(::lstat(g.path.c_str(), &after), 0);
        if (g.kind != S_IFLNK) {
            ASSERT_EQ(::stat(g.path.c_str(), &after), 0);
        }
        EXPECT_EQ(after.st_mode & S_IFMT, g.kind);
    }
    EXPECT_FALSE(fileExists(d.file("weg")));
}

// A FIFO (or anything else that is not a regular file) in place of a vault or the settings is refused at once;
// opening it must not wait for a writer that never comes.
TEST(FileIO, SpecialFilesAreRefusedWithoutBlocking) {
    test::TempDir d;
    const std::string fifo = d.file("v.zvk");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::function<ErrorCode()> readers[] = {
        [&] { return readWholeFile(fifo).error().code; },
        [&] {
            uint64_t size = 0;
            return readFilePrefix(fifo, 28, size).error().code;
        },
        [&] {
            uint8_t a = 0, b = 0;
            return readAttemptBytes(fifo, a, b).error().code;
        },
        [&] { return writeAttemptBytes(fifo, 3, 3).error().code; },
        [&] { return destroyFile(fifo).error().code; },
    };
    for (size_t i = 0; i < std::size(readers); ++i) {
        SCOPED_TRACE(i);
        auto outcome = std::async(std::launch::async, readers[i]);
        if (outcome.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "blocked on the FIFO";
            // Let it go: a writer (or reader) that opens and closes at once ends the wait.
            const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
            ::close(fd);
        }
        const ErrorCode code = outcome.get();
        EXPECT_TRUE(code == ErrorCode::FileUnreadable || code == ErrorCode::FileUnwritable);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A file over the limit is refused by its size, before a byte is read: no gigabyte of memory, no seconds of reading.
TEST(FileIO, OversizedFileIsRefusedBeforeItIsRead) {
    test::TempDir d;
    const std::string large = d.file("groot.zvk");
    writeFile(large, "");
    ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(LargestFile + 1)), 0); // sparse: takes no disk
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        struct rusage before {
        }, after{};
        ::getrusage(RUSAGE_SELF, &before);
        const auto r = readWholeFile(large);
        ::getrusage(RUSAGE_SELF, &after);
        const bool refused = !r && r.error().code == ErrorCode::FileUnreadable;
        const bool frugal = after.ru_maxrss - before.ru_maxrss < 64 * 1024; // KiB
        ::_exit(refused && frugal ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // One byte less is the largest file that may be read; its prefix still reads.
    ASSERT_EQ(::truncate(large.c_str(), 100), 0);
    EXPECT_TRUE(readWholeFile(large));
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
        struct rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const Status st = writeFileAtomically(f, std::string(100000, 'p'));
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
    const std::vector<std::string> gone = {".v.zvk.AbC123", ".v.zvk.XXXXXX", ".v.zvk.000000"};
    const std::vector<std::string> kept = {".v.zvk.AbC12",  ".v.zvk.AbC1234", ".v.zvk.AbC-12",
                                           ".w.zvk.AbC123", "v.zvk.AbC123",   ".v.zvk.bak_12"};
    for (const auto &n : gone)
        writeFile(d.file(n), "oude kopie");
    for (const auto &n : kept)
        writeFile(d.file(n), "iets anders");
    std::filesystem::create_directory(d.file(".v.zvk.map123"));

    ASSERT_TRUE(writeFileAtomically(f, "nieuw"));
    for (const auto &n : gone)
        EXPECT_FALSE(fileExists(d.file(n))) << n;
    for (const auto &n : kept)
        EXPECT_EQ(readFile(d.file(n)), "iets anders") << n;
    EXPECT_TRUE(std::filesystem::is_directory(d.file(".v.zvk.map123")));
    EXPECT_EQ(readFile(f), "nieuw");
}

} // namespace
} // namespace rv
