// The file writer watched at its system calls: fsync and rename are wrapped here (this program's own definitions
// come before the C library's), so that a test sees in which order a save makes its file durable, names it and
// checks it. Its own program, so that no other test runs under the wrappers.

#include "base/FileIO.h"
#include "support/TempDir.h"
#include "vault/VaultFile.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Event {
    enum Kind { FsyncFile, FsyncFolder, Rename } kind;
    ino_t inode = 0; // fsync: the file made durable
    std::string to;  // rename: the new name
};

std::vector<Event> g_events;
std::function<void(int fd)> g_onFsync;                    // runs before the real fsync of a regular file
std::function<void(const std::string &to)> g_afterRename; // runs after a successful rename

} // namespace

extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        const bool isFile = S_ISREG(st.st_mode);
        g_events.push_back({isFile ? Event::FsyncFile : Event::FsyncFolder, st.st_ino, {}});
        if (isFile && g_onFsync) g_onFsync(fd);
    }
    return real(fd);
}

extern "C" int rename(const char *from, const char *to) {
    static const auto real = reinterpret_cast<int (*)(const char *, const char *)>(::dlsym(RTLD_NEXT, "rename"));
    const int r = real(from, to);
    if (r == 0) {
        g_events.push_back({Event::Rename, 0, to});
        if (g_afterRename) g_afterRename(to);
    }
    return r;
}

namespace rv {
namespace {

class FileWriterCalls : public ::testing::Test {
protected:
    test::TempDir dir;
    void SetUp() override {
        g_events.clear();
        g_onFsync = nullptr;
        g_afterRename = nullptr;
    }
    void TearDown() override {
        g_onFsync = nullptr;
        g_afterRename = nullptr;
    }

    Vault vault() const {
        Vault k;
        k.filePath = dir.file("prive.zvk");
        k.masterPassword = Secret("correct horse");
        k.pin = "1357";
        k.groups = {{"Privé"}};
        k.items.push_back({.groupName = "Privé", .itemName = "Bank", .password = "geheim"});
        return k;
    }
};

// The new content is on disk before it takes the vault's name: a crash right after the rename finds a whole file.
TEST_F(FileWriterCalls, FileIsMadeDurableBeforeItReplacesTheOld) {
    Vault k = vault();
    test::writeFile(k.filePath, "oude vault");
    ASSERT_TRUE(writeVaultFile(k, deriveKeys(k.masterPassword.reveal()), 0, 0));

    struct stat after {};
    ASSERT_EQ(::stat(k.filePath.c_str(), &after), 0);
    size_t fsyncAt = g_events.size(), renameAt = g_events.size();
    for (size_t i = 0; i < g_events.size(); ++i) {
        const auto &g = g_events[i];
        if (g.kind == Event::FsyncFile && g.inode == after.st_ino && fsyncAt == g_events.size()) fsyncAt = i;
        if (g.kind == Event::Rename && g.to == k.filePath) renameAt = i;
    }
    ASSERT_LT(renameAt, g_events.size()) << "no rename onto the vault";
    EXPECT_LT(fsyncAt, renameAt) << "the new vault was not synced before the rename";
    // And the rename itself is made durable afterwards.
    bool folderSyncedAfter = false;
    for (size_t i = renameAt + 1; i < g_events.size(); ++i)
        folderSyncedAfter = folderSyncedAfter || g_events[i].kind == Event::FsyncFolder;
    EXPECT_TRUE(folderSyncedAfter);
}

// A file system that loses or mangles what was written: the save reads the file back and says so.
TEST_F(FileWriterCalls, SaveThatDoesNotReadBackIsReported) {
    Vault k = vault();
    g_afterRename = [](const std::string &to) {
        std::string bytes = test::readFile(to);
        for (size_t i = 4; i < 12 && i < bytes.size(); ++i) // "Rudavadu" of the header
            bytes[i] = static_cast<char>(~bytes[i]);
        const int fd = ::open(to.c_str(), O_WRONLY | O_TRUNC);
        (void)!::write(fd, bytes.data(), bytes.size());
        ::close(fd);
    };
    const Status st = writeVaultFile(k, deriveKeys(k.masterPassword.reveal()), 0, 0);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().code, ErrorCode::NotReadBack);
}

// While its content is written the temporary file has no name: a write killed then leaves nothing in the folder
// (an export holds every password in the clear). Where the file system cannot make unnamed files there is nothing
// to see here.
TEST_F(FileWriterCalls, ContentIsWrittenIntoAFileWithoutAName) {
    const int probe = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) GTEST_SKIP() << "no O_TMPFILE on this file system";
    ::close(probe);

    const std::string target = dir.file("export.xml");
    std::vector<size_t> namesWhileWriting;
    g_onFsync = [&](int) {
        namesWhileWriting.push_back(
            static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {})));
    };
    ASSERT_TRUE(writeFileAtomically(target, "<Password: geheim>\r"));
    ASSERT_FALSE(namesWhileWriting.empty());
    for (size_t n : namesWhileWriting)
        EXPECT_EQ(n, 0u);
    EXPECT_EQ(test::readFile(target), "<Password: geheim>\r");
}

} // namespace
} // namespace rv
