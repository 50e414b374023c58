#include "vault/Vault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

namespace rv {
namespace {

Vault demo() {
    Vault k;
    k.groups = {{"Netwerk"}, {"Internet"}};
    k.items.push_back({.groupName = "Netwerk", .itemName = "Windows"});
    k.items.push_back({.groupName = "Internet", .itemName = "Google"});
    return k;
}

TEST(Model, NamesMatchIgnoringCase) {
    const Vault k = demo();
    EXPECT_TRUE(groupExists(k, "NETWERK"));
    EXPECT_TRUE(groupExists(k, "internet"));
    EXPECT_FALSE(groupExists(k, "Netwerk "));
    EXPECT_FALSE(groupExists(Vault{}, ""));

    EXPECT_TRUE(itemInGroup(k, "netwerk", "WINDOWS"));
    EXPECT_FALSE(itemInGroup(k, "Internet", "Windows"));    // in another group
    EXPECT_FALSE(itemInGroup(k, "Bestaat niet", "Google")); // no such group, although the item exists elsewhere

    // The ends of the alphabet, and the characters next to them, which have no other case.
    const struct {
        const char *name, *requested;
        bool equal;
    } rows[] = {{"A", "a", true},  {"Z", "z", true},  {"zAAL", "Zaal", true}, {"az", "AZ", true},
                {"@", "`", false}, {"[", "{", false}, {"Z", "[", false},      {"a", "A ", false}};
    for (const auto &r : rows) {
        Vault g;
        g.groups = {{r.name}};
        g.items.push_back({.groupName = r.name, .itemName = r.name});
        EXPECT_EQ(groupExists(g, r.requested), r.equal) << r.name << " / " << r.requested;
        EXPECT_EQ(itemInGroup(g, r.name, r.requested), r.equal) << r.name << " / " << r.requested;
    }

    Vault u;
    u.groups = {{"Één"}};
    EXPECT_TRUE(groupExists(u, "één")); // beyond ASCII
}

TEST(Model, SortsGroupsAndItemsBytewiseAndStably) {
    Vault k;
    k.groups = {{"beta"}, {"Alpha"}, {"alpha"}};
    k.items = {{.groupName = "b", .itemName = "z"},
               {.groupName = "a", .itemName = "Z"},
               {.groupName = "c", .itemName = "z", .URL = "second"},
               {.groupName = "a", .itemName = "\xC3\xA9"}}; // é sorts after every ASCII name
    sortVault(k);
    EXPECT_EQ(k.groups[0].groupName, "Alpha");
    EXPECT_EQ(k.groups[1].groupName, "alpha");
    EXPECT_EQ(k.groups[2].groupName, "beta");
    ASSERT_EQ(k.items.size(), 4u);
    EXPECT_EQ(k.items[0].itemName, "Z");
    EXPECT_EQ(k.items[1].groupName, "b"); // equal names keep their order, groups play no part
    EXPECT_EQ(k.items[2].URL, "second");
    EXPECT_EQ(k.items[3].itemName, "\xC3\xA9");
}

TEST(Model, SortMatchesFullBubbleSort) {
    std::mt19937 rng(7);
    // ASCII, Windows-1252 characters of 0x80-0x9F and of Latin-1, and one the code page lacks.
    const char *const alphabet[] = {"a", "A", "b", "B", "_", "\xE2\x82\xAC", "\xC3\xA9", "\xC5\x93", "\xC5\x82"};
    Vault k;
    for (int n = 0; n < 300; ++n) {
        Item i;
        for (int c = 0; c < 2; ++c)
            i.itemName += alphabet[rng() % std::size(alphabet)];
        i.URL = std::to_string(n);
        k.items.push_back(i);
    }
    auto bubble = k.items;
    for (size_t p = 0; p < bubble.size(); ++p)
        for (size_t j = 0; j + 1 < bubble.size(); ++j)
            if (sortsBefore(bubble[j + 1].itemName, bubble[j].itemName)) std::swap(bubble[j], bubble[j + 1]);
    sortVault(k);
    EXPECT_EQ(k.items, bubble);
}

TEST(Model, SortsByWindows1252ByteThenCodePoint) {
    // In order: ASCII by byte, then 0x80-0x9F (euro, low quote, S caron, OE, Z caron, left quote, en dash, s caron,
    // y diaeresis), then Latin-1 (no-break space, e acute, y diaeresis), then characters without a Windows-1252 byte
    // by code point (L stroke, l stroke, a CJK character). A name sorts before its longer continuations.
    const std::vector<std::string> order = {"B",
                                            "Z",
                                            "a",
                                            "ab",
                                            "abc",
                                            "z",
                                            "\xE2\x82\xAC",
                                            "\xE2\x80\x9A",
                                            "\xC5\xA0",
                                            "\xC5\x92",
                                            "\xC5\xBD",
                                            "\xE2\x80\x9C",
                                            "\xE2\x80\x93",
                                            "\xC5\xA1",
                                            "\xC5\xB8",
                                            "\xC2\xA0",
                                            "\xC3\xA9",
                                            "\xC3\xA9"
                                            "a",
                                            "\xC3\xBF",
                                            "\xC5\x81",
                                            "\xC5\x82",
                                            "\xE4\xB8\xAD"};
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        EXPECT_TRUE(sortsBefore(order[i], order[i + 1])) << i;
        EXPECT_FALSE(sortsBefore(order[i + 1], order[i])) << i;
    }
    Vault k;
    std::vector<std::string> shuffled = order;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    for (const auto &name : shuffled) {
        k.groups.push_back({name});
        k.items.push_back({.groupName = name, .itemName = name});
    }
    sortVault(k);
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(k.groups[i].groupName, order[i]) << i;
        EXPECT_EQ(k.items[i].itemName, order[i]) << i;
    }
}

TEST(Model, RemovesAmpersands) {
    EXPECT_EQ(removeAmpersands("&Bestand"), "Bestand");
    EXPECT_EQ(removeAmpersands("Q&&A"), "QA");
    EXPECT_EQ(removeAmpersands(""), "");
}

} // namespace
} // namespace rv
