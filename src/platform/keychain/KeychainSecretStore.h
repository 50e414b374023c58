#pragma once

#include "platform/SecretStore.h"

#include <optional>
#include <string>

namespace rv {

// The desktop's secret store (Secret Service, KWallet) through QtKeychain, under the service name "Rudavadu".
// Every call blocks until its job is done, running a local event loop: a QCoreApplication must exist, and without
// one the store counts as absent. Nothing ever falls back to a plain file.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(std::string service = "Rudavadu", int probeTimeoutMs = 3000,
                                 int jobTimeoutMs = 120000);

    // Asks the store once, with a short timeout, and remembers the answer: a desktop without a keyring service,
    // or without a D-Bus session at all, says no within the probe timeout.
    bool available() override;
    Result<Secret> read(const std::string &key) override;
    Status write(const std::string &key, const Secret &value) override;
    Status remove(const std::string &key) override;

private:
    std::string m_service;
    int m_probeTimeoutMs;
    int m_jobTimeoutMs; // long enough for the user to unlock the keyring
    std::optional<bool> m_available;
};

} // namespace rv
