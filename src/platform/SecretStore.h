#pragma once

#include "base/Result.h"
#include "base/Secret.h"

#include <string>

namespace rv {

// The user's secret store (a keyring): small secrets kept outside our files, readable only by the same user.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Whether the store answers at all (a desktop without a keyring service does not).
    virtual bool available() = 0;
    virtual Result<Secret> read(const std::string &key) = 0;
    virtual Status write(const std::string &key, const Secret &value) = 0;
    virtual Status remove(const std::string &key) = 0;
};

} // namespace rv
