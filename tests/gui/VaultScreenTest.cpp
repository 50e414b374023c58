#include "gui/MainWindowFixture.h"

#include "app/Messages.h"
#include "app/TextTable.h"
#include "gui/vault/ItemEditor.h"
#include "platform/qt/QtClipboard.h"
#include "vault/RecordText.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace rv {
namespace {

using namespace test;

std::string uk(int N) {
    return std::string(UiText(C_UK, N));
}

class VaultScreen : public MainWindowFixture {
protected:
    // Starts the window in English with a vault of three groups opened from disk.
    void SetUp() override {
        writeFile(cfg(), "[LANGUAGE]\nTaal=UK\n");
        start();
        TKluis k;
        k.Bestand = kluizen.file("scherm.zvk");
        k.GWachtwoord = Secret(Wachtwoord);
        k.Groepen = {{"Bank"}, {"Mail"}, {"Werk"}};
        const double vandaag = QDate(1899, 12, 30).daysTo(klok.nu.date());
        k.Items = {
            {.GroepsNaam = "Bank",
             .ItemNaam = "Login",
             .URL = "https://bank.example",
             .Gebruikersnaam = "an",
             .Wachtwoord = "b4nk",
             .Extra = "x",
             .VerloopDatum = vandaag + 29,
             .Notitie = {{"regel 1", "regel 2"}}},
            {.GroepsNaam = "Bank", .ItemNaam = "Sparen", .VerloopDatum = vandaag + 30},
            {.GroepsNaam = "Mail",
             .ItemNaam = "Login",
             .URL = "imap://mail.example",
             .Gebruikersnaam = "an@mail",
             .VerloopDatum = vandaag - 1},
            {.GroepsNaam = "Mail", .ItemNaam = "archief", .VerloopDatum = vandaag},
            {.GroepsNaam = "Werk", .ItemNaam = "Intranet", .URL = "https://intra.werk.example"},
        };
        ASSERT_TRUE(Exporteer(k, MaakSleutels(Wachtwoord), 0, 0));
        prompter.open(k.Bestand).geheim(Wachtwoord);
        venster->mnuBestandOpen->trigger();
        ASSERT_EQ(venster->windowTitle(), "Rudavadu [scherm.zvk]");
        venster->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(venster.get()));
        prompter.vragen.clear();
    }

    void kies(const QString &groep, const QString &item = {}) {
        const auto g = venster->lstGroepen->findItems(groep, Qt::MatchExactly);
        ASSERT_EQ(g.size(), 1);
        venster->lstGroepen->setCurrentItem(g.front());
        if (item.isEmpty()) return;
        const auto i = venster->lstGroep->findItems(item, Qt::MatchExactly);
        ASSERT_EQ(i.size(), 1);
        venster->lstGroep->setCurrentItem(i.front());
    }

    // Types at the end of a field (entering a field by Tab selects its whole text).
    static void typAchteraan(QWidget *veld, const char *tekst) {
        QTest::keyClick(veld, Qt::Key_End);
        QTest::keyClicks(veld, tekst);
    }

    TItem &item(const std::string &g, const std::string &i) {
        for (auto &it : venster->kluis().Items)
            if (it.GroepsNaam == g && it.ItemNaam == i) return it;
        throw std::runtime_error("no item " + g + "/" + i);
    }

    bool gewijzigd() const { return venster->windowTitle().endsWith("*]"); }

    // Moves the focus into a field and out again to the item list, as a click would.
    void bezoek(QWidget *veld, const std::function<void()> &typ = {}) {
        veld->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(veld->hasFocus());
        if (typ) typ();
        venster->lstGroep->setFocus(Qt::MouseFocusReason);
    }
};

TEST_F(VaultScreen, WithNothingSelectedOnlyAddGroupAndSortingAreEnabled) {
    venster->mnuBestandNieuw->trigger();
    emit venster->mnuGroepen->aboutToShow();
    emit venster->MenuItems->aboutToShow();
    for (QAction *a : {venster->tbtGroepVerwijderen, venster->tbtGroepHernoemen, venster->mnuGroepenHernoemen,
                       venster->mnuGroepenVerwijderen, venster->tbtItemToevoegen, venster->MenuItemToevoegen,
                       venster->tbtItemVerwijderen, venster->MenuItemVerwijderen, venster->tbtItemHernoemen,
                       venster->MenuItemHernoemen})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (QAction *a : {venster->tbtGroepToevoegen, venster->mnuGroepenToevoegen, venster->tbtGroepSorteren,
                       venster->mnuGroepenGesorteerd, venster->tbtItemSorteren, venster->menuItemGesorteerd})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(venster->Panel3->isEnabled());

    kies("Netwerk");
    EXPECT_TRUE(venster->tbtItemToevoegen->isEnabled());
    EXPECT_FALSE(venster->tbtItemVerwijderen->isEnabled());
    kies("Netwerk", "Windows");
    EXPECT_TRUE(venster->tbtItemVerwijderen->isEnabled());
    EXPECT_TRUE(venster->Panel3->isEnabled());
}

