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

constexpr const char *Wachtwoord = "correct paard";
constexpr size_t AantalItems = 4000; // about 2 MB on disk: a save takes long enough to be cut in its middle

// Rounds of each test; RV_FAULT_REPEAT=N runs N times as many (for a longer run by hand).
int rondes(int n) {
    const char *keer = std::getenv("RV_FAULT_REPEAT");
    return keer ? n * std::max(1, std::atoi(keer)) : n;
}

// A vault whose every item carries the marker, so that a read tells which save it came from.
TKluis maakKluis(const std::string &pad, char marker, size_t items = AantalItems) {
    TKluis k;
    k.Bestand = pad;
    k.GWachtwoord = Secret(Wachtwoord);
    k.GPincode = "2468";
    k.Groepen = {{"Bank"}, {"Werk"}};
    k.Items.reserve(items);
    for (size_t i = 0; i < items; ++i)
        k.Items.push_back(TItem{.GroepsNaam = i % 2 ? "Bank" : "Werk",
                                .ItemNaam = "item " + std::to_string(i),
                                .URL = "https://example.org/" + std::to_string(i),
                                .Gebruikersnaam = "gebruiker",
                                .Wachtwoord = std::string(24, marker),
                                .Extra = std::string(1, marker)});
    return k;
}

Status bewaar(TKluis k, uint8_t BBFPA = 0) {
    return Exporteer(k, MaakSleutels(Wachtwoord), BBFPA, BBFPA);
}

// The marker of the vault at pad when it opens whole with the password; 0 when it does not.
char leesMarker(const std::string &pad, size_t items = AantalItems) {
    TKluis k;
    const auto uit = OpenKluis(k, pad, Secret(Wachtwoord));
    if (uit.soort != TOpenUitkomst::Geopend || k.Items.size() != items) return 0;
    const char m = k.Items.front().Extra.empty() ? 0 : k.Items.front().Extra[0];
    for (const auto &i : k.Items)
        if (i.Extra != std::string(1, m) || i.Wachtwoord != std::string(24, m)) return 0;
    return m;
}

// Files in the folder other than the expected ones: temporary files a save left behind. They are counted and
// removed, so that every round starts clean.
int ruimOp(const std::string &map, const std::set<std::string> &verwacht) {
    int over = 0;
    for (const auto &e : std::filesystem::directory_iterator(map)) {
        if (verwacht.count(e.path().filename().string())) continue;
        ++over;
        std::filesystem::remove_all(e.path());
    }
    return over;
}

