#pragma once

#include "fakes/FakeClipboard.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/ScriptedPrompter.h"
#include "gui/main/MainWindow.h"
#include "support/TempDir.h"
#include "vault/VaultFile.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace rv::test {

// The real main window on the offscreen platform, with scripted answers, a clock that stands still, an in-memory
// clipboard and keyring, and a configuration folder of its own.
inline const std::string password = "Paard-Batterij-Niet";
inline const std::string Pincode = "86421357";

class MainWindowFixture : public ::testing::Test {
protected:
    TempDir config;
    TempDir vaults;
    FakeSecretStore store;
    FakeClipboard clipboard;
    FakeClock clock;
    ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;

    void start(std::vector<std::string> args = {"rudavadu"}) {
        window =
            std::make_unique<MainWindow>(AppPorts{store, clock, clipboard, config.path(), std::move(args), &prompter});
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isStarted(); }, 10000));
    }

    void closing() {
        window->close();
        window.reset();
    }

    std::string cfg() const { return config.file("Rudavadu.cfg"); }

    // A vault on disk holding one item with a secret password and the PIN.
    std::string makeVault(const std::string &name, int attempts = 0) {
        Vault k;
        k.filePath = vaults.file(name);
        k.masterPassword = Secret(password);
        k.pin = Pincode;
        k.groups = {{"Bank"}};
        k.items.push_back({.groupName = "Bank", .itemName = "Spaarrekening", .password = "Zeer-Geheim-42"});
        const auto p = static_cast<uint8_t>(attempts);
        EXPECT_TRUE(writeVaultFile(k, deriveKeys(password), p, p));
        return k.filePath;
    }

    static QStringList texts(QListWidget *l) {
        QStringList s;
        for (int i = 0; i < l->count(); ++i)
            s << l->item(i)->text();
        return s;
    }
};

} // namespace rv::test