TEST_F(VaultScreen, NamesTakenInAnyLetterCaseAreRefused) {
    prompter.tekst("bank");
    venster->mnuGroepenToevoegen->trigger();
    kies("Bank");
    prompter.tekst("BANK");
    venster->tbtGroepHernoemen->trigger();
    prompter.tekst("login");
    venster->tbtItemToevoegen->trigger();
    kies("Bank", "Sparen");
    prompter.tekst("LOGIN");
    venster->tbtItemHernoemen->trigger();
    EXPECT_EQ(prompter.berichten, (std::vector<std::string>{uk(129), uk(129), uk(229), uk(229)}));
    EXPECT_EQ(prompter.vragen[0].caption, uk(940));
    EXPECT_EQ(prompter.vragen[2].tekst, uk(961) + "Bank: ");
    EXPECT_EQ(venster->kluis().Groepen.size(), 3u);
    EXPECT_EQ(venster->kluis().Items.size(), 5u);
    EXPECT_FALSE(gewijzigd());

    prompter.tekst("Zakelijk");
    venster->mnuGroepenToevoegen->trigger();
    EXPECT_EQ(lijst(venster->lstGroepen), (QStringList{"Bank", "Mail", "Werk", "Zakelijk"}));
    EXPECT_TRUE(gewijzigd());
}

TEST_F(VaultScreen, RenamingAnItemInASortedListPutsItInPlaceAndLeavesOtherGroupsAlone) {
    venster->menuItemGesorteerd->trigger();
    EXPECT_TRUE(venster->instellingen().GItemSorted);
    kies("Mail");
    EXPECT_EQ(lijst(venster->lstGroep), (QStringList{"archief", "Login"})) << "sorted ignoring case";
    kies("Bank", "Login");
    prompter.tekst("Zzz");
    venster->MenuItemHernoemen->trigger();
    EXPECT_EQ(lijst(venster->lstGroep), (QStringList{"Sparen", "Zzz"}));
    EXPECT_EQ(venster->lstGroep->currentItem()->text(), "Zzz");
    EXPECT_TRUE(gewijzigd());
    EXPECT_EQ(item("Mail", "Login").URL, "imap://mail.example");
    EXPECT_EQ(item("Bank", "Zzz").URL, "https://bank.example");

    venster->menuItemGesorteerd->trigger();
    EXPECT_EQ(lijst(venster->lstGroep), (QStringList{"Zzz", "Sparen"})) << "unsorted is the order of the array";
}

TEST_F(VaultScreen, DeletingAskAndKeepsTheOtherItemsWhole) {
    kies("Bank", "Login");
    prompter.nee();
    venster->tbtItemVerwijderen->trigger();
    EXPECT_EQ(prompter.vragen.back().tekst, uk(970) + "Login" + uk(971) + "Bank" + uk(972));
    EXPECT_EQ(venster->kluis().Items.size(), 5u);

    const TItem mail = item("Mail", "Login");
    prompter.ja();
    venster->tbtGroepVerwijderen->trigger();
    EXPECT_EQ(prompter.vragen.back().tekst, uk(950) + "Bank" + uk(951));
    EXPECT_EQ(lijst(venster->lstGroepen), (QStringList{"Mail", "Werk"}));
    EXPECT_EQ(item("Mail", "Login"), mail);
    EXPECT_TRUE(gewijzigd());
}

