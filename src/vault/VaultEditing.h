#pragma once

#include "vault/Vault.h"

#include <QDate>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// The group and item commands of the main window on the vault arrays. Groups are found by name and items by
// (group, item), comparing exactly; the uniqueness checks ignore letter case (groupExists, itemInGroup).

enum class EditResult {
    Done,   // the vault changed
    Empty,  // an empty name: nothing happens
    Exists, // the name is taken (in any letter case): nothing changes
    Unknown // the group or item does not exist: nothing changes
};

EditResult insertGroup(Vault &vault, const std::string &name);
// Removes the group and all its items; the other items keep every field.
EditResult removeGroup(Vault &vault, const std::string &G);
// Renames the group and moves its items along. Keeping the name, or changing only its case, counts as Exists.
EditResult changeGroupName(Vault &vault, const std::string &G, const std::string &fresh);

// Appends an empty item to group G.
EditResult insertItem(Vault &vault, const std::string &G, const std::string &name);
// Removes item I of group G. The items are regrouped in the order of the groups, keeping their order within a group.
EditResult removeItem(Vault &vault, const std::string &G, const std::string &I);
EditResult changeItemName(Vault &vault, const std::string &G, const std::string &I, const std::string &fresh);
// Moves item Item from group fromGroup to group toGroup; Exists when toGroup holds an item of that name in any case.
EditResult moveItem(Vault &vault, const std::string &itemName, const std::string &fromGroup,
                    const std::string &toGroup);

// A value for a one-line field or a name. Trailing CRs and LFs (a text copied from a terminal or a file usually ends
// in one) are dropped; a line break anywhere else makes the value unusable: nothing then.
std::optional<std::string> singleLine(std::string_view value);

// The item (G, I), or nullptr.
Item *findItem(Vault &vault, const std::string &G, const std::string &I);
// The names of the items of group G, in array order.
std::vector<std::string> itemNames(const Vault &vault, const std::string &G);

// Search: every item whose name, URL or user name contains text, ignoring letter case (Unicode too), in the order
// of the groups and, within a group, of the items. An empty text finds nothing.
struct SearchHit {
    std::string group;
    std::string item;
};
std::vector<SearchHit> searchItems(const Vault &vault, const std::string &text);

// The expiry date check. The warning period is 30 days; today counts as about to expire.
enum class ExpiryState { NoDate, NotDue, ExpiresSoon, Expired };
ExpiryState expiryState(double expiryDate, const QDate &today);

// On showing an item: marks it "gemeld" when it is (almost) expired and gives its state (Expired or ExpiresSoon) when
// a message is due, nothing when none is (no date, far enough, already marked, or messages off).
std::optional<ExpiryState> dueExpiryNotice(Item &item, const QDate &today, bool expiryMessages);

} // namespace rv
