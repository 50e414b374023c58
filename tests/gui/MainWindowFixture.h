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
inline const std::string Wachtwoord = "Paard-Batterij-Niet";
inline const std::string Pincode = "86421357";

class MainWindowFixture : public ::testing::Test {
protected:
    TempDir config;
    TempDir kluizen;
    FakeSecretStore store;
    FakeClipboard klembord;
    FakeClock klok;
    ScriptedPrompter prompter;
    std::unique_ptr<TForm1> venster;

    void start(std::vector<std::string> args = {"rudavadu"}) {
        venster = std::make_unique<TForm1>(TPoorten{store, klok, klembord, config.path(), std::move(args), &prompter});
        venster->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return venster->isGestart(); }, 10000));
    }

    void sluit() {
        venster->close();
        venster.reset();
    }

    std::string cfg() const { return config.file("Rudavadu.cfg"); }

    // A vault on disk holding one item with a secret password and the PIN.
    std::string maakKluis(const std::string &naam, int pogingen = 0) {
        TKluis k;
        k.Bestand = kluizen.file(naam);
        k.GWachtwoord = Secret(Wachtwoord);
        k.GPincode = Pincode;
        k.Groepen = {{"Bank"}};
        k.Items.push_back({.GroepsNaam = "Bank", .ItemNaam = "Spaarrekening", .Wachtwoord = "Zeer-Geheim-42"});
        const auto p = static_cast<uint8_t>(pogingen);
        EXPECT_TRUE(Exporteer(k, MaakSleutels(Wachtwoord), p, p));
        return k.Bestand;
    }

    static QStringList lijst(QListWidget *l) {
        QStringList s;
        for (int i = 0; i < l->count(); ++i)
            s << l->item(i)->text();
        return s;
    }
};

} // namespace rv::test