TEST_F(VaultScreen, FieldsCommitOnlyWhenChangedButTheNotesAlways) {
    kies("Bank", "Login");
    bezoek(venster->edtURL);
    bezoek(venster->edtURL, [&] {
        typAchteraan(venster->edtURL, "/x");
        QTest::keyClick(venster->edtURL, Qt::Key_Backspace);
        QTest::keyClick(venster->edtURL, Qt::Key_Backspace);
    });
    EXPECT_FALSE(gewijzigd()) << "typing the old text back is no change";

    bezoek(venster->edtGebruikersnaam, [&] { typAchteraan(venster->edtGebruikersnaam, "na"); });
    EXPECT_TRUE(gewijzigd());
    EXPECT_EQ(item("Bank", "Login").Gebruikersnaam, "anna");
    EXPECT_EQ(item("Bank", "Login").Notitie, (std::vector<std::string>{"regel 1", "regel 2"}));

    venster->Veranderd(false);
    bezoek(venster->memNotities);
    EXPECT_TRUE(gewijzigd()) << "leaving the notes always commits";

    // A change still in a field is saved with the vault.
    venster->Veranderd(false);
    venster->edtExtra->setFocus(Qt::TabFocusReason);
    typAchteraan(venster->edtExtra, "yz");
    prompter.bewaarAls(kluizen.file("scherm.zvk")).nieuwWachtwoord(Wachtwoord);
    venster->mnuBestandBewaar->trigger();
    EXPECT_EQ(item("Bank", "Login").Extra, "xyz");
    EXPECT_EQ(venster->windowTitle(), "Rudavadu [scherm.zvk]");
}

TEST_F(VaultScreen, APasswordLeavesTheClipboardAfterThirtySecondsUnlessReplaced) {
    kies("Bank", "Login");
    prompter.berichten.clear();
    venster->Panel3->btnWachtwoordClipboard->click();
    EXPECT_EQ(klembord.inhoud, "b4nk");
    EXPECT_TRUE(klembord.geheim) << "marked for clipboard managers";
    EXPECT_TRUE(venster->Timer3->isActive());

    // The notice stands in the status bar with the seconds left; it never takes the focus from anything.
    EXPECT_EQ(venster->clipboardNotice->text(), "Password on clipboard, removed in 30 s");
    klok.nu = klok.nu.addSecs(12);
    venster->showClipboardState();
    EXPECT_EQ(venster->clipboardNotice->text(), "Password on clipboard, removed in 18 s");

    klok.nu = klok.nu.addSecs(8);
    venster->Panel3->btnWachtwoordClipboard->click(); // the second copy starts the 30 seconds again
    klok.nu = klok.nu.addSecs(10);
    venster->Timer3Timer();
    EXPECT_EQ(klembord.inhoud, "b4nk");
    EXPECT_EQ(venster->clipboardNotice->text(), "Password on clipboard, removed in 20 s");
    klok.nu = klok.nu.addSecs(20);
    venster->Timer3Timer();
    EXPECT_EQ(klembord.inhoud, "");
    EXPECT_EQ(venster->clipboardNotice->text(), QString::fromStdString(uk(6000)));
    EXPECT_TRUE(prompter.berichten.empty()) << "no message box";

    // Other content is left alone, and a field copy cancels the removal.
    venster->Panel3->btnWachtwoordClipboard->click();
    klembord.setText("van een ander programma", false);
    klok.nu = klok.nu.addSecs(30);
    venster->Timer3Timer();
    EXPECT_EQ(klembord.inhoud, "van een ander programma");
    venster->Panel3->btnWachtwoordClipboard->click();
    venster->Panel3->btnURLClipboard->click();
    EXPECT_FALSE(venster->Timer3->isActive());
    EXPECT_FALSE(klembord.geheim);
    EXPECT_TRUE(venster->clipboardNotice->text().isEmpty());
    klok.nu = klok.nu.addSecs(30);
    venster->Timer3Timer();
    EXPECT_EQ(klembord.inhoud, "https://bank.example");
    EXPECT_TRUE(prompter.berichten.empty());

    // Below message level 2 the removal is silent.
    venster->instellingen().VSMode = 1;
    venster->Panel3->btnWachtwoordClipboard->click();
    klok.nu = klok.nu.addSecs(30);
    venster->Timer3Timer();
    EXPECT_EQ(klembord.inhoud, "");
    EXPECT_TRUE(venster->clipboardNotice->text().isEmpty());
}

