#include "vault/Vault.h"

#include "base/Encoding.h"

#include <QString>

#include <algorithm>
#include <unordered_map>

namespace rv {

namespace {

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The code point of the UTF-8 character that starts at i; a byte that starts no valid character stands for itself.
char32_t codePointAt(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (n == 0 || i + n >= s.size()) return c;
    char32_t cp = c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        if (!isUtf8Continuation(s[i + k])) return c;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    return cp;
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool NaamGelijk(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b))
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
    auto qa = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
    auto qb = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    return qa.toLower() == qb.toLower();
}

bool GroepBestaat(const TKluis &kluis, std::string_view Groep) {
    return std::any_of(kluis.Groepen.begin(), kluis.Groepen.end(),
                       [&](const TGroep &g) { return NaamGelijk(g.GroepsNaam, Groep); });
}

bool ZitInGroep(const TKluis &kluis, std::string_view Groep, std::string_view Item) {
    if (!GroepBestaat(kluis, Groep)) return false;
    return std::any_of(kluis.Items.begin(), kluis.Items.end(),
                       [&](const TItem &i) { return NaamGelijk(i.ItemNaam, Item) && NaamGelijk(i.GroepsNaam, Groep); });
}

bool sortsBefore(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    if (i == n) return a.size() < b.size();
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ca < 0x80 && cb < 0x80) return ca < cb;
    // The first difference may lie inside a character: go back to where it starts (the same in both).
    while (i > 0 && isUtf8Continuation(a[i]))
        --i;
    return windows1252SortKey(codePointAt(a, i)) < windows1252SortKey(codePointAt(b, i));
}

std::vector<std::string> mergeDuplicateGroups(std::vector<TGroep> &groepen) {
    std::vector<std::string> merged;
    std::unordered_map<std::string_view, bool> seen; // name -> already reported
    seen.reserve(groepen.size());
    std::vector<bool> keep(groepen.size(), true);
    for (size_t g = 0; g < groepen.size(); ++g) {
        auto [at, first] = seen.try_emplace(groepen[g].GroepsNaam, false);
        if (first) continue;
        keep[g] = false;
        if (!at->second) merged.push_back(groepen[g].GroepsNaam);
        at->second = true;
    }
    if (merged.empty()) return merged;
    seen.clear(); // its keys point into the groups that move below
    size_t out = 0;
    for (size_t g = 0; g < groepen.size(); ++g) {
        if (!keep[g]) continue;
        if (out != g) groepen[out] = std::move(groepen[g]);
        ++out;
    }
    groepen.resize(out);
    return merged;
}

void Sorteer(TKluis &kluis) {
    // A full bubble sort that swaps only on "greater" is a stable sort.
    const auto opGroep = [](const TGroep &a, const TGroep &b) { return sortsBefore(a.GroepsNaam, b.GroepsNaam); };
    if (!std::is_sorted(kluis.Groepen.begin(), kluis.Groepen.end(), opGroep))
        std::stable_sort(kluis.Groepen.begin(), kluis.Groepen.end(), opGroep);

    auto &items = kluis.Items;
    const auto opNaam = [](const TItem &a, const TItem &b) { return sortsBefore(a.ItemNaam, b.ItemNaam); };
    if (std::is_sorted(items.begin(), items.end(), opNaam)) return; // the usual case: a vault that was saved before
    // Items are large: sort their names with their places, then move each item once.
    std::vector<std::pair<std::string_view, uint32_t>> namen(items.size());
    for (uint32_t k = 0; k < namen.size(); ++k)
        namen[k] = {items[k].ItemNaam, k};
    std::stable_sort(namen.begin(), namen.end(),
                     [](const auto &a, const auto &b) { return sortsBefore(a.first, b.first); });
    std::vector<uint32_t> volgorde(items.size());
    for (uint32_t k = 0; k < volgorde.size(); ++k)
        volgorde[k] = namen[k].second;
    namen = {};
    // Apply the permutation in place, one cycle at a time: every item moves once, plus one per cycle.
    for (uint32_t start = 0; start < volgorde.size(); ++start) {
        if (volgorde[start] == start) continue;
        TItem tijdelijk = std::move(items[start]);
        uint32_t k = start;
        while (volgorde[k] != start) {
            const uint32_t van = volgorde[k];
            items[k] = std::move(items[van]);
            volgorde[k] = k;
            k = van;
        }
        items[k] = std::move(tijdelijk);
        volgorde[k] = k;
    }
}

std::vector<std::vector<const TItem *>> ItemsPerGroep(const TKluis &kluis) {
    std::unordered_map<std::string_view, size_t> index;
    index.reserve(kluis.Groepen.size());
    for (size_t g = 0; g < kluis.Groepen.size(); ++g)
        index.emplace(kluis.Groepen[g].GroepsNaam, g); // the first of equal names takes the items
    std::vector<std::vector<const TItem *>> per(kluis.Groepen.size());
    for (const auto &i : kluis.Items)
        if (auto at = index.find(i.GroepsNaam); at != index.end()) per[at->second].push_back(&i);
    return per;
}

size_t AantalTekens(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string VerwijderAmpersand(std::string_view S) {
    std::string r;
    r.reserve(S.size());
    for (char c : S)
        if (c != '&') r += c;
    return r;
}

} // namespace rv
