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
const std::string &sleutelBestand() {
    static const std::string pad = [] {
        const char *tmp = std::getenv("TMPDIR");
        std::string map = std::string(tmp && *tmp ? tmp : "/tmp") + "/rv-fuzz-smtp-XXXXXX";
        if (!::mkdtemp(map.data())) std::abort();
        return map + "/" + std::string(SMTPSleutelbestand);
    }();
    return pad;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string waarde(reinterpret_cast<const char *>(data), size);
    test::FakeSecretStore geenKeyring;
    geenKeyring.isAvailable = false;

    // The old digit form gives valid UTF-8 (codes up to 960) or an error.
    if (auto oud = DecodeerBase31(waarde); oud && !IsGeldigeUtf8(oud->reveal())) std::abort();

    // Whatever the settings file holds: a password or an error, never a crash. The sealed form needs the key file.
    const std::string &sleutel = sleutelBestand();
    (void)SMTPPwdUitIni(waarde, geenKeyring, sleutel);
    (void)SMTPPwdUitIni(std::string(SMTPSealedMarker) + waarde, geenKeyring, sleutel);

    // The input as a password: sealed, then opened again, it is itself.
    const Secret pwd(waarde);
    auto opgeslagen = SMTPPwdNaarIni(pwd, geenKeyring, sleutel);
    if (!opgeslagen) std::abort();
    auto terug = SMTPPwdUitIni(*opgeslagen, geenKeyring, sleutel);
    if (!terug || !(*terug == pwd)) std::abort();
    return 0;
}
