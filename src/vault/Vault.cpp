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

bool namesEqual(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b))
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
    auto qa = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
    auto qb = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    return qa.toLower() == qb.toLower();
}

bool groupExists(const Vault &vault, std::string_view group) {
    return std::any_of(vault.groups.begin(), vault.groups.end(),
                       [&](const Group &g) { return namesEqual(g.groupName, group); });
}

bool itemInGroup(const Vault &vault, std::string_view group, std::string_view itemName) {
    if (!groupExists(vault, group)) return false;
    return std::any_of(vault.items.begin(), vault.items.end(), [&](const Item &i) {
        return namesEqual(i.itemName, itemName) && namesEqual(i.groupName, group);
    });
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

std::vector<std::string> mergeDuplicateGroups(std::vector<Group> &groups) {
    std::vector<std::string> merged;
    std::unordered_map<std::string_view, bool> seen; // name -> already reported
    seen.reserve(groups.size());
    std::vector<bool> keep(groups.size(), true);
    for (size_t g = 0; g < groups.size(); ++g) {
        auto [at, first] = seen.try_emplace(groups[g].groupName, false);
        if (first) continue;
        keep[g] = false;
        if (!at->second) merged.push_back(groups[g].groupName);
        at->second = true;
    }
    if (merged.empty()) return merged;
    seen.clear(); // its keys point into the groups that move below
    size_t out = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (!keep[g]) continue;
        if (out != g) groups[out] = std::move(groups[g]);
        ++out;
    }
    groups.resize(out);
    return merged;
}

void sortVault(Vault &vault) {
    // A full bubble sort that swaps only on "greater" is a stable sort.
    const auto byGroup = [](const Group &a, const Group &b) { return sortsBefore(a.groupName, b.groupName); };
    if (!std::is_sorted(vault.groups.begin(), vault.groups.end(), byGroup))
        std::stable_sort(vault.groups.begin(), vault.groups.end(), byGroup);

    auto &items = vault.items;
    const auto byName = [](const Item &a, const Item &b) { return sortsBefore(a.itemName, b.itemName); };
    if (std::is_sorted(items.begin(), items.end(), byName)) return; // the usual case: a vault that was saved before
    // Items are large: sort their names with their places, then move each item once.
    std::vector<std::pair<std::string_view, uint32_t>> names(items.size());
    for (uint32_t k = 0; k < names.size(); ++k)
        names[k] = {items[k].itemName, k};
    std::stable_sort(names.begin(), names.end(),
                     [](const auto &a, const auto &b) { return sortsBefore(a.first, b.first); });
    std::vector<uint32_t> order(items.size());
    for (uint32_t k = 0; k < order.size(); ++k)
        order[k] = names[k].second;
    names = {};
    // Apply the permutation in place, one cycle at a time: every item moves once, plus one per cycle.
    for (uint32_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        Item temp = std::move(items[start]);
        uint32_t k = start;
        while (order[k] != start) {
            const uint32_t from = order[k];
            items[k] = std::move(items[from]);
            order[k] = k;
            k = from;
        }
        items[k] = std::move(temp);
        order[k] = k;
    }
}

std::vector<std::vector<const Item *>> itemsPerGroup(const Vault &vault) {
    std::unordered_map<std::string_view, size_t> index;
    index.reserve(vault.groups.size());
    for (size_t g = 0; g < vault.groups.size(); ++g)
        index.emplace(vault.groups[g].groupName, g); // the first of equal names takes the items
    std::vector<std::vector<const Item *>> per(vault.groups.size());
    for (const auto &i : vault.items)
        if (auto at = index.find(i.groupName); at != index.end()) per[at->second].push_back(&i);
    return per;
}

size_t characterCount(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string removeAmpersands(std::string_view S) {
    std::string r;
    r.reserve(S.size());
    for (char c : S)
        if (c != '&') r += c;
    return r;
}

} // namespace rv