// A password shown in the clear leaves the field only through the copy command: copying and cutting by key or by
// the context menu put it on the clipboard marked, to be removed after 30 seconds.
TEST_F(VaultScreen, EveryWayOutOfThePasswordFieldIsTheCopyCommand) {
    kies("Bank", "Login");
    venster->Panel3->tbtPasswordChar->click();
    ASSERT_EQ(venster->edtWachtwoord->echoMode(), QLineEdit::Normal);
    struct Way {
        const char *what;
        std::function<void()> take;
        QString left; // what the field keeps
    };
    const Way ways[] = {
        {"Ctrl+C", [&] { QTest::keySequence(venster->edtWachtwoord, QKeySequence::Copy); }, "b4nk"},
        {"Ctrl+X", [&] { QTest::keyClick(venster->edtWachtwoord, Qt::Key_X, Qt::ControlModifier); }, ""},
        {"Shift+Del", [&] { QTest::keyClick(venster->edtWachtwoord, Qt::Key_Delete, Qt::ShiftModifier); }, ""},
        {"context menu",
         [&] {
             emit venster->edtWachtwoord->customContextMenuRequested(QPoint(2, 2));
             venster->popCopieer->trigger();
             venster->PopupMenu1->hide();
         },
         "b4nk"},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.what);
        klembord.setText("iets anders", false);
        venster->edtWachtwoord->setText("b4nk");
        venster->edtWachtwoord->setFocus(Qt::OtherFocusReason);
        venster->edtWachtwoord->selectAll();
        w.take();
        EXPECT_EQ(klembord.inhoud, "b4nk");
        EXPECT_TRUE(klembord.geheim);
        EXPECT_TRUE(venster->Timer3->isActive());
        EXPECT_EQ(venster->edtWachtwoord->text(), w.left);
        venster->Timer3->stop();
    }
}

// Ending the program removes a password that still waits on the clipboard, and leaves anything else alone.
TEST_F(VaultScreen, APasswordWaitingOnTheClipboardLeavesWithTheProgram) {
    kies("Bank", "Login");
    venster->Panel3->btnWachtwoordClipboard->click();
    klembord.setText("van een ander programma", false);
    venster->close();
    EXPECT_EQ(klembord.inhoud, "van een ander programma");

    venster->show();
    kies("Bank", "Login");
    venster->Panel3->btnWachtwoordClipboard->click();
    ASSERT_EQ(klembord.inhoud, "b4nk");
    venster->close();
    EXPECT_EQ(klembord.inhoud, "");
}

TEST_F(VaultScreen, ExpiryDatesAreColouredAndReportedOncePerLoadedVault) {
    struct Geval {
        const char *groep, *item;
        const char *kleur; // in the label's style sheet, or "" for black and regular
        int bericht;       // 0: none
    };
    for (const Geval g : {Geval{"Bank", "Login", "#ff00ff", 2930}, Geval{"Bank", "Sparen", "", 0},
                          Geval{"Mail", "Login", "#ff0000", 2920}, Geval{"Mail", "archief", "#ff00ff", 2930},
                          Geval{"Werk", "Intranet", "", 0}}) {
        SCOPED_TRACE(std::string(g.groep) + "/" + g.item);
        prompter.berichten.clear();
        kies(g.groep, g.item);
        const QString css = venster->lblDatum->styleSheet();
        if (*g.kleur == 0) {
            EXPECT_TRUE(css.isEmpty()) << css.toStdString();
        } else {
            EXPECT_TRUE(css.contains(g.kleur) && css.contains("bold")) << css.toStdString();
        }
        EXPECT_EQ(prompter.berichten, g.bericht ? std::vector<std::string>{uk(g.bericht)} : std::vector<std::string>{});
    }
    prompter.berichten.clear();
    kies("Mail", "Login");
    EXPECT_TRUE(prompter.berichten.empty()) << "the second time without a message";
    EXPECT_TRUE(venster->lblDatum->styleSheet().contains("#ff0000"));
    EXPECT_EQ(venster->lblDatum->text(), QString::fromStdString(DatumTekst(item("Mail", "Login").VerloopDatum)));
}

TEST_F(VaultScreen, DateChooserAndDeleteDate) {
    kies("Werk", "Intranet");
    EXPECT_EQ(venster->lblDatum->text(), "30-12-1899");
    venster->Panel3->btnDeleteDate->click(); // no date: nothing is asked (an unscripted question fails the test)
    EXPECT_FALSE(gewijzigd());

    prompter.datum("2024-03-20");
    venster->Panel3->btnKiesDatum->click();
    EXPECT_EQ(prompter.vragen.back().tekst, "2024-03-05") << "the calendar opens at today";
    EXPECT_EQ(venster->lblDatum->text(), "20-03-2024");
    EXPECT_EQ(prompter.berichten, std::vector<std::string>{uk(2930)});
    EXPECT_TRUE(gewijzigd());

    prompter.ja();
    venster->Panel3->btnDeleteDate->click();
    EXPECT_EQ(prompter.vragen.back().tekst, "Weet u zeker dat u de datum wilt weghalen?");
    EXPECT_EQ(item("Werk", "Intranet").VerloopDatum, 0);
    EXPECT_TRUE(venster->lblDatum->styleSheet().isEmpty());
}

