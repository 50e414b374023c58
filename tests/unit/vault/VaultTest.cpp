#include "vault/Vault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

namespace rv {
namespace {

TKluis demo() {
    TKluis k;
    k.Groepen = {{"Netwerk"}, {"Internet"}};
    k.Items.push_back({.GroepsNaam = "Netwerk", .ItemNaam = "Windows"});
    k.Items.push_back({.GroepsNaam = "Internet", .ItemNaam = "Google"});
    return k;
}

TEST(Model, NamesMatchIgnoringCase) {
    const TKluis k = demo();
    EXPECT_TRUE(GroepBestaat(k, "NETWERK"));
    EXPECT_TRUE(GroepBestaat(k, "internet"));
    EXPECT_FALSE(GroepBestaat(k, "Netwerk "));
    EXPECT_FALSE(GroepBestaat(TKluis{}, ""));

    EXPECT_TRUE(ZitInGroep(k, "netwerk", "WINDOWS"));
    EXPECT_FALSE(ZitInGroep(k, "Internet", "Windows"));    // in another group
    EXPECT_FALSE(ZitInGroep(k, "Bestaat niet", "Google")); // no such group, although the item exists elsewhere

    // The ends of the alphabet, and the characters next to them, which have no other case.
    const struct {
        const char *naam, *gevraagd;
        bool gelijk;
    } rijen[] = {{"A", "a", true},  {"Z", "z", true},  {"zAAL", "Zaal", true}, {"az", "AZ", true},
                 {"@", "`", false}, {"[", "{", false}, {"Z", "[", false},      {"a", "A ", false}};
    for (const auto &r : rijen) {
        TKluis g;
        g.Groepen = {{r.naam}};
        g.Items.push_back({.GroepsNaam = r.naam, .ItemNaam = r.naam});
        EXPECT_EQ(GroepBestaat(g, r.gevraagd), r.gelijk) << r.naam << " / " << r.gevraagd;
        EXPECT_EQ(ZitInGroep(g, r.naam, r.gevraagd), r.gelijk) << r.naam << " / " << r.gevraagd;
    }

    TKluis u;
    u.Groepen = {{"Één"}};
    EXPECT_TRUE(GroepBestaat(u, "één")); // beyond ASCII
}

TEST(Model, SortsGroupsAndItemsBytewiseAndStably) {
    TKluis k;
    k.Groepen = {{"beta"}, {"Alpha"}, {"alpha"}};
    k.Items = {{.GroepsNaam = "b", .ItemNaam = "z"},
               {.GroepsNaam = "a", .ItemNaam = "Z"},
               {.GroepsNaam = "c", .ItemNaam = "z", .URL = "second"},
               {.GroepsNaam = "a", .ItemNaam = "\xC3\xA9"}}; // é sorts after every ASCII name
    Sorteer(k);
    EXPECT_EQ(k.Groepen[0].GroepsNaam, "Alpha");
    EXPECT_EQ(k.Groepen[1].GroepsNaam, "alpha");
    EXPECT_EQ(k.Groepen[2].GroepsNaam, "beta");
    ASSERT_EQ(k.Items.size(), 4u);
    EXPECT_EQ(k.Items[0].ItemNaam, "Z");
    EXPECT_EQ(k.Items[1].GroepsNaam, "b"); // equal names keep their order, groups play no part
    EXPECT_EQ(k.Items[2].URL, "second");
    EXPECT_EQ(k.Items[3].ItemNaam, "\xC3\xA9");
}

TEST(Model, SortMatchesFullBubbleSort) {
    std::mt19937 rng(7);
    // ASCII, Windows-1252 characters of 0x80-0x9F and of Latin-1, and one the code page lacks.
    const char *const alphabet[] = {"a", "A", "b", "B", "_", "\xE2\x82\xAC", "\xC3\xA9", "\xC5\x93", "\xC5\x82"};
    TKluis k;
    for (int n = 0; n < 300; ++n) {
        TItem i;
        for (int c = 0; c < 2; ++c)
            i.ItemNaam += alphabet[rng() % std::size(alphabet)];
        i.URL = std::to_string(n);
        k.Items.push_back(i);
    }
    auto bubble = k.Items;
    for (size_t p = 0; p < bubble.size(); ++p)
        for (size_t j = 0; j + 1 < bubble.size(); ++j)
            if (sortsBefore(bubble[j + 1].ItemNaam, bubble[j].ItemNaam)) std::swap(bubble[j], bubble[j + 1]);
    Sorteer(k);
    EXPECT_EQ(k.Items, bubble);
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
    TKluis k;
    std::vector<std::string> shuffled = order;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    for (const auto &naam : shuffled) {
        k.Groepen.push_back({naam});
        k.Items.push_back({.GroepsNaam = naam, .ItemNaam = naam});
    }
    Sorteer(k);
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(k.Groepen[i].GroepsNaam, order[i]) << i;
        EXPECT_EQ(k.Items[i].ItemNaam, order[i]) << i;
    }
}

TEST(Model, RemovesAmpersands) {
    EXPECT_EQ(VerwijderAmpersand("&Bestand"), "Bestand");
    EXPECT_EQ(VerwijderAmpersand("Q&&A"), "QA");
    EXPECT_EQ(VerwijderAmpersand(""), "");
}

} // namespace
} // namespace rv
