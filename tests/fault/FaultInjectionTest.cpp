// Saves that do not finish: killed at random points, cut off by a file size limit, or run into a full file system.
// Whatever happens, the file on disk is one whole version, the old or the new one, and reads back. This holds for
// the vault, the settings file and the attempt bytes of a protected vault.
//
// Each test prints what it tried and how many temporary files were left beside the file. Seeds are fixed.

#include "app/Settings.h"
#include "base/FileIO.h"
#include "fakes/FakeSecretStore.h"
#include "support/TempDir.h"
#include "vault/Cipher.h"
#include "vault/OpenVault.h"
#include "vault/VaultFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rv;
using rv::test::TempDir;

namespace {

constexpr const char *password = "correct paard";
constexpr size_t ItemCount = 4000; // about 2 MB on disk: a save takes long enough to be cut in its middle

// Rounds of each test; RV_FAULT_REPEAT=N runs N times as many (for a longer run by hand).
int rounds(int n) {
    const char *repeat = std::getenv("RV_FAULT_REPEAT");
    return repeat ? n * std::max(1, std::atoi(repeat)) : n;
}

// A vault whose every item carries the marker, so that a read tells which save it came from.
Vault makeVault(const std::string &path, char marker, size_t items = ItemCount) {
    Vault k;
    k.filePath = path;
    k.masterPassword = Secret(password);
    k.pin = "2468";
    k.groups = {{"Bank"}, {"Werk"}};
    k.items.reserve(items);
    for (size_t i = 0; i < items; ++i)
        k.items.push_back(Item{.groupName = i % 2 ? "Bank" : "Werk",
                               .itemName = "item " + std::to_string(i),
                               .URL = "https://example.org/" + std::to_string(i),
                               .userName = "gebruiker",
                               .password = std::string(24, marker),
                               .Extra = std::string(1, marker)});
    return k;
}

Status saveVault(Vault k, uint8_t attemptsAllowed = 0) {
    return writeVaultFile(k, deriveKeys(password), attemptsAllowed, attemptsAllowed);
}

// The marker of the vault at path when it opens whole with the password; 0 when it does not.
char readMarker(const std::string &path, size_t items = ItemCount) {
    Vault k;
    const auto out = openVault(k, path, Secret(password));
    if (out.kind != OpenOutcome::Opened || k.items.size() != items) return 0;
    const char m = k.items.front().Extra.empty() ? 0 : k.items.front().Extra[0];
    for (const auto &i : k.items)
        if (i.Extra != std::string(1, m) || i.password != std::string(24, m)) return 0;
    return m;
}

// Files in the folder other than the expected ones: temporary files a save left behind. They are counted and
// removed, so that every round starts clean.
int cleanUp(const std::string &folder, const std::set<std::string> &expected) {
    int over = 0;
    for (const auto &e : std::filesystem::directory_iterator(folder)) {
        if (expected.count(e.path().filename().string())) continue;
        ++over;
        std::filesystem::remove_all(e.path());
    }
    return over;
}

int openFileCount() {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

struct Tally {
    int tried = 0;
    int lost = 0;
    int leftBehind = 0;
};

void report(const char *what, const Tally &t) {
    std::printf("[ figures  ] %s: %d tried, %d lost, %d files left behind\n", what, t.tried, t.lost, t.leftBehind);
    std::fflush(stdout);
}

// Runs saveOnce(i) for i = 0, 1, 2, ... in a child until it is killed at a random point in its run, then checks with
// valid() that the file is whole. The delays spread over about two saves, measured beforehand.
Tally killedWhileSaving(const std::string &folder, const std::set<std::string> &expected,
                        const std::function<void(int)> &saveOnce, const std::function<bool()> &valid, int rounds,
                        unsigned seed) {
    const auto t0 = std::chrono::steady_clock::now();
    saveOnce(0);
    saveOnce(1);
    const auto duration = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> delay(0, std::max<long>(duration.count(), 1000));

    Tally t;
    for (int r = 0; r < rounds; ++r) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) ADD_FAILURE() << "pipe";
        const pid_t kind = ::fork();
        if (kind == 0) {
            ::close(pipeFds[0]);
            const char done = 1;
            (void)!::write(pipeFds[1], &done, 1);
            for (int i = r;; ++i)
                saveOnce(i);
        }
        ::close(pipeFds[1]);
        char done = 0;
        (void)!::read(pipeFds[0], &done, 1); // the child is about to save
        ::close(pipeFds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        ::kill(kind, SIGKILL);
        int status = 0;
        ::waitpid(kind, &status, 0);
        ++t.tried;
        if (!valid()) ++t.lost;
        t.leftBehind += cleanUp(folder, expected);
    }
    return t;
}

// Runs saveOnce in a child under a file size limit of `limit` bytes: with SIGXFSZ ignored (the write fails with
// EFBIG) or with its default action (the child dies). The child's exit code says whether the save reported success.
void underLimit(const std::function<bool()> &saveOnce, rlim_t limit, bool ignoreSignal) {
    const pid_t kind = ::fork();
    if (kind == 0) {
        if (ignoreSignal) std::signal(SIGXFSZ, SIG_IGN);
        const rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        ::_exit(saveOnce() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
}

struct SettingsSetup {
    TempDir dir;
    std::string path = dir.file("Rudavadu.cfg");
    test::FakeSecretStore noKeyring;
    Settings a, b;

    SettingsSetup() {
        noKeyring.isAvailable = false; // the SMTP password is sealed with the key file beside the settings
        a = defaultSettings(QDate(2024, 6, 1));
        a.workFolder = "/home/a/" + std::string(200, 'a');
        a.smtpPassword = Secret("smtp-geheim");
        b = a;
        b.workFolder = "/home/b/" + std::string(300, 'b');
        b.language = C_UK;
        test::writeFile(path, "[EIGEN]\nSleutel=waarde\n");
        EXPECT_TRUE(writeSettings(path, a, noKeyring).ok());
    }

    // The settings read back whole: one of the two versions, the SMTP password and a key of another program kept.
    bool valid() {
        Settings loaded = defaultSettings(QDate(2024, 6, 1));
        const auto out = readSettings(path, loaded, noKeyring, QDate(2024, 6, 1));
        if (!out.ok() || !out.fileFound || out.lostSmtpPassword) return false;
        if (loaded.workFolder != a.workFolder && loaded.workFolder != b.workFolder) return false;
        return loaded.smtpPassword == a.smtpPassword &&
               test::readFile(path).find("Sleutel=waarde") != std::string::npos;
    }
    std::set<std::string> expected() const { return {"Rudavadu.cfg", "Rudavadu.key"}; }
};

} // namespace

TEST(FaultInjection, VaultSurvivesSavesKilledAtRandomPoints) {
    TempDir dir;
    const std::string path = dir.file("kluis.zvk");
    const Vault a = makeVault(path, 'a'), b = makeVault(path, 'b');
    const auto t = killedWhileSaving(
        dir.path(), {"kluis.zvk"}, [&](int i) { (void)saveVault(i % 2 ? b : a); },
        [&] {
            const char m = readMarker(path);
            return m == 'a' || m == 'b';
        },
        rounds(40), 9001);
    report("vault, saves killed", t);
    EXPECT_EQ(t.lost, 0);
}

TEST(FaultInjection, AttemptBytesSurviveRewritesKilledAtRandomPoints) {
    TempDir dir;
    const std::string path = dir.file("kluis.zvk");
    ASSERT_TRUE(saveVault(makeVault(path, 'a', 50), 3).ok());
    const auto t = killedWhileSaving(
        dir.path(), {"kluis.zvk"}, [&](int i) { (void)writeAttemptBytes(path, 3, static_cast<uint8_t>(1 + i % 3)); },
        [&] {
            uint8_t attemptsAllowedByte = 0, attemptsLeftByte = 0;
            if (!readAttemptBytes(path, attemptsAllowedByte, attemptsLeftByte) || attemptsAllowedByte != 3 ||
                attemptsLeftByte < 1 || attemptsLeftByte > 3)
                return false;
            return readMarker(path, 50) == 'a'; // the open restores the attempts: 3 of 3 again
        },
        rounds(30), 9002);
    report("attempt bytes, rewrites killed", t);
    EXPECT_EQ(t.lost, 0);
}

TEST(FaultInjection, SettingsSurviveWritesKilledAtRandomPoints) {
    SettingsSetup o;
    const auto t = killedWhileSaving(
        o.dir.path(), o.expected(), [&](int i) { (void)writeSettings(o.path, i % 2 ? o.b : o.a, o.noKeyring); },
        [&] { return o.valid(); }, rounds(30), 9003);
    report("settings, writes killed", t);
    EXPECT_EQ(t.lost, 0);
}

// A write that stops half-way: the file size limit cuts the new file at a random length, and the save either
// reports the failure or dies of SIGXFSZ. The old vault stays.
TEST(FaultInjection, SavesCutOffByAFileSizeLimitLeaveTheOldFileWhole) {
    TempDir dir;
    const std::string vaultPath = dir.file("kluis.zvk");
    const Vault a = makeVault(vaultPath, 'a'), b = makeVault(vaultPath, 'b');
    ASSERT_TRUE(saveVault(a).ok());
    const auto size = std::filesystem::file_size(vaultPath);
    SettingsSetup o;
    const auto cfgSize = std::filesystem::file_size(o.path);

    std::mt19937 rng(9004);
    Tally vault, settings;
    for (int r = 0; r < rounds(20); ++r) {
        const bool ignore = r % 2 == 0;
        underLimit([&] { return saveVault(b).ok(); }, std::uniform_int_distribution<rlim_t>(0, size - 1)(rng), ignore);
        ++vault.tried;
        vault.lost += readMarker(vaultPath) != 'a';
        vault.leftBehind += cleanUp(dir.path(), {"kluis.zvk"});

        underLimit([&] { return writeSettings(o.path, o.b, o.noKeyring).ok(); },
                   std::uniform_int_distribution<rlim_t>(0, cfgSize - 1)(rng), ignore);
        ++settings.tried;
        settings.lost += !o.valid() || test::readFile(o.path).find(o.a.workFolder) == std::string::npos;
        settings.leftBehind += cleanUp(o.dir.path(), o.expected());
    }
    // The attempt bytes lie at offsets 25 and 27: a limit below them refuses the rewrite in place.
    for (rlim_t limit : {0, 20, 26}) {
        underLimit([&] { return writeAttemptBytes(vaultPath, 0, 0).ok(); }, limit, true);
        EXPECT_EQ(readMarker(vaultPath), 'a') << "limit " << limit;
    }
    report("vault, saves over a file size limit", vault);
    report("settings, writes over a file size limit", settings);
    EXPECT_EQ(vault.lost, 0);
    EXPECT_EQ(settings.lost, 0);
}

// A real file system that fills up: a small tmpfs, mounted in a mount namespace of a child (needs root or
// CAP_SYS_ADMIN; skipped otherwise). Each round leaves a random amount of room, less than the new file needs.
TEST(FaultInjection, SavesIntoAFullFileSystemLeaveTheOldFileWhole) {
    TempDir dir;
    const std::string mnt = dir.file("klein");
    std::filesystem::create_directory(mnt);
    struct RoundResult {
        int skipped = 0;
        int setupFailed = 0; // the old vault could not be written at the start of a round
        int leaks = 0;       // a failed save left a file open (its room stays taken)
        Tally vault, settings, bits;
    } roundResult;

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t kind = ::fork();
    if (kind == 0) {
        ::close(pipeFds[0]);
        RoundResult u;
        [&] { // destructors run before _exit
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", mnt.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m,mode=0700") != 0) {
                u.skipped = 1;
            } else {
                const std::string path = mnt + "/kluis.zvk", filler = mnt + "/vulling";
                const Vault a = makeVault(path, 'a', 1500), b = makeVault(path, 'b', 1500);
                SettingsSetup o; // in the temporary folder; copied onto the small file system below
                const std::string cfg = mnt + "/Rudavadu.cfg";
                std::mt19937 rng(9005);
                const auto freeSpace = [&] {
                    struct statvfs s {};
                    ::statvfs(mnt.c_str(), &s);
                    return static_cast<uint64_t>(s.f_bavail) * s.f_bsize;
                };
                // Fills the file system up to `room` free bytes.
                const auto fillUp = [&](uint64_t room) {
                    const uint64_t fixedNow = freeSpace();
                    test::writeFile(filler, std::string(fixedNow > room ? fixedNow - room : 0, 'x'));
                };
                for (int r = 0; r < rounds(12); ++r) {
                    ::unlink(filler.c_str());
                    if (!saveVault(a, 3)) ++u.setupFailed;
                    std::filesystem::copy_file(o.path, cfg, std::filesystem::copy_options::overwrite_existing);
                    std::filesystem::copy_file(o.dir.file("Rudavadu.key"), mnt + "/Rudavadu.key",
                                               std::filesystem::copy_options::overwrite_existing);
                    const auto vaultSize = std::filesystem::file_size(path);
                    fillUp(std::uniform_int_distribution<uint64_t>(0, vaultSize - 1)(rng));

                    const int open = openFileCount();
                    const bool saved = saveVault(b, 3).ok();
                    u.leaks += openFileCount() != open;
                    ++u.vault.tried;
                    u.vault.lost += readMarker(path, 1500) != (saved ? 'b' : 'a');

                    // The settings with the file system full to the last byte.
                    fillUp(0);
                    const bool cfgSaved = writeSettings(cfg, o.b, o.noKeyring).ok();
                    ++u.settings.tried;
                    Settings loaded = defaultSettings(QDate(2024, 6, 1));
                    const auto out = readSettings(cfg, loaded, o.noKeyring, QDate(2024, 6, 1));
                    u.settings.lost += !out.ok() || loaded.workFolder != (cfgSaved ? o.b.workFolder : o.a.workFolder) ||
                                       !(loaded.smtpPassword == o.a.smtpPassword);

                    // The attempt bytes are rewritten in place: no room is needed.
                    ++u.bits.tried;
                    const bool bits = writeAttemptBytes(path, 3, 2).ok();
                    uint8_t attemptsAllowedByte = 0, attemptsLeftByte = 0;
                    u.bits.lost += !readAttemptBytes(path, attemptsAllowedByte, attemptsLeftByte) ||
                                   attemptsAllowedByte != 3 || attemptsLeftByte != (bits ? 2 : 3) ||
                                   readMarker(path, 1500) == 0;

                    const std::set<std::string> expected{"kluis.zvk", "Rudavadu.cfg", "Rudavadu.key", "vulling"};
                    u.vault.leftBehind += cleanUp(mnt, expected);
                }
                ::umount(mnt.c_str());
            }
        }();
        (void)!::write(pipeFds[1], &u, sizeof u);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    const ssize_t n = ::read(pipeFds[0], &roundResult, sizeof roundResult);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(kind, &status, 0);
    ASSERT_EQ(n, static_cast<ssize_t>(sizeof roundResult)) << "the child died, status " << status;
    if (roundResult.skipped) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    report("vault, saves into a full file system", roundResult.vault);
    report("settings, writes into a full file system", roundResult.settings);
    report("attempt bytes, rewrites on a full file system", roundResult.bits);
    EXPECT_EQ(roundResult.vault.lost, 0);
    EXPECT_EQ(roundResult.settings.lost, 0);
    EXPECT_EQ(roundResult.bits.lost, 0);
    EXPECT_EQ(roundResult.leaks, 0);
    EXPECT_EQ(roundResult.setupFailed, 0);
}