TEST_F(VaultScreen, DroppingAnItemOnAnotherGroupMovesIt) {
    kies("Bank", "Login");
    prompter.berichten.clear();
    venster->lstGroepenDragDrop("Bank");
    prompter.ja();
    venster->lstGroepenDragDrop("Mail");
    EXPECT_EQ(prompter.berichten, (std::vector<std::string>{uk(977), uk(978) + "Login" + uk(979) + "Mail."}));
    EXPECT_EQ(prompter.vragen.back().tekst, uk(970) + "Login" + uk(971) + "Bank" + uk(973) + "Mail?");

    prompter.ja();
    venster->lstGroepenDragDrop("Werk");
    EXPECT_EQ(item("Werk", "Login").URL, "https://bank.example");
    EXPECT_EQ(lijst(venster->lstGroep), QStringList{"Sparen"}) << "the source group stays selected";
    EXPECT_FALSE(venster->Panel3->isEnabled());
    EXPECT_TRUE(gewijzigd());
}

TEST_F(VaultScreen, SearchFindsItemsAcrossGroupsAndChoosingAHitSelectsIt) {
    QTest::keyClicks(venster->edtZoek, "LOGIN");
    EXPECT_EQ(venster->stkItems->currentWidget(), venster->lstZoek);
    EXPECT_EQ(venster->lstZoek->model()->rowCount(), 2);
    venster->edtZoek->clear();
    QTest::keyClicks(venster->edtZoek, "intra.werk");
    ASSERT_EQ(venster->lstZoek->model()->rowCount(), 1);
    QTest::keyClick(venster->edtZoek, Qt::Key_Return);
    EXPECT_EQ(venster->lstGroepen->currentItem()->text(), "Werk");
    EXPECT_EQ(venster->lstGroep->currentItem()->text(), "Intranet");
    EXPECT_EQ(venster->edtURL->text(), "https://intra.werk.example");
    EXPECT_EQ(venster->stkItems->currentWidget(), venster->lstGroep);
    EXPECT_FALSE(gewijzigd()) << "searching never changes the vault";
}

TEST_F(VaultScreen, ExpiryControlsAndNotesMoveWithThePanelHeight) {
    using P = TDetailPaneel::TPlaatsing;
    struct Geval {
        int H;
        P plaats;
        bool tweedeTab;
    };
    for (const Geval g : {Geval{457, P::AllesOpPagina2, true}, Geval{458, P::DatumOpPagina1, true},
                          Geval{619, P::DatumOpPagina1, true}, Geval{620, P::AllesOpPagina1, false}}) {
        venster->Panel3->Panel3Resize(g.H);
        EXPECT_EQ(venster->Panel3->plaatsing(), g.plaats) << g.H;
        EXPECT_EQ(venster->Panel3->PageControl1->isTabVisible(1), g.tweedeTab) << g.H;
        const bool notitiesOp1 = venster->Panel3->TabSheet1->isAncestorOf(venster->memNotities);
        EXPECT_EQ(notitiesOp1, g.plaats == P::AllesOpPagina1) << g.H;
        EXPECT_EQ(venster->Panel3->TabSheet1->isAncestorOf(venster->lblDatum), g.plaats != P::AllesOpPagina2);
    }
}

