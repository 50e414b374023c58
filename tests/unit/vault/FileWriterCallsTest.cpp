// The file writer watched at its system calls: fsync and rename are wrapped here (this program's own definitions
// come before the C library's), so that a test sees in which order a save makes its file durable, names it and
// checks it. Its own program, so that no other test runs under the wrappers.

#include "support/TempDir.h"
#include "vault/FileIO.h"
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

struct Gebeurtenis {
    enum Soort { FsyncBestand, FsyncMap, Rename } soort;
    ino_t inode = 0;  // fsync: the file made durable
    std::string naar; // rename: the new name
};

std::vector<Gebeurtenis> g_gebeurtenissen;
std::function<void(int fd)> g_bijFsync;                  // runs before the real fsync of a regular file
std::function<void(const std::string &naar)> g_naRename; // runs after a successful rename

} // namespace

extern "C" int fsync(int fd) {
    static const auto echt = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        const bool bestand = S_ISREG(st.st_mode);
        g_gebeurtenissen.push_back({bestand ? Gebeurtenis::FsyncBestand : Gebeurtenis::FsyncMap, st.st_ino, {}});
        if (bestand && g_bijFsync) g_bijFsync(fd);
    }
    return echt(fd);
}

extern "C" int rename(const char *van, const char *naar) {
    static const auto echt = reinterpret_cast<int (*)(const char *, const char *)>(::dlsym(RTLD_NEXT, "rename"));
    const int r = echt(van, naar);
    if (r == 0) {
        g_gebeurtenissen.push_back({Gebeurtenis::Rename, 0, naar});
        if (g_naRename) g_naRename(naar);
    }
    return r;
}

namespace rv {
namespace {

class FileWriterCalls : public ::testing::Test {
protected:
    test::TempDir dir;
    void SetUp() override {
        g_gebeurtenissen.clear();
        g_bijFsync = nullptr;
        g_naRename = nullptr;
    }
    void TearDown() override {
        g_bijFsync = nullptr;
        g_naRename = nullptr;
    }

    TKluis kluis() const {
        TKluis k;
        k.Bestand = dir.file("prive.zvk");
        k.GWachtwoord = Secret("correct horse");
        k.GPincode = "1357";
        k.Groepen = {{"Privé"}};
        k.Items.push_back({.GroepsNaam = "Privé", .ItemNaam = "Bank", .Wachtwoord = "geheim"});
        return k;
    }
};

// The new content is on disk before it takes the vault's name: a crash right after the rename finds a whole file.
TEST_F(FileWriterCalls, FileIsMadeDurableBeforeItReplacesTheOld) {
    TKluis k = kluis();
    test::writeFile(k.Bestand, "oude kluis");
    ASSERT_TRUE(Exporteer(k, MaakSleutels(k.GWachtwoord.reveal()), 0, 0));

    struct stat na {};
    ASSERT_EQ(::stat(k.Bestand.c_str(), &na), 0);
    size_t fsyncAt = g_gebeurtenissen.size(), renameAt = g_gebeurtenissen.size();
    for (size_t i = 0; i < g_gebeurtenissen.size(); ++i) {
        const auto &g = g_gebeurtenissen[i];
        if (g.soort == Gebeurtenis::FsyncBestand && g.inode == na.st_ino && fsyncAt == g_gebeurtenissen.size())
            fsyncAt = i;
        if (g.soort == Gebeurtenis::Rename && g.naar == k.Bestand) renameAt = i;
    }
    ASSERT_LT(renameAt, g_gebeurtenissen.size()) << "no rename onto the vault";
    EXPECT_LT(fsyncAt, renameAt) << "the new vault was not synced before the rename";
    // And the rename itself is made durable afterwards.
    bool mapNaRename = false;
    for (size_t i = renameAt + 1; i < g_gebeurtenissen.size(); ++i)
        mapNaRename = mapNaRename || g_gebeurtenissen[i].soort == Gebeurtenis::FsyncMap;
    EXPECT_TRUE(mapNaRename);
}

// A file system that loses or mangles what was written: the save reads the file back and says so.
TEST_F(FileWriterCalls, SaveThatDoesNotReadBackIsReported) {
    TKluis k = kluis();
    g_naRename = [](const std::string &naar) {
        std::string bytes = test::readFile(naar);
        for (size_t i = 4; i < 12 && i < bytes.size(); ++i) // "Rudavadu" of the header
            bytes[i] = static_cast<char>(~bytes[i]);
        const int fd = ::open(naar.c_str(), O_WRONLY | O_TRUNC);
        (void)!::write(fd, bytes.data(), bytes.size());
        ::close(fd);
    };
    const Status st = Exporteer(k, MaakSleutels(k.GWachtwoord.reveal()), 0, 0);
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

    const std::string doel = dir.file("export.xml");
    std::vector<size_t> namenTijdensSchrijven;
    g_bijFsync = [&](int) {
        namenTijdensSchrijven.push_back(
            static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {})));
    };
    ASSERT_TRUE(WriteFileAtomically(doel, "<Password: geheim>\r"));
    ASSERT_FALSE(namenTijdensSchrijven.empty());
    for (size_t n : namenTijdensSchrijven)
        EXPECT_EQ(n, 0u);
    EXPECT_EQ(test::readFile(doel), "<Password: geheim>\r");
}

} // namespace
} // namespace rv
