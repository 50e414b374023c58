/*
 * Tests the vault file helpers in a real temporary directory. It covers atomic replacement that
 * keeps the mode and symlinks and leaves nothing behind on failure, and whole-file reads with
 * distinct error codes. It also covers in-place access to the attempt bytes at offsets 25 and 27,
 * zero-and-rename destruction, dated backup copies and vault file name recognition.
 */
#include "vault/FileIO.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

namespace rv {
namespace {

using test::fileExists;
using test::readFile;
using test::writeFile;

// Keeps the permission bits including setuid, setgid and sticky; a failed stat leaves the zeroed
// struct, so the result is 0.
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
    // A rewrite keeps the mode the existing file had instead of resetting it to 0600.
    EXPECT_EQ(modeOf(f), 0640u);
    EXPECT_EQ(entries(d.path()), 1u); // no temporary file left behind
}

TEST(FileIO, AtomicWriteThroughASymlinkReplacesTheTarget) {
    test::TempDir d;
    const std::string doel = d.file("echt.zvk"), link = d.file("link.zvk");
    writeFile(doel, "oud");
    std::filesystem::create_symlink(doel, link);
    ASSERT_TRUE(WriteFileAtomically(link, "nieuw"));
    // The link stays a link, and only its target receives the new bytes.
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
    // With SIGXFSZ ignored, crossing the limit makes the write fail instead of killing the test.
    // The limit and the handler are both restored before any assertion can return early.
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
    // 3 goes to offset 25 and 2 to offset 27, and every other byte stays as it was.
    ASSERT_TRUE(SchrijfBits(f, 3, 2));
    ASSERT_TRUE(LeesBits(f, b25, b27));
    EXPECT_EQ(b25, 3);
    EXPECT_EQ(b27, 2);
    bytes[25] = 3, bytes[27] = 2;
    EXPECT_EQ(readFile(f), bytes);

    const std::string kort = d.file("kort.zvk");
    writeFile(kort, std::string(20, 'k'));
    // A 20-byte file has neither offset, so the write succeeds and changes nothing.
    ASSERT_TRUE(SchrijfBits(kort, 3, 2));
    EXPECT_EQ(readFile(kort), std::string(20, 'k'));
    writeFile(kort, std::string(27, 'k')); // offset 25 inside, 27 just beyond
    b25 = b27 = 77;
    ASSERT_TRUE(LeesBits(kort, b25, b27));
    EXPECT_EQ(b25, 'k');
    // Offset 27 lies past the end of the 27-byte file, so b27 keeps its earlier value.
    EXPECT_EQ(b27, 77);
}

TEST(FileIO, KillZeroesAndRenames) {
    test::TempDir d;
    const std::string f = d.file("prive.zvk");
    writeFile(f, "geheime inhoud");
    writeFile(f + ".killed", "een oudere");
    // The 14 content bytes are zeroed and the file is renamed to .killed, replacing the older file
    // of that name.
    ASSERT_TRUE(KillBestand(f));
    EXPECT_FALSE(fileExists(f));
    EXPECT_EQ(readFile(f + ".killed"), std::string(14, '\0'));
}

TEST(FileIO, BackupCopyIsNamedByDateAndVersion) {
    test::TempDir d;
    const std::string f = d.file("prive.zvk");
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
    // The name is the path, ".bak", the moment as yyyyMMdd_hhmmss, "#" and the version.
    EXPECT_EQ(BackupNaam("/k/prive.zvk", moment, "5.0"), "/k/prive.zvk.bak20240305_140709#5.0");

    // A missing file, a false flag or an empty path each fail and create nothing, as the entry
    // count of 1 confirms.
    EXPECT_FALSE(BackupBestand(f, true, moment, "5.0")); // nothing to copy yet
    writeFile(f, "kluis");
    EXPECT_FALSE(BackupBestand(f, false, moment, "5.0"));
    EXPECT_FALSE(BackupBestand("", true, moment, "5.0"));
    EXPECT_EQ(entries(d.path()), 1u);
    ASSERT_TRUE(BackupBestand(f, true, moment, "5.0"));
    EXPECT_EQ(readFile(f + ".bak20240305_140709#5.0"), "kluis");
}

TEST(FileIO, OnlyVaultAndBackupNamesCount) {
    // A case-insensitive ".zvk" extension or a ".zvk.bak" backup name counts; a bare ".zvk", a
    // folder named ".zvk" or "zvk" without a dot does not.
    const std::pair<const char *, bool> cases[] = {
        {"/a/prive.zvk", true},  {"/a/PRIVE.ZVK", true},      {"/a/p.zvk.bak20240305_140709#5.0", true},
        {"/a/prive.txt", false}, {"/a/prive.zvk.txt", false}, {"/a/.zvk", false},
        {"/a.zvk/notes", false}, {"/a/zvk", false},
    };
    for (const auto &[pad, verwacht] : cases)
        EXPECT_EQ(IsKluisBestandsnaam(pad), verwacht) << pad;
}

} // namespace
} // namespace rv
