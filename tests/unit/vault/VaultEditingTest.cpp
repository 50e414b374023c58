#include "vault/VaultEditing.h"

#include "vault/RecordText.h"

#include <QString>

#include <gtest/gtest.h>

namespace rv {
namespace {

// Items deliberately out of group order, with every field filled in, and one item whose group is gone.
class VaultEditing : public ::testing::Test {
protected:
    TKluis kluis;
    TKluis origineel;

    void SetUp() override {
        kluis.Groepen = {{"Bank"}, {"Mail"}, {"Werk"}};
        kluis.Items = {
            {.GroepsNaam = "Mail",
             .ItemNaam = "Login",
             .URL = "https://mail.example.org",
             .Gebruikersnaam = "jan@example.org",
             .Wachtwoord = "m41l"},
            {.GroepsNaam = "Bank",
             .ItemNaam = "Login",
             .URL = "https://bank.example.com",
             .Gebruikersnaam = "JanJansen",
             .Wachtwoord = "b4nk",
             .Tekens = "0O1l",
             .Extra = "klantnummer 12",
             .EditLoginSequence = "{USERNAME}{TAB}{PASSWORD}{ENTER}",
             .VerloopDatum = 45500,
             .Notitie = std::vector<std::string>{"pincode in de kluis", ""},
             .Tag = "gemeld"},
            {.GroepsNaam = "Weg", .ItemNaam = "Oud", .Wachtwoord = "wees"},
            {.GroepsNaam = "Werk", .ItemNaam = "VPN", .URL = "vpn.werk.nl", .Notitie = std::vector<std::string>{}},
            {.GroepsNaam = "Bank", .ItemNaam = "Spaar", .Gebruikersnaam = "école", .VerloopDatum = 44000.5},
            {.GroepsNaam = "Mail", .ItemNaam = "Webmail", .Extra = "login via sso"},
        };
        origineel = kluis;
    }

    const TItem &item(size_t k) const { return origineel.Items[k]; }

    void verwachtOngewijzigd() const {
        EXPECT_EQ(kluis.Items, origineel.Items);
        ASSERT_EQ(kluis.Groepen.size(), origineel.Groepen.size());
        for (size_t g = 0; g < kluis.Groepen.size(); ++g)
            EXPECT_EQ(kluis.Groepen[g].GroepsNaam, origineel.Groepen[g].GroepsNaam);
    }