// A line break pasted into a one-line field or typed into a name dialog never reaches the vault: trailing ones are
// dropped, one inside is refused and the user told. Saved and opened again, every value is whole.
TEST_F(VaultScreen, LineBreaksInFieldsAndNamesNeverReachTheVault) {
    kies("Bank", "Login");
    prompter.berichten.clear(); // the expiry message
    bezoek(venster->edtWachtwoord, [&] {
        venster->edtWachtwoord->clear();
        venster->edtWachtwoord->insert("Nieuw-Geheim-7\r\n");
    });
    EXPECT_EQ(item("Bank", "Login").Wachtwoord, "Nieuw-Geheim-7");
    EXPECT_EQ(venster->edtWachtwoord->text(), "Nieuw-Geheim-7");
    EXPECT_TRUE(prompter.berichten.empty());

    bezoek(venster->edtURL, [&] { venster->edtURL->insert("\nb"); });
    EXPECT_EQ(prompter.berichten, std::vector<std::string>{lineBreakInFieldText(C_UK)});
    EXPECT_EQ(venster->edtURL->text(), "https://bank.example") << "the field keeps its previous value";
    EXPECT_EQ(item("Bank", "Login").URL, "https://bank.example");

    prompter.berichten.clear();
    prompter.tekst("Reizen\n");
    venster->mnuGroepenToevoegen->trigger();
    prompter.tekst("Rei\nzen");
    venster->mnuGroepenToevoegen->trigger();
    kies("Bank", "Login");
    prompter.tekst("Inlog\r\n");
    venster->MenuItemHernoemen->trigger();
    prompter.tekst("In\rlog");
    venster->MenuItemHernoemen->trigger();
    EXPECT_EQ(prompter.berichten, (std::vector<std::string>{lineBreakInNameText(C_UK), lineBreakInNameText(C_UK)}));
    EXPECT_EQ(lijst(venster->lstGroepen), (QStringList{"Bank", "Mail", "Werk", "Reizen"}));

    const std::string pad = kluizen.file("scherm.zvk");
    prompter.bewaarAls(pad).nieuwWachtwoord(Wachtwoord);
    venster->mnuBestandBewaar->trigger();
    prompter.open(pad).geheim(Wachtwoord);
    venster->mnuBestandOpen->trigger();
    ASSERT_EQ(venster->windowTitle(), "Rudavadu [scherm.zvk]");
    EXPECT_EQ(item("Bank", "Inlog").Wachtwoord, "Nieuw-Geheim-7");
    EXPECT_EQ(lijst(venster->lstGroepen), (QStringList{"Bank", "Mail", "Reizen", "Werk"}));
}

// The detail panel follows the item selection: clearing it, by a click below the last item or a Ctrl+click on the
// selected one, clears and disables the panel, after the edit in the field was committed.
TEST_F(VaultScreen, ClearingTheItemSelectionClearsAndDisablesThePanel) {
    const auto belowTheLast = [&] {
        QWidget *vp = venster->lstGroep->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(vp->width() / 2, vp->height() - 4));
    };
    const auto ctrlClickOnTheSelected = [&] {
        const QRect r = venster->lstGroep->visualItemRect(venster->lstGroep->currentItem());
        QTest::mouseClick(venster->lstGroep->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
    };
    for (const auto &clear : {std::function<void()>(belowTheLast), std::function<void()>(ctrlClickOnTheSelected)}) {
        kies("Bank", "Login");
        venster->edtExtra->setFocus(Qt::TabFocusReason);
        typAchteraan(venster->edtExtra, "!");
        const std::string extra = venster->edtExtra->text().toStdString();
        clear();
        EXPECT_TRUE(venster->lstGroep->selectedItems().isEmpty());
        EXPECT_EQ(item("Bank", "Login").Extra, extra);
        EXPECT_FALSE(venster->Panel3->isEnabled());
        EXPECT_TRUE(venster->edtURL->text().isEmpty());
        EXPECT_TRUE(venster->edtExtra->text().isEmpty());
        EXPECT_FALSE(venster->tbtItemVerwijderen->isEnabled());
        EXPECT_FALSE(venster->tbtItemHernoemen->isEnabled());
    }
}

// Every command that refills the lists or changes the selection commits the field being edited first; none throws
// the edit away.
TEST_F(VaultScreen, CommandsCommitTheFieldBeingEditedFirst) {
    struct Command {
        const char *what;
        std::function<void()> run;
        std::string group, item; // where the edited item is afterwards
    };
    const Command commands[] = {
        {"rename group (tool button)",
         [&] {
             prompter.tekst("Bank2");
             venster->tbtGroepHernoemen->trigger();
         },
         "Bank2", "Login"},
        {"rename group (menu)",
         [&] {
             prompter.tekst("Bank");
             venster->mnuGroepenHernoemen->trigger();
         },
         "Bank", "Login"},
        {"delete group, answered No",
         [&] {
             prompter.nee();
             venster->tbtGroepVerwijderen->trigger();
         },
         "Bank", "Login"},
        {"add group",
         [&] {
             prompter.tekst("Nieuw");
             venster->mnuGroepenToevoegen->trigger();
         },
         "Bank", "Login"},
        {"add item",
         [&] {
             prompter.tekst("Nieuw");
             venster->tbtItemToevoegen->trigger();
         },
         "Bank", "Login"},
        {"delete item, answered No",
         [&] {
             prompter.nee();
             venster->tbtItemVerwijderen->trigger();
         },
         "Bank", "Login"},
        {"rename item",
         [&] {
             prompter.tekst("Inlog");
             venster->tbtItemHernoemen->trigger();
         },
         "Bank", "Inlog"},
        {"sort groups", [&] { venster->tbtGroepSorteren->trigger(); }, "Bank", "Inlog"},
        {"sort items", [&] { venster->menuItemGesorteerd->trigger(); }, "Bank", "Inlog"},
        {"move",
         [&] {
             prompter.ja();
             venster->lstGroepenDragDrop("Werk");
         },
         "Werk", "Inlog"},
        {"search hit",
         [&] {
             venster->edtZoek->setText("intra.werk");
             QTest::keyClick(venster->edtZoek, Qt::Key_Return);
         },
         "Werk", "Inlog"},
        {"language", [&] { venster->tbtTaalNL->trigger(); }, "Werk", "Inlog"},
    };
    std::string group = "Bank", name = "Login";
    for (const Command &c : commands) {
        SCOPED_TRACE(c.what);
        kies(QString::fromStdString(group), QString::fromStdString(name));
        venster->edtExtra->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(venster->edtExtra->hasFocus());
        typAchteraan(venster->edtExtra, "!");
        const std::string extra = venster->edtExtra->text().toStdString();
        c.run();
        group = c.group, name = c.item;
        EXPECT_EQ(item(group, name).Extra, extra);
    }
}

