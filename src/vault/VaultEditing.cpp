#include "vault/VaultEditing.h"

#include "base/Dates.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace rv {

namespace {

constexpr size_t PrefetchAhead = 8; // items ahead whose fields the search asks for early

bool groupExistsExactly(const Vault &vault, const std::string &G) {
    return std::any_of(vault.groups.begin(), vault.groups.end(), [&](const Group &g) { return g.groupName == G; });
}

// Writes field in lower case to out (ASCII letters only) and tells whether field is ASCII; out is of no use when not.
// Eight bytes at a time: a byte of the word is an upper-case letter when its low seven bits lie in 'A'..'Z'.
bool lowerAscii(std::string_view field, char *out) {
    constexpr uint64_t Ones = 0x0101010101010101;
    constexpr uint64_t HighBits = 0x8080808080808080;
    const char *in = field.data();
    const size_t n = field.size();
    uint64_t high = 0;
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t w;
        std::memcpy(&w, in + k, 8);
        high |= w;
        const uint64_t low7 = w & ~HighBits;
        const uint64_t fromA = low7 + (0x80 - 'A') * Ones;      // high bit: byte >= 'A'
        const uint64_t afterZ = low7 + (0x80 - 'Z' - 1) * Ones; // high bit: byte > 'Z'
        w |= (fromA & ~afterZ & HighBits) >> 2;                 // 0x80 >> 2 is the case bit 0x20
        std::memcpy(out + k, &w, 8);
    }
    for (; k < n; ++k) {
        const auto c = static_cast<unsigned char>(in[k]);
        high |= c;
        out[k] = static_cast<char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 32 : 0));
    }
    return (high & HighBits) == 0;
}

QString asQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The search text prepared once for every field. QString::contains(Qt::CaseInsensitive) compares code points
// folded one by one, and an ASCII field folds to ASCII only; so an ASCII field is searched over its bytes with the
// folded text when that is ASCII, and cannot match when it is not. Other fields go through QString.
class Searcher {
public:
    explicit Searcher(const std::string &text) : m_text(asQString(text)) {
        std::string folded;
        for (char32_t c : m_text.toUcs4()) {
            const char32_t f = QChar::toCaseFolded(c);
            if (f >= 0x80) {
                m_asciiCanMatch = false;
                return;
            }
            folded += static_cast<char>(f);
        }
        m_ascii = std::move(folded); // lower case already
    }

    bool foundIn(std::string_view field) const {
        if (field.empty()) return false;
        m_lower.resize(field.size());
        if (!lowerAscii(field, m_lower.data())) return asQString(field).contains(m_text, Qt::CaseInsensitive);
        return m_asciiCanMatch && std::string_view(m_lower).find(m_ascii) != std::string_view::npos;
    }

private:
    QString m_text;
    std::string m_ascii;
    bool m_asciiCanMatch = true;
    mutable std::string m_lower; // the field in lower case, reused from field to field
};

} // namespace

EditResult insertGroup(Vault &vault, const std::string &name) {
    if (name.empty()) return EditResult::Empty;
    if (groupExists(vault, name)) return EditResult::Exists;
    vault.groups.push_back({name});
    return EditResult::Done;
}

EditResult removeGroup(Vault &vault, const std::string &G) {
    if (!groupExistsExactly(vault, G)) return EditResult::Unknown;
    std::erase_if(vault.items, [&](const Item &i) { return i.groupName == G; });
    std::erase_if(vault.groups, [&](const Group &g) { return g.groupName == G; });
    return EditResult::Done;
}

EditResult changeGroupName(Vault &vault, const std::string &G, const std::string &fresh) {
    if (fresh.empty()) return EditResult::Empty;
    if (groupExists(vault, fresh)) return EditResult::Exists;
    if (!groupExistsExactly(vault, G)) return EditResult::Unknown;
    for (auto &g : vault.groups)
        if (g.groupName == G) g.groupName = fresh;
    for (auto &i : vault.items)
        if (i.groupName == G) i.groupName = fresh;
    return EditResult::Done;
}

EditResult insertItem(Vault &vault, const std::string &G, const std::string &name) {
    if (name.empty()) return EditResult::Empty;
    if (itemInGroup(vault, G, name)) return EditResult::Exists;
    if (!groupExistsExactly(vault, G)) return EditResult::Unknown;
    vault.items.push_back({.groupName = G, .itemName = name});
    return EditResult::Done;
}

EditResult removeItem(Vault &vault, const std::string &G, const std::string &I) {
    if (!findItem(vault, G, I)) return EditResult::Unknown;
    // Per distinct group name, the places of its items; a second group of an equal name adds nothing.
    std::unordered_map<std::string_view, size_t> index;
    for (const auto &g : vault.groups)
        index.emplace(g.groupName, index.size());
    std::vector<std::vector<size_t>> per(index.size());
    std::vector<size_t> withoutGroup;
    for (size_t k = 0; k < vault.items.size(); ++k) {
        const Item &i = vault.items[k];
        if (i.groupName == G && i.itemName == I) continue;
        if (auto at = index.find(i.groupName); at != index.end())
            per[at->second].push_back(k);
        else
            withoutGroup.push_back(k); // not shown in any group, but still part of the vault: kept at the end
    }
    std::vector<Item> fresh;
    fresh.reserve(vault.items.size() - 1);
    for (const auto &group : per)
        for (size_t k : group)
            fresh.push_back(std::move(vault.items[k]));
    for (size_t k : withoutGroup)
        fresh.push_back(std::move(vault.items[k]));
    vault.items = std::move(fresh);
    return EditResult::Done;
}

