/*
 * Tests the editing functions on a vault: adding, removing and renaming groups and items, moving
 * items between groups, searching, judging expiry dates and cleaning single-line input. Each
 * fixture test starts from the same six-item vault, and SetUp copies it into original. After every
 * refused edit, the test checks that nothing changed. Results come back as EditResult codes. Name
 * clashes are judged ignoring case, also beyond ASCII, while removal and lookup go by the exact
 * name as typed.
 */
#include "vault/VaultEditing.h"

#include "vault/RecordText.h"

#include <QString>

#include <gtest/gtest.h>

namespace rv {
namespace {

// Items deliberately out of group order, with every field filled in, and one item whose group is gone.
class VaultEditing : public ::testing::Test {
protected:
    // The vault each test edits.
    Vault vault;
    // Snapshot of vault taken at the end of SetUp, kept as the reference for expectUnchanged and
    // item(k).
    Vault original;

    void SetUp() override {
        vault.groups = {{"Bank"}, {"Mail"}, {"Werk"}};
        // By index: 0 Mail/Login, 1 Bank/Login with every field set, 2 Weg/Oud whose group is not
        // in groups, 3 Werk/VPN with an empty but present notes vector, 4 Bank/Spaar with a
        // non-ASCII user name and a fractional expiry date, 5 Mail/Webmail with only Extra.
        vault.items = {
            {.groupName = "Mail",
             .itemName = "Login",
             .URL = "https://mail.example.org",
             .userName = "jan@example.org",
             .password = "m41l"},
            {.groupName = "Bank",
             .itemName = "Login",
             .URL = "https://bank.example.com",
             .userName = "JanJansen",
             .password = "b4nk",
             .excludedCharacters = "0O1l",
             .Extra = "klantnummer 12",
             .loginSequence = "{USERNAME}{TAB}{PASSWORD}{ENTER}",
             .expiryDate = 45500,
             .notes = std::vector<std::string>{"pincode in de kluis", ""},
             .Tag = "gemeld"},
            {.groupName = "Weg", .itemName = "Oud", .password = "wees"},
            {.groupName = "Werk", .itemName = "VPN", .URL = "vpn.werk.nl", .notes = std::vector<std::string>{}},
            {.groupName = "Bank", .itemName = "Spaar", .userName = "école", .expiryDate = 44000.5},
            {.groupName = "Mail", .itemName = "Webmail", .Extra = "login via sso"},
        };
        // Copied after both groups and items are set, so original equals vault when each test
        // begins.
        original = vault;
    }

    // Reads from original, so item(k) still gives the starting item after vault has been edited or
    // reordered.
    const Item &item(size_t k) const { return original.items[k]; }

    // Items are compared field by field, but groups only by name; the size is asserted first so
    // the loop never indexes past the shorter list.
    void expectUnchanged() const {
        EXPECT_EQ(vault.items, original.items);
        ASSERT_EQ(vault.groups.size(), original.groups.size());
        for (size_t g = 0; g < vault.groups.size(); ++g)
            EXPECT_EQ(vault.groups[g].groupName, original.groups[g].groupName);
    }