// "Save first?" answered Yes: when the vault is then not saved (dialog or password cancelled, the write failed),
// closing, New and Open stop, and the window keeps the vault as it was.
TEST_F(VaultScreen, YesToSaveFirstThenNoSaveKeepsTheWindowAndTheVault) {
    const std::string nowhere = kluizen.path() + "/bestaat-niet/scherm.zvk";
    const std::function<void()> failures[] = {
        [&] { prompter.ja().bewaarAls(std::nullopt); },
        [&] { prompter.ja().bewaarAls(kluizen.file("kopie.zvk")).nieuwWachtwoord(""); },
        [&] { prompter.ja().bewaarAls(nowhere).nieuwWachtwoord(Wachtwoord); },
    };
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"close", [&] { EXPECT_FALSE(venster->close()); }},
        {"New", [&] { venster->mnuBestandNieuw->trigger(); }},
        {"Open", [&] { venster->tbtOpen->trigger(); }},
    };
    kies("Bank", "Login");
    bezoek(venster->edtExtra, [&] { typAchteraan(venster->edtExtra, "yz"); });
    ASSERT_TRUE(gewijzigd());
    for (const auto &[what, command] : commands) {
        for (size_t f = 0; f < std::size(failures); ++f) {
            SCOPED_TRACE(testing::Message() << what << ", failure " << f);
            prompter.berichten.clear();
            failures[f]();
            command();
            EXPECT_TRUE(venster->isVisible());
            EXPECT_EQ(venster->windowTitle(), "Rudavadu [scherm.zvk*]");
            EXPECT_EQ(item("Bank", "Login").Extra, "xyz");
            EXPECT_EQ(prompter.berichten.size(), f == 0 ? 0u : 1u) << "the user sees why, unless they cancelled";
        }
    }
    EXPECT_FALSE(fileExists(kluizen.file("kopie.zvk")));
}