EditResult changeItemName(Vault &vault, const std::string &G, const std::string &I, const std::string &fresh) {
    if (fresh.empty()) return EditResult::Empty;
    if (itemInGroup(vault, G, fresh)) return EditResult::Exists;
    Item *item = findItem(vault, G, I);
    if (!item) return EditResult::Unknown;
    item->itemName = fresh;
    return EditResult::Done;
}

EditResult moveItem(Vault &vault, const std::string &itemName, const std::string &fromGroup,
                    const std::string &toGroup) {
    if (itemInGroup(vault, toGroup, itemName)) return EditResult::Exists;
    Item *item = findItem(vault, fromGroup, itemName);
    // A move into a group that does not exist would hide the item from every list.
    if (!item || !groupExistsExactly(vault, toGroup)) return EditResult::Unknown;
    item->groupName = toGroup;
    return EditResult::Done;
}

std::optional<std::string> singleLine(std::string_view value) {
    const size_t endAt = value.find_last_not_of("\r\n");
    value = endAt == std::string_view::npos ? std::string_view() : value.substr(0, endAt + 1);
    if (value.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    return std::string(value);
}

Item *findItem(Vault &vault, const std::string &G, const std::string &I) {
    const auto at = std::find_if(vault.items.begin(), vault.items.end(),
                                 [&](const Item &i) { return i.groupName == G && i.itemName == I; });
    return at == vault.items.end() ? nullptr : &*at;
}

std::vector<std::string> itemNames(const Vault &vault, const std::string &G) {
    std::vector<std::string> names;
    for (const auto &i : vault.items)
        if (i.groupName == G) names.push_back(i.itemName);
    return names;
}

std::vector<SearchHit> searchItems(const Vault &vault, const std::string &text) {
    if (text.empty()) return {};
    std::unordered_map<std::string_view, size_t> index; // group name -> place of its first group
    for (size_t g = 0; g < vault.groups.size(); ++g)
        index.emplace(vault.groups[g].groupName, g);
    const Searcher searcher(text);
    std::vector<std::vector<const Item *>> perGroup(vault.groups.size()); // the finds, in item order
    const std::string *previousGroup = nullptr; // items of a group often lie together: look its name up once
    size_t group = 0;
    bool inGroup = false;
    const auto &items = vault.items;
    for (size_t k = 0; k < items.size(); ++k) {
        // The fields live apart on the heap: ask for those of an item a little ahead, so that the wait for memory
        // overlaps the search instead of adding to it.
        if (k + PrefetchAhead < items.size()) {
            __builtin_prefetch(items[k + PrefetchAhead].URL.data());
            __builtin_prefetch(items[k + PrefetchAhead].userName.data());
        }
        const Item &i = items[k];
        if (!previousGroup || i.groupName != *previousGroup) {
            const auto at = index.find(i.groupName);
            inGroup = at != index.end();
            if (inGroup) group = at->second;
            previousGroup = &i.groupName;
        }
        if (!inGroup) continue; // an item outside every group is not on screen
        if (searcher.foundIn(i.itemName) || searcher.foundIn(i.URL) || searcher.foundIn(i.userName))
            perGroup[group].push_back(&i);
    }
    size_t count = 0;
    for (const auto &found : perGroup)
        count += found.size();
    std::vector<SearchHit> hits;
    hits.reserve(count);
    for (const auto &found : perGroup)
        for (const Item *i : found)
            hits.push_back({i->groupName, i->itemName});
    return hits;
}

ExpiryState expiryState(double expiryDate, const QDate &today) {
    if (expiryDate == 0 || !std::isfinite(expiryDate)) return ExpiryState::NoDate;
    const double D = std::floor(expiryDate); // a time of day on the date plays no part
    const auto T = static_cast<double>(dayNumber(today));
    if (D >= T + 30) return ExpiryState::NotDue;
    if (D >= T) return ExpiryState::ExpiresSoon;
    return ExpiryState::Expired;
}

std::optional<ExpiryState> dueExpiryNotice(Item &item, const QDate &today, bool expiryMessages) {
    const ExpiryState state = expiryState(item.expiryDate, today);
    if (state != ExpiryState::ExpiresSoon && state != ExpiryState::Expired) return std::nullopt;
    // Marked with messages off too.
    const bool due = expiryMessages && item.Tag != "gemeld";
    item.Tag = "gemeld";
    if (!due) return std::nullopt;
    return state;
}

} // namespace rv