    // Group names in their current order, for checking where inserts, removals and renames leave
    // them.
    std::vector<std::string> groups() const {
        std::vector<std::string> names;
        for (const auto &g : vault.groups)
            names.push_back(g.groupName);
        return names;
    }
};

// One input expected to be refused, with the EditResult that refusal must give.
struct Case {
    std::string name;
    EditResult expected;
};

TEST_F(VaultEditing, AddGroupRefusesEmptyAndTakenNamesInAnyCase) {
    for (const auto &[name, expected] : std::vector<Case>{{"", EditResult::Empty},
                                                          {"Bank", EditResult::Exists},
                                                          {"bank", EditResult::Exists},
                                                          {"BANK", EditResult::Exists},
                                                          {"wERK", EditResult::Exists}}) {
        // The name is streamed into the failure message, since the empty case would otherwise be
        // hard to tell apart.
        EXPECT_EQ(insertGroup(vault, name), expected) << name;
        expectUnchanged();
    }
    // A leading space makes the name differ from "Bank", so it is accepted.
    EXPECT_EQ(insertGroup(vault, " Bank"), EditResult::Done); // taken as typed
    EXPECT_EQ(insertGroup(vault, "Privé"), EditResult::Done);
    // The case-insensitive clash also covers É against é.
    EXPECT_EQ(insertGroup(vault, "PRIVÉ"), EditResult::Exists);
    // New groups are appended in the order added, not sorted among the existing ones.
    EXPECT_EQ(groups(), (std::vector<std::string>{"Bank", "Mail", "Werk", " Bank", "Privé"}));
    EXPECT_EQ(vault.items, original.items);
}

TEST_F(VaultEditing, DeleteGroupKeepsEveryFieldOfTheOtherItems) {
    // Lowercase "mail" does not find the group, even though adding "mail" would clash with it.
    EXPECT_EQ(removeGroup(vault, "mail"), EditResult::Unknown); // found by exact name only
    expectUnchanged();

    EXPECT_EQ(removeGroup(vault, "Mail"), EditResult::Done);
    EXPECT_EQ(groups(), (std::vector<std::string>{"Bank", "Werk"}));
    // Removing Mail drops its items 0 and 5; the rest keep their order and every field, including
    // the item whose group was already gone.
    EXPECT_EQ(vault.items, (std::vector<Item>{item(1), item(2), item(3), item(4)}));
}

TEST_F(VaultEditing, RenameGroupMovesItsItemsAndRefusesTakenNames) {
    // Renaming a group to its own name, or to a case variant of it, counts as a clash rather than
    // a no-op.
    for (const auto &[name, expected] : std::vector<Case>{{"", EditResult::Empty},
                                                          {"Bank", EditResult::Exists}, // its own name
                                                          {"BANK", EditResult::Exists}, // only the case changed
                                                          {"mail", EditResult::Exists}}) {
        EXPECT_EQ(changeGroupName(vault, "Bank", name), expected) << name;
        expectUnchanged();
    }
    EXPECT_EQ(changeGroupName(vault, "Nergens", "Elders"), EditResult::Unknown);
    expectUnchanged();

    EXPECT_EQ(changeGroupName(vault, "Bank", "Banken"), EditResult::Done);
    EXPECT_EQ(groups(), (std::vector<std::string>{"Banken", "Mail", "Werk"}));
    // Both Bank items follow the group to its new name, and the old name finds none.
    EXPECT_EQ(itemNames(vault, "Banken"), (std::vector<std::string>{"Login", "Spaar"}));
    EXPECT_TRUE(itemNames(vault, "Bank").empty());
    Item moved = item(1);
    moved.groupName = "Banken";
    // The moved item stays at index 1, and only its groupName differs.
    EXPECT_EQ(vault.items[1], moved);
    EXPECT_EQ(vault.items[0], item(0)); // Login of Mail stays where it is
}

TEST_F(VaultEditing, AddItemRefusesTakenNamesWithinItsGroupOnly) {
    // Clashes are checked among Bank's items only, ignoring case.
    for (const auto &[name, expected] : std::vector<Case>{{"", EditResult::Empty},
                                                          {"Login", EditResult::Exists},
                                                          {"login", EditResult::Exists},
                                                          {"SPAAR", EditResult::Exists}}) {
        EXPECT_EQ(insertItem(vault, "Bank", name), expected) << name;
        expectUnchanged();
    }
    // An unknown group is refused before the item name is looked at.
    EXPECT_EQ(insertItem(vault, "Nergens", "Login"), EditResult::Unknown);
    expectUnchanged();

    EXPECT_EQ(insertItem(vault, "Werk", "Login"), EditResult::Done); // other groups may hold the name
    ASSERT_EQ(vault.items.size(), original.items.size() + 1);
    // The new item goes at the end, with only group and item name set.
    EXPECT_EQ(vault.items.back(), (Item{.groupName = "Werk", .itemName = "Login"}));
    // Its notes stay absent, which is not the same as item 3's empty vector.
    EXPECT_FALSE(vault.items.back().notes.has_value());
}

TEST_F(VaultEditing, DeleteItemRegroupsByGroupOrderAndKeepsTheRest) {
    // Removal needs the exact item name, and the item must be in the named group.
    EXPECT_EQ(removeItem(vault, "Bank", "login"), EditResult::Unknown);
    EXPECT_EQ(removeItem(vault, "Werk", "Login"), EditResult::Unknown);
    expectUnchanged();

    // The first removal that succeeds regroups the list in group order, keeping the item order
    // within each group: Bank (1, 4), Mail (5), Werk (3), then the orphan item 2.
    EXPECT_EQ(removeItem(vault, "Mail", "Login"), EditResult::Done);
    // Bank, Mail, Werk, then the item whose group is gone.
    EXPECT_EQ(vault.items, (std::vector<Item>{item(1), item(4), item(5), item(3), item(2)}));
}

TEST_F(VaultEditing, RenameItemRefusesTakenNamesAndLeavesOtherGroupsAlone) {
    for (const auto &[name, expected] : std::vector<Case>{{"", EditResult::Empty},
                                                          {"Login", EditResult::Exists}, // its own name
                                                          {"LOGIN", EditResult::Exists}, // only the case changed
                                                          {"spaar", EditResult::Exists}}) {
        EXPECT_EQ(changeItemName(vault, "Bank", "Login", name), expected) << name;
        expectUnchanged();
    }
    EXPECT_EQ(changeItemName(vault, "Bank", "Webmail", "Inlog"), EditResult::Unknown);
    expectUnchanged();

    EXPECT_EQ(changeItemName(vault, "Bank", "Login", "Inlog"), EditResult::Done);
    Item renamed = item(1);
    renamed.itemName = "Inlog";
    EXPECT_EQ(vault.items[1], renamed);
    EXPECT_EQ(vault.items[0], item(0));
    // findItem returns a pointer into vault.items, here the untouched Mail/Login at index 0; the
    // renamed item no longer answers to Login.
    EXPECT_EQ(findItem(vault, "Mail", "Login"), &vault.items[0]);
    EXPECT_EQ(findItem(vault, "Bank", "Login"), nullptr);
}

TEST_F(VaultEditing, MoveRefusesANameTheTargetHoldsInAnyCase) {
    // Mail already holds a Login, so moving Bank's Login there is refused.
    EXPECT_EQ(moveItem(vault, "Login", "Bank", "Mail"), EditResult::Exists);
    // Gives Werk an item that clashes with Spaar only by case.
    ASSERT_EQ(insertItem(vault, "Werk", "SPAAR"), EditResult::Done);
    // Taken after that insert, so the refusals below are compared against a vault that already
    // holds it.
    const Vault before = vault;
    EXPECT_EQ(moveItem(vault, "Spaar", "Bank", "Werk"), EditResult::Exists);
    // An unknown target group is refused because the item would otherwise end up outside every
    // group.
    EXPECT_EQ(moveItem(vault, "Spaar", "Bank", "Nergens"), EditResult::Unknown); // it would vanish from view
    // VPN exists, but not in the source group Bank.
    EXPECT_EQ(moveItem(vault, "VPN", "Bank", "Mail"), EditResult::Unknown);
    EXPECT_EQ(vault.items, before.items);

    EXPECT_EQ(moveItem(vault, "Spaar", "Bank", "Mail"), EditResult::Done);
    Item relocated = item(4);
    relocated.groupName = "Mail";
    // The item keeps index 4; only its groupName changes.
    EXPECT_EQ(vault.items[4], relocated);
    EXPECT_EQ(itemNames(vault, "Bank"), (std::vector<std::string>{"Login"}));
    EXPECT_EQ(itemNames(vault, "Mail"), (std::vector<std::string>{"Login", "Spaar", "Webmail"}));
}

// Turns each search hit into "group/item", keeping the order searchItems returns them in.
std::vector<std::string> hits(const Vault &vault, const std::string &text) {
    std::vector<std::string> r;
    for (const auto &t : searchItems(vault, text))
        r.push_back(t.group + "/" + t.item);
    return r;
}

TEST_F(VaultEditing, SearchFindsNameUrlAndUserNameInGroupOrder) {
    using L = std::vector<std::string>;
    // Both Logins match, and Bank's is listed first because hits follow group order, not item
    // order.
    EXPECT_EQ(hits(vault, "login"), (L{"Bank/Login", "Mail/Login"})); // Bank first, though Mail's comes first
    EXPECT_EQ(hits(vault, "EXAMPLE"), (L{"Bank/Login", "Mail/Login"}));
    EXPECT_EQ(hits(vault, "WERK.nl"), (L{"Werk/VPN"}));  // URL
    EXPECT_EQ(hits(vault, "janjan"), (L{"Bank/Login"})); // user name
    EXPECT_EQ(hits(vault, "ÉCOLE"), (L{"Bank/Spaar"}));  // beyond ASCII, either way round
    EXPECT_EQ(hits(vault, "ecole"), L{});                // no accent folding
    // "a" matches through names (Spaar), URLs (bank, mail) and user names (JanJansen); Webmail
    // matches by name, while VPN and the orphan Oud have no a in any searched field.
    EXPECT_EQ(hits(vault, "a"), (L{"Bank/Login", "Bank/Spaar", "Mail/Login", "Mail/Webmail"}));
    EXPECT_EQ(hits(vault, "sso"), L{}); // Extra is not searched
    EXPECT_EQ(hits(vault, "Oud"), L{}); // nor an item outside every group
    // An empty search text yields no hits rather than every item.
    EXPECT_EQ(hits(vault, ""), L{});
}

// The byte search for ASCII fields must agree with QString's case-insensitive search everywhere: where a non-ASCII
// letter folds to an ASCII one (KELVIN SIGN to k) and the other way round, and on the characters next to the letters
// ("@[`{"), which have no case, in fields long enough to be taken eight bytes at a time.
TEST(VaultSearch, AgreesWithQStringContains) {
    // Each field becomes the URL of one item named by its index, all in group G.
    const std::vector<std::string> fields = {"Kluis",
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
    // Mixes case variants, characters that fold across ASCII, the neighbours of the letters and
    // multi-byte characters.
    const std::vector<std::string> search = {"k",    "\u212A", "KEY",          "STRASSE",  "ß",  "å",
                                             "SA",   "zÜr",    "zur",          "aa",       "a",  "\U0001F511",
                                             "@abc", "xyz[",   "`ABC",         "Z{",       "[`", "https://bank",
                                             "^_`{", "één",    "EXAMPLE.com/", "naam MET", "zo"};
    Vault vault;
    vault.groups = {{"G"}};
    for (size_t k = 0; k < fields.size(); ++k)
        vault.items.push_back({.groupName = "G", .itemName = std::to_string(k), .URL = fields[k]});
    for (const auto &z : search) {
        // The expected hits are built in index order, which is also the order the items were added
        // to G.
        std::vector<std::string> expected;
        for (size_t k = 0; k < fields.size(); ++k)
            if (!fields[k].empty() &&
                QString::fromStdString(fields[k]).contains(QString::fromStdString(z), Qt::CaseInsensitive))
                expected.push_back("G/" + std::to_string(k));
        EXPECT_EQ(hits(vault, z), expected) << z;
    }
}

TEST(VaultExpiry, JudgesWholeDaysAgainstTodayWithA30DayWarning) {
    const QDate today(2024, 3, 5);
    // t is today as a day count from 1899-12-30, the form expiryDate holds; the assert checks the
    // count against the formatted date.
    const auto t = static_cast<double>(QDate(1899, 12, 30).daysTo(today));
    ASSERT_EQ(dateText(t), "05-03-2024");
    // 0 means no date. Results match taking the whole day at or below the value: t+29.9 and t+0.75
    // are still soon, t-0.5 is already expired, and t+30 is the first day not due, so the warning
    // spans today plus 29 days.
    const struct {
        double date;
        ExpiryState state;
    } cases[] = {
        {0, ExpiryState::NoDate},           {t, ExpiryState::ExpiresSoon},
        {t + 29, ExpiryState::ExpiresSoon}, {t + 29.9, ExpiryState::ExpiresSoon},
        {t + 30, ExpiryState::NotDue},      {t - 1, ExpiryState::Expired},
        {t - 0.5, ExpiryState::Expired},    {t + 0.75, ExpiryState::ExpiresSoon},
    };
    for (const auto &g : cases)
        EXPECT_EQ(expiryState(g.date, today), g.state) << g.date - t;
}

// A notice comes only once per item: the first call returns the state and sets Tag to "gemeld",
// and that tag silences later calls.
TEST(VaultExpiry, WarnsOncePerItemAndMarksItEvenWithMessagesOff) {
    const QDate today(2024, 3, 5);
    const auto t = static_cast<double>(QDate(1899, 12, 30).daysTo(today));

    Item expired{.expiryDate = t - 1};
    EXPECT_EQ(dueExpiryNotice(expired, today, true), ExpiryState::Expired);
    EXPECT_EQ(expired.Tag, "gemeld");
    EXPECT_EQ(dueExpiryNotice(expired, today, true), std::nullopt);

    Item almost{.expiryDate = t + 29};
    EXPECT_EQ(dueExpiryNotice(almost, today, true), ExpiryState::ExpiresSoon);
    EXPECT_EQ(dueExpiryNotice(almost, today, true), std::nullopt);

    // With messages off, nothing is returned, but the tag is still set, so turning messages on
    // later gives no late warning.
    Item quiet{.expiryDate = t};
    EXPECT_EQ(dueExpiryNotice(quiet, today, false), std::nullopt);
    EXPECT_EQ(quiet.Tag, "gemeld");
    EXPECT_EQ(dueExpiryNotice(quiet, today, true), std::nullopt); // seen already while messages were off

    // No date, or a date not yet due, returns nothing and leaves an existing Tag untouched.
    for (double date : {0.0, t + 30}) {
        Item item{.expiryDate = date, .Tag = "iets"};
        EXPECT_EQ(dueExpiryNotice(item, today, true), std::nullopt);
        EXPECT_EQ(item.Tag, "iets");
    }
}

// A password copied from a terminal ends in a line break: it is dropped. One anywhere else cannot be stored.
TEST(SingleLine, DropsTrailingLineBreaksAndRefusesOthers) {
    // Any run of trailing CR and LF is stripped, even leaving an empty string. A break elsewhere,
    // even a CR before a trailing LF, refuses the whole input.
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
