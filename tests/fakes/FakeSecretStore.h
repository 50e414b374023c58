#pragma once

#include "platform/SecretStore.h"

#include <map>
#include <string>

namespace rv::test {

// A secret store in memory. Switch isAvailable off to play a desktop without a keyring, refuseWrites on to play a
// keyring that answers but will not store.
class FakeSecretStore : public SecretStore {
public:
    bool isAvailable = true;
    bool refuseWrites = false;
    std::map<std::string, Secret> entries;

    bool available() override { return isAvailable; }

    Result<Secret> read(const std::string &key) override {
        if (!isAvailable) return fail(ErrorCode::FileUnreadable, "no secret store");
        const auto it = entries.find(key);
        if (it == entries.end()) return fail(ErrorCode::FileMissing, key);
        return it->second;
    }

    Status write(const std::string &key, const Secret &value) override {
        if (!isAvailable || refuseWrites) return fail(ErrorCode::FileUnwritable, "no secret store");
        entries[key] = value;
        return success();
    }

    Status remove(const std::string &key) override {
        if (!isAvailable) return fail(ErrorCode::FileUnwritable, "no secret store");
        entries.erase(key);
        return success();
    }
};

} // namespace rv::test
