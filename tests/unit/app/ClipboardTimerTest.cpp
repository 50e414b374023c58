#include "app/ClipboardTimer.h"

#include "fakes/FakeClipboard.h"
#include "fakes/FakeClock.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

class ClipboardTimer : public ::testing::Test {
protected:
    test::FakeClipboard klembord;
    FakeClock klok;
    TKlembordWisser wisser{klembord, klok};
    const QDateTime start = klok.nu;

    // Moves the clock to the given second after the start and lets Timer3 fire.
    int vuur(int seconde, bool &verwijderd) {
        klok.nu = start.addSecs(seconde);
        return wisser.Timer3Timer(verwijderd);
    }
};

TEST_F(ClipboardTimer, RemovesThePasswordAfter30SecondsMarkedSecret) {
    EXPECT_EQ(wisser.KopieerWachtwoord("geheim"), 30000);
    EXPECT_EQ(klembord.inhoud, "geheim");
    EXPECT_TRUE(klembord.geheim);
    EXPECT_TRUE(wisser.PwdOnClpbrd());

    bool verwijderd = true;
    EXPECT_EQ(vuur(10, verwijderd), 20000); // fired early: wait for the rest
    EXPECT_FALSE(verwijderd);
    EXPECT_EQ(klembord.inhoud, "geheim");

    EXPECT_EQ(vuur(30, verwijderd), 0);
    EXPECT_TRUE(verwijderd);
    EXPECT_EQ(klembord.inhoud, "");
    EXPECT_FALSE(wisser.PwdOnClpbrd());

    const int gezet = klembord.gezet;
    EXPECT_EQ(vuur(60, verwijderd), 0); // nothing pending any more
    EXPECT_FALSE(verwijderd);
    EXPECT_EQ(klembord.gezet, gezet);
}

TEST_F(ClipboardTimer, AFieldCopiedWithinTheWaitStays) {
    wisser.KopieerWachtwoord("geheim");
    klok.nu = start.addSecs(5);
    wisser.KopieerVeld("https://bank.example.com");
    EXPECT_FALSE(klembord.geheim);
    EXPECT_FALSE(wisser.PwdOnClpbrd());

    bool verwijderd = true;
    EXPECT_EQ(vuur(30, verwijderd), 0);
    EXPECT_FALSE(verwijderd);
    EXPECT_EQ(klembord.inhoud, "https://bank.example.com");
}

TEST_F(ClipboardTimer, LeavesWhatAnotherProgramCopiedAlone) {
    wisser.KopieerWachtwoord("geheim");
    klembord.setText("geheim ", false); // another program, with text that merely starts alike
    const int gezet = klembord.gezet;
    bool verwijderd = true;
    EXPECT_EQ(vuur(30, verwijderd), 0);
    EXPECT_FALSE(verwijderd);
    EXPECT_FALSE(wisser.PwdOnClpbrd());
    EXPECT_EQ(klembord.inhoud, "geheim ");
    EXPECT_EQ(klembord.gezet, gezet);
}

TEST_F(ClipboardTimer, ASecondPasswordCopyRestartsTheWait) {
    wisser.KopieerWachtwoord("eerste");
    klok.nu = start.addSecs(20);
    EXPECT_EQ(wisser.KopieerWachtwoord("tweede"), 30000);
    EXPECT_TRUE(klembord.geheim);

    bool verwijderd = true;
    EXPECT_EQ(vuur(30, verwijderd), 20000); // the timer of the first copy fires
    EXPECT_FALSE(verwijderd);
    EXPECT_EQ(klembord.inhoud, "tweede");
    EXPECT_EQ(vuur(49, verwijderd), 1000);
    EXPECT_EQ(vuur(50, verwijderd), 0);
    EXPECT_TRUE(verwijderd);
    EXPECT_EQ(klembord.inhoud, "");
}

TEST_F(ClipboardTimer, AnEmptyPasswordIsClearedAgain) {
    wisser.KopieerWachtwoord("");
    const int gezet = klembord.gezet;
    bool verwijderd = false;
    EXPECT_EQ(vuur(30, verwijderd), 0);
    EXPECT_TRUE(verwijderd);
    EXPECT_EQ(klembord.gezet, gezet + 1);
    EXPECT_EQ(klembord.inhoud, "");
}

} // namespace
} // namespace rv