int openBestanden() {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

struct Telling {
    int geprobeerd = 0;
    int verloren = 0;
    int achtergelaten = 0;
};

void meld(const char *wat, const Telling &t) {
    std::printf("[ figures  ] %s: %d tried, %d lost, %d files left behind\n", wat, t.geprobeerd, t.verloren,
                t.achtergelaten);
    std::fflush(stdout);
}

// Runs opslaan(i) for i = 0, 1, 2, ... in a child until it is killed at a random point in its run, then checks with
// klopt() that the file is whole. The delays spread over about two saves, measured beforehand.
Telling doodTijdensOpslaan(const std::string &map, const std::set<std::string> &verwacht,
                           const std::function<void(int)> &opslaan, const std::function<bool()> &klopt, int rondes,
                           unsigned seed) {
    const auto t0 = std::chrono::steady_clock::now();
    opslaan(0);
    opslaan(1);
    const auto duur = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> wacht(0, std::max<long>(duur.count(), 1000));

    Telling t;
    for (int r = 0; r < rondes; ++r) {
        int pijp[2];
        if (::pipe(pijp) != 0) ADD_FAILURE() << "pipe";
        const pid_t kind = ::fork();
        if (kind == 0) {
            ::close(pijp[0]);
            const char klaar = 1;
            (void)!::write(pijp[1], &klaar, 1);
            for (int i = r;; ++i)
                opslaan(i);
        }
        ::close(pijp[1]);
        char klaar = 0;
        (void)!::read(pijp[0], &klaar, 1); // the child is about to save
        ::close(pijp[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(wacht(rng)));
        ::kill(kind, SIGKILL);
        int status = 0;
        ::waitpid(kind, &status, 0);
        ++t.geprobeerd;
        if (!klopt()) ++t.verloren;
        t.achtergelaten += ruimOp(map, verwacht);
    }
    return t;
}

// Runs opslaan in a child under a file size limit of `limiet` bytes: with SIGXFSZ ignored (the write fails with
// EFBIG) or with its default action (the child dies). The child's exit code says whether the save reported success.
void onderLimiet(const std::function<bool()> &opslaan, rlim_t limiet, bool negeerSignaal) {
    const pid_t kind = ::fork();
    if (kind == 0) {
        if (negeerSignaal) std::signal(SIGXFSZ, SIG_IGN);
        const rlimit rl{limiet, limiet};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        ::_exit(opslaan() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
}

struct InstellingenOpzet {
    TempDir dir;
    std::string pad = dir.file("Rudavadu.cfg");
    test::FakeSecretStore geenKeyring;
    TInstellingen a, b;

    InstellingenOpzet() {
        geenKeyring.isAvailable = false; // the SMTP password is sealed with the key file beside the settings
        a = StandaardInstellingen(QDate(2024, 6, 1));
        a.VWorkFolder = "/home/a/" + std::string(200, 'a');
        a.GSMTPPwd = Secret("smtp-geheim");
        b = a;
        b.VWorkFolder = "/home/b/" + std::string(300, 'b');
        b.VTaal = C_UK;
        test::writeFile(pad, "[EIGEN]\nSleutel=waarde\n");
        EXPECT_TRUE(SchrijfIni(pad, a, geenKeyring).ok());
    }

    // The settings read back whole: one of the two versions, the SMTP password and a key of another program kept.
    bool klopt() {
        TInstellingen gelezen = StandaardInstellingen(QDate(2024, 6, 1));
        const auto uit = LeesIni(pad, gelezen, geenKeyring, QDate(2024, 6, 1));
        if (!uit.ok() || !uit.BestandGevonden || uit.SMTPPwdVerloren) return false;
        if (gelezen.VWorkFolder != a.VWorkFolder && gelezen.VWorkFolder != b.VWorkFolder) return false;
        return gelezen.GSMTPPwd == a.GSMTPPwd && test::readFile(pad).find("Sleutel=waarde") != std::string::npos;
    }
    std::set<std::string> verwacht() const { return {"Rudavadu.cfg", "Rudavadu.key"}; }
};

} // namespace

TEST(FaultInjection, VaultSurvivesSavesKilledAtRandomPoints) {
    TempDir dir;
    const std::string pad = dir.file("kluis.zvk");
    const TKluis a = maakKluis(pad, 'a'), b = maakKluis(pad, 'b');
    const auto t = doodTijdensOpslaan(
        dir.path(), {"kluis.zvk"}, [&](int i) { (void)bewaar(i % 2 ? b : a); },
        [&] {
            const char m = leesMarker(pad);
            return m == 'a' || m == 'b';
        },
        rondes(40), 9001);
    meld("vault, saves killed", t);
    EXPECT_EQ(t.verloren, 0);
}

TEST(FaultInjection, AttemptBytesSurviveRewritesKilledAtRandomPoints) {
    TempDir dir;
    const std::string pad = dir.file("kluis.zvk");
    ASSERT_TRUE(bewaar(maakKluis(pad, 'a', 50), 3).ok());
    const auto t = doodTijdensOpslaan(
        dir.path(), {"kluis.zvk"}, [&](int i) { (void)SchrijfBits(pad, 3, static_cast<uint8_t>(1 + i % 3)); },
        [&] {
            uint8_t B25 = 0, B27 = 0;
            if (!LeesBits(pad, B25, B27) || B25 != 3 || B27 < 1 || B27 > 3) return false;
            return leesMarker(pad, 50) == 'a'; // the open restores the attempts: 3 of 3 again
        },
        rondes(30), 9002);
    meld("attempt bytes, rewrites killed", t);
    EXPECT_EQ(t.verloren, 0);
}

TEST(FaultInjection, SettingsSurviveWritesKilledAtRandomPoints) {
    InstellingenOpzet o;
    const auto t = doodTijdensOpslaan(
        o.dir.path(), o.verwacht(), [&](int i) { (void)SchrijfIni(o.pad, i % 2 ? o.b : o.a, o.geenKeyring); },
        [&] { return o.klopt(); }, rondes(30), 9003);
    meld("settings, writes killed", t);
    EXPECT_EQ(t.verloren, 0);
}

// A write that stops half-way: the file size limit cuts the new file at a random length, and the save either
// reports the failure or dies of SIGXFSZ. The old vault stays.
TEST(FaultInjection, SavesCutOffByAFileSizeLimitLeaveTheOldFileWhole) {
    TempDir dir;
    const std::string kluisPad = dir.file("kluis.zvk");
    const TKluis a = maakKluis(kluisPad, 'a'), b = maakKluis(kluisPad, 'b');
    ASSERT_TRUE(bewaar(a).ok());
    const auto grootte = std::filesystem::file_size(kluisPad);
    InstellingenOpzet o;
    const auto cfgGrootte = std::filesystem::file_size(o.pad);

    std::mt19937 rng(9004);
    Telling kluis, instellingen;
    for (int r = 0; r < rondes(20); ++r) {
        const bool negeer = r % 2 == 0;
        onderLimiet([&] { return bewaar(b).ok(); }, std::uniform_int_distribution<rlim_t>(0, grootte - 1)(rng), negeer);
        ++kluis.geprobeerd;
        kluis.verloren += leesMarker(kluisPad) != 'a';
        kluis.achtergelaten += ruimOp(dir.path(), {"kluis.zvk"});

        onderLimiet([&] { return SchrijfIni(o.pad, o.b, o.geenKeyring).ok(); },
                    std::uniform_int_distribution<rlim_t>(0, cfgGrootte - 1)(rng), negeer);
        ++instellingen.geprobeerd;
        instellingen.verloren += !o.klopt() || test::readFile(o.pad).find(o.a.VWorkFolder) == std::string::npos;
        instellingen.achtergelaten += ruimOp(o.dir.path(), o.verwacht());
    }
    // The attempt bytes lie at offsets 25 and 27: a limit below them refuses the rewrite in place.
    for (rlim_t limiet : {0, 20, 26}) {
        onderLimiet([&] { return SchrijfBits(kluisPad, 0, 0).ok(); }, limiet, true);
        EXPECT_EQ(leesMarker(kluisPad), 'a') << "limit " << limiet;
    }
    meld("vault, saves over a file size limit", kluis);
    meld("settings, writes over a file size limit", instellingen);
    EXPECT_EQ(kluis.verloren, 0);
    EXPECT_EQ(instellingen.verloren, 0);
}

// A real file system that fills up: a small tmpfs, mounted in a mount namespace of a child (needs root or
// CAP_SYS_ADMIN; skipped otherwise). Each round leaves a random amount of room, less than the new file needs.
TEST(FaultInjection, SavesIntoAFullFileSystemLeaveTheOldFileWhole) {
    TempDir dir;
    const std::string mnt = dir.file("klein");
    std::filesystem::create_directory(mnt);
    struct Uitslag {
        int overgeslagen = 0;
        int opzetMislukt = 0; // the old vault could not be written at the start of a round
        int lekken = 0;       // a failed save left a file open (its room stays taken)
        Telling kluis, instellingen, bits;
    } uitslag;

    int pijp[2];
    ASSERT_EQ(::pipe(pijp), 0);
    const pid_t kind = ::fork();
    if (kind == 0) {
        ::close(pijp[0]);
        Uitslag u;
        [&] { // destructors run before _exit
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", mnt.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m,mode=0700") != 0) {
                u.overgeslagen = 1;
            } else {
                const std::string pad = mnt + "/kluis.zvk", vul = mnt + "/vulling";
                const TKluis a = maakKluis(pad, 'a', 1500), b = maakKluis(pad, 'b', 1500);
                InstellingenOpzet o; // in the temporary folder; copied onto the small file system below
                const std::string cfg = mnt + "/Rudavadu.cfg";
                std::mt19937 rng(9005);
                const auto vrij = [&] {
                    struct statvfs s {};
                    ::statvfs(mnt.c_str(), &s);
                    return static_cast<uint64_t>(s.f_bavail) * s.f_bsize;
                };
                // Fills the file system up to `ruimte` free bytes.
                const auto vulOp = [&](uint64_t ruimte) {
                    const uint64_t nu = vrij();
                    test::writeFile(vul, std::string(nu > ruimte ? nu - ruimte : 0, 'x'));
                };
                for (int r = 0; r < rondes(12); ++r) {
                    ::unlink(vul.c_str());
                    if (!bewaar(a, 3)) ++u.opzetMislukt;
                    std::filesystem::copy_file(o.pad, cfg, std::filesystem::copy_options::overwrite_existing);
                    std::filesystem::copy_file(o.dir.file("Rudavadu.key"), mnt + "/Rudavadu.key",
                                               std::filesystem::copy_options::overwrite_existing);
                    const auto kluisGrootte = std::filesystem::file_size(pad);
                    vulOp(std::uniform_int_distribution<uint64_t>(0, kluisGrootte - 1)(rng));

                    const int open = openBestanden();
                    const bool bewaard = bewaar(b, 3).ok();
                    u.lekken += openBestanden() != open;
                    ++u.kluis.geprobeerd;
                    u.kluis.verloren += leesMarker(pad, 1500) != (bewaard ? 'b' : 'a');

                    // The settings with the file system full to the last byte.
                    vulOp(0);
                    const bool cfgBewaard = SchrijfIni(cfg, o.b, o.geenKeyring).ok();
                    ++u.instellingen.geprobeerd;
                    TInstellingen gelezen = StandaardInstellingen(QDate(2024, 6, 1));
                    const auto uit = LeesIni(cfg, gelezen, o.geenKeyring, QDate(2024, 6, 1));
                    u.instellingen.verloren +=
                        !uit.ok() || gelezen.VWorkFolder != (cfgBewaard ? o.b.VWorkFolder : o.a.VWorkFolder) ||
                        !(gelezen.GSMTPPwd == o.a.GSMTPPwd);

                    // The attempt bytes are rewritten in place: no room is needed.
                    ++u.bits.geprobeerd;
                    const bool bits = SchrijfBits(pad, 3, 2).ok();
                    uint8_t B25 = 0, B27 = 0;
                    u.bits.verloren +=
                        !LeesBits(pad, B25, B27) || B25 != 3 || B27 != (bits ? 2 : 3) || leesMarker(pad, 1500) == 0;

                    const std::set<std::string> verwacht{"kluis.zvk", "Rudavadu.cfg", "Rudavadu.key", "vulling"};
                    u.kluis.achtergelaten += ruimOp(mnt, verwacht);
                }
                ::umount(mnt.c_str());
            }
        }();
        (void)!::write(pijp[1], &u, sizeof u);
        ::_exit(0);
    }
    ::close(pijp[1]);
    const ssize_t n = ::read(pijp[0], &uitslag, sizeof uitslag);
    ::close(pijp[0]);
    int status = 0;
    ::waitpid(kind, &status, 0);
    ASSERT_EQ(n, static_cast<ssize_t>(sizeof uitslag)) << "the child died, status " << status;
    if (uitslag.overgeslagen) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    meld("vault, saves into a full file system", uitslag.kluis);
    meld("settings, writes into a full file system", uitslag.instellingen);
    meld("attempt bytes, rewrites on a full file system", uitslag.bits);
    EXPECT_EQ(uitslag.kluis.verloren, 0);
    EXPECT_EQ(uitslag.instellingen.verloren, 0);
    EXPECT_EQ(uitslag.bits.verloren, 0);
    EXPECT_EQ(uitslag.lekken, 0);
    EXPECT_EQ(uitslag.opzetMislukt, 0);
}
