// libFuzzer target: the settings file. The input is a settings file; it is read, written back and read again, and
// nothing the program understood may change on the way (the settings dialog's OK and every exit write the file).

#include "app/Settings.h"
#include "base/FileIO.h"
#include "fakes/FakeSecretStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace rv;

namespace {

// A folder of this process for the settings file and its key file (on a RAM file system where there is one).
const std::string &map() {
    static const std::string pad = [] {
        const char *tmp = std::getenv("TMPDIR");
        std::string basis = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (tmp && *tmp ? tmp : "/tmp");
        std::string m = basis + "/rv-fuzz-settings-XXXXXX";
        if (!::mkdtemp(m.data())) std::abort();
        return m;
    }();
    return pad;
}

bool gelijk(const TInstellingen &a, const TInstellingen &b) {
    return a.VTaal == b.VTaal && a.VStandaardPauze == b.VStandaardPauze && a.GGroupSorted == b.GGroupSorted &&
           a.GItemSorted == b.GItemSorted && a.GDatumMelding == b.GDatumMelding && a.VAutoUpdate == b.VAutoUpdate &&
           a.VUpdateInterval == b.VUpdateInterval && a.VLastDate == b.VLastDate && a.VUpdateDate == b.VUpdateDate &&
           a.VWorkFolder == b.VWorkFolder && a.VSMode == b.VSMode && a.GPinProtect == b.GPinProtect &&
           a.GProtectTime == b.GProtectTime && a.GPinMinimize == b.GPinMinimize && a.GKeyboardSize == b.GKeyboardSize &&
           a.GStealthMode == b.GStealthMode && a.GKB_Enlarge == b.GKB_Enlarge && a.GKB_Bold == b.GKB_Bold &&
           a.GKB_LastVisible == b.GKB_LastVisible && a.GKB_Time == b.GKB_Time && a.VURLKeys == b.VURLKeys &&
           a.VUserKeys == b.VUserKeys && a.GBFP == b.GBFP && a.GBFPA == b.GBFPA && a.GMail == b.GMail &&
           a.GSMTPHost == b.GSMTPHost && a.GSMTPPort == b.GSMTPPort && a.GSMTPUser == b.GSMTPUser &&
           a.GSMTPPwd == b.GSMTPPwd && a.GSMTPPwdOnleesbaar == b.GSMTPPwdOnleesbaar && a.GCheckPwned == b.GCheckPwned &&
           a.GBackup == b.GBackup && a.LaatsteBestand == b.LaatsteBestand;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string pad = map() + "/Rudavadu.cfg";
    if (!WriteFileAtomically(pad, std::string(reinterpret_cast<const char *>(data), size))) std::abort();
    ::unlink((map() + "/Rudavadu.key").c_str()); // each input starts without a key file

    const QDate vandaag(2024, 6, 1);
    test::FakeSecretStore keyring; // a fresh, empty keyring: a "keyring:" value reads as lost and is kept
    TInstellingen eerste = StandaardInstellingen(vandaag);
    const auto gelezen = LeesIni(pad, eerste, keyring, vandaag);
    if (!gelezen.ok()) std::abort();

    if (!SchrijfIni(pad, eerste, keyring)) std::abort();
    TInstellingen tweede = StandaardInstellingen(vandaag);
    if (!LeesIni(pad, tweede, keyring, vandaag).ok() || !gelijk(eerste, tweede)) std::abort();
    return 0;
}
