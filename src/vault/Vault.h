#pragma once

#include "base/Secret.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// Texts are UTF-8 byte strings. A text stored in a vault file holds no CR or LF; notes keep their lines apart.

struct Group {
    std::string groupName;
};

struct Item {
    std::string groupName; // group the item belongs to, by name
    std::string itemName;  // unique within its group, case-insensitively
    std::string URL;
    std::string userName;
    std::string password;
    std::string excludedCharacters; // characters left out of generated passwords
    std::string Extra;
    std::string loginSequence;
    double expiryDate = 0;                         // days since 30-12-1899; 0 = no expiry date
    std::optional<std::vector<std::string>> notes; // absent until the first note line exists
    std::string Tag;                               // in-memory mark, never written to a file

    friend bool operator==(const Item &, const Item &) = default;
};

// The two file formats of a vault, both with the extension .zvk and told apart by their first bytes: the format the
// Windows program reads (scrambled, readable without the password by anyone who knows how) and the sealed format
// (a key from the password by Argon2id, the content under XChaCha20-Poly1305).
enum class VaultFormat { Zvk, Sealed };

// Cost of the key derivation of a sealed file: Argon2id passes and memory in bytes.
struct SealedCost {
    uint64_t opsLimit = 0;
    uint64_t memLimit = 0;
    friend bool operator==(const SealedCost &, const SealedCost &) = default;
};

// The open vault: its groups and items and the state that belongs to its file.
struct Vault {
    std::vector<Group> groups; // in the order of the group list
    std::vector<Item> items;   // in order of creation or loading
    std::string filePath;      // full path of the vault file; empty for a new vault
    Secret masterPassword;     // master password as typed (UTF-8)
    std::string pin;           // PIN of the screen lock
    std::string fileVersion;   // major.minor of the file last read, e.g. "4.2"
    int majorVersion = 0;      // version digits read from the file header
    int minorVersion = 0;
    bool oldVersionMode = false; // reading a file of a version before 2.3
    int attemptsAllowed = 0;     // attempts allowed by the file (0 = unprotected)
    int attemptsLeft = 0;        // attempts left in the file
    // The format of the file last read or written; a vault never saved is saved sealed.
    VaultFormat format = VaultFormat::Sealed;
    SealedCost sealedCost; // the cost of the sealed file last read (0, 0 for none): a save never lowers it
};

// True when a group of that name exists, ignoring letter case.
bool groupExists(const Vault &vault, std::string_view group);

// True when the group exists and holds an item of that name, both ignoring letter case.
bool itemInGroup(const Vault &vault, std::string_view group, std::string_view itemName);

// Orders the groups by name and the items by item name alone, stable, in place. Names compare character by
// character by windows1252SortKey: as the Windows program's byte-wise order on Windows-1252 text, with characters the
// code page lacks after all others, by code point.
void sortVault(Vault &vault);

// The order of sortVault: whether name a sorts before name b.
bool sortsBefore(std::string_view a, std::string_view b);

// Keeps the first group of every exact name and drops the later ones. Items belong to a group by its name, so the
// items of all of them end up under the one kept. Gives the names that occurred more than once, in order.
std::vector<std::string> mergeDuplicateGroups(std::vector<Group> &groups);

// S without any "&".
std::string removeAmpersands(std::string_view S);

// Per group (by index in groups), the items whose groupName equals the group's name exactly, in array order. Of
// several groups with the same name the first takes the items and the later ones get none, so that no item is
// written twice.
std::vector<std::vector<const Item *>> itemsPerGroup(const Vault &vault);

// Number of characters (code points) of a UTF-8 text.
size_t characterCount(std::string_view s);

// Case-insensitive equality of two UTF-8 names.
bool namesEqual(std::string_view a, std::string_view b);

} // namespace rv