// Every caption of the main window against the text table, in both languages and after switching back.
TEST_F(VaultScreen, CaptionsFollowTheLanguageBothWays) {
    const auto controleer = [&](int T) {
        SCOPED_TRACE(T);
        const auto tekst = [T](int N) { return QString::fromUtf8(UiText(T, N).data()); };
        const auto hint = [&](int N) { return tekst(N).remove('&'); };
        for (auto [a, N] :
             std::initializer_list<std::pair<QAction *, int>>{{venster->mnuBestandNieuw, 10},
                                                              {venster->mnuBestandOpen, 20},
                                                              {venster->mnuBestandOpenVoor23, 22},
                                                              {venster->mnuBestandBewaar, 30},
                                                              {venster->mnuBestandAfsluiten, 50},
                                                              {venster->mnuGroepenToevoegen, 110},
                                                              {venster->mnuGroepenVerwijderen, 120},
                                                              {venster->mnuGroepenHernoemen, 125},
                                                              {venster->mnuGroepenGesorteerd, 130},
                                                              {venster->MenuItemToevoegen, 210},
                                                              {venster->MenuItemVerwijderen, 220},
                                                              {venster->MenuItemHernoemen, 225},
                                                              {venster->menuItemGesorteerd, 230},
                                                              {venster->mnuInstellingenTaalNederlands, 311},
                                                              {venster->mnuInstellingenTaalEngels, 312},
                                                              {venster->popCopieer, 450},
                                                              {venster->popPlak, 460},
                                                              {venster->popSelecteerAlles, 470},
                                                              {venster->popInloggen, 800}})
            EXPECT_EQ(a->text(), tekst(N)) << a->objectName().toStdString();
        for (auto [m, N] : std::initializer_list<std::pair<QMenu *, int>>{{venster->mnuBestand, 0},
                                                                          {venster->mnuGroepen, 100},
                                                                          {venster->MenuItems, 200},
                                                                          {venster->mnuInstellingen, 300}})
            EXPECT_EQ(m->title(), tekst(N));
        for (auto [a, N] : std::initializer_list<std::pair<QAction *, int>>{{venster->tbtNew, 10},
                                                                            {venster->tbtOpen, 20},
                                                                            {venster->tbtSave, 30},
                                                                            {venster->tbtGroepToevoegen, 111},
                                                                            {venster->tbtGroepVerwijderen, 121},
                                                                            {venster->tbtGroepHernoemen, 128},
                                                                            {venster->tbtGroepSorteren, 131},
                                                                            {venster->tbtItemToevoegen, 211},
                                                                            {venster->tbtItemVerwijderen, 221},
                                                                            {venster->tbtItemHernoemen, 228},
                                                                            {venster->tbtItemSorteren, 231},
                                                                            {venster->tbtTaalNL, 311},
                                                                            {venster->tbtTaalUK, 312},
                                                                            {venster->tbtAfsluiten, 50}})
            EXPECT_EQ(a->toolTip(), hint(N)) << a->objectName().toStdString();
        auto *p = venster->Panel3;
        for (auto [l, N] : std::initializer_list<std::pair<QLabel *, int>>{{p->lblURL, 500},
                                                                           {p->lblGebruikersnaam, 510},
                                                                           {p->lblWachtwoord, 520},
                                                                           {p->lblUitgezonderdeTekens, 525},
                                                                           {p->lblNotities, 530},
                                                                           {p->lblDatumLabel, 2950}})
            EXPECT_EQ(l->text(), tekst(N));
        for (auto [b, N] : std::initializer_list<std::pair<QToolButton *, int>>{{p->btnURLClipboard, 600},
                                                                                {p->btnGebruikersnaamClipboard, 610},
                                                                                {p->btnWachtwoordClipboard, 620},
                                                                                {p->btnExtraClipboard, 600},
                                                                                {p->tbtPasswordChar, 630},
                                                                                {p->btnKiesDatum, 2905},
                                                                                {p->btnDeleteDate, 2910}})
            EXPECT_EQ(b->toolTip(), tekst(N)) << b->objectName().toStdString();
        EXPECT_EQ(p->btnKiesDatum->text(), tekst(2900));
        EXPECT_EQ(p->PageControl1->tabText(0), tekst(490));
        EXPECT_EQ(p->PageControl1->tabText(1), tekst(495));
        EXPECT_EQ(venster->GroupBox1->title(), tekst(100));
        EXPECT_EQ(venster->GroupBox2->title(), tekst(200));
        EXPECT_EQ(p->lblExtra->text(), "Extra");
        EXPECT_EQ(venster->mnuInstellingenTaalNederlands->isChecked(), T == C_NL);
        EXPECT_EQ(venster->mnuInstellingenTaalEngels->isChecked(), T == C_UK);
        EXPECT_EQ(venster->stbPanel1->text(), "Brute Force Protection = " + tekst(2694));
    };
    controleer(C_UK);
    venster->tbtTaalNL->trigger();
    controleer(C_NL);
    EXPECT_EQ(venster->popCopieer->text(), QString::fromUtf8("Kopi\xc3\xabren (CTRL+C)"));
    EXPECT_EQ(venster->tbtAfsluiten->toolTip(), "Afsluiten");
    venster->tbtTaalUK->trigger();
    controleer(C_UK);
    EXPECT_EQ(venster->tbtAfsluiten->toolTip(), "Exit");
}

} // namespace
} // namespace rv

namespace rv {
namespace {

// The desktop clipboard adapter marks a secret for clipboard managers, and only a secret.
TEST(QtClipboardAdapter, MarksSecretsForClipboardManagers) {
    QtClipboard klembord;
    const QString hint = QStringLiteral("x-kde-passwordManagerHint");
    klembord.setText("geheim", true);
    EXPECT_EQ(klembord.text(), "geheim");
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(hint), QByteArray("secret"));
    klembord.setText("https://example.org", false);
    EXPECT_EQ(klembord.text(), "https://example.org");
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(hint));
}

} // namespace
} // namespace rv
