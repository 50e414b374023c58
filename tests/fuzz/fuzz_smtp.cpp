// libFuzzer target: the SMTP password as the settings file holds it: the digit form of earlier versions and the
// sealed form under the key file. A value either gives a password or an error, and a password sealed by this
// program opens again to itself.

#include "base/Encoding.h"
#include "fakes/FakeSecretStore.h"
#include "protection/SmtpPassword.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace rv;

namespace {

// A folder of this process with a key file, made once.
const std::string &keyFile() {
    static const std::string path = [] {
        const char *tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/rv-fuzz-smtp-XXXXXX";
        if (!::mkdtemp(folder.data())) std::abort();
        return folder + "/" + std::string(SMTPKeyFile);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string value(reinterpret_cast<const char *>(data), size);
    test::FakeSecretStore noKeyring;
    noKeyring.isAvailable = false;

    // The old digit form gives valid UTF-8 (codes up to 960) or an error.
    if (auto old = decodeBase31(value); old && !isValidUtf8(old->reveal())) std::abort();

    // Whatever the settings file holds: a password or an error, never a crash. The sealed form needs the key file.
    const std::string &key = keyFile();
    (void)smtpPasswordFromIni(value, noKeyring, key);
    (void)smtpPasswordFromIni(std::string(SMTPSealedMarker) + value, noKeyring, key);

    // The input as a password: sealed, then opened again, it is itself.
    const Secret pwd(value);
    auto stored = smtpPasswordToIni(pwd, noKeyring, key);
    if (!stored) std::abort();
    auto back = smtpPasswordFromIni(*stored, noKeyring, key);
    if (!back || !(*back == pwd)) std::abort();
    return 0;
}
