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
const std::string &folder() {
    static const std::string path = [] {
        const char *tmp = std::getenv("TMPDIR");
        std::string basis = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (tmp && *tmp ? tmp : "/tmp");
        std::string m = basis + "/rv-fuzz-settings-XXXXXX";
        if (!::mkdtemp(m.data())) std::abort();
        return m;
    }();
    return path;
}

bool equal(const Settings &a, const Settings &b) {
    return a.language == b.language && a.defaultPause == b.defaultPause && a.groupsSorted == b.groupsSorted &&
           a.itemsSorted == b.itemsSorted && a.expiryMessages == b.expiryMessages && a.autoUpdateOn == b.autoUpdateOn &&
           a.updateInterval == b.updateInterval && a.lastUpdateCheck == b.lastUpdateCheck &&
           a.nextUpdateCheck == b.nextUpdateCheck && a.workFolder == b.workFolder && a.messageLevel == b.messageLevel &&
           a.pinProtect == b.pinProtect && a.protectMinutes == b.protectMinutes && a.pinMinimize == b.pinMinimize &&
           a.keyboardSize == b.keyboardSize && a.stealthMode == b.stealthMode &&
           a.keyboardEnlarge == b.keyboardEnlarge && a.keyboardBold == b.keyboardBold &&
           a.keyboardLastVisible == b.keyboardLastVisible && a.keyboardTime == b.keyboardTime &&
           a.urlKeys == b.urlKeys && a.userKeys == b.userKeys && a.bruteForceProtection == b.bruteForceProtection &&
           a.attemptLimit == b.attemptLimit && a.mailEnabled == b.mailEnabled && a.smtpHost == b.smtpHost &&
           a.smtpPort == b.smtpPort && a.smtpUser == b.smtpUser && a.smtpPassword == b.smtpPassword &&
           a.unrecoverableSmtpPassword == b.unrecoverableSmtpPassword && a.checkPwned == b.checkPwned &&
           a.makeBackups == b.makeBackups && a.lastFile == b.lastFile;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = folder() + "/Rudavadu.cfg";
    if (!writeFileAtomically(path, std::string(reinterpret_cast<const char *>(data), size))) std::abort();
    ::unlink((folder() + "/Rudavadu.key").c_str()); // each input starts without a key file

    const QDate today(2024, 6, 1);
    test::FakeSecretStore keyring; // a fresh, empty keyring: a "keyring:" value reads as lost and is kept
    Settings first = defaultSettings(today);
    const auto loaded = readSettings(path, first, keyring, today);
    if (!loaded.ok()) std::abort();

    if (!writeSettings(path, first, keyring)) std::abort();
    Settings second = defaultSettings(today);
    if (!readSettings(path, second, keyring, today).ok() || !equal(first, second)) std::abort();
    return 0;
}
