/*
 * Test doubles for the keyring, clipboard and dialogs, so that benchmark programs can drive the
 * window or a command with no user and no desktop services. Each port answers at once from fixed
 * values. The one piece of state is the password callback held by the prompter. It is called again
 * on every askSecret, so one caller can read a fresh line from standard input while another
 * returns a constant.
 */
#pragma once

// Ports for the benchmark programs of the desktop window: no keyring, no clipboard, and a prompter that gives the
// master password when asked and cancels or passes over everything else.

#include "app/Prompter.h"
#include "platform/ClipboardPort.h"
#include "platform/SecretStore.h"

#include <functional>
#include <string>

namespace bench {

class NoStore : public rv::SecretStore {
public:
    // Reads fail with FileMissing, but write and remove report success without keeping anything,
    // so a save never fails here and nothing saved can be read back.
    bool available() override { return false; }
    rv::Result<rv::Secret> read(const std::string &) override { return rv::fail(rv::ErrorCode::FileMissing); }
    rv::Status write(const std::string &, const rv::Secret &) override { return rv::success(); }
    rv::Status remove(const std::string &) override { return rv::success(); }
};

class NoClipboard : public rv::ClipboardPort {
public:
    void setText(const std::string &, bool) override {}
    std::string text() override { return {}; }
};

class PasswordPrompter : public rv::Prompter {
public:
    // The callback is stored and run only when a secret is asked for, never at construction.
    explicit PasswordPrompter(std::function<std::string()> password) : m_password(std::move(password)) {}
    void tell(const std::string &) override {}
    bool confirm(const std::string &, const std::string &) override { return false; }
    std::optional<std::string> askText(const std::string &, const std::string &, const std::string &) override {
        return std::nullopt;
    }
    rv::Secret askSecret(const std::string &, const std::string &) override { return rv::Secret(m_password()); }
    std::optional<rv::Secret> askMaskedLine(const std::string &, const std::string &, const rv::Secret &) override {
        return std::nullopt;
    }
    // A default-constructed NewPassword, the same answer every time.
    rv::NewPassword askNewPassword(bool) override { return {}; }
    std::optional<std::string> chooseSaveFile(const std::string &, const std::string &) override {
        return std::nullopt;
    }
    std::optional<std::string> chooseOpenFile(const std::string &, const std::string &) override {
        return std::nullopt;
    }
    std::optional<QDate> chooseDate(const QDate &) override { return std::nullopt; }
    std::optional<std::string> chooseFolder(const std::string &, const std::string &) override { return std::nullopt; }

private:
    std::function<std::string()> m_password;
};

} // namespace bench