    std::vector<std::string> groepen() const {
        std::vector<std::string> namen;
        for (const auto &g : kluis.Groepen)
            namen.push_back(g.GroepsNaam);
        return namen;
    }
};

struct Geval {
    std::string naam;
    TWijziging verwacht;
};

TEST_F(VaultEditing, AddGroupRefusesEmptyAndTakenNamesInAnyCase) {
    for (const auto &[naam, verwacht] : std::vector<Geval>{{"", TWijziging::Leeg},
                                                           {"Bank", TWijziging::Bestaat},
                                                           {"bank", TWijziging::Bestaat},
                                                           {"BANK", TWijziging::Bestaat},
                                                           {"wERK", TWijziging::Bestaat}}) {
        EXPECT_EQ(VoegGroepToe(kluis, naam), verwacht) << naam;
        verwachtOngewijzigd();
    }
    EXPECT_EQ(VoegGroepToe(kluis, " Bank"), TWijziging::Gedaan); // taken as typed
    EXPECT_EQ(VoegGroepToe(kluis, "Privé"), TWijziging::Gedaan);
    EXPECT_EQ(VoegGroepToe(kluis, "PRIVÉ"), TWijziging::Bestaat);
    EXPECT_EQ(groepen(), (std::vector<std::string>{"Bank", "Mail", "Werk", " Bank", "Privé"}));
    EXPECT_EQ(kluis.Items, origineel.Items);
}

TEST_F(VaultEditing, DeleteGroupKeepsEveryFieldOfTheOtherItems) {
    EXPECT_EQ(VerwijderGroep(kluis, "mail"), TWijziging::Onbekend); // found by exact name only
    verwachtOngewijzigd();

    EXPECT_EQ(VerwijderGroep(kluis, "Mail"), TWijziging::Gedaan);
    EXPECT_EQ(groepen(), (std::vector<std::string>{"Bank", "Werk"}));
    EXPECT_EQ(kluis.Items, (std::vector<TItem>{item(1), item(2), item(3), item(4)}));
}

TEST_F(VaultEditing, RenameGroupMovesItsItemsAndRefusesTakenNames) {
    for (const auto &[naam, verwacht] : std::vector<Geval>{{"", TWijziging::Leeg},
                                                           {"Bank", TWijziging::Bestaat}, // its own name
                                                           {"BANK", TWijziging::Bestaat}, // only the case changed
                                                           {"mail", TWijziging::Bestaat}}) {
        EXPECT_EQ(HernoemGroep(kluis, "Bank", naam), verwacht) << naam;
        verwachtOngewijzigd();
    }
    EXPECT_EQ(HernoemGroep(kluis, "Nergens", "Elders"), TWijziging::Onbekend);
    verwachtOngewijzigd();

    EXPECT_EQ(HernoemGroep(kluis, "Bank", "Banken"), TWijziging::Gedaan);
    EXPECT_EQ(groepen(), (std::vector<std::string>{"Banken", "Mail", "Werk"}));
    EXPECT_EQ(ItemNamen(kluis, "Banken"), (std::vector<std::string>{"Login", "Spaar"}));
    EXPECT_TRUE(ItemNamen(kluis, "Bank").empty());
    TItem verhuisd = item(1);
    verhuisd.GroepsNaam = "Banken";
    EXPECT_EQ(kluis.Items[1], verhuisd);
    EXPECT_EQ(kluis.Items[0], item(0)); // Login of Mail stays where it is
}

TEST_F(VaultEditing, AddItemRefusesTakenNamesWithinItsGroupOnly) {
    for (const auto &[naam, verwacht] : std::vector<Geval>{{"", TWijziging::Leeg},
                                                           {"Login", TWijziging::Bestaat},
                                                           {"login", TWijziging::Bestaat},
                                                           {"SPAAR", TWijziging::Bestaat}}) {
        EXPECT_EQ(VoegItemToe(kluis, "Bank", naam), verwacht) << naam;
        verwachtOngewijzigd();
    }
    EXPECT_EQ(VoegItemToe(kluis, "Nergens", "Login"), TWijziging::Onbekend);
    verwachtOngewijzigd();

    EXPECT_EQ(VoegItemToe(kluis, "Werk", "Login"), TWijziging::Gedaan); // other groups may hold the name
    ASSERT_EQ(kluis.Items.size(), origineel.Items.size() + 1);
    EXPECT_EQ(kluis.Items.back(), (TItem{.GroepsNaam = "Werk", .ItemNaam = "Login"}));
    EXPECT_FALSE(kluis.Items.back().Notitie.has_value());
}

TEST_F(VaultEditing, DeleteItemRegroupsByGroupOrderAndKeepsTheRest) {
    EXPECT_EQ(VerwijderItem(kluis, "Bank", "login"), TWijziging::Onbekend);
    EXPECT_EQ(VerwijderItem(kluis, "Werk", "Login"), TWijziging::Onbekend);
    verwachtOngewijzigd();

    EXPECT_EQ(VerwijderItem(kluis, "Mail", "Login"), TWijziging::Gedaan);
    // Bank, Mail, Werk, then the item whose group is gone.
    EXPECT_EQ(kluis.Items, (std::vector<TItem>{item(1), item(4), item(5), item(3), item(2)}));
}

TEST_F(VaultEditing, RenameItemRefusesTakenNamesAndLeavesOtherGroupsAlone) {
    for (const auto &[naam, verwacht] : std::vector<Geval>{{"", TWijziging::Leeg},
                                                           {"Login", TWijziging::Bestaat}, // its own name
                                                           {"LOGIN", TWijziging::Bestaat}, // only the case changed
                                                           {"spaar", TWijziging::Bestaat}}) {
        EXPECT_EQ(HernoemItem(kluis, "Bank", "Login", naam), verwacht) << naam;
        verwachtOngewijzigd();
    }
    EXPECT_EQ(HernoemItem(kluis, "Bank", "Webmail", "Inlog"), TWijziging::Onbekend);
    verwachtOngewijzigd();

    EXPECT_EQ(HernoemItem(kluis, "Bank", "Login", "Inlog"), TWijziging::Gedaan);
    TItem hernoemd = item(1);
    hernoemd.ItemNaam = "Inlog";
    EXPECT_EQ(kluis.Items[1], hernoemd);
    EXPECT_EQ(kluis.Items[0], item(0));
    EXPECT_EQ(ZoekItem(kluis, "Mail", "Login"), &kluis.Items[0]);
    EXPECT_EQ(ZoekItem(kluis, "Bank", "Login"), nullptr);
}

TEST_F(VaultEditing, MoveRefusesANameTheTargetHoldsInAnyCase) {
    EXPECT_EQ(Verplaats(kluis, "Login", "Bank", "Mail"), TWijziging::Bestaat);
    ASSERT_EQ(VoegItemToe(kluis, "Werk", "SPAAR"), TWijziging::Gedaan);
    const TKluis voor = kluis;
    EXPECT_EQ(Verplaats(kluis, "Spaar", "Bank", "Werk"), TWijziging::Bestaat);
    EXPECT_EQ(Verplaats(kluis, "Spaar", "Bank", "Nergens"), TWijziging::Onbekend); // it would vanish from view
    EXPECT_EQ(Verplaats(kluis, "VPN", "Bank", "Mail"), TWijziging::Onbekend);
    EXPECT_EQ(kluis.Items, voor.Items);

    EXPECT_EQ(Verplaats(kluis, "Spaar", "Bank", "Mail"), TWijziging::Gedaan);
    TItem verplaatst = item(4);
    verplaatst.GroepsNaam = "Mail";
    EXPECT_EQ(kluis.Items[4], verplaatst);
    EXPECT_EQ(ItemNamen(kluis, "Bank"), (std::vector<std::string>{"Login"}));
    EXPECT_EQ(ItemNamen(kluis, "Mail"), (std::vector<std::string>{"Login", "Spaar", "Webmail"}));
}

std::vector<std::string> treffers(const TKluis &kluis, const std::string &tekst) {
    std::vector<std::string> r;
    for (const auto &t : ZoekItems(kluis, tekst))
        r.push_back(t.groep + "/" + t.item);
    return r;
}

TEST_F(VaultEditing, SearchFindsNameUrlAndUserNameInGroupOrder) {
    using L = std::vector<std::string>;
    EXPECT_EQ(treffers(kluis, "login"), (L{"Bank/Login", "Mail/Login"})); // Bank first, though Mail's comes first
    EXPECT_EQ(treffers(kluis, "EXAMPLE"), (L{"Bank/Login", "Mail/Login"}));
    EXPECT_EQ(treffers(kluis, "WERK.nl"), (L{"Werk/VPN"}));  // URL
    EXPECT_EQ(treffers(kluis, "janjan"), (L{"Bank/Login"})); // user name
    EXPECT_EQ(treffers(kluis, "ÉCOLE"), (L{"Bank/Spaar"}));  // beyond ASCII, either way round
    EXPECT_EQ(treffers(kluis, "ecole"), L{});                // no accent folding
    EXPECT_EQ(treffers(kluis, "a"), (L{"Bank/Login", "Bank/Spaar", "Mail/Login", "Mail/Webmail"}));
    EXPECT_EQ(treffers(kluis, "sso"), L{}); // Extra is not searched
    EXPECT_EQ(treffers(kluis, "Oud"), L{}); // nor an item outside every group
    EXPECT_EQ(treffers(kluis, ""), L{});
}

// The byte search for ASCII fields must agree with QString's case-insensitive search everywhere: where a non-ASCII
// letter folds to an ASCII one (KELVIN SIGN to k) and the other way round, and on the characters next to the letters
// ("@[`{"), which have no case, in fields long enough to be taken eight bytes at a time.
TEST(VaultSearch, AgreesWithQStringContains) {
    const std::vector<std::string> velden = {"Kluis",
                                             "kluis",
                                             "STRASSE",
                                             "Straße",
                                             "\u212Aey",
                                             "ÅSA",
                                             "åsa",
                                             "a",
                                             "",
                                             "ZÜRICH",
                                             "zürich",
                                             "x\U0001F511y",
                                             "@ABCXYZ[`abcxyz{",
                                             "Login via HTTPS://Bank.Example.COM/",
                                             "0123456789@[\\]^_`{|}~",
                                             "Een lange naam met ÉÉN accent",
                                             "ZOO"};
    const std::vector<std::string> zoek = {"k",    "\u212A", "KEY",          "STRASSE",  "ß",  "å",
                                           "SA",   "zÜr",    "zur",          "aa",       "a",  "\U0001F511",
                                           "@abc", "xyz[",   "`ABC",         "Z{",       "[`", "https://bank",
                                           "^_`{", "één",    "EXAMPLE.com/", "naam MET", "zo"};
    TKluis kluis;
    kluis.Groepen = {{"G"}};
    for (size_t k = 0; k < velden.size(); ++k)
        kluis.Items.push_back({.GroepsNaam = "G", .ItemNaam = std::to_string(k), .URL = velden[k]});
    for (const auto &z : zoek) {
        std::vector<std::string> verwacht;
        for (size_t k = 0; k < velden.size(); ++k)
            if (!velden[k].empty() &&
                QString::fromStdString(velden[k]).contains(QString::fromStdString(z), Qt::CaseInsensitive))
                verwacht.push_back("G/" + std::to_string(k));
        EXPECT_EQ(treffers(kluis, z), verwacht) << z;
    }
}

TEST(VaultExpiry, JudgesWholeDaysAgainstTodayWithA30DayWarning) {
    const QDate vandaag(2024, 3, 5);
    const auto t = static_cast<double>(QDate(1899, 12, 30).daysTo(vandaag));
    ASSERT_EQ(DatumTekst(t), "05-03-2024");
    const struct {
        double datum;
        TDatumStand stand;
    } gevallen[] = {
        {0, TDatumStand::GeenDatum},          {t, TDatumStand::BijnaVerlopen},
        {t + 29, TDatumStand::BijnaVerlopen}, {t + 29.9, TDatumStand::BijnaVerlopen},
        {t + 30, TDatumStand::Ruim},          {t - 1, TDatumStand::Verlopen},
        {t - 0.5, TDatumStand::Verlopen},     {t + 0.75, TDatumStand::BijnaVerlopen},
    };
    for (const auto &g : gevallen)
        EXPECT_EQ(BeoordeelDatum(g.datum, vandaag), g.stand) << g.datum - t;
}

TEST(VaultExpiry, WarnsOncePerItemAndMarksItEvenWithMessagesOff) {
    const QDate vandaag(2024, 3, 5);
    const auto t = static_cast<double>(QDate(1899, 12, 30).daysTo(vandaag));

    TItem verlopen{.VerloopDatum = t - 1};
    EXPECT_EQ(CheckDatum(verlopen, vandaag, true), 2920);
    EXPECT_EQ(verlopen.Tag, "gemeld");
    EXPECT_EQ(CheckDatum(verlopen, vandaag, true), 0);

    TItem bijna{.VerloopDatum = t + 29};
    EXPECT_EQ(CheckDatum(bijna, vandaag, true), 2930);
    EXPECT_EQ(CheckDatum(bijna, vandaag, true), 0);

    TItem stil{.VerloopDatum = t};
    EXPECT_EQ(CheckDatum(stil, vandaag, false), 0);
    EXPECT_EQ(stil.Tag, "gemeld");
    EXPECT_EQ(CheckDatum(stil, vandaag, true), 0); // seen already while messages were off

    for (double datum : {0.0, t + 30}) {
        TItem item{.VerloopDatum = datum, .Tag = "iets"};
        EXPECT_EQ(CheckDatum(item, vandaag, true), 0);
        EXPECT_EQ(item.Tag, "iets");
    }
}

// A password copied from a terminal ends in a line break: it is dropped. One anywhere else cannot be stored.
TEST(SingleLine, DropsTrailingLineBreaksAndRefusesOthers) {
    const std::pair<const char *, std::optional<std::string>> cases[] = {
        {"Nieuw-Geheim-7\n", "Nieuw-Geheim-7"},
        {"Bank\r\n\r\n", "Bank"},
        {"Bank\r", "Bank"},
        {"geen regeleinde", "geen regeleinde"},
        {"\n", ""},
        {"", ""},
        {"Nieuw\nGeheim", std::nullopt},
        {"\nBank", std::nullopt},
        {"a\rb\n", std::nullopt},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(singleLine(in), out) << in;
}

} // namespace
} // namespace rv
